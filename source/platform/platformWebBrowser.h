// Opening an address in the user's web browser through the system's URL opener (xdg-open).
#pragma once

#include "platform/types.h"

namespace Platform
{
// Hands the address to the URL opener as one argument (no shell). Only http, https and file
// addresses are opened; any other is refused with a console error. True when the opener
// started.
bool openWebBrowser(const char* address);
} // namespace Platform
