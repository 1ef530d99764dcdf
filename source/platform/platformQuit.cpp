// Asking the main loop to end (see platformQuit.h).
#include "platform/platformQuit.h"

namespace
{
bool sQuitPosted = false;
S32 sExitCode = 0;
} // namespace

void Platform::postQuitMessage(S32 exitCode)
{
   sQuitPosted = true;
   sExitCode = exitCode;
}

bool Platform::takeQuitMessage(S32* exitCode)
{
   if (exitCode)
      *exitCode = sExitCode;
   const bool posted = sQuitPosted;
   sQuitPosted = false;
   return posted;
}
