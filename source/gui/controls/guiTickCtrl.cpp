// GuiTickCtrl: empty tick operations and the script switch that turns ticking on and off.
#include "gui/controls/guiTickCtrl.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"

IMPLEMENT_CONSOLE_CLASS(GuiTickCtrl);

void GuiTickCtrl::interpolateTick(F32)
{
}

void GuiTickCtrl::processTick()
{
}

void GuiTickCtrl::advanceTime(F32)
{
}

ConsoleMethod(GuiTickCtrl, setProcessTicks, void, 2, 3, "([bool tick = true]) Turns the fixed tick on or off.")
{
   object->setProcessTicks(argc < 3 || strToBool(argv[2]));
}
