// Shared body of the bitmap reader fuzz targets: one reader runs over the input in a memory
// stream; a bitmap it accepts must be whole (a buffer that holds every level it describes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/frameAllocator.h"
#include "core/memStream.h"
#include "dgl/gBitmap.h"

#include "fuzzSupport.h"

namespace BitmapFuzz
{
inline void checkBitmap(const GBitmap& bitmap)
{
   using FuzzSupport::check;
   check(bitmap.bits != nullptr && bitmap.width > 0 && bitmap.height > 0);
   check(bitmap.numMipLevels >= 1 && bitmap.numMipLevels <= GBitmap::MaxMipLevels);
   check(bitmap.bytesPerPixel == GBitmap::formatBytesPerPixel(bitmap.format));
   for (U32 level = 0; level < bitmap.numMipLevels; ++level)
      check(U64(bitmap.mipLevelOffset[level]) + bitmap.getLevelByteSize(level) <= bitmap.byteSize);
   // Touch every byte, so a buffer shorter than its size shows under the sanitizers.
   U32 sum = 0;
   for (U32 i = 0; i < bitmap.byteSize; ++i)
      sum += bitmap.bits[i];
   (void)sum;
}

// Runs one reader over the input.
inline int fuzzReader(const uint8_t* data, size_t size, bool (GBitmap::*read)(Stream&))
{
   static const bool started = (FuzzSupport::startConsole(), FrameAllocator::init(FrameAllocator::DefaultSize), true);
   (void)started;
   if (size > (1u << 20))
      return 0;
   MemStream stream(U32(size), const_cast<uint8_t*>(data), true, false);
   GBitmap bitmap;
   U32 waterMark = FrameAllocator::getWaterMark();
   if ((bitmap.*read)(stream))
      checkBitmap(bitmap);
   FuzzSupport::check(FrameAllocator::getWaterMark() == waterMark);
   return 0;
}
} // namespace BitmapFuzz
