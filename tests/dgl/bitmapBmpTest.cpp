// The BMP reader: 8- and 24-bit images of every row padding, stored bottom-up and top-down,
// and the header values it refuses.
#include <gtest/gtest.h>

#include "dgl/gBitmap.h"
#include "dgl/imageFixtures.h"
#include "support/engineStart.h"
#include "support/peakMemory.h"
#include "math/mColor.h"

using ImageFixtures::ByteWriter;
using ImageFixtures::readStream;

namespace
{
// Describes one BMP file to write. The defaults give a valid 2 x 2 24-bit image of 70 bytes (54 of
// headers, two rows of 8), and a test changes just the fields its case is about.
struct BmpSpec
{
   S32 width = 2;
   S32 height = 2; // negative: stored top-down
   U16 bitCount = 24;
   U32 compression = 0;
   U32 colorsUsed = 0;     // written in the header
   U32 tableEntries = 256; // entries actually written for 8 bits
   U32 infoSize = 40;
   U32 gap = 0;            // bytes between the colour table and the pixels
   S32 bitsOffsetDelta = 0;
   S32 cutBytes = 0;       // bytes dropped from the end of the file
};

// The colour of pixel (x, y) of the image as it should load (top row y = 0).
ColorI expectedColor(S32 x, S32 y)
{
   // Red follows x and green follows y, so a mirrored row, a flipped image or swapped axes shows
   // up as a wrong colour.
   return ColorI(U8(x * 40 + 1), U8(y * 30 + 2), U8(x + y + 3), 255);
}

// Palette entry i as written: (B, G, R) = (i, 255 - i, i / 3).
ColorI paletteColor(U32 i)
{
   return ColorI(U8(i / 3), U8(255 - i), U8(i), 255);
}

U8 paletteIndex(S32 x, S32 y)
{
   // The modulo keeps indices below 200, so the same pixels also fit a colour table cut to 200
   // entries. Pixel (1, 1) gets index 20, which loads as (6, 235, 20).
   return U8((x * 7 + y * 13) % 200);
}

// Writes the file header, information header, colour table, gap and rows in that order. Header
// fields are written as the spec gives them, even where they contradict the data, which is how the
// refused files are made.
std::string bmpFile(const BmpSpec& spec)
{
   U32 rows = U32(spec.height < 0 ? -spec.height : spec.height);
   U32 pixelBytes = spec.bitCount / 8;
   U32 rowBytes = U32(spec.width) * pixelBytes;
   // Rows are padded to a multiple of 4 bytes: 9 bytes get 3 more. The outer modulo turns a
   // padding of 4 into 0 for rows that already fit.
   U32 padding = (4 - rowBytes % 4) % 4;
   U32 table = spec.bitCount == 8 ? spec.tableEntries * 4 : 0;
   // A negative delta wraps when cast, and the unsigned sum wraps back: -4 with a full table gives
   // 14 + 40 + 1024 - 4 = 1074.
   U32 bitsOffset = 14 + spec.infoSize + table + spec.gap + U32(spec.bitsOffsetDelta);

   ByteWriter file;
   file.u16(0x4D42).u32(0).u16(0).u16(0).u32(bitsOffset);
   file.u32(spec.infoSize).u32(U32(spec.width)).u32(U32(spec.height)).u16(1).u16(spec.bitCount);
   file.u32(spec.compression).u32(0).u32(2835).u32(2835).u32(spec.colorsUsed).u32(0);
   // Zeros fill a header longer than 40 bytes. The subtraction is unsigned, so infoSize must be at
   // least 40; the test of a smaller header writes its bytes by hand.
   file.raw(std::string(spec.infoSize - 40, '\0'));
   for (U32 i = 0; spec.bitCount == 8 && i < spec.tableEntries; ++i)
      file.u8(U8(i)).u8(U8(255 - i)).u8(U8(i / 3)).u8(0);
   file.raw(std::string(spec.gap, 'g'));
   for (U32 fileRow = 0; fileRow < rows; ++fileRow)
   {
      // Rows stored bottom-up start with the last image row: of 3 rows, file row 0 holds y = 2.
      S32 y = spec.height < 0 ? S32(fileRow) : S32(rows - 1 - fileRow);
      for (S32 x = 0; x < spec.width; ++x)
      {
         if (spec.bitCount == 8)
            file.u8(paletteIndex(x, y));
         else
         {
            ColorI color = expectedColor(x, y);
            file.u8(color.blue).u8(color.green).u8(color.red);
            if (spec.bitCount == 32)
               file.u8(255);
         }
      }
      // Nonzero filler, so that padding read as pixels gives a wrong colour instead of passing for
      // black.
      file.raw(std::string(padding, 'p'));
   }
   return file.bytes.substr(0, file.bytes.size() - size_t(spec.cutBytes));
}

// Writes the file, loads it and compares each pixel with the colour the writer meant. It returns
// void because the ASSERT macros need that; a failed one leaves this helper but not the calling
// test.
void expectLoads(const BmpSpec& spec)
{
   std::string bytes = bmpFile(spec);
   MemStream stream = readStream(bytes);
   GBitmap bitmap;
   ASSERT_TRUE(bitmap.readBmp(stream));
   U32 rows = U32(spec.height < 0 ? -spec.height : spec.height);
   ASSERT_EQ(bitmap.getWidth(), U32(spec.width));
   ASSERT_EQ(bitmap.getHeight(), rows);
   ASSERT_EQ(bitmap.getNumMipLevels(), 1u);
   EXPECT_EQ(bitmap.getFormat(), spec.bitCount == 8 ? Palettized : RGB);
   for (S32 y = 0; y < S32(rows); ++y)
      for (S32 x = 0; x < spec.width; ++x)
      {
         ColorI color;
         ASSERT_TRUE(bitmap.getColor(U32(x), U32(y), color));
         // An 8-bit pixel is checked through the table: its index must have picked the right
         // entry, with the stored blue, green, red order turned round.
         ColorI expected = spec.bitCount == 8 ? paletteColor(paletteIndex(x, y)) : expectedColor(x, y);
         ASSERT_EQ(color, expected) << "pixel " << x << "," << y;
      }
}
} // namespace

TEST(BitmapBmpTest, EveryWidthAndRowOrderLoads)
{
   EngineStart::startConsole();
   for (U16 bits : {U16(8), U16(24)})
      for (S32 width = 1; width <= 4; ++width)
         for (S32 height : {3, -3})
         {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << width << " x " << height);
            BmpSpec spec;
            spec.bitCount = bits;
            spec.width = width;
            spec.height = height;
            expectLoads(spec);
         }
}

TEST(BitmapBmpTest, HeaderVariantsThatStillDescribeTheImage)
{
   EngineStart::startConsole();
   BmpSpec shortTable;
   shortTable.bitCount = 8;
   // The table shrinks with the declared count, so the pixels start at 14 + 40 + 800 = 854. The
   // other 8-bit images declare 0 colours, which stands for the full 256.
   shortTable.colorsUsed = shortTable.tableEntries = 200;
   BmpSpec gapBeforePixels;
   // Pixels start at byte 64, so a reader that takes them straight after the headers would read
   // the filler.
   gapBeforePixels.gap = 10;
   BmpSpec largerInfoHeader;
   // The colour table now starts at 14 + 124 = 138 and has to be found from the declared header
   // size, not from a fixed 54.
   largerInfoHeader.infoSize = 124;
   largerInfoHeader.bitCount = 8;
   BmpSpec lastRowUnpadded;
   lastRowUnpadded.width = 3;
   // A 3-pixel row is 9 bytes and 3 of padding, so the cut removes the last row's padding and no
   // pixel.
   lastRowUnpadded.cutBytes = 3;
   for (const BmpSpec& spec : {shortTable, gapBeforePixels, largerInfoHeader, lastRowUnpadded})
      expectLoads(spec);
}

TEST(BitmapBmpTest, BottomUpFileEndsWithItsFirstRowLast)
{
   EngineStart::startConsole();
   ByteWriter file;
   // Written by hand, so that row order and channel order are checked without relying on bmpFile.
   file.u16(0x4D42).u32(0).u16(0).u16(0).u32(54);
   file.u32(40).u32(1).u32(2).u16(1).u16(24).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
   file.u8(1).u8(2).u8(3).u8(0).u8(4).u8(5).u8(6).u8(0); // first stored row, then the second
   MemStream stream = readStream(file.bytes);
   GBitmap bitmap;
   ASSERT_TRUE(bitmap.readBmp(stream));
   ColorI top, bottom;
   bitmap.getColor(0, 0, top);
   bitmap.getColor(0, 1, bottom);
   EXPECT_EQ(bottom, ColorI(3, 2, 1, 255));
   EXPECT_EQ(top, ColorI(6, 5, 4, 255));
}

TEST(BitmapBmpTest, BadHeadersAreRefused)
{
   EngineStart::startConsole();
   struct Case
   {
      const char* name;
      BmpSpec spec;
      const char* message;
   };
   BmpSpec manyColors;
   manyColors.bitCount = 8;
   manyColors.colorsUsed = 300;
   BmpSpec thirtyTwo;
   thirtyTwo.bitCount = 32;
   BmpSpec rle;
   rle.bitCount = 8;
   rle.compression = 1;
   BmpSpec offsetIntoTable;
   offsetIntoTable.bitCount = 8;
   // The table ends at byte 1078 and the pixels are declared to start at 1074, inside its last
   // entry.
   offsetIntoTable.bitsOffsetDelta = -4;
   BmpSpec offsetPastEnd;
   offsetPastEnd.bitsOffsetDelta = 1000;
   BmpSpec zeroWidth;
   zeroWidth.width = 0;
   BmpSpec negativeWidth;
   // The header holds 0xFFFFFFFE. The pixel loop runs zero times, so the file has headers and
   // padding alone.
   negativeWidth.width = -2;
   BmpSpec zeroHeight;
   zeroHeight.height = 0;
   BmpSpec cutRows;
   // Rows are 8 bytes here, 2 of them padding. Dropping 9 bytes removes the last stored row and
   // one byte of the other, so pixels are missing too.
   cutRows.cutBytes = 9;
   const Case cases[] = {
      {"300 colours", manyColors, "more than 256"},
      {"32 bits", thirtyTwo, "not supported"},
      {"RLE", rle, "not supported"},
      {"pixels inside the colour table", offsetIntoTable, "outside the file"},
      {"pixels past the end", offsetPastEnd, "outside the file"},
      {"zero width", zeroWidth, "no pixels"},
      {"negative width", negativeWidth, "no pixels"},
      {"zero height", zeroHeight, "no pixels"},
      {"rows cut short", cutRows, "outside the file"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      std::string bytes = bmpFile(c.spec);
      MemStream stream = readStream(bytes);
      GBitmap bitmap;
      // A new capture for each case, so that a message from an earlier case cannot satisfy this
      // one.
      ImageFixtures::ConsoleLines capture;
      EXPECT_FALSE(bitmap.readBmp(stream));
      EXPECT_TRUE(capture.contains(c.message)) << capture.all();
   }
}

TEST(BitmapBmpTest, HugeAndTruncatedHeadersAreRefused)
{
   EngineStart::startConsole();
   ByteWriter huge;
   huge.u16(0x4D42).u32(0).u16(0).u16(0).u32(54);
   // Both sizes are the largest positive S32. Even one row of 3-byte pixels exceeds 32 bits, so
   // the size must be refused before such a product is relied on.
   huge.u32(40).u32(0x7FFFFFFF).u32(0x7FFFFFFF).u16(1).u16(24).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
   MemStream hugeStream = readStream(huge.bytes);
   GBitmap bitmap;
   ImageFixtures::ConsoleLines capture;
   EXPECT_FALSE(bitmap.readBmp(hugeStream));
   EXPECT_TRUE(capture.contains("too large")) << capture.all();

   ByteWriter small;
   // All 40 bytes of the information header are present; just its declared size of 12 is wrong.
   small.u16(0x4D42).u32(0).u16(0).u16(0).u32(54).u32(12).u32(1).u32(1).u16(1).u16(24).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
   MemStream smallStream = readStream(small.bytes);
   EXPECT_FALSE(bitmap.readBmp(smallStream));
   EXPECT_TRUE(capture.contains("information header is too small")) << capture.all();

   // Leaves the 14-byte file header and 16 bytes of the information header, ending before the
   // compression field.
   std::string cut = huge.bytes.substr(0, 30);
   MemStream cutStream = readStream(cut);
   EXPECT_FALSE(bitmap.readBmp(cutStream));
   EXPECT_TRUE(capture.contains("cut short")) << capture.all();
}

TEST(BitmapBmpTest, ADeclaredSizeBeyondTheFileAllocatesNothing)
{
   // 9000 x 9000 24-bit pixels (within the bitmap limit) in a file of its headers alone.
   EngineStart::startConsole();
   ByteWriter header;
   header.u16(0x4D42).u32(0).u16(0).u16(0).u32(54);
   header.u32(40).u32(9000).u32(9000).u16(1).u16(24).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
   {
      MemStream stream = readStream(header.bytes);
      GBitmap bitmap;
      ImageFixtures::ConsoleLines capture;
      EXPECT_FALSE(bitmap.readBmp(stream));
      EXPECT_TRUE(capture.contains("GBitmap::readBmp - (stream): the pixel data of 9000 x 9000 pixels lies outside "
                                   "the file of 54 bytes"))
         << capture.all();
      EXPECT_EQ(bitmap.bits, nullptr);
   }
   // The null pointer above cannot tell a buffer that was allocated and freed again from none at
   // all. The peak can: the pixels would take 243,000,000 bytes against a bound of 8 MB.
   EXPECT_PEAK_MEMORY_WITHIN(8u << 20, [&] {
      MemStream stream = readStream(header.bytes);
      GBitmap bitmap;
      bitmap.readBmp(stream);
   });
}
