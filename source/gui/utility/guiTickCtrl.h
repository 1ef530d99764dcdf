// GuiTickCtrl: a control that also receives the fixed 32 ms tick; the base of the ticking
// controls. It ticks from construction until a script or its owner switches ticking off.
#pragma once

#include "core/iTickable.h"
#include "gui/core/guiControl.h"

class GuiTickCtrl : public GuiControl, public virtual ITickable
{
public:
   DECLARE_CONSOLE_CLASS(GuiTickCtrl, GuiControl);

   // The ticks themselves do nothing here; ticking controls override them.
   void interpolateTick(F32) override {}
   void processTick() override {}
   void advanceTime(F32) override {}
};
