// GBitmap: the engine's in-memory image. One pixel buffer in one of eight formats holds level 0
// and, optionally, the chain of smaller mip levels behind it, reached through a table of byte
// offsets. Image files become bitmaps through the readers registered by extension
// (dgl/bitmapResources.h); the texture manager, fonts and image maps read them.
#pragma once

#include "core/resManager.h"
#include "platform/types.h"

class ColorI;
class GPalette;
class Stream;

enum BitmapFormat : U32
{
   Palettized = 0,
   Intensity = 1,
   RGB = 2,
   RGBA = 3,
   Alpha = 4,
   RGB565 = 5,
   RGB5551 = 6,
   Luminance = 7,
};

// GL pixel formats and types that make16BitLevel names for its upload.
namespace BitmapGL
{
constexpr U32 FormatRGB = 0x1907;
constexpr U32 FormatRGBA = 0x1908;
constexpr U32 TypeShort4444 = 0x8033;
constexpr U32 TypeShort5551 = 0x8034;
constexpr U32 TypeShort565 = 0x8363;
} // namespace BitmapGL

class GBitmap : public ResourceInstance
{
public:
   // The offset table holds this many levels; a 2048-pixel side needs all of them.
   static constexpr U32 MaxMipLevels = 12;
   // The largest pixel buffer a bitmap takes, all levels together. Sizes read from files are
   // held to it before anything is allocated.
   static constexpr U64 MaxByteSize = U64(256) << 20;

   GBitmap();
   GBitmap(U32 width, U32 height, bool extrudeMipLevels = false, BitmapFormat format = RGB);
   // The pixel buffer comes from Memory::alloc and goes back with Memory::free.
   ~GBitmap() override;

   // Lays out level 0 (and with extrudeMipLevels the whole chain) and allocates the buffer,
   // zeroed but for the bytes of the old buffer that fit. False, with the bitmap unchanged,
   // when the buffer would be larger than MaxByteSize or a side is 0.
   bool allocateBitmap(U32 width, U32 height, bool extrudeMipLevels = false, BitmapFormat format = RGB);

   // Builds levels 1 and below from level 0 with the format's mip filter; with clearBorders
   // the outer pixels of every lower level are zeroed.
   void extrudeMipLevels(bool clearBorders = false);

   // Copies a rectangle of level 0 from a bitmap of the same format to a point of this one;
   // nothing when the formats differ or the rectangle or its destination leave a bitmap.
   void copyRect(const GBitmap* source, S32 x, S32 y, S32 width, S32 height, S32 toX, S32 toY);

   // The colour of a pixel of level 0; false outside the bitmap, for a paletted bitmap without
   // palette and for the 5:6:5 format. The 5:5:5:1 format gives its raw 5-bit channels.
   bool getColor(U32 x, U32 y, ColorI& color) const;

   // The level converted to 16-bit pixels in a new buffer the caller frees with delete[], with
   // the GL format and type to upload it with.
   U16* make16BitLevel(U32 level, BitmapFormat sourceFormat, U32& glFormat, U32& glType) const;

   // Readers: true when the bitmap was filled from the stream. Bad data reports on the
   // console and gives false.
   bool readDBM(Stream& stream);
   bool readBm8(Stream& stream);
   bool readBmp(Stream& stream);
   bool readGif(Stream& stream);
   bool readJpeg(Stream& stream);
   bool readPng(Stream& stream);
   // readPng for an image that must have that size: any other is refused from its header,
   // before anything is decoded.
   bool readPngOfSize(Stream& stream, U32 requiredWidth, U32 requiredHeight);
   // The size a PNG or JPEG file declares in its header, read without decoding anything (for
   // checks that need only the size); false when the header cannot be read.
   static bool readPngSize(Stream& stream, U32& width, U32& height);
   static bool readJpegSize(Stream& stream, U32& width, U32& height);

   // Writers. writePNG takes RGB, RGBA and alpha bitmaps below 4096 rows; with search it tries
   // every compression level, strategy and filter set and writes the smallest encoding.
   // writeJPEG takes RGB and alpha bitmaps of at most 4095 rows, at sJpegQuality.
   bool writePNG(Stream& stream, bool search = false) const;
   bool writeJPEG(Stream& stream) const;

   // The quality every JPEG write uses.
   static S32 sJpegQuality;

   U8* getAddress(S32 x, S32 y, U32 level = 0)
   {
      return bits + mipLevelOffset[level] + (U64(y) * getWidth(level) + U32(x)) * bytesPerPixel;
   }
   const U8* getAddress(S32 x, S32 y, U32 level = 0) const
   {
      return bits + mipLevelOffset[level] + (U64(y) * getWidth(level) + U32(x)) * bytesPerPixel;
   }
   U8* getWritableBits(U32 level = 0) { return bits + mipLevelOffset[level]; }
   const U8* getBits(U32 level = 0) const { return bits + mipLevelOffset[level]; }

   U32 getWidth(U32 level = 0) const { return levelSide(width, level); }
   U32 getHeight(U32 level = 0) const { return levelSide(height, level); }
   U32 getLevelByteSize(U32 level) const { return getWidth(level) * getHeight(level) * bytesPerPixel; }
   U32 getNumMipLevels() const { return numMipLevels; }
   BitmapFormat getFormat() const { return format; }
   U32 getBytesPerPixel() const { return bytesPerPixel; }
   U32 getByteSize() const { return byteSize; }
   const GPalette* getPalette() const { return palette; }
   // Takes over the palette (deleting the one held before).
   void setPalette(GPalette* newPalette);

   // Bytes per pixel of a format; 1 for values outside the table.
   static U32 formatBytesPerPixel(U32 format);
   // width x height x bytesPerPixel in 64-bit arithmetic; false when above MaxByteSize or
   // when a side is 0.
   static bool checkedSize(U32 width, U32 height, U32 bytesPerPixel, U32& size);
   static U32 levelSide(U32 side, U32 level) { return level >= 32 || (side >> level) == 0 ? 1 : side >> level; }

   BitmapFormat format;
   U8* bits;
   U32 byteSize;
   U32 width;
   U32 height;
   U32 bytesPerPixel;
   U32 numMipLevels;
   U32 mipLevelOffset[MaxMipLevels];
   U8 force16Bit;
   GPalette* palette;

private:
   void clearLevelBorders(U32 level);
   // Checks a level layout read from a file (sides, level count and offsets) against the
   // format and the buffer of byteSize bytes; reports what is wrong under the reader's name.
   bool checkStoredLayout(const char* reader) const;
};

// True when n is a power of two (0 is not).
bool isPow2(U32 n);
