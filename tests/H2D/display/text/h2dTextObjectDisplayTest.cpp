// Text objects with DejaVu Sans in a scene window on Mesa under a virtual X server: font sizes
// made, chosen and removed; the layout measured against the glyph records the font reports
// (advances, alignment, wrapping, justification, line spacing, the auto-size and the scaling with
// the object); the fields and methods with their messages; and the glyphs drawn where the font's
// metrics place them, coloured, clipped, rotated and with the cursor. Each drawing test saves its
// frame as a PNG.
#include <gtest/gtest.h>

#include "H2D/text/h2dTextObject.h"
#include "core/memStream.h"
#include "core/unicode.h"
#include "gui/display/guiFontDisplayTest.h"
#include "H2D/display/scene/sceneDisplayFixture.h"
#include "support/objectModel.h"

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using ObjectModel::call;
using SceneDisplay::consoleOf;
using SceneDisplay::mentions;

namespace
{
constexpr U32 Black = 0x000000, Red = 0xFF0000;
constexpr F32 Tolerance = 1e-3f;
// The fresh camera shows world (-50, -37.5) to (50, 37.5) over 320 x 240 pixels.
constexpr F32 PixelsPerUnit = 3.2f;

S32 pixelX(F32 worldX)
{
   return S32(std::floor((worldX + 50.0f) * PixelsPerUnit));
}

S32 pixelY(F32 worldY)
{
   return S32(std::floor((worldY + 37.5f) * PixelsPerUnit));
}

class TextObjectDisplay : public SceneDisplayTest<GuiFontDisplayTest>
{
protected:
   void SetUp() override
   {
      SceneDisplayTest::SetUp();
      if (HasFatalFailure())
         return;
      startScene(SceneDisplay::GlobalTileMap::Dropped);
      ASSERT_FALSE(HasFatalFailure());
      mText = addText();
   }

   // A text object of 20 x 10 units at the centre, in the scene (which integrates it once)
   // unless asked otherwise.
   h2dTextObject* addText(bool inScene = true)
   {
      h2dTextObject* text = new h2dTextObject;
      EXPECT_TRUE(text->registerObject());
      text->h2dSceneObject::setSize(h2dVector(20, 10));
      text->setPosition(h2dVector(0, 0));
      text->updateSpatialConfig(true);
      if (inScene)
         mGraph->addToScene(text, false);
      return text;
   }

   // The object's left and top edges.
   static h2dVector topLeft(h2dTextObject* text)
   {
      return text->getPhysics().getPosition() - text->getPhysics().getSize() * 0.5f;
   }

   static void set(h2dTextObject* text, const char* field, const char* value)
   {
      text->setDataField(StringTable::insert(field), nullptr, value);
   }
   static std::string get(h2dTextObject* text, const char* field)
   {
      return text->getDataField(StringTable::insert(field), nullptr);
   }

   // A face, font sizes and a line height of 10 units, set as a script would.
   void setUpFont(h2dTextObject* text, const char* sizes = "24")
   {
      set(text, "font", "DejaVu Sans");
      set(text, "fontSizes", sizes);
      ASSERT_FALSE(text->getFontSizes().empty());
      set(text, "lineHeight", "10");
   }

   // The layout font (the first size) with its glyph scale for the object's line height.
   struct Metrics
   {
      GFont* font;
      F32 scale;
      F32 advance(UTF16 c) const { return F32(font->getCharInfo(c).xAdvance) * scale; }
   };
   Metrics metrics(h2dTextObject* text, F32 lineHeight) const
   {
      GFont* font = text->chooseFont(0);
      return Metrics{font, lineHeight / F32(font->getHeight())};
   }

   // The box of a character relative to the object's centre.
   static h2dTextObject::CharacterBox localBox(h2dTextObject* text, U32 index)
   {
      h2dTextObject::CharacterBox box = text->getCharacterBox(index);
      box.x -= text->getPhysics().getPosition().x;
      box.y -= text->getPhysics().getPosition().y;
      return box;
   }

   // Where the font drawing the object places character index's glyph, in world units.
   struct Quad
   {
      F32 left, top, right, bottom;
   };
   Quad glyphQuad(h2dTextObject* text, GFont& font, U32 index)
   {
      const GFont::Glyph& glyph = font.getCharInfo(text->getText().getChar(index));
      const F32 scale = text->getLineHeight() / F32(font.getHeight());
      const h2dTextObject::CharacterBox box = text->getCharacterBox(index);
      const F32 left = box.x + F32(glyph.xOrigin) * scale;
      const F32 top = box.y + (F32(font.getBaseline()) - F32(glyph.yOrigin)) * scale;
      return Quad{left, top, left + F32(glyph.width) * scale, top + F32(glyph.height) * scale};
   }

   // The first pixel of the row, from the left, at least half covered by red ink; -1 for none.
   S32 firstRedPixel(S32 y) const
   {
      glFinish();
      for (S32 x = 0; x < Width; x++)
         if ((pixel(x, y) >> 16) >= 0x80)
            return x;
      return -1;
   }

   // Whether some pixel of the rectangle is grey or white at least that bright (white ink).
   bool anyInk(const RectI& rect, U32 level) const
   {
      glFinish();
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
         {
            const U32 colour = pixel(x, y);
            if ((colour >> 16) >= level && ((colour >> 8) & 0xFF) >= level && (colour & 0xFF) >= level)
               return true;
         }
      return false;
   }

   // The GL name of the texture bound last, which is the last glyph's sheet once the text
   // object alone has drawn.
   static U32 boundTexture()
   {
      GLint name = 0;
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
      return U32(name);
   }

   h2dTextObject* mText = nullptr;
};

// UTF-8 of a UTF-16 text, for messages.
std::string utf8(const WideStringBuffer& text)
{
   std::string result(text.length() * 3 + 1, '\0');
   text.getCopy8(result.data(), U32(result.size()));
   result.resize(std::strlen(result.c_str()));
   return result;
}
} // namespace

TEST_F(TextObjectDisplay, FontSizesAreMadeChosenAndRemoved)
{
   EXPECT_TRUE(mentions(consoleOf([&] { EXPECT_STREQ(call(mText, "addFontSize", "12"), "0"); }),
                        "h2dTextObject::addFontSize - Unable to create font at size 12. The font name hasn't been "
                        "set yet."));
   // A face without sizes is kept, but nothing is made.
   EXPECT_FALSE(mText->setFont("DejaVu Sans"));
   EXPECT_STREQ(mText->getFont(), "DejaVu Sans");

   set(mText, "fontSizes", "12 24\t48");
   EXPECT_EQ(get(mText, "fontSizes"), "12 24 48");
   const std::string refusal = "h2dTextObject::addFontSize - Unable to create font ";
   EXPECT_TRUE(mentions(consoleOf([&] { EXPECT_STREQ(call(mText, "addFontSize", "24"), "0"); }),
                        refusal + "at size 24. The font size already exists."));
   for (const char* size : {"0", "-3", "100000"})
      EXPECT_TRUE(mentions(consoleOf([&] { EXPECT_STREQ(call(mText, "addFontSize", size), "0"); }),
                           refusal + "DejaVu Sans at size " + size + ". Font generation failed."));

   // The smallest size not below the pixel size, else the largest; the first for none.
   const std::pair<S32, U32> choices[] = {{20, 24}, {60, 48}, {10, 12}, {0, 12}, {24, 24}, {48, 48}, {49, 48}};
   for (const auto& [pixels, size] : choices)
   {
      GFont* font = mText->chooseFont(pixels);
      ASSERT_NE(font, nullptr);
      EXPECT_EQ(font->getFontSize(), size) << "for " << pixels << " pixels";
      EXPECT_STREQ(font->getFaceName(), "DejaVu Sans");
   }

   // The last entry takes the removed one's place, and the layout font is the new first: the
   // boxes are measured with it.
   set(mText, "lineHeight", "10");
   set(mText, "text", "Hi");
   call(mText, "removeFontSize", "12");
   EXPECT_EQ(get(mText, "fontSizes"), "48 24");
   EXPECT_EQ(mText->chooseFont(0)->getFontSize(), 48u);
   EXPECT_NEAR(localBox(mText, 0).w, metrics(mText, 10).advance('H'), Tolerance);
   EXPECT_TRUE(mentions(consoleOf([&] { call(mText, "removeFontSize", "12"); }),
                        "h2dTextObject::removeFontSize - Unable to remove font size 12. This size doesn't exist."));

   // 5 world units on a 768-pixel screen showing 75 units are 51.2 pixels.
   EXPECT_STREQ(call(mText, "addAutoFontSize", "768", "75", "5"), "1");
   EXPECT_EQ(get(mText, "fontSizes"), "48 24 51");
   const char* const invalid[][3] = {{"0", "75", "5"}, {"768", "0", "5"}, {"768", "75", "0"}, {"768", "-1", "5"}};
   for (const auto& arguments : invalid)
      EXPECT_TRUE(mentions(consoleOf([&] {
                              const auto& [screen, camera, character] = arguments;
                              EXPECT_STREQ(call(mText, "addAutoFontSize", screen, camera, character), "0");
                           }),
                           "h2dTextObject::addAutoFontSize() - invalid screenHeight, cameraHeight or characterHeight"));
   EXPECT_EQ(get(mText, "fontSizes"), "48 24 51");

   // A new face makes every size again in it; a face that cannot name a font clears the face.
   EXPECT_TRUE(mText->setFont("Liberation Serif"));
   EXPECT_EQ(get(mText, "fontSizes"), "48 24 51");
   EXPECT_STREQ(mText->chooseFont(30)->getFaceName(), "Liberation Serif");
   consoleOf([&] { EXPECT_FALSE(mText->setFont("../outside")); });
   EXPECT_EQ(get(mText, "font"), "");
   EXPECT_EQ(get(mText, "fontSizes"), "");

   set(mText, "font", "DejaVu Sans");
   set(mText, "fontSizes", "12 24");
   call(mText, "removeAllFontSizes");
   EXPECT_EQ(get(mText, "fontSizes"), "");
   EXPECT_EQ(mText->chooseFont(12), nullptr);
}

TEST_F(TextObjectDisplay, TheLayoutAdvancesByTheFontsGlyphsAndFitsTheObjectToTheText)
{
   setUpFont(mText);
   const h2dVector corner = topLeft(mText);
   set(mText, "text", "Hi you");
   const Metrics m = metrics(mText, 10);
   const UTF16* text = mText->getText().getPtr();

   // Fitted to the text with its left and top edges kept: the last character counts its ink and
   // two pixels rather than its advance.
   F32 width = 0;
   for (U32 i = 0; i < 5; i++)
      width += m.advance(text[i]);
   width += (F32(m.font->getCharInfo(text[5]).width) + 2) * m.scale;
   const h2dVector& size = mText->getPhysics().getSize();
   const h2dVector& position = mText->getPhysics().getPosition();
   EXPECT_NEAR(size.x, width, Tolerance);
   EXPECT_NEAR(size.y, 10, Tolerance);
   EXPECT_NEAR(position.x - size.x / 2, corner.x, Tolerance);
   EXPECT_NEAR(position.y - size.y / 2, corner.y, Tolerance);

   F32 x = corner.x;
   for (U32 i = 0; i <= 6; i++)
   {
      const h2dTextObject::CharacterBox box = mText->getCharacterBox(i);
      EXPECT_NEAR(box.x, x, Tolerance) << "character " << i;
      EXPECT_NEAR(box.y, corner.y, Tolerance) << "character " << i;
      EXPECT_NEAR(box.w, i < 6 ? m.advance(text[i]) : 0.0f, Tolerance) << "character " << i;
      EXPECT_FLOAT_EQ(box.h, 10);
      if (i < 6)
         x += m.advance(text[i]);
   }
   EXPECT_EQ(mText->getActualLineCount(), 1);
   EXPECT_FLOAT_EQ(mText->getActualTextHeight(), 10);

   // Character spacing is in font pixels; a second line sits a line height plus the line spacing
   // (in font pixels) lower, and the object grows by a line height plus the spacing in units.
   set(mText, "characterSpacing", "2");
   set(mText, "lineSpacing", "3");
   set(mText, "text", "ab\ncd");
   EXPECT_NEAR(localBox(mText, 1).x - localBox(mText, 0).x, (2 * m.scale) + m.advance('a'), Tolerance);
   EXPECT_NEAR(localBox(mText, 3).y - localBox(mText, 0).y, 3 * m.scale + 10, Tolerance);
   EXPECT_NEAR(localBox(mText, 3).x, localBox(mText, 0).x, Tolerance);
   EXPECT_NEAR(mText->getPhysics().getSize().y, 2 * (3 + 10), Tolerance);
   EXPECT_EQ(get(mText, "actualLineCount"), "2");
   EXPECT_FLOAT_EQ(mText->getActualTextHeight(), 26);

   // A tab is three spaces wide.
   set(mText, "text", "a\tb");
   EXPECT_NEAR(localBox(mText, 1).w, 3 * m.advance(' '), Tolerance);
   EXPECT_NEAR(localBox(mText, 2).x - localBox(mText, 1).x, 3 * m.advance(' '), Tolerance);
}

TEST_F(TextObjectDisplay, EachAlignmentKeepsItsEdgeWhenFittingAndPlacesTheLine)
{
   struct Case
   {
      const char* align;
      F32 kept;  // the x edge that stays, as a fraction of the width from the centre
   };
   const Case cases[] = {{"Left", -0.5f}, {"Center", 0}, {"Right", 0.5f}, {"Justify", -0.5f}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.align);
      h2dTextObject* text = addText();
      set(text, "textAlign", c.align);
      setUpFont(text);
      const h2dVector before = text->getPhysics().getPosition() + text->getPhysics().getSize() * c.kept;
      const F32 top = topLeft(text).y;
      set(text, "text", "Hello");
      EXPECT_NEAR(text->getPhysics().getPosition().x + text->getPhysics().getSize().x * c.kept, before.x, Tolerance);
      EXPECT_NEAR(topLeft(text).y, top, Tolerance);
   }

   // Wrapping keeps the size: an 80-unit-wide object, and a line of three characters in it.
   setUpFont(mText);
   set(mText, "wordWrap", "1");
   EXPECT_FALSE(mText->getAutoSize());
   mText->h2dSceneObject::setSize(h2dVector(80, 20));
   set(mText, "text", "abc");
   const struct
   {
      const char* align;
      F32 left, right;  // where the line must start or end, or NaN for either
   } placements[] = {{"Left", -40, NAN}, {"Right", NAN, 40}, {"Center", NAN, NAN}};
   for (const auto& p : placements)
   {
      SCOPED_TRACE(p.align);
      set(mText, "textAlign", p.align);
      const h2dTextObject::CharacterBox first = localBox(mText, 0), last = localBox(mText, 2);
      if (!std::isnan(p.left))
      {
         EXPECT_NEAR(first.x, p.left, Tolerance);
      }
      if (!std::isnan(p.right))
      {
         EXPECT_NEAR(last.x + last.w, p.right, Tolerance);
      }
      if (std::isnan(p.left) && std::isnan(p.right))
      {
         EXPECT_NEAR(first.x + (last.x + last.w), 0, Tolerance);
      }
      // The end of the text moves with the line.
      EXPECT_NEAR(localBox(mText, 3).x, last.x + last.w, Tolerance);
   }
}

TEST_F(TextObjectDisplay, WrappedLinesBreakAtSpacesOrInsideAWordAndJustifyToTheWidth)
{
   setUpFont(mText);
   set(mText, "wordWrap", "1");
   set(mText, "lineHeight", "5");
   mText->h2dSceneObject::setSize(h2dVector(40, 40));
   set(mText, "text", "lorem ipsum dolor sit amet consectetur adipiscing elit sed do");
   const WideStringBuffer& text = mText->getText();
   const U32 length = text.length();
   ASSERT_GT(mText->countVisualLines(), 2u);

   // Every line starts at the left edge and ends within the right; no word is split.
   std::vector<std::pair<U32, U32>> lines;  // first and last character of each line
   for (U32 i = 0; i < length; i++)
   {
      const h2dTextObject::CharacterBox box = localBox(mText, i);
      if (i == 0 || box.y > localBox(mText, i - 1).y + Tolerance)
      {
         lines.push_back({i, i});
         EXPECT_NEAR(box.x, -20, Tolerance) << "line starting at " << i;
         EXPECT_TRUE(i == 0 || text.getChar(i - 1) == ' ') << "word split before " << i;
      }
      lines.back().second = i;
      if (text.getChar(i) != ' ')
      {
         EXPECT_LE(box.x + box.w, 20 + Tolerance) << "character " << i;
      }
   }
   EXPECT_EQ(U32(lines.size()), mText->countVisualLines());
   EXPECT_EQ(mText->getActualLineCount(), S32(lines.size()));

   // Justified, every line but the last reaches the right edge; the last stays as laid out.
   std::vector<F32> lastLine;
   for (U32 i = lines.back().first; i < length; i++)
      lastLine.push_back(localBox(mText, i).x);
   set(mText, "textAlign", "Justify");
   for (size_t l = 0; l + 1 < lines.size(); l++)
   {
      const h2dTextObject::CharacterBox end = localBox(mText, lines[l].second - 1);
      EXPECT_NEAR(end.x + end.w, 20, Tolerance) << "line " << l << " of " << utf8(text);
      EXPECT_NEAR(localBox(mText, lines[l].first).x, -20, Tolerance) << "line " << l;
   }
   for (U32 i = lines.back().first; i < length; i++)
      EXPECT_NEAR(localBox(mText, i).x, lastLine[i - lines.back().first], Tolerance) << "last line, character " << i;

   // A word wider than the object breaks between characters, each line within the width.
   set(mText, "textAlign", "Left");
   set(mText, "text", "WWWWWWWWWWWWWWWWWWWWWWWW");
   EXPECT_GT(mText->countVisualLines(), 1u);
   for (U32 i = 0; i < mText->getText().length(); i++)
   {
      const h2dTextObject::CharacterBox box = localBox(mText, i);
      EXPECT_LE(box.x + box.w, 20 + Tolerance) << "character " << i;
   }

   // After a double space the wrap test measures the whole rest of the text, so the line breaks
   // there even though the next word would fit; with one space it stays.
   set(mText, "text", "a b b b b b b b b b b b b b b b b b b b b b b b b b b");
   EXPECT_NEAR(localBox(mText, 2).y, localBox(mText, 0).y, Tolerance);
   set(mText, "text", "a  b b b b b b b b b b b b b b b b b b b b b b b b b b");
   EXPECT_GT(localBox(mText, 3).y, localBox(mText, 0).y + Tolerance);
}

TEST_F(TextObjectDisplay, WithoutALineHeightTheObjectsHeightIsSharedByItsLines)
{
   setUpFont(mText);
   set(mText, "wordWrap", "1");
   mText->h2dSceneObject::setSize(h2dVector(60, 30));
   set(mText, "lineSpacing", "4");
   set(mText, "lineHeight", "0");
   set(mText, "text", "a\nb\nc");
   // Glyphs 10 units high (30 over three lines), but lines only the spacing apart.
   const Metrics m = metrics(mText, 10);
   EXPECT_NEAR(localBox(mText, 0).w, m.advance('a'), Tolerance);
   EXPECT_NEAR(localBox(mText, 2).y - localBox(mText, 0).y, 4 * m.scale, Tolerance);
}

TEST_F(TextObjectDisplay, TheTextScalesWithTheObject)
{
   setUpFont(mText);
   set(mText, "text", "Hello");
   const h2dVector fitted = mText->getPhysics().getSize();

   call(mText, "setSize", "40", "20");
   EXPECT_FLOAT_EQ(mText->getLineHeight(), 10 * 20 / fitted.y);
   EXPECT_NEAR(mText->getAspectRatio(), (40 / fitted.x) / (20 / fitted.y), Tolerance);
   mText->setSize(h2dVector(40, 40));
   EXPECT_NEAR(mText->getAspectRatio(), (40 / fitted.x) / (40 / fitted.y), Tolerance);

   // Once integrated (joining the scene does it) and while not wrapping, a new line height
   // scales the object and a new aspect ratio its width; before, they do not.
   h2dTextObject* other = addText(false);
   setUpFont(other);
   set(other, "text", "Hello");
   const h2dVector before = other->getPhysics().getSize();
   set(other, "lineHeight", "20");
   EXPECT_NEAR(other->getPhysics().getSize().x, before.x, Tolerance);
   mGraph->addToScene(other, false);
   set(other, "lineHeight", "40");
   EXPECT_NEAR(other->getPhysics().getSize().x, before.x * 2, Tolerance);
   EXPECT_NEAR(other->getPhysics().getSize().y, before.y * 2, Tolerance);
   set(other, "aspectRatio", "0.5");
   EXPECT_NEAR(other->getPhysics().getSize().x, before.x, Tolerance);
   EXPECT_NEAR(other->getPhysics().getSize().y, before.y * 2, Tolerance);

   // Switching wrapping off fits the object to the text again.
   set(other, "wordWrap", "1");
   other->h2dSceneObject::setSize(h2dVector(90, 90));
   set(other, "wordWrap", "0");
   EXPECT_TRUE(other->getAutoSize());
   EXPECT_NEAR(other->getPhysics().getSize().y, 40, Tolerance);
}

TEST_F(TextObjectDisplay, TextCursorCopyAndFieldsKeepTheirValues)
{
   setUpFont(mText);
   set(mText, "text", "Grüße €5");
   EXPECT_EQ(get(mText, "text"), "Grüße €5");
   EXPECT_EQ(mText->getText().length(), 8u);
   EXPECT_EQ(mText->getCursor(), 8);

   // Inserting at the cursor moves it past the insertion.
   mText->setCursor(2);
   const UTF16 inserted[] = {'x', 'y', 0};
   EXPECT_EQ(mText->insertText(inserted), 4);
   EXPECT_EQ(get(mText, "text"), "Grxyüße €5");

   // The text colour is the blend colour, with an optional alpha; other counts are ignored.
   set(mText, "textColor", "1 0 0");
   EXPECT_EQ(mText->getBlendColor(), ColorF(1, 0, 0, 1));
   set(mText, "textColor", "0 1 0 0.5");
   EXPECT_EQ(mText->getBlendColor(), ColorF(0, 1, 0, 0.5f));
   set(mText, "textColor", "0 0");
   EXPECT_EQ(mText->getBlendColor(), ColorF(0, 1, 0, 0.5f));

   // The cursor's alpha blinks once more than 0.75 seconds have passed.
   for (U32 i = 0; i < 23; i++)
      mGraph->processTick();
   EXPECT_FLOAT_EQ(mText->getCursorColour().alpha, 1);
   mGraph->processTick();
   EXPECT_FLOAT_EQ(mText->getCursorColour().alpha, 0);

   set(mText, "textAlign", "Right");
   set(mText, "hideOverflow", "0");
   set(mText, "snapToInteger", "0");
   h2dTextObject* copy = addText();
   mText->copyTo(copy);
   EXPECT_EQ(get(copy, "text"), "Grxyüße €5");
   for (const char* field : {"font", "fontSizes", "textAlign", "hideOverflow", "snapToInteger", "lineHeight",
                             "aspectRatio", "autoSize", "wordWrap", "textColor"})
      EXPECT_EQ(get(copy, field), get(mText, field)) << field;
}

TEST_F(TextObjectDisplay, GlyphsAreDrawnWhereTheFontsMetricsPlaceThem)
{
   // Two full blocks in red, 10 units (32 pixels) high: drawn with the 48-pixel font.
   setUpFont(mText, "12 24 48");
   set(mText, "snapToInteger", "0");
   set(mText, "textColor", "1 0 0");
   set(mText, "text", "\xE2\x96\x88\xE2\x96\x88");
   render("textBlocks.png");
   GFont* drawing = mText->chooseFont(32);
   ASSERT_EQ(drawing->getFontSize(), 48u);
   const Quad first = glyphQuad(mText, *drawing, 0), second = glyphQuad(mText, *drawing, 1);
   const S32 middleY = pixelY((first.top + first.bottom) / 2);
   expectPixels({
      {pixelX((first.left + first.right) / 2), middleY, Red, "first block"},
      {pixelX((second.left + second.right) / 2), middleY, Red, "second block"},
      {pixelX(first.left) - 3, middleY, Black, "left of the text"},
      {pixelX(second.right) + 3, middleY, Black, "right of the text"},
      {pixelX((first.left + first.right) / 2), pixelY(first.top) - 3, Black, "above the text"},
      {pixelX((first.left + first.right) / 2), pixelY(first.bottom) + 3, Black, "below the text"},
   });
   EXPECT_FALSE(anyPixelNear(RectI(0, 0, Width, pixelY(first.top) - 2), Red));
   EXPECT_EQ(boundTexture(), drawing->getTextureHandle(drawing->getCharInfo(0x2588).sheetIndex).getGLName());

   // Seen from four times as far, a line is 8 pixels high and the 12-pixel font draws it.
   const F32 farArea[4] = {-200, -150, 400, 300};
   mWindow->setCurrentCameraArea(farArea);
   render("textBlocksFar.png");
   GFont* small = mText->chooseFont(8);
   ASSERT_EQ(small->getFontSize(), 12u);
   EXPECT_EQ(boundTexture(), small->getTextureHandle(small->getCharInfo(0x2588).sheetIndex).getGLName());
   const F32 nearArea[4] = {-50, -37.5f, 100, 75};
   mWindow->setCurrentCameraArea(nearArea);

   // Half transparent with a fourth number.
   set(mText, "textColor", "1 0 0 0.5");
   render("textBlocksHalf.png");
   expectPixels({{pixelX((first.left + first.right) / 2), middleY, 0x800000, "half red"}});

   // Snapped, the glyph's top-left corner lands on whole world units (towards zero).
   set(mText, "snapToInteger", "1");
   set(mText, "textColor", "1 0 0");
   render("textBlocksSnapped.png");
   EXPECT_NEAR(firstRedPixel(middleY), pixelX(std::trunc(first.left)), 1);
   set(mText, "snapToInteger", "0");
   render("textBlocksUnsnapped.png");
   EXPECT_NEAR(firstRedPixel(middleY), pixelX(first.left), 1);
}

TEST_F(TextObjectDisplay, OverflowIsCutWithItsTextureAndTextTurnsWithTheObject)
{
   // Four blocks wrapped onto four lines of a one-line object: with overflow hidden only the
   // first line shows.
   setUpFont(mText, "48");
   set(mText, "snapToInteger", "0");
   set(mText, "textColor", "1 0 0");
   set(mText, "wordWrap", "1");
   mText->h2dSceneObject::setSize(h2dVector(10, 10));
   mText->updateSpatialConfig(true);
   set(mText, "text", "\xE2\x96\x88 \xE2\x96\x88 \xE2\x96\x88 \xE2\x96\x88");
   ASSERT_EQ(mText->getActualLineCount(), 4);
   render("textOverflowHidden.png");
   // The object covers pixels (144, 104) to (176, 136).
   EXPECT_TRUE(anyPixelNear(RectI(144, 104, 32, 32), Red));
   EXPECT_FALSE(anyPixelNear(RectI(0, 138, Width, Height - 138), Red));
   set(mText, "hideOverflow", "0");
   render("textOverflowShown.png");
   EXPECT_TRUE(anyPixelNear(RectI(144, 150, 32, 80), Red));

   // A glyph cut at the left edge shows its right part: of the quadrant block with ink at the
   // top left and bottom right, a right-aligned line hanging over the left edge keeps only the
   // bottom-right ink.
   h2dTextObject* quadrants = addText();
   setUpFont(quadrants, "48");
   set(quadrants, "snapToInteger", "0");
   set(quadrants, "textColor", "1 0 0");
   set(quadrants, "textAlign", "Right");
   set(quadrants, "lineHeight", "20");
   set(quadrants, "text", "\xE2\x96\x9A");
   quadrants->setPosition(h2dVector(-30, 0));
   // Half as wide as the glyph's box, and taller than the line: the line, right-aligned, hangs
   // over the left edge only. (The object's own size leaves the text's settings alone, so the
   // layout is asked for again through the alignment.)
   const F32 half = quadrants->getPhysics().getSize().x / 2;
   quadrants->h2dSceneObject::setSize(h2dVector(half, 30));
   quadrants->updateSpatialConfig(true);
   set(quadrants, "textAlign", "Right");
   render("textCutAtTheLeft.png");
   const F32 left = -30 - half / 2, right = -30 + half / 2;
   EXPECT_FALSE(anyPixelNear(RectI(0, 0, pixelX(left) - 1, Height), Red));
   // Inside the object: the top quarter shows nothing, the bottom quarter red.
   const S32 centreX = pixelX((left + right) / 2);
   const Quad glyph = glyphQuad(quadrants, *quadrants->chooseFont(64), 0);
   expectPixels({{centreX, pixelY(glyph.top + (glyph.bottom - glyph.top) * 0.25f), Black, "upper half"},
                 {centreX, pixelY(glyph.top + (glyph.bottom - glyph.top) * 0.75f), Red, "lower half"}});
   quadrants->setVisible(false);

   // Turned a quarter, a wide line stands upright about the object's centre.
   set(mText, "hideOverflow", "1");
   set(mText, "wordWrap", "0");
   set(mText, "text", "\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88");
   const h2dVector size = mText->getPhysics().getSize();
   ASSERT_GT(size.x, 2 * size.y);
   mText->setPosition(h2dVector(0, 0));
   mText->setRotation(90);
   mText->updateSpatialConfig(true);
   render("textOverflowTurned.png");
   const S32 reach = S32(size.x / 2 * PixelsPerUnit * 0.8f), across = S32(size.y / 2 * PixelsPerUnit) + 4;
   expectPixels({{160, 120 - reach, Red, "turned line's one end"},
                 {160, 120 + reach, Red, "turned line's other end"},
                 {160 - across, 120, Black, "left of the turned line"},
                 {160 + across, 120, Black, "right of the turned line"}});
}

TEST_F(TextObjectDisplay, TheCursorIsABarAtItsCharacterThatBlinks)
{
   setUpFont(mText, "48");
   set(mText, "textColor", "1 0 0");
   set(mText, "text", "\xE2\x96\x88\xE2\x96\x88");
   mText->setShowCursor(true);
   mText->setCursor(1);
   render("textCursor.png", 0.5f);
   // The black bar between the two blocks, from half the descent below the line's top.
   GFont* font = mText->chooseFont(32);
   const h2dTextObject::CharacterBox box = mText->getCharacterBox(1);
   const F32 scale = 10.0f / F32(font->getHeight());
   const F32 top = box.y + F32(font->getDescent()) * scale * 0.5f;
   const F32 bottom = top + F32(font->getBaseline()) * scale;
   const S32 middle = pixelY((top + bottom) / 2);
   // The bar is half a unit (1.6 pixels) wide: some pixel of it is black.
   EXPECT_TRUE(anyPixelNear(RectI(pixelX(box.x) - 1, middle, 3, 1), Black));
   EXPECT_FALSE(anyPixelNear(RectI(pixelX(box.x) - 1, pixelY(bottom) + 3, 3, 1), Black));

   // Blinked out, the blocks meet there.
   for (U32 i = 0; i < 24; i++)
      mGraph->processTick();
   render("textCursorBlinked.png", 0.5f);
   EXPECT_FALSE(anyPixelNear(RectI(pixelX(box.x) - 1, middle, 3, 1), Black));
}

TEST_F(TextObjectDisplay, AJustifiedParagraphShowsItsLinesInsideTheObject)
{
   setUpFont(mText, "12 24 48");
   set(mText, "wordWrap", "1");
   set(mText, "textAlign", "Justify");
   set(mText, "lineHeight", "6");
   // 80 x 40 units: pixels (32, 56) to (288, 184).
   mText->h2dSceneObject::setSize(h2dVector(80, 40));
   mText->updateSpatialConfig(true);
   set(mText, "text", "The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs.");
   const U32 lines = mText->countVisualLines();
   ASSERT_GE(lines, 2u);
   render("textParagraph.png");
   // Ink in the band of every line, and none outside the object.
   for (U32 line = 0; line < lines; line++)
   {
      const S32 top = 56 + S32(line * 6 * PixelsPerUnit);
      EXPECT_TRUE(anyInk(RectI(32, top, 256, S32(6 * PixelsPerUnit)), 0xC0)) << "line " << line;
   }
   const S32 end = 56 + S32(F32(lines) * 6 * PixelsPerUnit);
   EXPECT_FALSE(anyInk(RectI(0, end + 2, Width, Height - end - 2), 0x40));
   EXPECT_FALSE(anyInk(RectI(0, 0, 31, Height), 0x40));
   EXPECT_FALSE(anyInk(RectI(289, 0, Width - 289, Height), 0x40));
   EXPECT_FALSE(anyInk(RectI(0, 0, Width, 55), 0x40));

   // Without snapping each glyph keeps the place the layout gives it (3.2 pixels a unit here).
   set(mText, "snapToInteger", "0");
   render("textParagraphUnsnapped.png");
   EXPECT_TRUE(anyInk(RectI(32, 56, 256, S32(6 * PixelsPerUnit)), 0xC0));
}

TEST_F(TextObjectDisplay, AStreamCarriesOnlyTheSceneObjectsLevel)
{
   // The text object's state lives in its fields: its stream is the scene object's level alone,
   // and a scene of it loads back a text object in the same place.
   setUpFont(mText);
   set(mText, "text", "Hello");
   const std::vector<U8> bytes = savedScene();
   // The levels written: the scene's, the scene object's and its body's, and no other.
   const std::string text(bytes.begin(), bytes.end());
   std::set<std::string> levels;
   for (size_t at = text.find("2D"); at != std::string::npos; at = text.find("2D", at + 1))
      levels.insert(text.substr(at, 4));
   EXPECT_EQ(levels, (std::set<std::string>{"2DSG", "2DSO", "2DPM"}));

   // The loaded scene replaces the text object, which goes at the next tick.
   const F32 width = mText->getPhysics().getSize().x;
   ASSERT_TRUE(loadedScene(bytes));
   mGraph->processTick();
   mText = nullptr;
   ASSERT_EQ(mGraph->getSceneObjectCount(), 1u);
   h2dTextObject* loaded = dynamic_cast<h2dTextObject*>(mGraph->getSceneObject(0));
   ASSERT_NE(loaded, nullptr);
   EXPECT_NEAR(loaded->getPhysics().getSize().x, width, Tolerance);
   EXPECT_EQ(loaded->getText().length(), 0u);
}

TEST_F(TextObjectDisplay, WrittenAsScriptItComesBackWithItsTextFontAndSizes)
{
   setUpFont(mText, "24 48");
   set(mText, "textAlign", "Center");
   set(mText, "textColor", "0 0 1");
   set(mText, "text", "Hello there");
   std::vector<U8> bytes(1 << 16);
   MemStream out(U32(bytes.size()), bytes.data());
   mText->write(out, 0);
   std::string script(bytes.begin(), bytes.begin() + out.getPosition());
   // Made again by class name, as a scene saved as script is.
   script = "$TextObjectTest::made = " + script;
   Con::evaluate(script.c_str(), false, nullptr);
   h2dTextObject* made = dynamic_cast<h2dTextObject*>(Sim::findObject(Con::getVariable("$TextObjectTest::made")));
   ASSERT_NE(made, nullptr) << script;
   for (const char* field : {"text", "font", "fontSizes", "textAlign", "lineHeight", "textColor", "Size"})
      EXPECT_EQ(get(made, field), get(mText, field)) << field;
   EXPECT_NEAR(made->getCharacterBox(5).x - made->getPhysics().getPosition().x,
               mText->getCharacterBox(5).x - mText->getPhysics().getPosition().x, Tolerance);
   made->deleteObject();
}
