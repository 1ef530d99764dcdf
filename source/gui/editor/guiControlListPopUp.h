// GuiControlListPopUp: a pop-up menu listing the names of every control class, for picking the
// class of a new control.
#pragma once

#include "gui/controls/menus/guiPopUpCtrl.h"

class GuiControlListPopUp : public GuiPopUpMenuCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiControlListPopUp, GuiPopUpMenuCtrl);

   bool onAdd() override;
};
