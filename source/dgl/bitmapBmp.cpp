// The Windows BMP reader: uncompressed 8-bit paletted and 24-bit images, stored bottom-up (a
// positive height) or top-down (a negative one). Every header value is checked against the
// file before it is used.
#include <utility>

#include "core/stream.h"
#include "dgl/gBitmap.h"
#include "dgl/imageReadErrors.h"
#include "dgl/gPalette.h"

namespace
{
// Decodes a BMP in one pass: the headers are read field by field, the format, dimensions and data
// range are checked, and then come the colour table, the bitmap's allocation and the rows. Sizes
// taken from the file are added up in 64 bits, so large header values cannot wrap round and pass
// the range check. A failure logs its reason or comes from a call that returned false; by then the
// bitmap may already hold a new palette or some of the rows.
constexpr U32 FileHeaderSize = 14;
constexpr U32 InfoHeaderSize = 40;
constexpr const char* Reader = "GBitmap::readBmp";

struct BmpHeaders
{
   U16 type;
   U32 fileSize;
   U16 reserved1, reserved2;
   U32 bitsOffset;
   U32 infoSize;
   S32 width, height;
   U16 planes, bitCount;
   U32 compression, imageSize, xResolution, yResolution, colorsUsed, colorsImportant;
};

bool readHeaders(Stream& stream, BmpHeaders& h)
{
   // Read one by one because the struct has alignment gaps that the file lacks: 14 bytes of file
   // header and 40 of information header. The chain stops at the first short read.
   return stream.read(&h.type) && stream.read(&h.fileSize) && stream.read(&h.reserved1) &&
          stream.read(&h.reserved2) && stream.read(&h.bitsOffset) && stream.read(&h.infoSize) &&
          stream.read(&h.width) && stream.read(&h.height) && stream.read(&h.planes) && stream.read(&h.bitCount) &&
          stream.read(&h.compression) && stream.read(&h.imageSize) && stream.read(&h.xResolution) &&
          stream.read(&h.yResolution) && stream.read(&h.colorsUsed) && stream.read(&h.colorsImportant);
}

bool fail(const char* why)
{
   ImageRead::error(Reader, "%s", why);
   return false;
}

// The colour table's (B, G, R, x) entries as an RGB palette with opaque alpha.
bool readColorTable(Stream& stream, U32 count, GBitmap& bitmap)
{
   U8 table[256 * 4];
   if (!stream.read(count * 4, table))
      return false;
   GPalette* palette = new GPalette;
   for (U32 i = 0; i < count; ++i)
      palette->colors[i].set(table[i * 4 + 2], table[i * 4 + 1], table[i * 4], 255);
   bitmap.setPalette(palette);
   return true;
}
} // namespace

bool GBitmap::readBmp(Stream& stream)
{
   BmpHeaders h;
   if (!readHeaders(stream, h))
      return fail("the headers are cut short");
   if (h.infoSize < InfoHeaderSize)
      return fail("the information header is too small");
   if (h.compression != 0 || (h.bitCount != 8 && h.bitCount != 24))
   {
      ImageRead::error(Reader, "%u bits per pixel with compression %u is not supported (uncompressed 8 or 24 only)",
                       h.bitCount, h.compression);
      return false;
   }
   bool topDown = h.height < 0;
   // Negated as unsigned, since the lowest height, -2147483648, has no positive S32; here it gives
   // 2147483648 rows.
   U32 rows = topDown ? U32(0) - U32(h.height) : U32(h.height);
   if (h.width <= 0 || rows == 0)
      return fail("the image has no pixels");

   BitmapFormat bitmapFormat = h.bitCount == 8 ? Palettized : RGB;
   U32 pixelBytes = formatBytesPerPixel(bitmapFormat);
   U32 imageBytes;
   if (!checkedSize(U32(h.width), rows, pixelBytes, imageBytes))
   {
      ImageRead::error(Reader, "%d x %u pixels are too large for a bitmap", h.width, rows);
      return false;
   }
   U32 rowBytes = U32(h.width) * pixelBytes;
   // Stored rows are filled up to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes and 3 of
   // padding, 4 pixels take 12 and none.
   U32 padding = (4 - rowBytes % 4) % 4;

   U64 tableStart = U64(FileHeaderSize) + h.infoSize;
   U32 colors = 0;
   if (bitmapFormat == Palettized)
   {
      if (h.colorsUsed > 256)
         return fail("the colour table has more than 256 entries");
      // A count of 0 stands for the full table of 256. The limit above also keeps readColorTable
      // inside its 1024-byte buffer.
      colors = h.colorsUsed ? h.colorsUsed : 256;
   }
   U64 tableEnd = tableStart + U64(colors) * 4;
   // The stream's real size is the bound; the size claimed in the header is not used.
   U64 fileSize = stream.getStreamSize();
   U64 dataEnd = U64(h.bitsOffset) + U64(rowBytes + padding) * rows;
   // The last row's padding may be absent, and the row loop does not read it either. With 3 x 2
   // pixels of 24 bits at offset 54, dataEnd is 78, but a file of 75 bytes passes.
   if (h.bitsOffset < tableEnd || dataEnd - padding > fileSize)
   {
      ImageRead::error(Reader, "the pixel data of %d x %u pixels lies outside the file of %llu bytes", h.width, rows,
                       (unsigned long long)fileSize);
      return false;
   }

   if (colors && (!stream.setPosition(U32(tableStart)) || !readColorTable(stream, colors, *this)))
      return fail("the colour table is cut short");
   if (!allocateBitmap(U32(h.width), rows, false, bitmapFormat) || !stream.setPosition(h.bitsOffset))
      return false;

   for (U32 row = 0; row < rows; ++row)
   {
      // Bottom-up files store the lowest row first: of 3 rows, stored row 0 goes to row 2.
      U32 target = topDown ? row : rows - 1 - row;
      U8 pad[3];
      if (!stream.read(rowBytes, getAddress(0, S32(target))) || (row + 1 < rows && !stream.read(padding, pad)))
         return fail("the pixel rows are cut short");
   }
   // The file stores blue first, so the outer bytes of each RGB pixel change places; palette
   // indices stay as read.
   if (bitmapFormat == RGB)
      for (U8 *pixel = bits, *end = bits + byteSize; pixel < end; pixel += 3)
         std::swap(pixel[0], pixel[2]);
   return true;
}
