// GuiTextEditSliderCtrl: a number field. An edit field whose text is a value printed with a
// format, clamped into a range, with two arrow buttons in a strip at its right edge that step
// the value (repeating faster while held) and a drag above or below the field that changes it
// at a rate set by the distance.
#pragma once

#include "gui/controls/text/guiTextEditCtrl.h"
#include "math/mPoint2.h"

class GuiTextEditSliderCtrl : public GuiTextEditCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiTextEditSliderCtrl, GuiTextEditCtrl);

   // Width of the arrow strip.
   static constexpr S32 ArrowStripWidth = 14;
   // Time an arrow is held before it repeats, and the step of the repeat rate per that time.
   static constexpr U32 RepeatDelay = 750;
   static constexpr F32 RepeatRateStep = 0.15f;
   // Farthest distance a drag counts.
   static constexpr S32 MaxDragDistance = 100;
   // Bytes of the printed value.
   static constexpr U32 ValueTextBytes = 20;

   enum PressedArea : S32
   {
      None = 0,
      Dragging = 1,
      UpperArrow = 2,
      LowerArrow = 3,
   };

   GuiTextEditSliderCtrl();
   [[gnu::cold]] static void declareFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   void setText(const char* text) override;
   using GuiTextEditCtrl::setText16;

   F32 getFloatValue() const { return mValue; }
   F32 getRepeatRate() const { return mRepeatRate; }
   S32 getPressedArea() const { return mPressedArea; }
   // One frame of the held arrow or drag: the rate from the hold time and the counter's steps.
   void stepHeldValue();

private:
   void checkRange();
   // Prints the value with the format into the text.
   void showValue();
   // Reads the field's current text as the value.
   void readTypedValue();
   void drawArrows(const Point2I& offset);

   Point2F mRange = Point2F(0.0f, 1.0f);
   F32 mIncAmount = 1.0f;
   F32 mValue = 0.0f;
   F32 mIncCounter = 0.0f;
   F32 mRepeatRate = 0.0f;
   StringTableEntry mFormat;
   U32 mMouseDownTime = 0;
   S32 mPressedArea = None;
};
