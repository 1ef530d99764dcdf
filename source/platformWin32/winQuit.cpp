// Asking the main loop to end (see platformWin32/platformQuit.h), and the script function
// quit(). Once the platform has started, the quit message goes into the window layer's message
// queue, where the pump takes it after the messages before it; until then it is kept, and
// Platform::init posts it for the first pump.
#include "platformWin32/platformQuit.h"

#include "console/consoleConstructor.h"
#include "platformWin32/platformWin32.h"
#include "winapi/winMessages.h"

namespace
{
bool sQuitKept = false;
S32 sKeptExitCode = 0;
} // namespace

void Platform::postQuitMessage(S32 exitCode)
{
   if (winState.platformInitialized)
   {
      PostQuitMessage(exitCode);
      return;
   }
   sQuitKept = true;
   sKeptExitCode = exitCode;
}

bool Platform::takeQuitMessage(S32* exitCode)
{
   if (exitCode)
      *exitCode = sKeptExitCode;
   const bool kept = sQuitKept;
   sQuitKept = false;
   return kept;
}

ConsoleFunction(quit, void, 1, 1,
                "() Use the quit function to stop the engine and quit to the command line.\n"
                "@return No return value.")
{
   Platform::postQuitMessage(0);
}
