// Ending the process at once, from any point of the program.
#pragma once

#include "platform/types.h"

namespace Platform
{
// Flushes the standard streams and ends the process with the exit code, running no static
// destructors (the program may be in a broken state when it is called).
[[noreturn]] void forceShutdown(S32 returnValue);
} // namespace Platform
