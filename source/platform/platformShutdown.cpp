// Ending the process at once.
#include "platform/platformShutdown.h"

#include <cstdio>
#include <cstdlib>

void Platform::forceShutdown(S32 returnValue)
{
   std::fflush(nullptr);
   std::_Exit(returnValue);
}
