// Text drawn by controls with a real font (DejaVu Sans) on Mesa under a virtual X server: a
// centred line lands in the middle of its box, and a tooltip box is filled, outlined and holds
// its text. Each test saves its frame as a PNG to look at.
#include <gtest/gtest.h>

#include "gui/display/guiFontDisplayTest.h"

namespace
{
constexpr U32 Black = 0x000000, Blue = 0x0000FF, Green = 0x00FF00;

// The columns of a rectangle that hold any pixel other than the background, as first and last.
struct InkSpan
{
   S32 first = -1;
   S32 last = -1;
};

class GuiText : public GuiFontDisplayTest
{
protected:
   InkSpan inkColumns(const RectI& rect, U32 background) const
   {
      glFinish();
      InkSpan span;
      for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
         for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
            if (!pixelNear(x, y, background, 40))
            {
               if (span.first < 0)
                  span.first = x;
               span.last = x;
               break;
            }
      return span;
   }
};
} // namespace

TEST_F(GuiText, ACentredLineLandsInTheMiddleOfItsBox)
{
   GuiControlProfile* profile = textProfile("CentredTextProfile", GuiControlProfile::CenterJustify);
   GuiControl* control = makeControl(mCanvas, RectI(40, 40, 200, 40), profile);
   ASSERT_FALSE(profile->mFont.isNull());
   const char* text = "Centred";
   const S32 width = S32(profile->mFont->getStrWidth(text));
   control->drawTextInBox(Point2I(40, 40), Point2I(200, 40), text);
   saveShot("guiCentredText.png");
   const InkSpan ink = inkColumns(RectI(40, 40, 200, 40), Black);
   ASSERT_GE(ink.first, 0) << "no text drawn";
   const S32 start = 40 + (200 - width) / 2;
   EXPECT_NEAR(ink.first, start, 3);
   EXPECT_NEAR(ink.last, start + width - 1, 3);
}

TEST_F(GuiText, ATooltipIsAFramedBoxHoldingItsText)
{
   GuiControlProfile* profile = textProfile("TipProfile", GuiControlProfile::LeftJustify);
   profile->mFillColor = ColorI(0, 0, 255);
   profile->mBorderColor = ColorI(0, 255, 0);
   GuiControl* control = makeControl(mCanvas, RectI(0, 0, 100, 100), profile);
   control->setField("tooltip", "Tip text");
   ASSERT_TRUE(control->drawTooltip(Point2I(20, 20)));
   saveShot("guiTooltip.png");
   const S32 width = S32(profile->mFont->getStrWidth("Tip text"));
   const S32 height = S32(profile->mFont->getHeight());
   // The box is at 20, 42, text width + 8 by font height + 4.
   const S32 right = 20 + width + 8 - 1, bottom = 42 + height + 4 - 1;
   expectPixels({
      {20, 42, Green, "top-left of the outline"},
      {right, bottom, Green, "bottom-right of the outline"},
      {21, 43, Blue, "fill inside the outline"},
      {right + 1, 50, Black, "right of the box"},
      {30, bottom + 1, Black, "below the box"},
   });
   const InkSpan ink = inkColumns(RectI(22, 44, width + 4, height), Blue);
   EXPECT_GE(ink.first, 23);
   EXPECT_LE(ink.last, right - 1);
   EXPECT_GT(ink.last - ink.first, width / 2) << "the text fills most of the box";
}

TEST_F(GuiText, NoTooltipWithoutTextOrWhileAsleep)
{
   GuiControl* control = makeControl(mCanvas, RectI(0, 0, 100, 100), textProfile("QuietProfile", 0));
   EXPECT_FALSE(control->drawTooltip(Point2I(20, 20)));
   GuiControl* sleeping = makeControl(nullptr, RectI(0, 0, 100, 100));
   EXPECT_FALSE(sleeping->drawTooltip(Point2I(20, 20), "text"));
}
