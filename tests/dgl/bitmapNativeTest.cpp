// The engine's own .bm8 and .dbm files: written from their layouts, read back, and refused
// when a size, count or offset does not fit the file.
#include <gtest/gtest.h>

#include "dgl/gBitmap.h"
#include "dgl/gPalette.h"
#include "dgl/imageFixtures.h"
#include "support/engineStart.h"
#include "support/peakMemory.h"
#include "math/mColor.h"

using ImageFixtures::ByteWriter;
using ImageFixtures::readStream;

namespace
{
// Gives 8 bytes of header and 256 four-byte entries, 1032 bytes in all. The alpha of 200 shows
// that the loaded value comes from the file and not from an opaque default.
std::string paletteBytes(U32 type)
{
   ByteWriter palette;
   palette.u32(0).u32(type);
   for (U32 i = 0; i < 256; ++i)
      palette.u8(U8(i)).u8(U8(255 - i)).u8(U8(i / 2)).u8(200);
   return palette.bytes;
}

// The defaults hold a 2 x 2 level of 4 bytes at offset 0 and a 1 x 1 level at offset 4. The
// declared byteSize and the stored pixelCount are separate, so that a test can make them disagree.
struct Bm8Layout
{
   U32 byteSize = 5;
   U32 width = 2, height = 2, bytesPerPixel = 1;
   std::vector<U32> offsets = {0, 4};
   U32 pixelCount = 5; // bytes actually stored
};

// The pixels come last, after the offsets and the palette. The default file is 20 + 8 + 1032 + 5 =
// 1065 bytes.
std::string bm8File(const Bm8Layout& layout)
{
   ByteWriter file;
   file.u32(layout.byteSize).u32(layout.width).u32(layout.height).u32(layout.bytesPerPixel);
   // The level count is taken from the vector, so a bad count is made by resizing offsets.
   file.u32(U32(layout.offsets.size()));
   for (U32 offset : layout.offsets)
      file.u32(offset);
   file.raw(paletteBytes(0));
   for (U32 i = 0; i < layout.pixelCount; ++i)
      file.u8(U8(10 + i));
   return file.bytes;
}

// Unlike in Bm8Layout, the level count is a field of its own, so a file can declare more levels
// than it has offsets for.
struct DbmLayout
{
   U32 format = RGB;
   U32 byteSize = 15; // 2 x 2 RGB and the 1 x 1 level
   U32 storedPixels = 15;
   U32 width = 2, height = 2, levels = 2;
   std::vector<U32> offsets = {0, 12};
   bool palette = false;
};

// Here the pixels come before the width, height and level table, so a reader meets the byte size
// before it can compare it with the dimensions.
std::string dbmFile(const DbmLayout& layout)
{
   ByteWriter file;
   file.u32(1).u32(layout.format).u32(layout.byteSize);
   for (U32 i = 0; i < layout.storedPixels; ++i)
      file.u8(U8(i * 3));
   file.u32(layout.width).u32(layout.height).u32(layout.levels);
   // The offset table has a fixed length of MaxMipLevels entries whatever the level count; slots
   // without an offset hold 0xFFFFFFFF.
   for (U32 level = 0; level < GBitmap::MaxMipLevels; ++level)
      file.u32(level < layout.offsets.size() ? layout.offsets[level] : 0xFFFFFFFF);
   // The palette depends on this flag and not on the format, which lets a test write a paletted
   // file without one.
   if (layout.palette)
      file.raw(paletteBytes(1));
   return file.bytes;
}
} // namespace

TEST(BitmapNativeTest, Bm8LoadsAsPalettedWithItsLayout)
{
   EngineStart::startConsole();
   std::string bytes = bm8File({});
   MemStream stream = readStream(bytes);
   GBitmap bitmap;
   ASSERT_TRUE(bitmap.readBm8(stream));
   EXPECT_EQ(bitmap.getFormat(), Palettized);
   EXPECT_EQ(bitmap.getWidth(), 2u);
   EXPECT_EQ(bitmap.getNumMipLevels(), 2u);
   EXPECT_EQ(bitmap.mipLevelOffset[1], 4u);
   // The file stores two offsets only, so the reader itself has to mark the unused slot.
   EXPECT_EQ(bitmap.mipLevelOffset[2], 0xFFFFFFFFu);
   // Level 1 starts at byte 4, and byte i holds 10 + i.
   EXPECT_EQ(bitmap.getBits(1)[0], 14);
   ColorI color;
   ASSERT_TRUE(bitmap.getColor(1, 0, color));
   // Pixel (1, 0) is byte 1 with value 11, and palette entry 11 is (11, 255 - 11, 11 / 2, 200).
   EXPECT_EQ(color, ColorI(11, 244, 5, 200));
   EXPECT_EQ(bitmap.getPalette()->getPaletteType(), 0u);
}

TEST(BitmapNativeTest, Bm8WithBadLayoutIsRefused)
{
   EngineStart::startConsole();
   struct Case
   {
      const char* name;
      Bm8Layout layout;
      const char* message;
   };
   Bm8Layout tooManyLevels;
   tooManyLevels.offsets.assign(13, 0);
   Bm8Layout offsetOutside;
   // Offset 5 equals the byte size, so even a one-byte level there ends past the pixels.
   offsetOutside.offsets = {0, 5};
   Bm8Layout shortPixels;
   shortPixels.pixelCount = 4;
   Bm8Layout hugeSize;
   // Close enough to the 32-bit limit that adding 16 wraps to 0, so a size check that adds in 32
   // bits could take it for a small value.
   hugeSize.byteSize = 0xFFFFFFF0u;
   Bm8Layout wideLevel;
   // Level 0 now needs 3 x 2 = 6 bytes, while the file declares 5.
   wideLevel.width = 3;
   Bm8Layout twoBytes;
   twoBytes.bytesPerPixel = 2;
   Bm8Layout noLevels;
   noLevels.offsets.clear();
   const Case cases[] = {
      {"13 levels", tooManyLevels, "mip levels"},     {"level past the pixels", offsetOutside, "outside"},
      {"cut short", shortPixels, "do not fit"},       {"huge byte size", hugeSize, "do not fit"},
      {"level 0 too large", wideLevel, "outside"},    {"2 bytes a pixel", twoBytes, "bytes per pixel"},
      {"no levels", noLevels, "mip levels"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      std::string bytes = bm8File(c.layout);
      MemStream stream = readStream(bytes);
      GBitmap bitmap;
      ImageFixtures::ConsoleLines capture;
      EXPECT_FALSE(bitmap.readBm8(stream));
      EXPECT_TRUE(capture.contains(c.message)) << capture.all();
      // A refused file must not leave a partly loaded bitmap behind.
      EXPECT_EQ(bitmap.bits, nullptr);
   }
}

TEST(BitmapNativeTest, DbmLoadsEveryFormatWithItsLevels)
{
   EngineStart::startConsole();
   std::string bytes = dbmFile({});
   MemStream stream = readStream(bytes);
   GBitmap bitmap;
   ASSERT_TRUE(bitmap.readDBM(stream));
   EXPECT_EQ(bitmap.getFormat(), RGB);
   EXPECT_EQ(bitmap.getBytesPerPixel(), 3u);
   EXPECT_EQ(bitmap.getNumMipLevels(), 2u);
   // Level 1 starts at byte 12, so its third byte is byte 14, and byte i holds i * 3.
   EXPECT_EQ(bitmap.getBits(1)[2], 14 * 3);
   EXPECT_EQ(bitmap.getPalette(), nullptr);

   DbmLayout paletted;
   paletted.format = Palettized;
   // One byte a pixel: 4 for the 2 x 2 level and 1 for the next, which therefore starts at offset
   // 4.
   paletted.byteSize = paletted.storedPixels = 5;
   paletted.offsets = {0, 4};
   paletted.palette = true;
   bytes = dbmFile(paletted);
   MemStream palettedStream = readStream(bytes);
   GBitmap withPalette;
   ASSERT_TRUE(withPalette.readDBM(palettedStream));
   ASSERT_NE(withPalette.getPalette(), nullptr);
   EXPECT_EQ(withPalette.getPalette()->getPaletteType(), 1u);
   ColorI color;
   ASSERT_TRUE(withPalette.getColor(0, 1, color));
   // Pixel (0, 1) is byte 2 of a 2-wide level, so its index is 6 and the colour is palette entry
   // 6.
   EXPECT_EQ(color, ColorI(6, 249, 3, 200));
}

TEST(BitmapNativeTest, DbmWithBadFieldsIsRefused)
{
   EngineStart::startConsole();
   struct Case
   {
      const char* name;
      DbmLayout layout;
      const char* message;
   };
   DbmLayout badFormat;
   badFormat.format = 8;
   DbmLayout levelOutside;
   // The 1 x 1 RGB level takes 3 bytes, so from offset 13 it would end at 16 of 15.
   levelOutside.offsets = {0, 13};
   DbmLayout manyLevels;
   manyLevels.levels = 40;
   DbmLayout sizeBeyondFile;
   sizeBeyondFile.byteSize = 1000;
   DbmLayout zeroWidth;
   zeroWidth.width = 0;
   DbmLayout missingPalette;
   // The layout is a valid paletted one, but the file ends after the offset table, where the
   // palette should follow.
   missingPalette.format = Palettized;
   missingPalette.byteSize = missingPalette.storedPixels = 5;
   missingPalette.offsets = {0, 4};
   const Case cases[] = {
      {"format 8", badFormat, "unknown bitmap format"}, {"level outside", levelOutside, "outside"},
      {"40 levels", manyLevels, "mip levels"},          {"size beyond file", sizeBeyondFile, "do not fit"},
      {"zero width", zeroWidth, "bad size"},            {"palette missing", missingPalette, "palette"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      std::string bytes = dbmFile(c.layout);
      MemStream stream = readStream(bytes);
      GBitmap bitmap;
      ImageFixtures::ConsoleLines capture;
      EXPECT_FALSE(bitmap.readDBM(stream));
      EXPECT_TRUE(capture.contains(c.message)) << capture.all();
   }
}

TEST(BitmapNativeTest, TruncatedHeadersAreRefused)
{
   EngineStart::startConsole();
   std::string bm8 = bm8File({});
   std::string dbm = dbmFile({});
   // In the .bm8 file 20 ends the fixed fields and 24 falls between its two offsets. In the .dbm
   // file 12 ends the first three fields, and 20 and 24 fall inside the 15 pixel bytes.
   for (size_t cut : {0, 3, 12, 20, 24})
   {
      std::string shortBm8 = bm8.substr(0, cut);
      std::string shortDbm = dbm.substr(0, cut);
      MemStream bm8Stream = readStream(shortBm8);
      MemStream dbmStream = readStream(shortDbm);
      GBitmap a, b;
      EXPECT_FALSE(a.readBm8(bm8Stream)) << cut;
      EXPECT_FALSE(b.readDBM(dbmStream)) << cut;
   }
}

TEST(BitmapNativeTest, DeclaredSizesBeyondTheFileAllocateNothing)
{
   // Layouts of 9000 x 9000 pixels (within the bitmap limit) in files of a few bytes.
   EngineStart::startConsole();
   Bm8Layout bm8;
   bm8.width = bm8.height = 9000;
   // Size, dimensions and the single offset agree with each other, so the one thing left to refuse
   // is that the file stores just 5 pixel bytes.
   bm8.byteSize = 9000 * 9000;
   bm8.offsets = {0};
   DbmLayout dbm;
   dbm.width = dbm.height = 9000;
   dbm.byteSize = 9000 * 9000 * 3;
   dbm.offsets = {0};
   dbm.levels = 1;
   const struct
   {
      const char* name;
      std::string bytes;
      // A pointer to member lets both readers run through the same checks.
      bool (GBitmap::*read)(Stream&);
      const char* message;
   } cases[] = {
      {"bm8", bm8File(bm8), &GBitmap::readBm8, "GBitmap::readBm8 - (stream): 81000000 bytes of pixels do not fit"},
      {"dbm", dbmFile(dbm), &GBitmap::readDBM, "GBitmap::readDBM - (stream): 243000000 bytes of pixels do not fit"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      {
         MemStream stream = readStream(c.bytes);
         GBitmap bitmap;
         ImageFixtures::ConsoleLines capture;
         EXPECT_FALSE((bitmap.*c.read)(stream));
         EXPECT_TRUE(capture.contains(c.message)) << capture.all();
         EXPECT_EQ(bitmap.bits, nullptr);
      }
      // Repeats the load under a memory bound, which also catches a buffer that is allocated and
      // then freed on refusal; the null check above would miss that.
      EXPECT_PEAK_MEMORY_WITHIN(8u << 20, [&] {
         MemStream stream = readStream(c.bytes);
         GBitmap bitmap;
         (bitmap.*c.read)(stream);
      });
   }
}
