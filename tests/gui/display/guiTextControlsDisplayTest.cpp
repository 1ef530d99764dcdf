// Text controls drawn with a real font on Mesa under a virtual X server: an edit field with a
// selection shows the selected run over its highlight, and marked-up text shows two fonts and
// a colour. Each test saves its frame as a PNG to look at.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/controls/text/guiMLTextCtrl.h"
#include "gui/controls/text/guiTextEditCtrl.h"
#include "gui/display/guiFontDisplayTest.h"

namespace
{
constexpr U32 Black = 0x000000, Blue = 0x0000C0, Yellow = 0xFFFF00, Red = 0xFF0000, White = 0xFFFFFF;

class GuiTextControlsDisplay : public GuiFontDisplayTest
{
protected:
   // The number of pixels of the rectangle near the colour.
   U32 pixelsNear(const RectI& rect, U32 rgb, S32 tolerance) const
   {
      glFinish();
      U32 count = 0;
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
            count += pixelNear(x, y, rgb, tolerance);
      return count;
   }
};
} // namespace

TEST_F(GuiTextControlsDisplay, AnEditFieldDrawsItsSelectionOverTheHighlight)
{
   GuiControlProfile* profile = textProfile("EditShotProfile", GuiControlProfile::LeftJustify);
   profile->mOpaque = true;
   profile->mCanKeyFocus = true;
   profile->mFillColorHL = ColorI(0, 0, 0xC0);
   profile->mFontColors[1] = ColorI(0, 0, 0);     // selected text
   profile->mFontColors[3] = ColorI(255, 255, 0); // selection fill
   GuiTextEditCtrl* edit = makeControl<GuiTextEditCtrl>(mCanvas, RectI(20, 20, 260, 30), profile);
   edit->setText("Selected and plain");
   edit->setFirstResponder();
   ASSERT_TRUE(edit->isFirstResponder());
   GuiEventRecord shiftLeft;
   shiftLeft.modifier = 0x01;
   shiftLeft.keyCode = 14; // Home with Shift selects from the start to the cursor
   edit->setCursorPos(8);
   edit->onKeyDown(shiftLeft);
   ASSERT_EQ(edit->getSelectionEnd(), 8);
   edit->onRender(Point2I(20, 20), RectI(0, 0, 320, 240));
   saveShot("guiEditSelection.png");

   const S32 selectedWidth = S32(profile->mFont->getStrWidth("Selected"));
   const S32 textX = 20 + 3;
   expectPixels({
      {textX + 1, 21, Yellow, "top of the selection fill"},
      {textX + selectedWidth - 2, 48, Yellow, "bottom of the selection fill"},
      {textX + selectedWidth + 20, 21, Blue, "the focused field's fill after the selection"},
      {10, 10, Black, "outside the field"},
   });
   EXPECT_GT(pixelsNear(RectI(textX, 22, selectedWidth, 26), Black, 60), 20u) << "dark selected text on the fill";
   EXPECT_GT(pixelsNear(RectI(textX + selectedWidth + 4, 22, 100, 26), White, 60), 20u) << "white plain text";
}

TEST_F(GuiTextControlsDisplay, MarkedUpTextShowsTwoFontsAndAColour)
{
   GuiControlProfile* profile = textProfile("MLShotProfile", GuiControlProfile::LeftJustify);
   GuiMLTextCtrl* text = makeControl<GuiMLTextCtrl>(mCanvas, RectI(20, 80, 280, 40), profile);
   const char* markup = "small <font:DejaVu Sans:32><color:ff0000>BIG";
   text->setText(markup, U32(strlen(markup)));
   text->reflow();
   const GuiMLTextCtrl::TextAtom* small = text->getLines()->atoms;
   ASSERT_TRUE(small && small->next);
   const GuiMLTextCtrl::TextAtom* big = small->next;
   text->onRender(text->getPosition(), RectI(0, 0, 320, 240));
   saveShot("guiMarkedUpText.png");

   EXPECT_GT(big->style->font->font->getHeight(), small->style->font->font->getHeight() + 10);
   const RectI smallBox(20 + small->x, 80 + small->y, small->width, S32(small->style->font->font->getHeight()));
   const RectI bigBox(20 + big->x, 80 + big->y, big->width, S32(big->style->font->font->getHeight()));
   EXPECT_GT(pixelsNear(smallBox, White, 60), 10u) << "the small text in the profile's white";
   EXPECT_EQ(pixelsNear(smallBox, Red, 60), 0u);
   EXPECT_GT(pixelsNear(bigBox, Red, 60), 100u) << "the big text in red";
   EXPECT_EQ(pixelsNear(bigBox, White, 60), 0u);
   // The big glyphs stand taller than the small ones: red ink above the small text's top.
   EXPECT_GT(pixelsNear(RectI(bigBox.point.x, 80, bigBox.extent.x, smallBox.point.y - 80), Red, 60), 0u);
}
