// GuiAviBitmapCtrl: kept so that screens naming it still load; it plays nothing and only holds
// its "done" field, which stays true.
#pragma once

#include "gui/core/guiControl.h"

class GuiAviBitmapCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiAviBitmapCtrl, GuiControl);

   [[gnu::cold]] static void declareFields();

private:
   bool mDone = true;
};
