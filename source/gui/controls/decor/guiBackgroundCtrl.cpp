// GuiBackgroundCtrl: a container without a look of its own.
#include "gui/controls/decor/guiBackgroundCtrl.h"

IMPLEMENT_CONSOLE_CLASS(GuiBackgroundCtrl);

GuiBackgroundCtrl::GuiBackgroundCtrl()
{
   mIsContainer = true;
}

void GuiBackgroundCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   renderChildren(offset, updateRect);
}
