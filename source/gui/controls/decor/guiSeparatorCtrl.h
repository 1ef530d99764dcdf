// GuiSeparatorCtrl: a lowered bevelled line across or down the control, with an optional
// caption set into a horizontal one.
#pragma once

#include "gui/core/guiControl.h"

class GuiSeparatorCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiSeparatorCtrl, GuiControl);

   enum SeparatorType : S32
   {
      Vertical = 0,
      Horizontal = 1,
   };

   GuiSeparatorCtrl();
   [[gnu::cold]] static void declareFields();

   void onRender(Point2I offset, const RectI& updateRect) override;

private:
   StringTableEntry mCaption;
   S32 mType = Vertical;
   S32 mBorderMargin = 2;
   bool mInvisible = false;
   S32 mLeftMargin = 0;
};
