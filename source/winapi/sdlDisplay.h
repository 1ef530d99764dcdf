// Inside the layer only: the display mode a window of the full-screen style takes.
#pragma once

#include "winapi/sdlLibrary.h"

namespace SdlDisplay
{
// The SDL mode entered by ChangeDisplaySettings on the real display; false while the desktop's
// mode is shown or a fake mode table stands in.
bool enteredMode(SDL_DisplayMode& mode);
} // namespace SdlDisplay
