// Asking the main loop to end: the quit message waits in the message queue until the pump takes
// it. The platform's back end defines these.
#pragma once

#include "platform/types.h"

namespace Platform
{
// Posts the quit message with the exit code; the main loop ends after the frame whose message
// pump takes it. Before the platform has started the message is kept for its first pump.
void postQuitMessage(S32 exitCode);
// Takes a quit message kept from before the platform started: true, with its code in exitCode
// (may be null), when one was posted since the last take.
bool takeQuitMessage(S32* exitCode = nullptr);
} // namespace Platform
