// The slider: snapping to ticks and shift's exemption, vertical sliders, when the value is
// shown, the text value and its script method, the console variable, and a range with equal
// ends refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/console.h"
#include "gui/controls/guiFontTest.h"
#include "gui/controls/guiTextEditTestSupport.h"
#include "gui/controls/values/guiSliderCtrl.h"
#include "support/consoleCapture.h"

using namespace GuiKeys;

namespace
{
// Sets sliders by mouse, by text and by script and compares the value, the thumb's rectangle and
// the commands that ran. makeSlider applies range and ticks before registering, and the bounds
// before the slider joins the canvas. A mouse position becomes a fraction of the track, is snapped
// to a tick unless shift is held, and is then mapped into the range; a text value skips the
// snapping but is still clamped.
class GuiSliderTest : public GuiFontTest
{
protected:
   GuiSliderCtrl* makeSlider(const RectI& bounds, const char* range = "0 1", const char* ticks = "10",
                             const char* name = nullptr)
   {
      GuiSliderCtrl* slider = new GuiSliderCtrl;
      slider->changeProfile(fontProfile("SliderProfile"));
      EXPECT_TRUE(slider->setField("range", range));
      EXPECT_TRUE(slider->setField("ticks", ticks));
      EXPECT_TRUE(name ? slider->registerObject(name) : slider->registerObject());
      slider->resize(bounds.point, bounds.extent);
      mCanvas->addObject(slider);
      return slider;
   }

   // A press and release at the canvas point with the modifier keys.
   static void press(GuiSliderCtrl* slider, const Point2I& point, U8 modifier = 0)
   {
      GuiEventRecord event = click(point);
      event.modifier = modifier;
      slider->onMouseDown(event);
      slider->onMouseUp(event);
   }
};
} // namespace

TEST_F(GuiSliderTest, APressSnapsToTheNearestTickUnlessShiftIsHeld)
{
   struct Case
   {
      const char* range;
      const char* ticks;
      S32 localX;
      U8 modifier;
      F32 expected;
   };
   // The slider is 110 wide: its track runs from 5 to 105, so x = 5 + 100 x fraction.
   const Case cases[] = {
      {"0 1", "10", 58, 0, 6.0f / 11.0f},     {"0 1", "10", 58, Shift, 0.53f},
      {"0 1", "10", 58, SI_RSHIFT, 0.53f},    {"0 1", "1", 58, 0, 0.53f},
      {"0 1", "10", 0, 0, 0.0f},              {"0 1", "10", 200, 0, 1.0f},
      {"-10 10", "3", 35, 0, -5.0f},          {"-10 10", "3", 35, Shift, -4.0f},
   };
   for (const Case& c : cases)
   {
      GuiSliderCtrl* slider = makeSlider(RectI(20, 30, 110, 20), c.range, c.ticks);
      press(slider, Point2I(20 + c.localX, 40), c.modifier);
      EXPECT_NEAR(slider->getSliderValue(), c.expected, 1e-5f)
         << "range " << c.range << ", ticks " << c.ticks << ", x " << c.localX << ", modifier " << S32(c.modifier);
      slider->deleteObject();
   }
}

TEST_F(GuiSliderTest, ADragRunsTheScriptCallbackAndTheAltCommandAndTheReleaseTheCommand)
{
   // The function sits in the namespace of the object's name, so the slider must be registered as
   // DragSlider for the callback to be found.
   Con::evaluate("$dragged = 0; function DragSlider::onMouseDragged(%this) { $dragged++; }");
   GuiSliderCtrl* slider = makeSlider(RectI(0, 0, 110, 20), "0 1", "10", "DragSlider");
   slider->setField("altCommand", "$alt = DragSlider.getValue();");
   slider->setField("command", "$released = DragSlider.getValue();");
   slider->setField("variable", "$sliderVar");
   GuiEventRecord event = click(Point2I(30, 10));
   slider->onMouseDown(event);
   event.mousePoint = Point2I(80, 10);
   slider->onMouseDragged(event);
   // One call in all: the press before the drag does not run the callback.
   EXPECT_EQ(Con::getIntVariable("$dragged"), 1);
   // x 80 is 0.75 of the track, times 11 is 8.25, so it snaps to 8/11. The command reads the value
   // back itself, so the value must be set before the command runs.
   EXPECT_NEAR(Con::getFloatVariable("$alt"), 8.0f / 11.0f, 1e-5f);
   EXPECT_NEAR(Con::getFloatVariable("$sliderVar"), 8.0f / 11.0f, 1e-5f);
   EXPECT_TRUE(slider->isMouseLocked());
   slider->onMouseUp(event);
   EXPECT_FALSE(slider->isMouseLocked());
   EXPECT_NEAR(Con::getFloatVariable("$released"), 8.0f / 11.0f, 1e-5f);
}

TEST_F(GuiSliderTest, ATallerThanWideSliderIsVerticalAndNeverShowsItsValue)
{
   GuiSliderCtrl* slider = makeSlider(RectI(0, 0, 40, 100));
   EXPECT_TRUE(slider->isVertical());
   EXPECT_FALSE(slider->isDisplayingValue());
   // The thumb is turned as well: 20 x 8 here, against 8 x 20 on a horizontal slider.
   EXPECT_EQ(slider->getThumb().extent, Point2I(20, 8));
   // usable = 40 - 9 = 31; thumb x = 31 / 2 - 10; thumb y = 0.5 x 100 - 4.
   EXPECT_EQ(slider->getThumb().point, Point2I(5, 46));
   // The vertical track takes the full height: 25 / 100 times 11 is 2.75, which snaps to 3/11. The
   // thumb then starts at 27 - 4 = 23.
   press(slider, Point2I(20, 25));
   EXPECT_NEAR(slider->getSliderValue(), 3.0f / 11.0f, 1e-5f);
   EXPECT_EQ(slider->getThumb().point.y, S32(3.0f / 11.0f * 100.0f) - 4);
}

TEST_F(GuiSliderTest, TheValueIsShownOnlyWhenTheSliderIsTallEnoughForItsFont)
{
   // This slider is made only so that its profile has a loaded font to measure.
   GuiSliderCtrl* probe = makeSlider(RectI(0, 0, 110, 20));
   const S32 needed = S32(probe->getControlProfile()->mFont->getHeight()) + 16;
   struct Case
   {
      S32 height;
      bool shown;
      S32 thumbY;
   };
   // One pixel under the needed height hides the value and centres the thumb vertically; from that
   // height on the thumb moves to the top edge.
   const Case cases[] = {{needed - 1, false, (needed - 1) / 2 - 10}, {needed, true, 0}, {needed + 10, true, 0}};
   for (const Case& c : cases)
   {
      GuiSliderCtrl* slider = makeSlider(RectI(0, 0, 110, c.height));
      EXPECT_EQ(slider->isDisplayingValue(), c.shown) << c.height;
      // The thumb's x comes from the width less 9: half of 101 is 50 in whole pixels, less 4 is
      // 46.
      EXPECT_EQ(slider->getThumb(), RectI(S32(0.5f * 101.0f) - 4, c.thumbY, 8, 20)) << c.height;
   }
}

TEST_F(GuiSliderTest, TheTextValueIsAppliedWithoutSnappingAndClamped)
{
   GuiSliderCtrl* slider = makeSlider(RectI(0, 0, 110, 20), "0 1", "10", "TextSlider");
   slider->setField("altCommand", "$altRuns++;");
   Con::setIntVariable("$altRuns", 0);
   struct Case
   {
      const char* text;
      F32 expected;
   };
   // A press at 0.53 would snap to 6/11, but the text value stays exact. 7 and -3 are clamped to
   // the ends.
   const Case cases[] = {{"0.53", 0.53f}, {"7", 1.0f}, {"-3", 0.0f}};
   for (const Case& c : cases)
   {
      slider->setValue(c.text);
      Con::evaluate("$sliderValue = TextSlider.getValue();");
      const std::string text = Con::getVariable("$sliderValue");
      // std::stof throws on an empty string, so the test stops here with a readable message
      // instead.
      ASSERT_FALSE(text.empty()) << c.text;
      EXPECT_NEAR(std::stof(text), c.expected, 1e-5f) << c.text;
   }
   // The alternate command runs once for each setValue, including the two clamped ones.
   EXPECT_EQ(Con::getIntVariable("$altRuns"), 3);
}

TEST_F(GuiSliderTest, ARangeWithEqualEndsIsRefused)
{
   GuiSliderCtrl* slider = makeSlider(RectI(0, 0, 110, 20), "2 5");
   startConsoleCapture();
   // setField still reports success; the refusal shows only in the console message and in the
   // unchanged range.
   EXPECT_TRUE(slider->setField("range", "3 3"));
   EXPECT_NE(takeConsoleCapture().find("has equal ends"), std::string::npos);
   EXPECT_EQ(slider->getRange(), Point2F(2.0f, 5.0f));
   // Halfway along the track gives 2 + 0.5 x 3 = 3.5. Shift matters here, since with ten ticks the
   // middle lies between 5/11 and 6/11 and would be snapped away. With equal ends, working out a
   // fraction of the range would divide by zero.
   press(slider, Point2I(55, 10), Shift);
   EXPECT_TRUE(std::isfinite(slider->getSliderValue()));
   EXPECT_NEAR(slider->getSliderValue(), 3.5f, 1e-5f);
}
