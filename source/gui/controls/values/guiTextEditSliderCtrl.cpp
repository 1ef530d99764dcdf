// GuiTextEditSliderCtrl: the value and its printed text, the arrow presses and the drag rate,
// the repeat while held, and the arrow strip drawn beside the field.
#include "gui/controls/values/guiTextEditSliderCtrl.h"

#include <algorithm>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/mathConsoleTypes.h"
#include "dgl/dgl.h"
#include "gui/controls/values/guiNumberFormat.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"
#include "sim/simEvents.h"

// Keeps a float beside the edit field's text and converts between them: text coming in is parsed,
// clamped and printed again, and a mouse press first reads back what was typed. The mouse handlers
// record which area is held and a signed rate. Each rendered frame adds that rate to a counter,
// and every whole unit in it moves the value by one increment, so the repeat speed follows the
// frame rate. Releasing the mouse clears the area, which stops the stepping.
IMPLEMENT_CONSOLE_CLASS(GuiTextEditSliderCtrl);

namespace
{
constexpr const char* DefaultFormat = "%3.2f";

// Refuses a format that is not one bounded float conversion, keeping the one the field has.
bool setFormatField(ConsoleObject*, const char* data)
{
   // showValue hands this string to strFormat with a single F64, so a second conversion or one of
   // another type would read an argument that was not passed.
   if (isSafeFloatFormat(data))
      return true;
   Con::errorf("GuiTextEditSliderCtrl: format \"%s\" is not a single float conversion; the format is unchanged.", data);
   return false;
}

// Fills the rows of a triangle with its tip straight above or below the middle of its base.
void drawArrowTriangle(const Point2I& tip, S32 baseY, S32 baseLeft, S32 baseRight)
{
   const S32 rows = std::abs(baseY - tip.y);
   const S32 step = baseY > tip.y ? 1 : -1;
   for (S32 row = 0; row <= rows; row++)
   {
      // The half width grows evenly from the tip. With the tip 4 pixels from baseLeft and 8 rows,
      // row 4 reaches 2 pixels to each side. A tip on the base line gives 0 rows, and the test
      // avoids dividing by it.
      const S32 half = rows ? (tip.x - baseLeft) * row / rows : 0;
      const S32 y = tip.y + row * step;
      dgl::drawLine(tip.x - half, y, std::min(tip.x + half, baseRight), y, ColorI(0, 0, 0));
   }
}
} // namespace

GuiTextEditSliderCtrl::GuiTextEditSliderCtrl()
{
   mFormat = StringTable::insert(DefaultFormat);
}

void GuiTextEditSliderCtrl::declareFields()
{
   Parent::declareFields();
   addProtectedField("format", TypeString, FieldOffset(mFormat, GuiTextEditSliderCtrl), setFormatField,
                     defaultProtectedGetFn);
   addField("range", TypePoint2F, FieldOffset(mRange, GuiTextEditSliderCtrl));
   addField("increment", TypeF32, FieldOffset(mIncAmount, GuiTextEditSliderCtrl));
}

void GuiTextEditSliderCtrl::checkRange()
{
   // x is taken as the lower end and y as the upper. Only the number changes here, so callers
   // follow with showValue to bring the text in line.
   if (mValue < mRange.x)
      mValue = mRange.x;
   else if (mValue > mRange.y)
      mValue = mRange.y;
}

void GuiTextEditSliderCtrl::showValue()
{
   char text[ValueTextBytes];
   // The format was checked to be one float conversion when it was set.
   strFormat(text, sizeof(text), mFormat, F64(mValue));
   // The base class is named because this class's own setText ends in showValue, and calling it
   // here would recurse without end.
   GuiTextEditCtrl::setText(text);
}

void GuiTextEditSliderCtrl::setText(const char* text)
{
   mValue = text ? strToFloat(text) : 0.0f;
   checkRange();
   showValue();
}

void GuiTextEditSliderCtrl::readTypedValue()
{
   // The text replaces the stored number, including digits the format dropped: 0.333 shown as
   // "0.33" becomes 0.33. Nothing is clamped here.
   mValue = strToFloat(getText8());
}

// ---- Mouse -------------------------------------------------------------------------------------

void GuiTextEditSliderCtrl::onMouseDown(const GuiEventRecord& event)
{
   readTypedValue();
   mMouseDownTime = Sim::getCurrentTime();
   if (!getParent())
      return;
   const Point2I origin = localToCanvas(Point2I(0, 0));
   // The event is in canvas coordinates, hence the origin. In a field 100 wide, offsets up to 86
   // go to the text editing and larger ones to the arrows.
   if (event.mousePoint.x <= origin.x + getExtent().x - ArrowStripWidth)
   {
      Parent::onMouseDown(event);
      return;
   }
   const bool lower = event.mousePoint.y > origin.y + getExtent().y / 2;
   mPressedArea = lower ? LowerArrow : UpperArrow;
   // The first step is taken at once; further steps wait in stepHeldValue until RepeatDelay has
   // passed since mMouseDownTime.
   mValue += lower ? -mIncAmount : mIncAmount;
   mRepeatRate = lower ? -RepeatRateStep : RepeatRateStep;
   checkRange();
   showValue();
   lockMouse();
}

void GuiTextEditSliderCtrl::onMouseDragged(const GuiEventRecord& event)
{
   // A press that began on an arrow stays an arrow press wherever the pointer goes.
   if (mPressedArea == UpperArrow || mPressedArea == LowerArrow)
      return;
   mPressedArea = Dragging;
   if (!getParent())
      return;
   const Point2I origin = localToCanvas(Point2I(0, 0));
   const S32 y = event.mousePoint.y;
   const S32 height = getExtent().y;
   if (y < origin.y)
   {
      // The rate rises with the distance above the field. With the field at 300, distance is 100
      // and y = 250 gives 1 - 50 / 100 = 0.5. A field at the canvas top has no room above, so it
      // gets the full rate instead of a division by zero.
      const S32 distance = std::min(MaxDragDistance, origin.y);
      mRepeatRate = origin.y <= 0 ? 1.0f : 1.0f - F32(y - (origin.y - distance)) / F32(distance);
   }
   else if (y < origin.y + height)
   {
      // Back inside the field the drag is ordinary text editing, and clearing the area stops the
      // stepping.
      mPressedArea = None;
      Parent::onMouseDragged(event);
      return;
   }
   else
   {
      GuiCanvas* root = getRoot();
      const S32 canvasHeight = root ? root->getExtent().y : 0;
      // Below the field the scale is the room left under it, at most 100 pixels, and the rate is
      // negative: 50 pixels below with 100 available gives -0.5.
      const S32 distance = std::min(MaxDragDistance, canvasHeight - height - origin.y);
      mRepeatRate = distance <= 0 ? -1.0f : -F32(y - height - origin.y) / F32(distance);
   }
   mRepeatRate = std::clamp(mRepeatRate, -1.0f, 1.0f);
}

void GuiTextEditSliderCtrl::onMouseUp(const GuiEventRecord& event)
{
   mRepeatRate = 0.0f;
   unlockMouse();
   Parent::onMouseUp(event);
   // The command is evaluated here only for a release outside the control, as after a drag above
   // or below it.
   if (!cursorInControl() && mConsoleCommand[0])
      Con::evaluate(mConsoleCommand);
   mPressedArea = None;
}

// ---- Frames ------------------------------------------------------------------------------------

void GuiTextEditSliderCtrl::stepHeldValue()
{
   if (mPressedArea == None)
      return;
   const U32 elapsed = Sim::getCurrentTime() - mMouseDownTime;
   if (elapsed <= RepeatDelay && mPressedArea != Dragging)
      return;
   if (mPressedArea != Dragging)
   {
      // The rate grows by 0.15 for each full delay held: 2300 ms is 3 delays, so 0.45 a frame. It
      // reaches the limit of 1 at the seventh.
      const S32 steps = S32(elapsed / RepeatDelay);
      if (steps > 0)
      {
         const F32 direction = mPressedArea == UpperArrow ? 1.0f : -1.0f;
         mRepeatRate = std::clamp(direction * RepeatRateStep * F32(steps), -1.0f, 1.0f);
      }
   }
   // Fractions carry over between frames: at 0.15 the seventh frame reaches 1.05, steps once and
   // leaves 0.05. As the rate stays within -1 and 1, one step a frame is enough.
   mIncCounter += mRepeatRate;
   if (mIncCounter >= 1.0f || mIncCounter <= -1.0f)
   {
      const F32 direction = mRepeatRate > 0.0f ? 1.0f : -1.0f;
      mValue += direction * mIncAmount;
      mIncCounter -= mIncCounter > 0.0f ? 1.0f : -1.0f;
      checkRange();
      showValue();
   }
}

void GuiTextEditSliderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // Stepping first lets the text drawn below show the new value in the same frame.
   stepHeldValue();
   Parent::onRender(offset, updateRect);
   drawArrows(offset);
}

void GuiTextEditSliderCtrl::drawArrows(const Point2I& offset)
{
   if (!mProfile)
      return;
   const S32 x0 = offset.x + getExtent().x - ArrowStripWidth;
   const S32 y = offset.y;
   const S32 height = getExtent().y;
   const S32 middle = y + height / 2;
   // The fill covers whatever the edit field drew under the strip, so the arrows must be drawn
   // after the parent.
   dgl::drawRectFillPoints(Point2I(x0 + 1, y + 1), Point2I(x0 + 13, y + height - 1), mProfile->mFillColor);
   dgl::drawLine(x0, y, x0, y + height, mProfile->mFontColors[0]);
   dgl::drawLine(x0, middle, x0 + ArrowStripWidth, middle, mProfile->mFontColors[0]);
   const S32 upperLift = mPressedArea == UpperArrow ? 1 : 0;
   const S32 lowerDrop = mPressedArea == LowerArrow ? 1 : 0;
   drawArrowTriangle(Point2I(x0 + 7, y + 2 - upperLift), middle - 1 - upperLift, x0 + 3, x0 + 11);
   drawArrowTriangle(Point2I(x0 + 7, y + height - 2 + lowerDrop), middle + 2 + lowerDrop, x0 + 3, x0 + 11);
}
