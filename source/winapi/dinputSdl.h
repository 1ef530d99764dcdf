// Inside the layer only: SDL's input events handed to the input devices as they are taken from
// SDL's queue, before they become window messages.
#pragma once

#include "winapi/sdlLibrary.h"

namespace SdlInput
{
void feedEvent(const SDL_Event& event);
} // namespace SdlInput
