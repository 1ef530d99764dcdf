// GFont over a platform font of fixed glyph sizes: packing glyphs into rows and sheets, the
// code table, widths and break positions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/frameAllocator.h"
#include "dgl/fakePlatformFont.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "support/engineStart.h"
#include "support/textureStart.h"

namespace
{
class GFontTest : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      if (!FrameAllocator::isInitialized())
         FrameAllocator::init(FrameAllocator::DefaultSize);
      TextureStart::startWithoutWindow();
   }
   void TearDown() override { TextureStart::stop(); }

   std::unique_ptr<GFont> makeFont(const FakePlatformFont::Shape& shape)
   {
      return std::unique_ptr<GFont>(FakePlatformFont::makeFont(shape));
   }
};

TEST_F(GFontTest, ANewFontHasOneRegisteredSheetAndThePlatformMetrics)
{
   auto font = makeFont({});
   ASSERT_TRUE(font);
   EXPECT_EQ(font->getSheetCount(), 1u);
   const TextureHandle sheet = font->getTextureHandle(0);
   EXPECT_EQ(std::string(sheet.getName()).rfind("newfont_", 0), 0u) << sheet.getName();
   EXPECT_EQ(sheet.getKind(), TextureKindRegistered);
   EXPECT_FALSE(sheet.getClamp());
   EXPECT_EQ(font->getSheetBitmap(0)->getFormat(), Alpha);
   EXPECT_EQ(font->getSheetBitmap(0)->getWidth(), 256u);
   EXPECT_EQ(font->getHeight(), 16u);
   EXPECT_EQ(font->getBaseline(), 12u);
   EXPECT_EQ(font->getAscent(), 12u);
   EXPECT_EQ(font->getDescent(), 4u);
   EXPECT_STREQ(font->getFaceName(), "Fake");
   EXPECT_EQ(font->getCursorX(), 0);
   EXPECT_EQ(font->getCursorSheet(), 0);
   EXPECT_FALSE(font->isDirty());
   EXPECT_EQ(font->getTextureHandle(1).getName(), nullptr);
}

// Adds the glyphs of count codes from 0x100 on, in order.
void addGlyphs(GFont& font, U32 count)
{
   for (U32 i = 0; i < count; i++)
      font.getCharInfo(UTF16(0x100 + i));
}

TEST_F(GFontTest, TwentyPixelGlyphsFillRowsOfTwelveThenANewSheet)
{
   auto font = makeFont({});
   // 15 rows of 12 fit one sheet: a row at y 240 would reach 256.
   addGlyphs(*font, 181);
   const auto& glyphs = font->getGlyphs();
   ASSERT_EQ(glyphs.size(), 181u);
   EXPECT_EQ(glyphs[11].x, 220u);
   EXPECT_EQ(glyphs[11].y, 0u);
   EXPECT_EQ(glyphs[12].x, 0u);
   EXPECT_EQ(glyphs[12].y, 16u);
   EXPECT_EQ(glyphs[12].sheetIndex, 0u);
   EXPECT_EQ(glyphs[179].y, 224u);
   EXPECT_EQ(glyphs[179].x, 220u);
   EXPECT_EQ(glyphs[180].sheetIndex, 1u);
   EXPECT_EQ(glyphs[180].x, 0u);
   EXPECT_EQ(glyphs[180].y, 0u);
   EXPECT_EQ(font->getSheetCount(), 2u);
   EXPECT_EQ(font->getCursorSheet(), 1);
   EXPECT_EQ(font->getCursorX(), 20);
   EXPECT_NE(std::string(font->getTextureHandle(1).getName()), font->getTextureHandle(0).getName());
}

TEST_F(GFontTest, AGlyphThatWouldEndAtTheSheetEdgeStartsTheNextRow)
{
   FakePlatformFont::Shape shape;
   shape.glyphWidth = 16;
   auto font = makeFont(shape);
   addGlyphs(*font, 16);
   const auto& glyphs = font->getGlyphs();
   EXPECT_EQ(glyphs[14].x, 224u);
   EXPECT_EQ(glyphs[14].y, 0u);
   EXPECT_EQ(glyphs[15].x, 0u);
   EXPECT_EQ(glyphs[15].y, 16u);
}

TEST_F(GFontTest, GlyphPixelsLandOnTheSheetAtTheirRectangle)
{
   auto font = makeFont({});
   font->getCharInfo('A');
   const GFont::Glyph& b = font->getCharInfo('B');
   EXPECT_TRUE(font->isDirty());
   const GBitmap* sheet = font->getSheetBitmap(b.sheetIndex);
   EXPECT_EQ(*sheet->getAddress(S32(b.x), S32(b.y)), U8('B'));
   EXPECT_EQ(*sheet->getAddress(S32(b.x + b.width - 1), S32(b.y + b.height - 1)), U8('B'));
   EXPECT_EQ(*sheet->getAddress(S32(b.x - 1), S32(b.y)), U8('A'));
   EXPECT_EQ(*sheet->getAddress(S32(b.x + b.width), S32(b.y)), 0);
   EXPECT_EQ(*sheet->getAddress(S32(b.x), S32(b.y + b.height)), 0);
   EXPECT_EQ(font->getRemap('B'), 1);
   EXPECT_EQ(font->getRemap('C'), -1);
}

TEST_F(GFontTest, BlanksAndMissingCodesHaveNoSheet)
{
   auto font = makeFont({});
   const GFont::Glyph& space = font->getCharInfo(' ');
   EXPECT_FALSE(space.hasSheet());
   EXPECT_EQ(space.xAdvance, 20);
   EXPECT_EQ(font->getRemap(' '), 0);
   const GFont::Glyph& missing = font->getCharInfo(0x4E2D);
   EXPECT_FALSE(missing.hasSheet());
   EXPECT_EQ(missing.xAdvance, 0);
   EXPECT_EQ(missing.width, 0u);
   EXPECT_EQ(font->getRemap(0x4E2D), -1);
   EXPECT_FALSE(font->isValidChar(0x4E2D));
   EXPECT_EQ(font->getGlyphs().size(), 1u);
}

TEST_F(GFontTest, WidthsSumTheAdvancesOfTheCharactersTheFontHas)
{
   FakePlatformFont::Shape shape;
   shape.glyphWidth = 12;
   shape.advance = 10;
   auto font = makeFont(shape);
   struct Case
   {
      const char16_t* text;
      U32 n;
      U32 width;
      U32 precise;
   } cases[] = {
      {u"abc", 0, 0, 0},
      {u"", 5, 0, 0},
      {u"abc", 3, 30, 32},
      {u"abc", 2, 20, 22},
      {u"abc", 100, 30, 32},
      // The tab is not in the font: three spaces.
      {u"a\tb", 3, 50, 52},
      // A code the font does not have adds nothing, and is the last one counted.
      {u"ab\u4E2D", 3, 20, 20},
      {u"a b", 3, 30, 32},
      {u"a ", 2, 20, 20},
   };
   for (const Case& c : cases)
   {
      const UTF16* units16 = reinterpret_cast<const UTF16*>(c.text);
      EXPECT_EQ(font->getStrNWidth16(units16, c.n), c.width) << c.n;
      EXPECT_EQ(font->getStrNWidthPrecise(units16, c.n), c.precise) << c.n;
   }
   EXPECT_EQ(font->getStrNWidth16(nullptr, 4), 0u);
   EXPECT_EQ(font->getStrWidth("abc"), 30u);
   EXPECT_EQ(font->getStrWidthPrecise("abc"), 32u);
   EXPECT_EQ(font->getStrNWidth("abcdef", 2), 20u);
   EXPECT_EQ(font->getStrNWidthPrecise8("abcdef", 2), 22u);
   EXPECT_EQ(font->getStrWidth(nullptr), 0u);
   EXPECT_EQ(font->getStrWidth(""), 0u);
   // Only the characters within the first n bytes are measured: "\xC3\xA9" is one character,
   // and half of it is no character the font has.
   EXPECT_EQ(font->getStrNWidth("\xC3\xA9" "ab", 1), 0u);
   EXPECT_EQ(font->getStrNWidth("\xC3\xA9" "ab", 2), 10u);
   EXPECT_EQ(font->getStrNWidth("\xC3\xA9" "ab", 3), 20u);
}

TEST_F(GFontTest, ColourCodesTakeNoRoomEvenWhereTheFaceHasGlyphsForThem)
{
   // Drawing applies codes 1-7, 11, 12 and 14-17 and draws nothing for them; measuring skips
   // them too, so coloured text measures as wide as it draws.
   FakePlatformFont::Shape shape;
   shape.glyphWidth = 12;
   shape.advance = 10;
   shape.controlCodes = true;
   auto font = makeFont(shape);
   const struct
   {
      const char* text;
      U32 width;
      U32 precise;
   } cases[] = {
      {"\x02red\x0f plain", 90, 92},
      {"\x01a\x07b\x0b" "c\x0c" "d\x0e" "e", 50, 52},
      {"\x10saved\x11", 50, 52},
      // Other control units are no colour codes: the face's glyphs count.
      {"a\x08" "b", 30, 32},
   };
   for (const auto& c : cases)
   {
      EXPECT_EQ(font->getStrWidth(c.text), c.width) << c.text;
      EXPECT_EQ(font->getStrWidthPrecise(c.text), c.precise) << c.text;
   }
   // Break positions skip them as well: "\x02" "ab" fits in two advances.
   const char16_t* coloured = u"\x02" "ab cd";
   EXPECT_EQ(font->getBreakPos(reinterpret_cast<const UTF16*>(coloured), 6, 25, false), 3u);
}

TEST_F(GFontTest, BreakPositionsWithAndWithoutWordWrap)
{
   auto font = makeFont({});
   struct Case
   {
      const char16_t* text;
      U32 n;
      U32 width;
      bool wordWrap;
      U32 position;
   } cases[] = {
      // Room for four characters of 20.
      {u"ab cd", 5, 80, true, 3},
      {u"ab cd", 5, 80, false, 4},
      // Without a space, word wrap breaks where the text stops fitting.
      {u"abcde", 5, 80, true, 4},
      {u"ab cd", 5, 200, true, 5},
      {u"ab cd", 0, 200, true, 0},
      {u"ab cd", 2, 200, true, 2},
      // A tab counts as a space.
      {u"ab\tcd", 5, 80, true, 3},
      // A code the font does not have is skipped but still a position.
      {u"a\u4E2Dbcd", 5, 60, false, 4},
      {u"abc", 3, 59, false, 2},
      {u"", 5, 80, true, 0},
   };
   for (const Case& c : cases)
      EXPECT_EQ(font->getBreakPos(reinterpret_cast<const UTF16*>(c.text), c.n, c.width, c.wordWrap), c.position)
         << "n " << c.n << " width " << c.width << " wrap " << c.wordWrap;
}

TEST_F(GFontTest, AFontWithoutPlatformFontAddsNothing)
{
   auto font = std::make_unique<GFont>();
   EXPECT_FALSE(font->hasPlatformFont());
   EXPECT_FALSE(font->isValidChar('A'));
   EXPECT_FALSE(font->getCharInfo('A').hasSheet());
   EXPECT_EQ(font->getGlyphs().size(), 0u);
   EXPECT_FALSE(font->isDirty());
   EXPECT_EQ(GFont::createFromPlatformFont(nullptr, "Fake", 16, 0), nullptr);
}

TEST_F(GFontTest, FaceNamesThatCouldLeaveTheCacheFolderMakeNoFont)
{
   for (const char* face : {"../evil", "a/b", "a\\b", "..", ""})
      EXPECT_EQ(FakePlatformFont::makeFont({}, face), nullptr) << face;
   EXPECT_EQ(FakePlatformFont::makeFont({}, std::string(256, 'x').c_str()), nullptr);
   std::unique_ptr<GFont> longest(FakePlatformFont::makeFont({}, std::string(255, 'x').c_str()));
   EXPECT_TRUE(longest);
}
} // namespace
