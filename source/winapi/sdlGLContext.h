// Inside the layer and its tests only: the device context of an SDL window that was created
// with SDL_WINDOW_OPENGL, on which the system library's WGL functions work.
#pragma once

#include "winapi/sdlLibrary.h"

#include "winapi/winGL.h"

struct WinDeviceContext
{
   SDL_Window* window = nullptr;
   // The format set with SetPixelFormat; 0 until then.
   int32_t pixelFormat = 0;
};

namespace WinGL
{
// Asks SDL for pixel format 1's buffers; call before creating the window.
void requestPixelFormat();
// A new device context for the window; free it with releaseDeviceContext.
HDC deviceContextForWindow(SDL_Window* window);
void releaseDeviceContext(HDC dc);
} // namespace WinGL
