// Opening an address in the user's web browser.
#pragma once

#include "platform/types.h"

namespace Platform
{
// Starts the browser's registered open command with the address as one argument (no shell).
// Only http, https and mailto addresses are opened; any other is refused with a console error.
// True when the command started.
bool openWebBrowser(const char* address);
} // namespace Platform
