// GuiProgressCtrl: a label over a bar filled to a fraction from 0 to 1, taken from its value or
// its console variable.
#pragma once

#include "gui/controls/text/guiTextCtrl.h"

class GuiProgressCtrl : public GuiTextCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiProgressCtrl, GuiTextCtrl);

   void onRender(Point2I offset, const RectI& updateRect) override;
   void preRender() override;
   const char* getValue() override;
   void setValue(const char* value) override;

   F32 getProgress() const { return mProgress; }
   // The filled width of a bar of that width (toward zero).
   static S32 filledWidth(F32 progress, S32 width) { return S32(progress * F32(width)); }

private:
   F32 mProgress = 0.0f;
};
