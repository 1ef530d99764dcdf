// GBitmap's layout, mip chains and filters, pixel reads, rectangle copies and 16-bit levels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dgl/bitmapMipFilters.h"
#include "dgl/gBitmap.h"
#include "dgl/gPalette.h"
#include "math/mColor.h"
#include "platform/platformCPU.h"
#include "support/engineStart.h"

namespace
{
// The mip filters are chosen for the whole process, not per bitmap. Installing the plain C set
// before and after each test keeps a test that picks another set from changing the rounding its
// neighbours expect.
class GBitmapTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      installBitmapKernelsFor(CPU_PROP_C);
   }
   void TearDown() override { installBitmapKernelsFor(CPU_PROP_C); }
};

// Writes to level 0 only, and bytes beyond the given ones keep their value. A failed size check
// leaves this helper before the copy, but the calling test goes on.
void fill(GBitmap& bitmap, const std::vector<U8>& bytes)
{
   ASSERT_LE(bytes.size(), bitmap.getLevelByteSize(0));
   std::memcpy(bitmap.getWritableBits(0), bytes.data(), bytes.size());
}

// Returns a copy, so the result can be compared after the bitmap has changed. The level must
// exist.
std::vector<U8> levelBytes(const GBitmap& bitmap, U32 level)
{
   const U8* start = bitmap.getBits(level);
   return std::vector<U8>(start, start + bitmap.getLevelByteSize(level));
}
} // namespace

TEST_F(GBitmapTest, EmptyBitmapHasNoBufferAndUnusedOffsets)
{
   GBitmap bitmap;
   EXPECT_EQ(bitmap.getFormat(), RGB);
   EXPECT_EQ(bitmap.bits, nullptr);
   EXPECT_EQ(bitmap.getNumMipLevels(), 0u);
   EXPECT_EQ(bitmap.getBytesPerPixel(), 0u);
   EXPECT_EQ(bitmap.palette, nullptr);
   EXPECT_EQ(bitmap.force16Bit, 0);
   // Zero cannot mark an unused level, since it is the true offset of level 0.
   for (U32 offset : bitmap.mipLevelOffset)
      EXPECT_EQ(offset, 0xFFFFFFFFu);
}

TEST_F(GBitmapTest, LevelCountsAndOffsetsFollowTheChain)
{
   struct Case
   {
      U32 width, height;
      BitmapFormat format;
      U32 levels;
   };
   // Each level halves both sides, rounding down but not below 1, until both are 1: 3 x 5 gives 3
   // x 5, 1 x 2 and 1 x 1. By that rule 4096 x 2 would have 13 levels, but the chain stops at 12,
   // with 2 x 1 as its last.
   const Case cases[] = {
      {1, 1, RGB, 1},     {256, 1, RGBA, 9},   {2048, 2048, Alpha, 12}, {3, 5, RGB, 3},
      {4096, 2, Alpha, 12}, {640, 480, RGB565, 10},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
      GBitmap bitmap(c.width, c.height, true, c.format);
      ASSERT_EQ(bitmap.getNumMipLevels(), c.levels);
      // Levels lie one after another without gaps, so each offset is the sum of the sizes before
      // it. For 3 x 5 RGB the sizes 45, 6 and 3 give offsets 0, 45 and 51 and a total of 54.
      U32 expected = 0;
      for (U32 level = 0; level < c.levels; ++level)
      {
         EXPECT_EQ(bitmap.mipLevelOffset[level], expected);
         expected += bitmap.getLevelByteSize(level);
      }
      EXPECT_EQ(bitmap.getByteSize(), expected);
      for (U32 level = c.levels; level < GBitmap::MaxMipLevels; ++level)
         EXPECT_EQ(bitmap.mipLevelOffset[level], 0xFFFFFFFFu);
   }
}

TEST_F(GBitmapTest, BytesPerPixelComeFromTheFormat)
{
   // Indexed by the numeric value of BitmapFormat, so reordering that enum breaks this table. A 2
   // x 2 bitmap has four pixels, hence the factor 4 below.
   const U32 expected[] = {1, 1, 3, 4, 1, 2, 2, 1};
   for (U32 format = 0; format < 8; ++format)
   {
      GBitmap bitmap(2, 2, false, BitmapFormat(format));
      EXPECT_EQ(bitmap.getBytesPerPixel(), expected[format]) << format;
      EXPECT_EQ(bitmap.getByteSize(), 4 * expected[format]) << format;
   }
}

TEST_F(GBitmapTest, OversizedOrEmptyAllocationsAreRefused)
{
   GBitmap bitmap(4, 4, false, RGB);
   // 65536 x 65536 x 4 bytes is 2^34, which wraps to 0 in 32 bits, so the size has to be checked
   // before it is trusted to an allocation. A refused call leaves the old 4 x 4 x 3 = 48 bytes in
   // place.
   EXPECT_FALSE(bitmap.allocateBitmap(65536, 65536, false, RGBA));
   EXPECT_FALSE(bitmap.allocateBitmap(0, 10, false, RGB));
   EXPECT_EQ(bitmap.getWidth(), 4u);
   EXPECT_EQ(bitmap.getByteSize(), 48u);
}

TEST_F(GBitmapTest, ReallocationKeepsTheOverlappingBytes)
{
   GBitmap bitmap(2, 2, false, RGB);
   fill(bitmap, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
   // The chain grows the buffer from 12 to 15 bytes. The first 12 carry over and the 3 new ones,
   // level 1, are zero; no filter runs here.
   bitmap.allocateBitmap(2, 2, true, RGB);
   EXPECT_EQ(levelBytes(bitmap, 0), (std::vector<U8>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
   EXPECT_EQ(levelBytes(bitmap, 1), (std::vector<U8>{0, 0, 0}));
}

TEST_F(GBitmapTest, FiltersRoundTheMeanOfEachBlock)
{
   struct Case
   {
      const char* name;
      U32 width, height;
      BitmapFormat format;
      std::vector<U8> level0;
      std::vector<U8> level1;
   };
   // Half the divisor is added before the shift. In the 4 x 1 case (10 + 11 + 1) >> 1 = 11; in the
   // 2 x 2 RGB case the last channel is (3 + 4 + 5 + 7 + 2) >> 2 = 5, where truncation would give
   // 4. Paletted and alpha bitmaps get a level 1, but it stays zero.
   const Case cases[] = {
      // A 1-pixel-high source averages horizontal pairs.
      {"4x1 RGB", 4, 1, RGB, {10, 20, 30, 11, 21, 31, 0, 0, 0, 255, 255, 254}, {11, 21, 31, 128, 128, 127}},
      // A 1-pixel-wide source averages vertical pairs.
      {"1x2 RGBA", 1, 2, RGBA, {0, 1, 2, 3, 1, 2, 3, 4}, {1, 2, 3, 4}},
      {"2x2 RGB", 2, 2, RGB, {1, 2, 3, 2, 3, 4, 3, 4, 5, 4, 5, 7}, {3, 4, 5}},
      {"2x2 RGBA", 2, 2, RGBA, {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1}, {1, 1, 1, 1}},
      {"2x2 paletted", 2, 2, Palettized, {7, 8, 9, 10}, {0}},
      {"2x2 alpha", 2, 2, Alpha, {7, 8, 9, 10}, {0}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      GBitmap bitmap(c.width, c.height, false, c.format);
      fill(bitmap, c.level0);
      // The bitmap starts with level 0 alone; this call adds the rest of the chain and fills it
      // from the pixels just written, so the fill has to come first.
      bitmap.extrudeMipLevels();
      ASSERT_GE(bitmap.getNumMipLevels(), 2u);
      EXPECT_EQ(levelBytes(bitmap, 0), c.level0);
      EXPECT_EQ(levelBytes(bitmap, 1), c.level1);
   }
}

TEST_F(GBitmapTest, The5551FilterTruncatesChannelsAndClearsAlpha)
{
   // Five bits each for red, green and blue from the top down, with alpha in the lowest bit.
   auto word = [](U32 r, U32 g, U32 b, U32 a) { return U16((r << 11) | (g << 6) | (b << 1) | a); };
   GBitmap bitmap(2, 2, false, RGB5551);
   U16 pixels[4] = {word(31, 0, 1, 1), word(30, 1, 1, 1), word(31, 2, 1, 1), word(31, 3, 0, 1)};
   std::memcpy(bitmap.getWritableBits(), pixels, sizeof(pixels));
   bitmap.extrudeMipLevels();
   U16 out;
   std::memcpy(&out, bitmap.getBits(1), sizeof(out));
   // The sums are 123, 6 and 3, giving 30, 1 and 0; adding 2 for rounding would give 31, 2 and 1.
   // Alpha comes out 0 although all four sources have it set.
   EXPECT_EQ(out, word((31 + 30 + 31 + 31) >> 2, 6 >> 2, 3 >> 2, 0));
}

TEST_F(GBitmapTest, PackedRgbFilterTruncatesWhereItApplies)
{
   // Selects the packed RGB filter for this test; the fixture's TearDown puts the plain set back.
   installBitmapKernelsFor(CPU_PROP_C | CPU_PROP_MMX);
   // 4 x 2: the packed filter takes it and drops the rounding term.
   GBitmap wide(4, 2, false, RGB);
   fill(wide, std::vector<U8>(24, 0));
   // Three of the four pixels in the left block have red 1, a sum that tells the filters apart: 3
   // >> 2 is 0, but (3 + 2) >> 2 is 1.
   wide.getAddress(0, 0)[0] = 1;
   wide.getAddress(1, 0)[0] = 1;
   wide.getAddress(0, 1)[0] = 1;
   wide.extrudeMipLevels();
   EXPECT_EQ(wide.getBits(1)[0], 0) << "3 >> 2 without rounding";
   // 2 x 2: narrower than 4 pixels goes to the rounding filter.
   GBitmap narrow(2, 2, false, RGB);
   fill(narrow, {1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0});
   narrow.extrudeMipLevels();
   EXPECT_EQ(narrow.getBits(1)[0], 1) << "(3 + 2) >> 2 with rounding";
   // RGBA is unaffected by the processor choice.
   EXPECT_NE(bitmapMipFilters().rgb, bitmapMipFilters().rgba);
}

TEST_F(GBitmapTest, ClearBordersZeroesTheEdgesOfLowerLevels)
{
   GBitmap rgba(16, 16, false, RGBA);
   std::memset(rgba.getWritableBits(), 200, rgba.getLevelByteSize(0));
   // The true argument asks for cleared borders. Level 1 is averaged from a level 0 that keeps its
   // edge, so its inner pixels are still 200.
   rgba.extrudeMipLevels(true);
   ASSERT_EQ(rgba.getNumMipLevels(), 5u);
   EXPECT_EQ(rgba.getBits(0)[0], 200) << "level 0 keeps its border";
   // Level 1 is 8 x 8: its border is zero, its inside keeps the mean.
   for (U32 y = 0; y < 8; ++y)
      for (U32 x = 0; x < 8; ++x)
      {
         bool border = x == 0 || y == 0 || x == 7 || y == 7;
         EXPECT_EQ(rgba.getAddress(S32(x), S32(y), 1)[3], border ? 0 : 200) << x << "," << y;
      }
   // Levels below 3 pixels are zeroed whole.
   for (U32 level = 3; level < 5; ++level)
      EXPECT_EQ(levelBytes(rgba, level), std::vector<U8>(rgba.getLevelByteSize(level), 0)) << level;
}

TEST_F(GBitmapTest, GetColorReadsEveryFormat)
{
   GBitmap rgb(2, 1, false, RGB);
   fill(rgb, {1, 2, 3, 4, 5, 6});
   ColorI color;
   ASSERT_TRUE(rgb.getColor(1, 0, color));
   EXPECT_EQ(color, ColorI(4, 5, 6, 255));
   // Coordinates run from 0 to size - 1, so x = 2 in a bitmap 2 wide and y = 1 in one 1 high are
   // both refused.
   EXPECT_FALSE(rgb.getColor(2, 0, color));
   EXPECT_FALSE(rgb.getColor(0, 1, color));

   GBitmap rgba(1, 1, false, RGBA);
   fill(rgba, {9, 8, 7, 6});
   ASSERT_TRUE(rgba.getColor(0, 0, color));
   EXPECT_EQ(color, ColorI(9, 8, 7, 6));

   // A single stored byte is repeated in all four channels, alpha included, unlike RGB, whose
   // alpha reads as 255.
   for (BitmapFormat format : {Intensity, Alpha, Luminance})
   {
      GBitmap grey(1, 1, false, format);
      fill(grey, {77});
      ASSERT_TRUE(grey.getColor(0, 0, color)) << format;
      EXPECT_EQ(color, ColorI(77, 77, 77, 77)) << format;
   }

   GBitmap paletted(1, 1, false, Palettized);
   fill(paletted, {3});
   // The stored byte is only an index, so without a palette there is no colour to return.
   EXPECT_FALSE(paletted.getColor(0, 0, color)) << "no palette";
   GPalette* palette = new GPalette;
   palette->colors[3].set(10, 20, 30, 40);
   paletted.setPalette(palette);
   ASSERT_TRUE(paletted.getColor(0, 0, color));
   EXPECT_EQ(color, ColorI(10, 20, 30, 40));

   GBitmap packed(1, 1, false, RGB5551);
   U16 word = U16((17 << 11) | (9 << 6) | (3 << 1) | 1);
   std::memcpy(packed.getWritableBits(), &word, 2);
   ASSERT_TRUE(packed.getColor(0, 0, color));
   // The five-bit fields come back as stored, 0 to 31, and are not scaled up to 255 as a caller
   // might expect.
   EXPECT_EQ(color, ColorI(17, 9, 3, 255));

   GBitmap wide565(1, 1, false, RGB565);
   EXPECT_FALSE(wide565.getColor(0, 0, color));
}

TEST_F(GBitmapTest, CopyRectCopiesOnlyWhatFits)
{
   GBitmap source(4, 4, false, Alpha);
   // Pixel (x, y) holds y * 4 + x + 1. No source pixel is zero, so a zero in the target means
   // nothing was copied there.
   for (U32 i = 0; i < 16; ++i)
      source.getWritableBits()[i] = U8(i + 1);

   struct Case
   {
      const char* name;
      S32 x, y, w, h, toX, toY;
      bool copies;
   };
   // A rectangle that leaves either bitmap is refused whole, not clipped: with x = 3 and width 2
   // in a source 4 wide, even the column that fits is not copied.
   const Case cases[] = {
      {"inside", 1, 1, 2, 2, 0, 1, true},    {"source overflows", 3, 0, 2, 1, 0, 0, false},
      {"negative source", -1, 0, 1, 1, 0, 0, false}, {"destination overflows", 0, 0, 2, 2, 2, 2, false},
      {"negative destination", 0, 0, 1, 1, 0, -1, false}, {"zero height", 0, 0, 1, 0, 0, 0, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      GBitmap target(3, 3, false, Alpha);
      target.copyRect(&source, c.x, c.y, c.w, c.h, c.toX, c.toY);
      std::vector<U8> expected(9, 0);
      if (c.copies)
         for (S32 row = 0; row < c.h; ++row)
            for (S32 col = 0; col < c.w; ++col)
               expected[(c.toY + row) * 3 + c.toX + col] = U8((c.y + row) * 4 + c.x + col + 1);
      EXPECT_EQ(levelBytes(target, 0), expected);
   }

   GBitmap rgba(4, 4, false, RGBA);
   GBitmap rgb(4, 4, false, RGB);
   std::memset(rgba.getWritableBits(), 9, rgba.getByteSize());
   rgb.copyRect(&rgba, 0, 0, 2, 2, 0, 0);
   EXPECT_EQ(levelBytes(rgb, 0), std::vector<U8>(48, 0)) << "formats differ";
}

TEST_F(GBitmapTest, Make16BitLevelPacksEachSourceFormat)
{
   U32 glFormat = 0, glType = 0;

   GBitmap rgb(2, 2, true, RGB);
   // Level 1 of a 2 x 2 bitmap is a single pixel, so one word comes back.
   U8* last = rgb.getWritableBits(1);
   last[0] = 0xFF, last[1] = 0x84, last[2] = 0x08;
   U16* words = rgb.make16BitLevel(1, RGB, glFormat, glType);
   ASSERT_NE(words, nullptr);
   // Red and blue keep their top five bits and green its top six: 0xFF >> 3 = 0x1F, 0x84 >> 2 =
   // 0x21 and 0x08 >> 3 = 1.
   EXPECT_EQ(words[0], U16((0x1F << 11) | (0x21 << 5) | 0x01));
   EXPECT_EQ(glFormat, 0x1907u);
   EXPECT_EQ(glType, 0x8363u);
   // Each call that succeeds returns a new array that the caller must free with delete[].
   delete[] words;

   GBitmap rgba(1, 1, false, RGBA);
   fill(rgba, {0xAB, 0xCD, 0xEF, 0x12});
   words = rgba.make16BitLevel(0, RGBA, glFormat, glType);
   // Each channel keeps its top four bits: A, C, E and 1.
   EXPECT_EQ(words[0], 0xACE1);
   EXPECT_EQ(glFormat, 0x1908u);
   EXPECT_EQ(glType, 0x8033u);
   delete[] words;

   GBitmap alpha(3, 1, false, Alpha);
   fill(alpha, {0x00, 0x7F, 0x80});
   words = alpha.make16BitLevel(0, Alpha, glFormat, glType);
   // Alpha shrinks to the lowest bit, taken from the top bit of the byte, so 0x7F gives 0 and 0x80
   // gives 1. The colour bits are all set, which makes the texel white.
   EXPECT_EQ(words[0], 0xFFFE);
   EXPECT_EQ(words[1], 0xFFFE);
   EXPECT_EQ(words[2], 0xFFFF);
   EXPECT_EQ(glType, 0x8034u);
   delete[] words;

   GBitmap luminance(1, 1, false, Luminance);
   fill(luminance, {0xFF});
   words = luminance.make16BitLevel(0, Luminance, glFormat, glType);
   EXPECT_EQ(words[0], 0xFFFF);
   EXPECT_EQ(glType, 0x8363u);
   delete[] words;

   // A source format larger than the bitmap's pixels is read as the bitmap's own format.
   words = luminance.make16BitLevel(0, RGBA, glFormat, glType);
   EXPECT_EQ(words[0], 0xFFFF);
   EXPECT_EQ(glType, 0x8363u);
   delete[] words;
   // This bitmap has only level 0, so asking for level 1 yields null and there is nothing to free.
   EXPECT_EQ(luminance.make16BitLevel(1, Luminance, glFormat, glType), nullptr);
}

TEST_F(GBitmapTest, IsPow2)
{
   // Zero needs care: the common test n & (n - 1) is 0 for it as well, yet it must not count as a
   // power of two. 0x80000000 checks that the top bit is not taken for a sign.
   const std::pair<U32, bool> cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {1024, true},
                                         {1025, false}, {0x80000000u, true}, {0xFFFFFFFFu, false}};
   for (const auto& [n, expected] : cases)
      EXPECT_EQ(isPow2(n), expected) << n;
}
