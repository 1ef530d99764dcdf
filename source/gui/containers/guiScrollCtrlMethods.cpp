// The script methods of GuiScrollCtrl.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "gui/containers/guiScrollCtrl.h"
#include "platform/platformString.h"
#include "platform/types.h"

ConsoleMethod(GuiScrollCtrl, scrollToTop, void, 2, 2, "() Scrolls to the top left.")
{
   // Both axes return to zero, so a sideways scroll is lost as well.
   object->scrollToPosition(0, 0);
}

ConsoleMethod(GuiScrollCtrl, scrollToBottom, void, 2, 2, "() Scrolls to the bottom, back to the left edge.")
{
   // S32_MAX lies past the end of any child, and scrollToPosition clamps it, so the child's height
   // need not be known here.
   object->scrollToPosition(0, S32_MAX);
}

ConsoleMethod(GuiScrollCtrl, setScrollPosition, void, 4, 4, "(int x, int y) Scrolls to the position.")
{
   // The two coordinates start at argv[2], which is why the argument count is fixed at 4 and not
   // 2.
   object->scrollToPosition(strToInt(argv[2]), strToInt(argv[3]));
}

ConsoleMethod(GuiScrollCtrl, getScrollPositionX, S32, 2, 2, "() The horizontal scroll position.")
{
   return object->getScrollPosition().x;
}

ConsoleMethod(GuiScrollCtrl, getScrollPositionY, S32, 2, 2, "() The vertical scroll position.")
{
   return object->getScrollPosition().y;
}
