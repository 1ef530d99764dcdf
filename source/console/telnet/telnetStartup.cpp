// Connects the telnet console and the telnet debugger to the program's start-up, main loop and
// shutdown: both are created after the console starts, processed once per frame, and destroyed
// (the debugger first) before the console stops.
#include "console/telnet/telnetConsole.h"
#include "console/telnet/telnetDebugger.h"
#include "game/gameHooks.h"

namespace
{
void createTelnet()
{
   TelnetConsole::create();
   TelnetDebugger::create();
}

void processTelnetConsole()
{
   if (TelConsole)
      TelConsole->process();
}

void processTelnetDebugger()
{
   if (TelDebugger)
      TelDebugger->process();
}

void destroyTelnet()
{
   TelnetDebugger::destroy();
   TelnetConsole::destroy();
}

struct HookRegistration
{
   HookRegistration()
   {
      GameHooks::Telnet& hooks = gameHooks().telnet;
      hooks.create = createTelnet;
      hooks.processConsole = processTelnetConsole;
      hooks.processDebugger = processTelnetDebugger;
      hooks.destroy = destroyTelnet;
   }
} gHookRegistration;
} // namespace
