// Asking the main loop to end: the quit message waits until the message pump takes it.
#pragma once

#include "platform/types.h"

namespace Platform
{
// Posts the quit message with the exit code; the main loop ends after the frame whose message
// pump takes it.
void postQuitMessage(S32 exitCode);
// Takes the posted quit message out: true, with its code in exitCode (may be null), when one
// was posted since the last take.
bool takeQuitMessage(S32* exitCode = nullptr);
} // namespace Platform
