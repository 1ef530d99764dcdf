// Text drawn with DejaVu Sans on Mesa under a virtual X server: ink where the glyph records
// place it and nowhere else, colour codes read back from the pixels of two words, glyphs from
// two sheets in one string, text far longer than the frame allocator could hold at once, and
// the pen's advance against the font's measured width.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/frameAllocator.h"
#include "core/resManager.h"
#include "core/unicode.h"
#include "dgl/bitmapResources.h"
#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "dgl/gFont.h"
#include "support/engineStart.h"
#include "support/glWindow.h"
#include "support/tempFolder.h"

// The platform fonts' shared drawing surface (platformWin32/winFont.h, whose GDI names clash
// with the bitmap formats').
void initFontSurface();
void shutdownFontSurface();

namespace
{
constexpr S32 Width = 400;
constexpr S32 Height = 200;
constexpr U32 Black = 0;

// A rectangle of window pixels, right and bottom exclusive.
struct Box
{
   S32 left, top, right, bottom;

   bool contains(S32 x, S32 y) const { return x >= left && x < right && y >= top && y < bottom; }
   void add(const Box& other)
   {
      left = std::min(left, other.left), top = std::min(top, other.top);
      right = std::max(right, other.right), bottom = std::max(bottom, other.bottom);
   }
};

class TextDraw : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      if (!FrameAllocator::isInitialized())
         FrameAllocator::init(FrameAllocator::DefaultSize);
      window.open(Width, Height);
      initFontSurface();
      TextureManager::create();
      ResourceManager::create();
      registerBitmapResourceTypes();
      registerFontResourceType();
      // The font's cache file is written into the test's own folder.
      const char* dataHome = std::getenv("XDG_DATA_HOME");
      oldDataHome = dataHome ? dataHome : "";
      setenv("XDG_DATA_HOME", folder.makeFolder("data").c_str(), 1);
      previous = std::filesystem::current_path();
      std::filesystem::current_path(folder.path());
      folder.makeFolder("fonts");
      gResourceManager->addPath(folder.path().c_str());
      gResourceManager->setWritablePaths(folder.path().c_str());

      dgl::setBitmapModulation(ColorF(1, 1, 1, 1));
      dgl::setClipRect(RectI(0, 0, Width, Height));
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
   }

   void TearDown() override
   {
      ResourceManager::destroy();
      TextureManager::preDestroy();
      TextureManager::destroy();
      shutdownFontSurface();
      window.close();
      std::filesystem::current_path(previous);
      if (oldDataHome.empty())
         unsetenv("XDG_DATA_HOME");
      else
         setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
   }

   static Resource<GFont> openFont(U32 size)
   {
      Resource<GFont> font = GFont::create("DejaVu Sans", size, "fonts", 0);
      EXPECT_TRUE(font.isValid());
      return font;
   }

   // Where the glyph of the code lands when the pen is at x of a string drawn at (x0, y0).
   static Box glyphBox(GFont& font, UTF16 code, S32 penX, S32 y0)
   {
      const GFont::Glyph& glyph = font.getCharInfo(code);
      const S32 left = penX + glyph.xOrigin;
      const S32 top = y0 + S32(font.getBaseline()) - glyph.yOrigin;
      return {left, top, left + S32(glyph.width), top + S32(glyph.height)};
   }

   // The boxes of the UTF-8 string's glyphs (plain text, no codes) drawn at (x, y), joined.
   static Box textBox(GFont& font, const char* text, S32 x, S32 y)
   {
      Box all = {x, y, x, y};
      for (; *text; text++)
      {
         all.add(glyphBox(font, UTF16(U8(*text)), x, y));
         x += font.getCharInfo(UTF16(U8(*text))).xAdvance;
      }
      return all;
   }

   // The frame as a PNG in the folder the test started in, for a person to look at.
   void saveFrame(const char* name) const { window.saveFrame((previous / name).c_str()); }

   // Ink pixels inside and outside the box.
   U32 inkInside(const Box& box) const { return countInk(box, true); }
   U32 inkOutside(const Box& box) const { return countInk(box, false); }

   // The brightest pixel inside the box.
   U32 brightestIn(const Box& box) const
   {
      U32 best = Black, bestSum = 0;
      for (S32 y = std::max(box.top, 0); y < std::min(box.bottom, Height); y++)
         for (S32 x = std::max(box.left, 0); x < std::min(box.right, Width); x++)
         {
            const U32 c = window.pixel(x, y);
            const U32 sum = (c >> 16) + ((c >> 8) & 255) + (c & 255);
            if (sum > bestSum)
               best = c, bestSum = sum;
         }
      return best;
   }

   GLWindow window;
   TempFolder folder;
   std::filesystem::path previous;
   std::string oldDataHome;

private:
   U32 countInk(const Box& box, bool inside) const
   {
      GBitmap* frame = window.readFrame();
      U32 count = 0;
      for (S32 y = 0; y < Height; y++)
         for (S32 x = 0; x < Width; x++)
         {
            const U8* p = frame->getAddress(x, y);
            if ((p[0] | p[1] | p[2]) != 0 && box.contains(x, y) == inside)
               count++;
         }
      delete frame;
      return count;
   }
};

TEST_F(TextDraw, AStringDrawsWhereItsGlyphsArePlacedAndNowhereElse)
{
   Resource<GFont> font = openFont(24);
   ASSERT_TRUE(font.isValid());
   const char* text = "Quick fox";
   const U32 advance = dgl::drawText(font, Point2I(40, 60), text);
   saveFrame("text.png");

   EXPECT_EQ(advance, font->getStrWidth(text));
   EXPECT_EQ(inkOutside(textBox(*font, text, 40, 60)), 0u);
   S32 pen = 40;
   for (const char* c = text; *c; c++)
   {
      if (*c != ' ')
      {
         EXPECT_GT(inkInside(glyphBox(*font, UTF16(*c), pen, 60)), 0u) << "no ink for '" << *c << "'";
      }
      pen += font->getCharInfo(UTF16(*c)).xAdvance;
   }
   // Bitmap and text drawing leave blending and texturing off.
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(TextDraw, NothingIsDrawnForNoUnitsOrAnEmptyString)
{
   Resource<GFont> font = openFont(24);
   ASSERT_TRUE(font.isValid());
   const UTF16 units[] = {'a', 'b', 0};
   EXPECT_EQ(dgl::drawText16(font, Point2I(10, 10), units, 0), 0u);
   EXPECT_EQ(dgl::drawText(font, Point2I(10, 10), ""), 0u);
   EXPECT_EQ(inkOutside(Box{0, 0, 0, 0}), 0u);
}

TEST_F(TextDraw, ColourCodesChangeSaveAndRestoreTheColourOfTheWordsAfterThem)
{
   Resource<GFont> font = openFont(24);
   ASSERT_TRUE(font.isValid());
   const ColorI table[10] = {ColorI(255, 0, 0), ColorI(0, 255, 0), ColorI(0, 0, 255), ColorI(255, 255, 0),
                             ColorI(0, 255, 255), ColorI(255, 0, 255), ColorI(128, 128, 128),
                             ColorI(255, 128, 0), ColorI(0, 128, 255), ColorI(128, 0, 255)};
   struct Case
   {
      const char* codesBefore; // before the first word
      const char* codesBetween; // between the two words
      U32 maxColorIndex;
      U32 firstWord, secondWord, modulationAfter;
   } cases[] = {
      // Code 2 picks entry 1 only when maxColorIndex lets it.
      {"\x02", "", 9, 0x00FF00, 0x00FF00, 0x00FF00},
      {"\x02", "", 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
      // 16 saves the colour, 17 brings it back after code 2 changed it.
      {"\x10\x02", "\x11", 9, 0x00FF00, 0xFFFFFF, 0xFFFFFF},
      // 15 returns to the anchor colour; 14 is the table's last entry.
      {"\x0e", "\x0f", 9, 0x8000FF, 0xFFFFFF, 0xFFFFFF},
      {"\x0b", "\x01", 9, 0xFF8000, 0xFF0000, 0xFF0000},
   };
   for (const Case& c : cases)
   {
      glClear(GL_COLOR_BUFFER_BIT);
      dgl::setBitmapModulation(ColorF(1, 1, 1, 1));
      const std::string text = std::string(c.codesBefore) + "HHH" + c.codesBetween + " HHH";
      const U32 advance = dgl::drawText(font, Point2I(20, 40), text.c_str(), table, c.maxColorIndex);
      const S32 secondX = 20 + S32(font->getStrWidth("HHH "));
      EXPECT_EQ(brightestIn(textBox(*font, "HHH", 20, 40)), c.firstWord) << "codes " << text.size();
      EXPECT_EQ(brightestIn(textBox(*font, "HHH", secondX, 40)), c.secondWord);
      ColorI modulation;
      dgl::getBitmapModulation(&modulation);
      EXPECT_EQ((U32(modulation.red) << 16) | (U32(modulation.green) << 8) | modulation.blue, c.modulationAfter);
      EXPECT_EQ(advance, font->getStrWidth("HHH HHH"));
   }
   saveFrame("textColours.png");
}

TEST_F(TextDraw, AStringWithGlyphsOnTwoSheetsDrawsThemAll)
{
   Resource<GFont> font = openFont(48);
   ASSERT_TRUE(font.isValid());
   // Glyphs are added until the font needs a second sheet.
   UTF16 onFirst = 'A', onSecond = 0;
   for (UTF16 code = 'A'; code < 0x250 && !onSecond; code++)
      if (font->isValidChar(code) && font->getCharInfo(code).hasSheet() && font->getCharInfo(code).sheetIndex == 1)
         onSecond = code;
   ASSERT_NE(onSecond, 0) << "the font never needed a second sheet";
   ASSERT_EQ(font->getCharInfo(onFirst).sheetIndex, 0);

   // The sheets alternate, so every glyph starts a new batch.
   const UTF16 text[] = {onFirst, onSecond, onFirst, onSecond, 0};
   const U32 advance = dgl::drawText16(font, Point2I(10, 50), text, 4);
   saveFrame("textSheets.png");
   EXPECT_EQ(advance, font->getStrNWidth16(text, 4));
   S32 pen = 10;
   for (UTF16 code : {onFirst, onSecond, onFirst, onSecond})
   {
      EXPECT_GT(inkInside(glyphBox(*font, code, pen, 50)), 0u) << "no ink for code " << U32(code);
      pen += font->getCharInfo(code).xAdvance;
   }
}

TEST_F(TextDraw, AHundredThousandCharactersDrawWithinTheFrameAllocator)
{
   Resource<GFont> font = openFont(14);
   ASSERT_TRUE(font.isValid());
   // Plain letters, and a character of three UTF-8 bytes so pieces must not split characters.
   const std::string euro = "\xE2\x82\xAC";
   for (const std::string& unit : {std::string("ab c"), euro})
   {
      std::string text;
      while (text.size() < 100000 * unit.size())
         text += unit;
      const U32 waterMark = FrameAllocator::getWaterMark();
      const U32 advance = dgl::drawText(font, Point2I(0, 80), text.c_str());
      EXPECT_EQ(FrameAllocator::getWaterMark(), waterMark);
      EXPECT_EQ(advance, font->getStrWidth(text.c_str()));
      EXPECT_GT(advance, 100000u);
      EXPECT_GT(inkInside(Box{0, 60, Width, 120}), 0u);
   }
}

TEST_F(TextDraw, ThePensAdvanceIsTheMeasuredWidth)
{
   Resource<GFont> font = openFont(18);
   ASSERT_TRUE(font.isValid());
   const S32 space = font->getCharInfo(' ').xAdvance;
   struct Case
   {
      const char* text;
      S32 expected; // -1: the font's measured width
   } cases[] = {
      {"Hello, World", -1},
      {"naïve café ½", -1},
      {"a\tb", font->getCharInfo('a').xAdvance + 3 * space + font->getCharInfo('b').xAdvance},
      // Colour codes draw nothing and move the pen by nothing.
      {"\x02red\x0f plain", S32(font->getStrWidth("red plain"))},
      // ... and measure as nothing.
      {"\x02red\x0f pl\x10" "ai\x11n", -1},
   };
   for (const Case& c : cases)
   {
      glClear(GL_COLOR_BUFFER_BIT);
      const U32 advance = dgl::drawText(font, Point2I(30, 100), c.text);
      EXPECT_EQ(advance, c.expected < 0 ? font->getStrWidth(c.text) : U32(c.expected)) << c.text;
      // No ink lies beyond the pen's end by more than the last glyph's overhang.
      EXPECT_EQ(inkOutside(Box{0, 0, 30 + S32(advance) + 2, Height}), 0u) << c.text;
   }
}

TEST_F(TextDraw, TextTurnedHalfWayRoundLiesLeftOfAndAboveThePoint)
{
   Resource<GFont> font = openFont(24);
   ASSERT_TRUE(font.isValid());
   const U32 advance = dgl::drawText(font, Point2I(300, 150), "Turn", nullptr, 9, 180.0f);
   saveFrame("textTurned.png");
   const Box flipped = {300 - S32(advance) - 2, 150 - S32(font->getHeight()) - 2, 302, 150 + S32(font->getDescent()) + 2};
   EXPECT_EQ(inkOutside(flipped), 0u);
   EXPECT_GT(inkInside(Box{300 - S32(advance), 150 - S32(font->getBaseline()), 300, 150}), 0u);
}
} // namespace
