// Asking the main loop to end. The window layer installs its message queue through the hook;
// until then a request is kept, so that a loop without a window can read it.
#pragma once

#include "platform/types.h"

namespace Platform
{
// Posts the quit message with the exit code; the main loop ends after the current frame.
void postQuitMessage(S32 exitCode);
// True once a quit was posted while no message queue was installed; exitCode (may be null)
// receives its code.
bool isQuitRequested(S32* exitCode = nullptr);
} // namespace Platform

namespace PlatformQuit
{
typedef void (*PostHook)(S32 exitCode);

// Installs the message queue's quit posting; null removes it. Installing clears any request
// kept before.
void setPostHook(PostHook hook);
} // namespace PlatformQuit
