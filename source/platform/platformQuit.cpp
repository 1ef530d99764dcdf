// Asking the main loop to end: forwarded to the installed message queue, or kept.
#include "platform/platformQuit.h"

namespace
{
PlatformQuit::PostHook sPostHook = nullptr;
bool sQuitRequested = false;
S32 sExitCode = 0;
} // namespace

void PlatformQuit::setPostHook(PostHook hook)
{
   sPostHook = hook;
   sQuitRequested = false;
}

void Platform::postQuitMessage(S32 exitCode)
{
   if (sPostHook)
   {
      sPostHook(exitCode);
      return;
   }
   sQuitRequested = true;
   sExitCode = exitCode;
}

bool Platform::isQuitRequested(S32* exitCode)
{
   if (exitCode)
      *exitCode = sExitCode;
   return sQuitRequested;
}
