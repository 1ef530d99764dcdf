// The table of Xlib's functions and the library they are filled from.
#include "winapi/x11Library.h"

namespace Xlib
{
namespace
{
// A colour is not allocated (Xlib's status 0).
Status noColour(Display*, Colormap, XColor*)
{
   return 0;
}

void answersOfTheirOwn()
{
   AllocColor.set(&noColour);
}
} // namespace

LAZY_LIBRARY_DEFINE_TABLE(X11_LIBRARY_FUNCTIONS, "libX11.so.6", "Window layer: the X library",
                          "window backgrounds and the display's keyboard layout are not set", answersOfTheirOwn)
} // namespace Xlib
