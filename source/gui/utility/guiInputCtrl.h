// GuiInputCtrl: captures raw input while awake, for screens where the player presses the key
// or button to bind. It holds the mouse and the keyboard focus and reports each press to script
// as a device name and a binding text.
#pragma once

#include "gui/core/guiControl.h"

class GuiInputCtrl : public GuiControl
{
public:
   GUI_DRAWS_ONLY_ITS_STATE(GuiInputCtrl)
   DECLARE_CONSOLE_CLASS(GuiInputCtrl, GuiControl);

   bool onWake() override;
   bool onInputEvent(const InputEvent& event) override;
};
