// The slider and the colour picker drawn on Mesa under a virtual X server: the slider's track,
// ticks, thumb and value text, and the picker's colour read back from the frame it drew on.
// The frames are saved as PNGs to look at.
#include <gtest/gtest.h>

#include "gui/controls/values/guiColorPickerCtrl.h"
#include "gui/controls/values/guiSliderCtrl.h"
#include "gui/display/guiFontDisplayTest.h"

namespace
{
constexpr U32 Black = 0x000000, Blue = 0x0000FF, Grey = 0x808080, White = 0xFFFFFF;

class GuiSliderPickerDisplay : public GuiFontDisplayTest
{
protected:
   void SetUp() override
   {
      GuiFontDisplayTest::SetUp();
      // The picker reads its pixel counting rows from the canvas's bottom: the canvas is the
      // window's size.
      mCanvas->resize(Point2I(0, 0), Point2I(Width, Height));
   }

   void render() { GuiDisplayTest::render(0.5f); }

   GuiControlProfile* fillProfile(const char* name, const ColorI& fill)
   {
      GuiControlProfile* profile = textProfile(name, GuiControlProfile::LeftJustify);
      profile->mOpaque = true;
      profile->mFillColor = fill;
      profile->mFontColors[0] = ColorI(0, 0, 0);
      return profile;
   }
};
} // namespace

TEST_F(GuiSliderPickerDisplay, ASliderDrawsItsTrackTicksThumbAndValue)
{
   GuiControlProfile* profile = fillProfile("SliderProfile", ColorI(0, 0, 255));
   profile->mBevelColorHL = ColorI(255, 255, 255);
   profile->mBevelColorLL = ColorI(0, 0, 0);
   profile->mBorderColor = ColorI(0, 0, 0);
   GuiSliderCtrl* horizontal = makeControl<GuiSliderCtrl>(nullptr, RectI(10, 10, 210, 40), profile);
   horizontal->setField("ticks", "3");
   horizontal->setField("value", "0.25");
   mCanvas->addObject(horizontal);
   GuiSliderCtrl* vertical = makeControl<GuiSliderCtrl>(nullptr, RectI(250, 10, 40, 200), profile);
   vertical->setField("ticks", "1");
   vertical->setField("value", "0.5");
   mCanvas->addObject(vertical);
   ASSERT_TRUE(horizontal->isDisplayingValue());
   ASSERT_FALSE(vertical->isDisplayingValue());

   render();
   saveShot("guiSliders.png");
   // Horizontal: track at y 10 + 10 from x 15 to 215, ticks every 199 / 4 pixels; the thumb
   // at 15 + trunc(0.25 x 201) - 4 = 61, 8 wide, from y 10.
   // Vertical: track at x 255 + 15 from y 10 down, the thumb from x 255 + 5, y 10 + 100 - 4.
   expectPixels({
      {30, 20, Black, "horizontal track"},
      {15, 16, Black, "first tick, above the track"},
      {15 + 99, 24, Black, "third tick, below the track"},
      {214, 16, Black, "last tick"},
      {64, 15, Blue, "horizontal thumb's fill"},
      {61, 12, White, "horizontal thumb's highlight edge"},
      {100, 40, Grey, "nothing under the track but the value text"},
      {270, 40, Black, "vertical track"},
      {265, 10, Black, "vertical first tick"},
      {268, 108, Blue, "vertical thumb's fill"},
   });
   EXPECT_LT(pixelsDifferingIn(RectI(40, 30, 50, 16), Grey), U32(50 * 16)) << "the value text under the thumb";
}

TEST_F(GuiSliderPickerDisplay, ThePickerReadsTheColourUnderItsSelectorFromTheFrame)
{
   GuiControl* redFrame = makeControl<GuiControl>(mCanvas, RectI(0, 0, Width, 120), fillProfile("RedProfile", ColorI(255, 0, 0)));
   GuiColorPickerCtrl* dropper = makeControl<GuiColorPickerCtrl>(redFrame, RectI(10, 10, 140, 30));
   dropper->setField("DisplayMode", "Dropper");
   dropper->setSelectorPos(Point2I(70, 15));
   GuiColorPickerCtrl* hue = makeControl<GuiColorPickerCtrl>(mCanvas, RectI(10, 130, 140, 30));
   hue->setField("DisplayMode", "HorizColor");
   hue->setSelectorPos(Point2I(114, 15));
   GuiColorPickerCtrl* blend = makeControl<GuiColorPickerCtrl>(mCanvas, RectI(10, 170, 140, 30));
   blend->setField("DisplayMode", "BlendColor");
   blend->setField("BaseColor", "0 0 1 1");
   blend->setSelectorPos(Point2I(137, 1));
   GuiColorPickerCtrl* swatch = makeControl<GuiColorPickerCtrl>(mCanvas, RectI(170, 130, 140, 30));
   swatch->setField("BaseColor", "0 0 1 1");

   render();
   saveShot("guiColorPickers.png");
   const ColorF dropped = dropper->getPickColor();
   EXPECT_EQ(dropped.toColorI(), ColorI(255, 0, 0)) << "the dropper reads the red frame under it";
   // The hue field's pick is the pixel drawn where the selector points (x + 1, y), reddish
   // near the end of the yellow-to-red bar.
   const ColorI picked = hue->getPickColor().toColorI();
   EXPECT_TRUE(pixelNear(10 + 114 + 1, 130 + 15, rgbOf(picked), 0));
   EXPECT_GT(picked.red, 230);
   EXPECT_LT(picked.green, 40);
   EXPECT_EQ(picked.blue, 0);
   // The blend square's top right corner is its base colour.
   const ColorI corner = blend->getPickColor().toColorI();
   EXPECT_LT(corner.red, 16);
   EXPECT_GT(corner.blue, 200);
   expectPixels({{200, 145, Blue, "the swatch is filled with its base colour"}});
   // The selector's vertical line above the pick is white at three-quarters over the bar.
   const U32 line = pixel(10 + 1 + 114, 130 + 5);
   EXPECT_GT((line >> 8) & 0xFF, 150u) << std::hex << line;
}
