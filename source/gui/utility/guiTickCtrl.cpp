// GuiTickCtrl's class and its script method.
#include "gui/utility/guiTickCtrl.h"

#include "console/consoleConstructor.h"
#include "platform/platformString.h"

// Gives scripts a method that turns ticking on or off.
IMPLEMENT_CONSOLE_CLASS(GuiTickCtrl);

ConsoleMethod(GuiTickCtrl, setProcessTicks, void, 2, 3,
              "([bool tick]) Switches the control's ticks on (the default) or off.")
{
   // Without an argument argc is 2, which means on.
   object->setProcessTicks(argc < 3 || strToBool(argv[2]));
}
