// GuiColorPickerCtrl: a colour field in one of nine display modes (a swatch, hue bars,
// brightness fields, a blend square for a base colour, alpha ramps, or a dropper) that picks
// a colour by reading back the pixel under its selector from the frame it drew.
#pragma once

#include "gui/core/guiControl.h"
#include "math/mColor.h"

class GuiColorPickerCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiColorPickerCtrl, GuiControl);

   enum PickMode : S32
   {
      Pallet = 0,
      HorizColor = 1,
      VertColor = 2,
      HorizBrightnessColor = 3,
      VertBrightnessColor = 4,
      BlendColor = 5,
      HorizAlpha = 6,
      VertAlpha = 7,
      Dropper = 8,
   };

   GuiColorPickerCtrl();
   [[gnu::cold]] static void declareFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   // BaseColor in the swatch mode, else the last colour picked, as four floats.
   const char* getValue() override;
   void setValue(const char* value) override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseMove(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   void onMouseEnter(const GuiEventRecord& event) override;
   void onMouseLeave(const GuiEventRecord& event) override;

   // Places the selector at the point (control coordinates), clamped into the area the mode
   // allows, and reads the colour under it at the next render.
   void setSelectorPos(const Point2I& point);
   const Point2I& getSelectorPos() const { return mSelectorPos; }
   // Reads the colour under the selector at the next render.
   void updateColor() { mUpdateColor = true; }
   const ColorF& getPickColor() const { return mPickColor; }

private:
   // The field's drawing for the display mode, in the rectangle inset at the top left.
   void renderField(const RectI& field);
   void renderSelector(const RectI& field, bool horizontalPair, bool verticalPair);
   void readPickColor(const Point2I& offset);
   // Evaluates the AltCommand text when there is one.
   void evaluateAltCommand();

   ColorF mBaseColor = ColorF(1.0f, 0.0f, 1.0f, 1.0f);
   ColorF mPickColor = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   S32 mSelectorGap = 1;
   S32 mDisplayMode = Pallet;
   bool mActionOnMove = false;
   Point2I mSelectorPos = Point2I(0, 0);
   bool mUpdateColor = false;
   bool mMouseOver = false;
   bool mMouseDown = false;
};
