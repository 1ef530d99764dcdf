// The few Xlib functions the layer calls itself (the background colour, the display's keyboard
// rules, the end on a lost display): slots of one table (platform/lazyLibrary.h), filled from
// the system's X library when first called. SDL's video loads the same library; a run without
// a window never loads it nor the libraries it depends on.
#pragma once

#include <X11/Xlib.h>

#include "platform/lazyLibrary.h"

// Every Xlib function the layer calls, with its prefix.
#define X11_LIBRARY_FUNCTIONS(ENTRY)                                                                        \
   ENTRY(X, AllocColor) ENTRY(X, ClearWindow) ENTRY(X, CloseDisplay) ENTRY(X, Flush) ENTRY(X, Free)         \
   ENTRY(X, GetWindowProperty) ENTRY(X, InternAtom) ENTRY(X, OpenDisplay) ENTRY(X, SetIOErrorHandler)      \
   ENTRY(X, SetWindowBackground)

namespace Xlib
{
LAZY_LIBRARY_DECLARE_TABLE(X11_LIBRARY_FUNCTIONS)
} // namespace Xlib
