// The colour picker without a screen: the selector clamped into each mode's area, the text
// value by mode, the display-mode names, and the mouse in the dropper and field modes.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/controls/guiTextEditTestSupport.h"
#include "gui/controls/values/guiColorPickerCtrl.h"
#include "gui/guiTestSupport.h"

using namespace GuiKeys;

namespace
{
// Exercises a colour picker through its fields, script methods and mouse handlers, without drawing
// anything. makePicker sets the display mode before registering, and the mode then decides the
// selector's limits, which colour is the value and what the mouse does. Selector positions are
// relative to the picker, while mouse events carry canvas points, so the expected numbers differ
// by the picker's position.
class GuiColorPickerTest : public GuiTest
{
protected:
   // Several tests leave their picker on the canvas, so the objects are removed after each test.
   void TearDown() override { deleteGuiObjects(); }

   GuiColorPickerCtrl* makePicker(const char* mode, const char* name = nullptr)
   {
      GuiColorPickerCtrl* picker = new GuiColorPickerCtrl;
      EXPECT_TRUE(picker->setField("DisplayMode", mode));
      // A name is needed only where script has to find the picker.
      EXPECT_TRUE(name ? picker->registerObject(name) : picker->registerObject());
      mCanvas->addObject(picker);
      return picker;
   }
};
} // namespace

TEST_F(GuiColorPickerTest, ANewPickerIs140By30)
{
   // makePicker sets no size, so the extent is the picker's own default.
   GuiColorPickerCtrl* picker = makePicker("Pallet");
   EXPECT_EQ(picker->getExtent(), Point2I(140, 30));
   EXPECT_TRUE(picker->isActive());
}

TEST_F(GuiColorPickerTest, TheSelectorIsClampedIntoTheModesArea)
{
   struct Case
   {
      const char* mode;
      const char* position;
      const char* expected;
   };
   // At 140 x 30 the field modes keep the selector in 1..137 by 1..28, so 500 500 becomes 137 28
   // and -5 -5 becomes 1 1. The dropper may use the full area, 0..139 by 0..29.
   const Case cases[] = {
      {"HorizColor", "500 500", "137 28"}, {"HorizColor", "-5 -5", "1 1"},   {"HorizColor", "40 12", "40 12"},
      {"BlendColor", "0 29", "1 28"},       {"Dropper", "500 500", "139 29"}, {"Dropper", "0 0", "0 0"},
      {"Dropper", "-1 10", "0 10"},
   };
   for (const Case& c : cases)
   {
      GuiColorPickerCtrl* picker = makePicker(c.mode, "ClampPicker");
      Con::evaluatef("ClampPicker.setSelectorPos(\"%s\");", c.position);
      EXPECT_STREQ(Con::evaluate("ClampPicker.getSelectorPos();"), c.expected) << c.mode << " " << c.position;
      // The next round registers the same name, so this picker must be gone before script looks it
      // up again.
      picker->deleteObject();
   }
}

TEST_F(GuiColorPickerTest, TheValueIsTheBaseColourInTheSwatchModeAndThePickedColourInTheOthers)
{
   struct Case
   {
      const char* mode;
      const char* expected;
   };
   const Case cases[] = {
      {"Pallet", "0.250000 0.500000 0.750000 1.000000"},
      {"BlendColor", "0.000000 1.000000 0.000000 1.000000"},
      {"Dropper", "0.000000 1.000000 0.000000 1.000000"},
   };
   for (const Case& c : cases)
   {
      GuiColorPickerCtrl* picker = makePicker(c.mode);
      // setValue sets the base colour and PickColor the picked one. Two different colours show
      // which of them getValue returns in a given mode.
      picker->setValue("0.25 0.5 0.75 1");
      picker->setField("PickColor", "0 1 0 1");
      EXPECT_STREQ(picker->getValue(), c.expected) << c.mode;
      // The base colour stays readable as a field in all three modes, printed in short form and
      // not with getValue's six decimals.
      EXPECT_STREQ(picker->getDataField(StringTable::insert("BaseColor"), nullptr), "0.25 0.5 0.75 1") << c.mode;
      picker->deleteObject();
   }
}

TEST_F(GuiColorPickerTest, TheDisplayModeIsNamed)
{
   const char* names[] = {"Pallet",      "HorizColor", "VertColor", "HorizBrightnessColor", "VertBrightnessColor",
                          "BlendColor", "HorizAlpha", "VertAlpha", "Dropper"};
   // One picker goes through all the names, so a name that was not recognised would show up as the
   // previous mode's.
   GuiColorPickerCtrl* picker = makePicker("Pallet");
   for (const char* name : names)
   {
      picker->setField("DisplayMode", name);
      EXPECT_STREQ(picker->getDataField(StringTable::insert("DisplayMode"), nullptr), name);
   }
}

TEST_F(GuiColorPickerTest, TheDropperFollowsTheMouseAndAClickOnlyEvaluatesTheAltCommand)
{
   GuiColorPickerCtrl* picker = makePicker("Dropper");
   picker->resize(Point2I(10, 10), Point2I(140, 30));
   picker->setField("altCommand", "$dropperAlt++;");
   picker->setField("command", "$dropperCommand++;");
   Con::setIntVariable("$dropperAlt", 0);
   Con::setIntVariable("$dropperCommand", 0);
   picker->onMouseMove(click(Point2I(30, 25)));
   // The canvas point less the picker's position: 30 - 10 = 20 and 25 - 10 = 15.
   EXPECT_EQ(picker->getSelectorPos(), Point2I(20, 15));
   picker->onMouseDown(click(Point2I(50, 25)));
   EXPECT_FALSE(picker->isMouseLocked());
   // The press would be 40 15 in the picker, but the dropper keeps the position of the last move
   // and takes no mouse lock.
   EXPECT_EQ(picker->getSelectorPos(), Point2I(20, 15));
   picker->onMouseUp(click(Point2I(50, 25)));
   EXPECT_EQ(Con::getIntVariable("$dropperAlt"), 1);
   EXPECT_EQ(Con::getIntVariable("$dropperCommand"), 0);
}

TEST_F(GuiColorPickerTest, AFieldModePressPlacesTheSelectorAndTheReleaseRunsTheAction)
{
   GuiColorPickerCtrl* picker = makePicker("HorizColor");
   picker->resize(Point2I(10, 10), Point2I(140, 30));
   picker->setField("command", "$pickerCommand++;");
   Con::setIntVariable("$pickerCommand", 0);
   picker->onMouseMove(click(Point2I(30, 25)));
   // In a field mode a move without a pressed button changes nothing. The untouched 0 0 also shows
   // that the starting position is not clamped to 1 1.
   EXPECT_EQ(picker->getSelectorPos(), Point2I(0, 0));
   picker->onMouseDown(click(Point2I(60, 20)));
   EXPECT_TRUE(picker->isMouseLocked());
   EXPECT_EQ(picker->getSelectorPos(), Point2I(50, 10));
   picker->onMouseDragged(click(Point2I(400, 20)));
   // The drag gives 400 - 10 = 390, which is held at the right limit 137, while y stays 20 - 10 =
   // 10.
   EXPECT_EQ(picker->getSelectorPos(), Point2I(137, 10));
   picker->onMouseUp(click(Point2I(400, 20)));
   EXPECT_FALSE(picker->isMouseLocked());
   // The command has run once after press, drag and release together.
   EXPECT_EQ(Con::getIntVariable("$pickerCommand"), 1);
}
