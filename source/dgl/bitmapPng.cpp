// PNG files through libpng: the reader (any colour type, bit depth, interlace and row count,
// expanded to the alpha, RGB or RGBA format) and the writer with its search for the smallest
// encoding. libpng's errors return to the call through its jump buffer, never ending the
// program.
#include <csetjmp>
#include <zlib.h>

#include "console/console.h"
#include "core/stream.h"
#include "dgl/gBitmap.h"
#include "dgl/imageReadErrors.h"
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
// The most bytes deflate can make of one byte of compressed data.
constexpr U64 MaxDeflateRatio = 1032;
// The reader feeds libpng this many bytes at a time.
constexpr U32 ReadBufferSize = 8192;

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

// What one decode of a PNG knows: the stream, the bitmap it fills, the size it must have (0
// for any), and whether libpng has seen the end chunk.
struct PngReading
{
   Stream* stream;
   GBitmap* bitmap;
   U32 requiredWidth;
   U32 requiredHeight;
   bool ended;
};

U32 bigEndian32(const U8* bytes)
{
   return (U32(bytes[0]) << 24) | (U32(bytes[1]) << 16) | (U32(bytes[2]) << 8) | U32(bytes[3]);
}

// The header is known: every size is checked against the bitmap limit, the required size and
// what the rest of the file can hold before the bitmap is allocated.
void onInfo(png_structp png, png_infop info)
{
   PngReading& reading = *static_cast<PngReading*>(png_get_progressive_ptr(png));
   const U32 width = png_get_image_width(png, info);
   const U32 height = png_get_image_height(png, info);
   // Deflate makes at most 1032 bytes of each byte it reads; the rows need a filter byte each.
   const U64 rawBytes = (U64(png_get_rowbytes(png, info)) + 1) * height;
   const U64 held = reading.stream->getBytesLeft();
   if (reading.requiredWidth && (width != reading.requiredWidth || height != reading.requiredHeight))
   {
      ImageRead::error(ReadName, "%u x %u pixels where %u x %u are needed", width, height, reading.requiredWidth,
                       reading.requiredHeight);
      png_longjmp(png, 1);
   }
   if (rawBytes / MaxDeflateRatio > held)
   {
      ImageRead::error(ReadName, "%u x %u pixels need more compressed data than the %llu bytes left in the file",
                       width, height, (unsigned long long)held);
      png_longjmp(png, 1);
   }
   const BitmapFormat format = chooseTransforms(png, info);
   png_read_update_info(png, info);
   U32 size;
   if (!GBitmap::checkedSize(width, height, GBitmap::formatBytesPerPixel(format), size))
   {
      ImageRead::error(ReadName, "%u x %u pixels are more than a bitmap takes", width, height);
      png_longjmp(png, 1);
   }
   if (png_get_rowbytes(png, info) != png_size_t(width) * GBitmap::formatBytesPerPixel(format))
      png_error(png, "the decoded rows do not match the bitmap's format");
   if (!reading.bitmap->allocateBitmap(width, height, false, format))
      png_error(png, "the bitmap cannot be allocated");
}

// A decoded row (of one interlace pass) goes into its place in the bitmap.
void onRow(png_structp png, png_bytep row, png_uint_32 rowNumber, int)
{
   PngReading& reading = *static_cast<PngReading*>(png_get_progressive_ptr(png));
   if (row && rowNumber < reading.bitmap->getHeight())
      png_progressive_combine_row(png, reading.bitmap->getAddress(0, S32(rowNumber)), row);
}

void onEnd(png_structp png, png_infop)
{
   static_cast<PngReading*>(png_get_progressive_ptr(png))->ended = true;
}

// Feeds libpng the file a chunk at a time, up to and including the end chunk, so that the stream
// is left just past the image (a font cache file keeps more after it). Once the rows are all
// decoded libpng inflates no further: compressed data after the image costs only its reading.
void feedChunks(png_structp png, png_infop info, PngReading& reading)
{
   Stream& stream = *reading.stream;
   U8 buffer[ReadBufferSize];
   while (!reading.ended)
   {
      if (!stream.read(8, buffer))
         png_error(png, "the file is cut short");
      const U32 length = bigEndian32(buffer);
      if (length > 0x7FFFFFFFu)
         png_error(png, "a chunk declares more than 2 GB");
      png_process_data(png, info, buffer, 8);
      for (U64 left = U64(length) + 4; left > 0;)
      {
         const U32 count = U32(left < ReadBufferSize ? left : ReadBufferSize);
         if (!stream.read(count, buffer))
            png_error(png, "the file is cut short");
         png_process_data(png, info, buffer, count);
         left -= count;
      }
   }
}

// The libpng part of the reader, through libpng's progressive interface.
bool decodePng(Stream& stream, png_bytep signature, GBitmap& bitmap, U32 requiredWidth, U32 requiredHeight)
{
   PngErrorContext context = {ReadName, false, true};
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
   PngReading reading = {&stream, &bitmap, requiredWidth, requiredHeight, false};
   if (setjmp(png_jmpbuf(png)))
   {
      png_destroy_read_struct(&png, &info, nullptr);
      return false;
   }
   png_set_progressive_read_fn(png, &reading, onInfo, onRow, onEnd);
   png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, SkippedChunks, SkippedChunkCount);
   png_process_data(png, info, signature, 8);
   feedChunks(png, info, reading);
   png_destroy_read_struct(&png, &info, nullptr);
   return true;
}

// One encoding with the given zlib level and strategy and PNG filter set.
bool encodePng(const GBitmap& bitmap, Stream& stream, S32 level, S32 strategy, S32 filters, bool quiet)
{
   PngErrorContext context = {WriteName, quiet, false};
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
   return readPngOfSize(stream, 0, 0);
}

bool GBitmap::readPngOfSize(Stream& stream, U32 requiredWidth, U32 requiredHeight)
{
   png_byte signature[8];
   if (!stream.read(sizeof(signature), signature) || png_sig_cmp(signature, 0, sizeof(signature)) != 0)
   {
      ImageRead::error(ReadName, "not a PNG file");
      return false;
   }
   PngMemory::Scope memory;
   return decodePng(stream, signature, *this, requiredWidth, requiredHeight);
}

bool GBitmap::readPngSize(Stream& stream, U32& width, U32& height)
{
   // The signature, then the header chunk's length and type, then its width and height.
   U8 bytes[24];
   if (!stream.read(sizeof(bytes), bytes) || png_sig_cmp(bytes, 0, 8) != 0 || bigEndian32(bytes + 8) != 13 ||
       std::memcmp(bytes + 12, "IHDR", 4) != 0)
      return false;
   width = bigEndian32(bytes + 16);
   height = bigEndian32(bytes + 20);
   return true;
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
