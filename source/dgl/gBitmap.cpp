// GBitmap's layout: allocation of the level chain, mip extrusion, rectangle copies and pixel
// reads.
#include "dgl/gBitmap.h"

#include <cstring>

#include "console/console.h"
#include "core/bitCount.h"
#include "core/memory.h"
#include "dgl/bitmapMipFilters.h"
#include "dgl/imageReadErrors.h"
#include "dgl/gPalette.h"
#include "math/mColor.h"

namespace
{
// Indexed by BitmapFormat value, so the order must follow the enum: RGB (2) takes 3 bytes, RGBA
// (3) takes 4.
constexpr U32 FormatBytes[] = {1, 1, 3, 4, 1, 2, 2, 1};
} // namespace

bool isPow2(U32 n)
{
   return n != 0 && n == nextPowerOfTwo(n);
}

U32 GBitmap::formatBytesPerPixel(U32 format)
{
   return format < sizeof(FormatBytes) / sizeof(FormatBytes[0]) ? FormatBytes[format] : 1;
}

bool GBitmap::checkedSize(U32 width, U32 height, U32 bytesPerPixel, U32& size)
{
   // Widening the first factor makes the whole product 64-bit; 65536 x 65536 would wrap to 0 in 32
   // bits.
   U64 total = U64(width) * height * bytesPerPixel;
   if (width == 0 || height == 0 || total > MaxByteSize)
      return false;
   size = U32(total);
   return true;
}

GBitmap::GBitmap()
   : format(RGB), bits(nullptr), byteSize(0), width(0), height(0), bytesPerPixel(0), numMipLevels(0),
     force16Bit(0), palette(nullptr)
{
   for (U32& offset : mipLevelOffset)
      offset = 0xFFFFFFFF;
}

// A refused size leaves the empty state set by the default constructor, with bits null.
GBitmap::GBitmap(U32 width, U32 height, bool extrudeMipLevels, BitmapFormat format) : GBitmap()
{
   allocateBitmap(width, height, extrudeMipLevels, format);
}

GBitmap::~GBitmap()
{
   Memory::free(bits);
   delete palette;
}

void GBitmap::setPalette(GPalette* newPalette)
{
   // Setting the palette already held must not delete it.
   if (newPalette != palette)
      delete palette;
   palette = newPalette;
}

bool GBitmap::allocateBitmap(U32 newWidth, U32 newHeight, bool extrude, BitmapFormat newFormat)
{
   U32 pixelBytes = formatBytesPerPixel(newFormat);
   U32 offsets[MaxMipLevels];
   U32 levels = 1;
   // The layout is worked out in locals, so a refusal returns before any member has changed.
   U64 total = U64(newWidth) * newHeight * pixelBytes;
   offsets[0] = 0;
   if (newWidth == 0 || newHeight == 0 || total > MaxByteSize)
   {
      Con::errorf("GBitmap::allocateBitmap - %u x %u pixels of %u bytes is not a size a bitmap can have",
                  newWidth, newHeight, pixelBytes);
      return false;
   }
   // The chain ends at 1 x 1, or when the offset table is full (sides above 2048).
   for (U32 w = newWidth, h = newHeight; extrude && (w > 1 || h > 1) && levels < MaxMipLevels; ++levels)
   {
      // Each level starts where the one above ends. A 4 x 2 RGB chain has offsets 0, 24 and 30 and
      // a total of 33 bytes.
      offsets[levels] = offsets[levels - 1] + w * h * pixelBytes;
      w = levelSide(w, 1);
      h = levelSide(h, 1);
      total += U64(w) * h * pixelBytes;
   }

   // Resized in place where the allocator can (a large block is remapped, not copied), so that
   // growing a bitmap by its mip chain does not hold two buffers at once.
   const U64 kept = bits ? (byteSize < total ? byteSize : total) : 0;
   U8* newBits = static_cast<U8*>(Memory::realloc(bits, total));
   // Only bytes past the kept part are zeroed. Level 0 stays at offset 0, so its pixels survive
   // when extrudeMipLevels() grows the buffer.
   std::memset(newBits + kept, 0, total - kept);

   bits = newBits;
   byteSize = U32(total);
   format = newFormat;
   width = newWidth;
   height = newHeight;
   bytesPerPixel = pixelBytes;
   numMipLevels = levels;
   // Entries past the last level are reset too, so no offset from a longer earlier chain remains.
   for (U32 level = 0; level < MaxMipLevels; ++level)
      mipLevelOffset[level] = level < levels ? offsets[level] : 0xFFFFFFFF;
   return true;
}

bool GBitmap::checkStoredLayout(const char* reader) const
{
   if (width == 0 || height == 0 || numMipLevels == 0 || numMipLevels > MaxMipLevels)
   {
      ImageRead::error(reader, "bad size %u x %u with %u mip levels", width, height, numMipLevels);
      return false;
   }
   for (U32 level = 0; level < numMipLevels; ++level)
   {
      // The end is summed in 64 bits, so a huge stored offset cannot wrap round and pass the
      // check.
      U64 end = U64(mipLevelOffset[level]) + U64(getWidth(level)) * getHeight(level) * bytesPerPixel;
      if (end > byteSize)
      {
         ImageRead::error(reader, "mip level %u lies outside the %u bytes of pixels", level, byteSize);
         return false;
      }
   }
   return true;
}

void GBitmap::extrudeMipLevels(bool clearBorders)
{
   if (!bits)
      return;
   // Only a single-level bitmap needs room for the chain; one that already has lower levels has
   // them refilled in place. A 1 x 1 bitmap stays at one level and the loops below do nothing.
   if (numMipLevels == 1)
      allocateBitmap(width, height, true, format);

   const BitmapMipFilters& filters = bitmapMipFilters();
   BitmapMipFilter filter = nullptr;
   switch (format)
   {
   case Palettized: filter = filters.palettedFill; break;
   case RGB: filter = filters.rgb; break;
   case RGBA: filter = filters.rgba; break;
   case RGB5551: filter = filters.rgb5551; break;
   default: break; // no filter: the lower levels keep their zeros
   }
   // Runs from the largest level down, because each level is filtered from the one just above it.
   if (filter)
      for (U32 level = 0; level + 1 < numMipLevels; ++level)
         filter(getBits(level), getWritableBits(level + 1), getWidth(level), getHeight(level));

   // Borders go only after the whole chain is built; zeroed earlier, they would be filtered into
   // the smaller levels.
   if (clearBorders)
      for (U32 level = 1; level < numMipLevels; ++level)
         clearLevelBorders(level);
}

void GBitmap::clearLevelBorders(U32 level)
{
   U32 w = getWidth(level);
   U32 h = getHeight(level);
   U8* levelBits = getWritableBits(level);
   // With a side of 1 or 2 every pixel lies on the border, so the whole level is cleared.
   if (w < 3 || h < 3)
   {
      std::memset(levelBits, 0, getLevelByteSize(level));
      return;
   }
   U32 rowBytes = w * bytesPerPixel;
   std::memset(levelBits, 0, rowBytes);
   std::memset(levelBits + (h - 1) * rowBytes, 0, rowBytes);
   // The first and last rows are already clear, so the rows between lose only their end pixels: in
   // a 5-wide RGBA level, bytes 0-3 and 16-19 of each 20-byte row.
   for (U32 y = 1; y + 1 < h; ++y)
   {
      std::memset(levelBits + y * rowBytes, 0, bytesPerPixel);
      std::memset(levelBits + y * rowBytes + rowBytes - bytesPerPixel, 0, bytesPerPixel);
   }
}

void GBitmap::copyRect(const GBitmap* source, S32 x, S32 y, S32 rectWidth, S32 rectHeight, S32 toX, S32 toY)
{
   if (!source || !source->bits || !bits || source->format != format || rectHeight <= 0 || rectWidth < 0)
      return;
   // The sums are 64-bit so that a large x plus width cannot overflow and slip past the bounds
   // test.
   if (x < 0 || y < 0 || S64(x) + rectWidth > S64(source->width) || S64(y) + rectHeight > S64(source->height))
      return;
   if (toX < 0 || toY < 0 || S64(toX) + rectWidth > S64(width) || S64(toY) + rectHeight > S64(height))
      return;
   U32 rowBytes = U32(rectWidth) * bytesPerPixel;
   // Copied row by row because the two bitmaps may differ in width, and so in the distance between
   // rows.
   for (S32 row = 0; row < rectHeight; ++row)
      std::memcpy(getAddress(toX, toY + row), source->getAddress(x, y + row), rowBytes);
}

bool GBitmap::getColor(U32 x, U32 y, ColorI& color) const
{
   if (!bits || x >= width || y >= height)
      return false;
   const U8* pixel = getAddress(S32(x), S32(y));
   switch (format)
   {
   case Palettized:
      if (!palette)
         return false;
      color = palette->colors[pixel[0]];
      return true;
   case Intensity:
   case Alpha:
   case Luminance:
      // The single stored byte fills all four channels, alpha included.
      color.set(pixel[0], pixel[0], pixel[0], pixel[0]);
      return true;
   case RGB:
      color.set(pixel[0], pixel[1], pixel[2], 255);
      return true;
   case RGBA:
      color.set(pixel[0], pixel[1], pixel[2], pixel[3]);
      return true;
   case RGB5551:
   {
      U16 word;
      // Copied out bytewise, as the pixel address need not suit a direct 16-bit read.
      std::memcpy(&word, pixel, sizeof(word));
      // Red is the top five bits, then green, then blue, with alpha in bit 0. The word 0xF801
      // gives 31, 0, 0 and alpha 255.
      color.set(U8(word >> 11), U8((word >> 6) & 31), U8((word >> 1) & 31), (word & 1) ? 255 : 0);
      return true;
   }
   default:
      return false;
   }
}
