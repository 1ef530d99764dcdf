// The number field: clamping and printing, the arrows' steps and their repeat while held, the
// drag rate above the field, and the formats it accepts.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/controls/guiTextEditTestSupport.h"
#include "gui/controls/values/guiNumberFormat.h"
#include "gui/controls/values/guiTextEditSliderCtrl.h"
#include "sim/simEvents.h"
#include "support/consoleCapture.h"

using namespace GuiKeys;

namespace
{
// Drives a number field through text, arrow presses and drags, and reads the result as printed
// text. Time is advanced by hand with Sim::advanceTime and frames by calling stepHeldValue or
// preRender, so the repeat can be checked frame by frame. Pressing an arrow steps once at once;
// while it is held, or while the mouse is dragged above or below the field, a signed rate adds up
// over the frames into further steps.
class GuiNumberFieldTest : public GuiFontTest
{
protected:
   // A field at 10, y of 100 x 20 with range 0..1, increment 0.1 and the default format.
   GuiTextEditSliderCtrl* makeField(S32 y = 10)
   {
      GuiTextEditSliderCtrl* field = new GuiTextEditSliderCtrl;
      field->changeProfile(fontProfile("NumberProfile"));
      EXPECT_TRUE(field->setField("range", "0 1"));
      EXPECT_TRUE(field->setField("increment", "0.1"));
      EXPECT_TRUE(field->registerObject());
      field->resize(Point2I(10, y), Point2I(100, 20));
      mCanvas->addObject(field);
      return field;
   }
};
} // namespace

TEST(GuiNumberFormat, OnlyOneBoundedFloatConversionIsAccepted)
{
   struct Case
   {
      const char* format;
      bool safe;
   };
   // The format is later given one float, so it must consume exactly one. "%%" consumes nothing
   // and is accepted, "%*f" would read a further argument, and "%s" or "%n" would treat the number
   // as a pointer. Widths and precisions as large as 100 are refused because they bound the
   // printed length.
   const Case cases[] = {
      {"%3.2f", true},  {"%g", true},       {"value %-8.3e %%", true}, {"%+05.1f", true},
      {"%s", false},    {"%n", false},      {"%f %f", false},          {"text", false},
      {"%100f", false}, {"%.100f", false},  {"%*f", false},            {"%lf", false},
      {"%", false},     {"%d", false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(isSafeFloatFormat(c.format), c.safe) << c.format;
}

TEST_F(GuiNumberFieldTest, AnUnsafeFormatIsRefusedWithAnError)
{
   GuiTextEditSliderCtrl* field = makeField();
   startConsoleCapture();
   field->setField("format", "%s%s%n");
   EXPECT_NE(takeConsoleCapture().find("is not a single float conversion"), std::string::npos);
   // The refused format has not replaced the earlier one, so the number still prints with two
   // decimals.
   field->setText("0.5");
   EXPECT_STREQ(field->getText8(), "0.50");
}

TEST_F(GuiNumberFieldTest, TheValueIsClampedIntoTheRangeAndPrinted)
{
   GuiTextEditSliderCtrl* field = makeField();
   // The value is clamped before printing, so the text shows the limit and not the number passed
   // in.
   field->setText("5");
   EXPECT_STREQ(field->getText8(), "1.00");
   field->setText("-2");
   EXPECT_STREQ(field->getText8(), "0.00");
   field->setField("format", "%g");
   field->setText("0.25");
   EXPECT_STREQ(field->getText8(), "0.25");
}

TEST_F(GuiNumberFieldTest, TheArrowsStepByTheIncrement)
{
   GuiTextEditSliderCtrl* field = makeField();
   field->setText("0.5");
   // The field covers x 10 to 110 and y 10 to 30, with the arrows at its right end: y 12 hits the
   // upper one and y 28 the lower.
   field->onMouseDown(click(Point2I(105, 12)));
   EXPECT_STREQ(field->getText8(), "0.60");
   EXPECT_EQ(field->getPressedArea(), GuiTextEditSliderCtrl::UpperArrow);
   field->onMouseUp(click(Point2I(105, 12)));
   field->onMouseDown(click(Point2I(105, 28)));
   field->onMouseUp(click(Point2I(105, 28)));
   field->onMouseDown(click(Point2I(105, 28)));
   field->onMouseUp(click(Point2I(105, 28)));
   // One step up from 0.5 and two down: 0.6, 0.5, 0.4.
   EXPECT_STREQ(field->getText8(), "0.40");
}

TEST_F(GuiNumberFieldTest, AHeldArrowRepeatsAfterTheDelayFasterAsTheHoldGoesOn)
{
   GuiTextEditSliderCtrl* field = makeField();
   field->setText("1");
   field->onMouseDown(click(Point2I(105, 28)));
   EXPECT_STREQ(field->getText8(), "0.90");
   // The delay must be exceeded, not just reached: at exactly RepeatDelay the twenty frames add
   // nothing, and one more unit of time starts the repeat.
   Sim::advanceTime(GuiTextEditSliderCtrl::RepeatDelay);
   for (int frame = 0; frame < 20; frame++)
      field->stepHeldValue();
   EXPECT_STREQ(field->getText8(), "0.90") << "nothing before the delay has passed";
   Sim::advanceTime(1);
   // Rate 0.15 a frame: the seventh frame reaches a whole step.
   for (int frame = 0; frame < 6; frame++)
      field->stepHeldValue();
   EXPECT_STREQ(field->getText8(), "0.90");
   field->stepHeldValue();
   EXPECT_STREQ(field->getText8(), "0.80");
   Sim::advanceTime(GuiTextEditSliderCtrl::RepeatDelay * 2);
   field->stepHeldValue();
   // The hold has now lasted just over three delays, and the rate is 3 x 0.15. It is negative
   // because the lower arrow counts down.
   EXPECT_FLOAT_EQ(field->getRepeatRate(), -0.45f);
   field->onMouseUp(click(Point2I(105, 28)));
   EXPECT_EQ(field->getRepeatRate(), 0.0f);
}

TEST_F(GuiNumberFieldTest, DraggingFiftyPixelsAboveGivesHalfRate)
{
   GuiTextEditSliderCtrl* field = makeField(200);
   field->setText("0");
   field->onMouseDown(click(Point2I(50, 210)));
   // The field starts at y 200, so y 150 is 50 pixels above its top edge, and the rate is 50 /
   // 100.
   field->onMouseDragged(click(Point2I(50, 150)));
   EXPECT_EQ(field->getPressedArea(), GuiTextEditSliderCtrl::Dragging);
   EXPECT_FLOAT_EQ(field->getRepeatRate(), 0.5f);
   // The first frame brings the sum to 0.5 and the second to 1, so the value changes only on the
   // second.
   field->stepHeldValue();
   EXPECT_STREQ(field->getText8(), "0.00");
   field->stepHeldValue();
   EXPECT_STREQ(field->getText8(), "0.10") << "one increment every second frame";
   // Below the field the rate turns negative, and the value would count down.
   field->onMouseDragged(click(Point2I(50, 400)));
   EXPECT_LT(field->getRepeatRate(), 0.0f);
   field->onMouseDragged(click(Point2I(50, 205)));
   EXPECT_EQ(field->getPressedArea(), GuiTextEditSliderCtrl::None) << "inside the field the drag selects text";
   field->onMouseUp(click(Point2I(50, 205)));
}

TEST_F(GuiNumberFieldTest, TypedTextIsReadWhenAnArrowIsNextUsed)
{
   GuiTextEditSliderCtrl* field = makeField();
   field->setText("0");
   // setText printed the 0 as "0.00", so four backspaces are needed to empty the field.
   field->onKeyDown(key(KEY_BACKSPACE));
   field->onKeyDown(key(KEY_BACKSPACE));
   field->onKeyDown(key(KEY_BACKSPACE));
   field->onKeyDown(key(KEY_BACKSPACE));
   typeText(field, "0.3");
   // The arrow has to read the typed 0.3 before adding 0.1. Starting from the old value 0 would
   // give "0.10".
   field->onMouseDown(click(Point2I(105, 12)));
   field->onMouseUp(click(Point2I(105, 12)));
   EXPECT_STREQ(field->getText8(), "0.40");
}

TEST_F(GuiNumberFieldTest, ADragPastTheRightEdgeMovesTheCursorOnlyToTheLastCharacter)
{
   // The degree sign takes two bytes: the cursor stops at the character count, not the bytes.
   GuiTextEditSliderCtrl* field = makeField();
   EXPECT_TRUE(field->setField("format", "%.1f\xC2\xB0"));
   field->setText("0.5");
   ASSERT_STREQ(field->getText8(), "0.5\xC2\xB0");
   field->onMouseDown(click(Point2I(12, 15)));
   // The press must have given the field the focus before the drag is tried.
   ASSERT_TRUE(field->isFirstResponder());
   // x 300 is far past the right edge at 110, but y 15 is still within the field, so this drag
   // selects text and does not change the number.
   field->onMouseDragged(click(Point2I(300, 15)));
   // The cursor moves on while frames are prepared with the mouse held outside. Ten frames are
   // more than the four characters need, so a limit counted in bytes would let it reach 5.
   for (int frame = 0; frame < 10; frame++)
      field->preRender();
   EXPECT_EQ(field->getCursorPos(), 4);
   field->onMouseUp(click(Point2I(300, 15)));
}
