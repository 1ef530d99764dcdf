// The game window's client size and whether it is active, as the window back end records them
// and every layer that draws reads them.
#pragma once

#include "platform/types.h"

namespace Platform
{
// The stored client size of the window.
void getWindowSize(S32& width, S32& height);
void setWindowSize(S32 width, S32 height);
// True while the game's window is active: GL work is allowed only then. A program starts active.
bool isWindowActive();
void setWindowActive(bool active);
} // namespace Platform
