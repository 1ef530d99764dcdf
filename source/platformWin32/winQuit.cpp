// Asking the main loop to end (see platform/platformQuit.h). Once the platform has started, the
// quit message goes into the window layer's message queue, where the pump takes it after the
// messages before it; until then it is kept, and Platform::init posts it for the first pump.
#include "platform/platformQuit.h"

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
