// The OpenGL pixel-format request and the choice of the best format a device context offers.
#pragma once

#include "platform/types.h"
#include "winapi/winGL.h"

namespace Platform
{
// A request for a double-buffered RGBA window format with those bits (and stereo when asked).
void setupPixelFormat(PIXELFORMATDESCRIPTOR& request, S32 colorBits, S32 depthBits, S32 stencilBits, bool stereo);
// The index of the hardware RGBA format with every requested flag that comes closest to the
// request (colour bits first, then depth, then stencil), copied over the request; 0 when none.
S32 chooseBestPixelFormat(HDC dc, PIXELFORMATDESCRIPTOR& request);
} // namespace Platform
