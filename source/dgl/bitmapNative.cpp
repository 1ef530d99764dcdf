// The engine's own bitmap files: the 8-bit paletted .bm8 and the native .dbm, both storing the
// level layout and the pixel buffer as they are in memory. Every size and offset is checked
// against the format and the file before the buffer is allocated or used.
#include "core/memory.h"
#include "core/stream.h"
#include "dgl/gBitmap.h"
#include "dgl/imageReadErrors.h"
#include "dgl/gPalette.h"

namespace
{
// Reads byteSize pixel bytes into a new buffer once the stream is known to hold them.
U8* readPixelBuffer(Stream& stream, U32 byteSize, const char* reader)
{
   U32 position = stream.getPosition();
   U32 size = stream.getStreamSize();
   if (byteSize == 0 || U64(byteSize) > GBitmap::MaxByteSize || position > size || byteSize > size - position)
   {
      ImageRead::error(reader, "%u bytes of pixels do not fit the file", byteSize);
      return nullptr;
   }
   U8* buffer = static_cast<U8*>(Memory::alloc(byteSize));
   if (!stream.read(byteSize, buffer))
   {
      Memory::free(buffer);
      ImageRead::error(reader, "the pixels are cut short");
      return nullptr;
   }
   return buffer;
}

bool readPalette(Stream& stream, GBitmap& bitmap, const char* reader)
{
   GPalette* palette = new GPalette;
   if (!palette->read(stream))
   {
      delete palette;
      ImageRead::error(reader, "the palette is cut short");
      return false;
   }
   bitmap.setPalette(palette);
   return true;
}

// The level table: count, then that many offsets (.bm8), or always all twelve (.dbm).
bool readLevelTable(Stream& stream, GBitmap& bitmap, bool allTwelve, const char* reader)
{
   if (!stream.read(&bitmap.numMipLevels))
   {
      ImageRead::error(reader, "the header is cut short");
      return false;
   }
   if (bitmap.numMipLevels == 0 || bitmap.numMipLevels > GBitmap::MaxMipLevels)
   {
      ImageRead::error(reader, "%u mip levels (1 to %u allowed)", bitmap.numMipLevels, GBitmap::MaxMipLevels);
      return false;
   }
   U32 stored = allTwelve ? GBitmap::MaxMipLevels : bitmap.numMipLevels;
   for (U32 level = 0; level < stored; ++level)
      if (!stream.read(&bitmap.mipLevelOffset[level]))
      {
         ImageRead::error(reader, "the mip level offsets are cut short");
         return false;
      }
   for (U32 level = bitmap.numMipLevels; level < GBitmap::MaxMipLevels; ++level)
      bitmap.mipLevelOffset[level] = 0xFFFFFFFF;
   return true;
}

// Empties a bitmap that a reader left half filled.
void clearBitmap(GBitmap& bitmap)
{
   Memory::free(bitmap.bits);
   bitmap.bits = nullptr;
   bitmap.byteSize = 0;
   bitmap.width = bitmap.height = bitmap.numMipLevels = 0;
   bitmap.setPalette(nullptr);
}
} // namespace

bool GBitmap::readBm8(Stream& stream)
{
   static const char* const Reader = "GBitmap::readBm8";
   clearBitmap(*this);
   U32 storedSize, storedBytesPerPixel;
   if (!stream.read(&storedSize) || !stream.read(&width) || !stream.read(&height) ||
       !stream.read(&storedBytesPerPixel))
   {
      ImageRead::error(Reader, "the header is cut short");
      clearBitmap(*this);
      return false;
   }
   if (!readLevelTable(stream, *this, false, Reader))
   {
      clearBitmap(*this);
      return false;
   }
   format = Palettized;
   bytesPerPixel = 1;
   if (storedBytesPerPixel != 1)
   {
      ImageRead::error(Reader, "%u bytes per pixel in an 8-bit bitmap", storedBytesPerPixel);
      clearBitmap(*this);
      return false;
   }
   byteSize = storedSize;
   if (!checkStoredLayout(Reader) || !readPalette(stream, *this, Reader) ||
       !(bits = readPixelBuffer(stream, storedSize, Reader)))
   {
      clearBitmap(*this);
      return false;
   }
   return true;
}

bool GBitmap::readDBM(Stream& stream)
{
   static const char* const Reader = "GBitmap::readDBM";
   clearBitmap(*this);
   U32 unused, storedFormat, storedSize;
   if (!stream.read(&unused) || !stream.read(&storedFormat) || !stream.read(&storedSize))
   {
      ImageRead::error(Reader, "the header is cut short");
      return false;
   }
   if (storedFormat > Luminance)
   {
      ImageRead::error(Reader, "unknown bitmap format %u", storedFormat);
      return false;
   }
   format = BitmapFormat(storedFormat);
   bytesPerPixel = formatBytesPerPixel(storedFormat);
   if (!(bits = readPixelBuffer(stream, storedSize, Reader)))
      return false;
   byteSize = storedSize;
   bool sized = stream.read(&width) && stream.read(&height);
   if (!sized)
      ImageRead::error(Reader, "the header is cut short");
   if (!sized || !readLevelTable(stream, *this, true, Reader) || !checkStoredLayout(Reader) ||
       (format == Palettized && !readPalette(stream, *this, Reader)))
   {
      clearBitmap(*this);
      return false;
   }
   return stream.getStatus() == Stream::Ok;
}
