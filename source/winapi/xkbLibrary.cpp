// The table of xkbcommon's functions and the library they are filled from.
#include "winapi/xkbLibrary.h"

namespace Xkb
{
namespace
{
// Every slot's answer without the library is the usual one: no context, so no layouts.
void answersOfTheirOwn()
{
}
} // namespace

LAZY_LIBRARY_DEFINE_TABLE(XKB_LIBRARY_FUNCTIONS, "libxkbcommon.so.0", "Keyboard layouts: the xkbcommon library",
                          "keyboard layouts are not loaded", answersOfTheirOwn)
} // namespace Xkb
