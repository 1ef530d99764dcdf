// GuiTickCtrl: a control that also receives the fixed 32 ms tick; the base of the controls that
// animate or count time (the menu bar's hover timer among them). Its tick operations do nothing.
#pragma once

#include "core/iTickable.h"
#include "gui/core/guiControl.h"

class GuiTickCtrl : public GuiControl, public virtual ITickable
{
public:
   DECLARE_CONSOLE_CLASS(GuiTickCtrl, GuiControl);

   void interpolateTick(F32 delta) override;
   void processTick() override;
   void advanceTime(F32 timeDelta) override;
};
