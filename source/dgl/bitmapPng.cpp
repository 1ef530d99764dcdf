// PNG files through libpng: the reader (any colour type, bit depth, interlace and row count,
// expanded to the alpha, RGB or RGBA format) and the writer with its search for the smallest
// encoding. libpng's errors return to the call through its jump buffer, never ending the
// program.
#include <csetjmp>
#include <zlib.h>

#include "console/console.h"
#include "core/stream.h"
#include "dgl/gBitmap.h"
#include "dgl/pngMemory.h"

namespace
{
constexpr const char* ReadName = "GBitmap::readPng";
constexpr const char* WriteName = "GBitmap::writePNG";
// writePNG takes bitmaps below this many rows.
constexpr U32 WriteHeightLimit = 4096;
// The chunks the reader skips unread: the image needs none of them, and libpng would buffer
// each whole (or inflate it) at whatever length it declares, so that a few bytes of file could
// make it allocate hundreds of megabytes.
constexpr png_byte SkippedChunks[] = "sPLT\0tEXt\0zTXt\0iTXt\0iCCP\0eXIf\0pCAL\0sCAL\0";
constexpr int SkippedChunkCount = 8;

void readFromStream(png_structp png, png_bytep data, png_size_t length)
{
   Stream* stream = static_cast<Stream*>(png_get_io_ptr(png));
   if (length > 0xFFFFFFFFu || !stream->read(U32(length), data))
      png_error(png, "the file is cut short");
}

void writeToStream(png_structp png, png_bytep data, png_size_t length)
{
   Stream* stream = static_cast<Stream*>(png_get_io_ptr(png));
   if (length > 0xFFFFFFFFu || !stream->write(U32(length), data))
      png_error(png, "the stream would not take the data");
}

void flushNothing(png_structp) {}

// Sets the transformations for the file's colour type and gives the bitmap format they make.
BitmapFormat chooseTransforms(png_structp png, png_infop info)
{
   png_byte colorType = png_get_color_type(png, info);
   png_byte bitDepth = png_get_bit_depth(png, info);
   bool transparentColor = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
   if (bitDepth == 16)
      png_set_strip_16(png);
   if (transparentColor)
      png_set_tRNS_to_alpha(png);
   png_set_interlace_handling(png);
   switch (colorType)
   {
   case PNG_COLOR_TYPE_GRAY:
      if (bitDepth < 8)
         png_set_expand_gray_1_2_4_to_8(png);
      if (!transparentColor)
         return Alpha;
      // Grey with a transparent value needs two bytes a pixel: loaded as RGBA.
      png_set_gray_to_rgb(png);
      return RGBA;
   case PNG_COLOR_TYPE_PALETTE:
      png_set_palette_to_rgb(png);
      return transparentColor ? RGBA : RGB;
   case PNG_COLOR_TYPE_GRAY_ALPHA:
      png_set_gray_to_rgb(png);
      return RGBA;
   case PNG_COLOR_TYPE_RGB_ALPHA:
      return RGBA;
   default:
      return transparentColor ? RGBA : RGB;
   }
}

// The libpng part of the reader. Only plain locals live across setjmp; the row table is freed
// on both roads.
bool decodePng(Stream& stream, GBitmap& bitmap)
{
   PngErrorContext context = {ReadName, false};
   png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &context, pngErrorHandler, pngWarningHandler,
                                              nullptr, PngMemory::allocate, PngMemory::release);
   if (!png)
      return false;
   png_infop info = png_create_info_struct(png);
   if (!info)
   {
      png_destroy_read_struct(&png, nullptr, nullptr);
      return false;
   }
   png_bytep* volatile rows = nullptr;
   if (setjmp(png_jmpbuf(png)))
   {
      delete[] rows;
      png_destroy_read_struct(&png, &info, nullptr);
      return false;
   }
   png_set_read_fn(png, &stream, readFromStream);
   png_set_sig_bytes(png, 8);
   png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, SkippedChunks, SkippedChunkCount);
   png_read_info(png, info);
   BitmapFormat format = chooseTransforms(png, info);
   png_read_update_info(png, info);

   U32 width = png_get_image_width(png, info);
   U32 height = png_get_image_height(png, info);
   U32 size;
   if (!GBitmap::checkedSize(width, height, GBitmap::formatBytesPerPixel(format), size))
      png_error(png, "the image is too large");
   if (png_get_rowbytes(png, info) != png_size_t(width) * GBitmap::formatBytesPerPixel(format))
      png_error(png, "the decoded rows do not match the bitmap's format");
   if (!bitmap.allocateBitmap(width, height, false, format))
      png_error(png, "the bitmap cannot be allocated");

   rows = new png_bytep[height];
   for (U32 row = 0; row < height; ++row)
      rows[row] = bitmap.getAddress(0, S32(row));
   png_read_image(png, rows);
   png_read_end(png, nullptr);

   delete[] rows;
   png_destroy_read_struct(&png, &info, nullptr);
   return true;
}

// One encoding with the given zlib level and strategy and PNG filter set.
bool encodePng(const GBitmap& bitmap, Stream& stream, S32 level, S32 strategy, S32 filters, bool quiet)
{
   PngErrorContext context = {WriteName, quiet};
   png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &context, pngErrorHandler, pngWarningHandler,
                                               nullptr, PngMemory::allocate, PngMemory::release);
   if (!png)
      return false;
   png_infop info = png_create_info_struct(png);
   if (!info)
   {
      png_destroy_write_struct(&png, nullptr);
      return false;
   }
   png_bytep* volatile rows = nullptr;
   if (setjmp(png_jmpbuf(png)))
   {
      delete[] rows;
      png_destroy_write_struct(&png, &info);
      return false;
   }
   png_set_write_fn(png, &stream, writeToStream, flushNothing);
   png_set_compression_level(png, level);
   png_set_compression_strategy(png, strategy);
   png_set_compression_window_bits(png, 15);
   png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
   S32 colorType = bitmap.getFormat() == RGB    ? PNG_COLOR_TYPE_RGB
                   : bitmap.getFormat() == RGBA ? PNG_COLOR_TYPE_RGB_ALPHA
                                                : PNG_COLOR_TYPE_GRAY;
   png_set_IHDR(png, info, bitmap.getWidth(), bitmap.getHeight(), 8, colorType, PNG_INTERLACE_NONE,
                PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
   png_write_info(png, info);
   rows = new png_bytep[bitmap.getHeight()];
   for (U32 row = 0; row < bitmap.getHeight(); ++row)
      rows[row] = const_cast<png_bytep>(bitmap.getAddress(0, S32(row)));
   png_write_image(png, rows);
   png_write_end(png, info);

   delete[] rows;
   png_destroy_write_struct(&png, &info);
   return true;
}

// A stream that only counts what is written to it: the search measures each encoding's size
// without keeping its bytes.
class CountingStream : public Stream
{
public:
   CountingStream() : mCount(0) { setStatus(Ok); }
   bool hasCapability(U32 capabilities) const override { return (capabilities & StreamWrite) != 0; }
   U32 getPosition() const override { return U32(mCount); }
   bool setPosition(U32) override { return false; }
   U32 getStreamSize() const override { return U32(mCount); }
   U64 getCount() const { return mCount; }

protected:
   bool _read(U32, void*) override { return false; }
   bool _write(U32 size, const void*) override
   {
      mCount += size;
      return true;
   }

private:
   U64 mCount;
};

struct PngEncoding
{
   S32 level;
   S32 strategy;
   S32 filters;
};

// Every level (outer), strategy and filter set (inner); the first of the smallest wins.
PngEncoding searchSmallestEncoding(const GBitmap& bitmap)
{
   static const S32 Strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED};
   static const S32 FilterSets[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP,
                                    PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
   PngEncoding best = {6, Z_DEFAULT_STRATEGY, PNG_ALL_FILTERS};
   U64 bestSize = ~U64(0);
   for (S32 level = 0; level <= 9; ++level)
      for (S32 strategy : Strategies)
         for (S32 filters : FilterSets)
         {
            CountingStream counter;
            PngMemory::Scope memory;
            if (encodePng(bitmap, counter, level, strategy, filters, true) && counter.getCount() < bestSize)
            {
               bestSize = counter.getCount();
               best = {level, strategy, filters};
            }
         }
   return best;
}
} // namespace

bool GBitmap::readPng(Stream& stream)
{
   U8 signature[8];
   if (!stream.read(sizeof(signature), signature) || png_sig_cmp(signature, 0, sizeof(signature)) != 0)
   {
      Con::errorf("%s - not a PNG file", ReadName);
      return false;
   }
   PngMemory::Scope memory;
   return decodePng(stream, *this);
}

bool GBitmap::writePNG(Stream& stream, bool search) const
{
   if (!bits || (format != RGB && format != RGBA && format != Alpha) || height >= WriteHeightLimit)
   {
      Con::errorf("%s - only RGB, RGBA and alpha bitmaps below %u rows are written", WriteName, WriteHeightLimit);
      return false;
   }
   PngEncoding encoding = search ? searchSmallestEncoding(*this) : PngEncoding{6, Z_DEFAULT_STRATEGY, PNG_ALL_FILTERS};
   PngMemory::Scope memory;
   return encodePng(*this, stream, encoding.level, encoding.strategy, encoding.filters, false);
}
