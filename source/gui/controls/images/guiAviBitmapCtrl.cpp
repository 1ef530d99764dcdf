// GuiAviBitmapCtrl: a plain control with one field.
#include "gui/controls/images/guiAviBitmapCtrl.h"

#include "console/consoleTypes.h"

IMPLEMENT_CONSOLE_CLASS(GuiAviBitmapCtrl);

void GuiAviBitmapCtrl::declareFields()
{
   Parent::declareFields();
   addField("done", TypeBool, FieldOffset(mDone, GuiAviBitmapCtrl));
}
