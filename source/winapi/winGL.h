// The WGL side of the layer: device contexts, rendering contexts and pixel formats as the GL
// entry-point table sees them. The system OpenGL library's context, pixel-format and
// buffer-swap functions ("wglCreateContext", "wglSwapBuffers" ...) are served by this layer over
// SDL's GL context calls and found with GetProcAddress on the loaded "opengl32" module.
#pragma once

#include "winapi/winLibrary.h"

// A window's drawing surface.
struct WinDeviceContext;
typedef WinDeviceContext* HDC;
// A rendering context.
struct WinGLContext;
typedef WinGLContext* HGLRC;
// Describes a layer plane; no format here has any.
struct LAYERPLANEDESCRIPTOR;

// The 40-byte pixel-format description of the WGL functions.
struct PIXELFORMATDESCRIPTOR
{
   uint16_t nSize, nVersion;
   uint32_t dwFlags;
   uint8_t iPixelType, cColorBits;
   uint8_t cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift, cAlphaBits, cAlphaShift;
   uint8_t cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
   uint8_t cDepthBits, cStencilBits, cAuxBuffers, iLayerType, bReserved;
   uint32_t dwLayerMask, dwVisibleMask, dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "pixel-format descriptors are 40 bytes");

enum : uint32_t
{
   PFD_DOUBLEBUFFER = 0x00000001,
   PFD_DRAW_TO_WINDOW = 0x00000004,
   PFD_STEREO = 0x00000002,
   PFD_SUPPORT_OPENGL = 0x00000020,
   // The system's slow software implementation; no configuration here is one.
   PFD_GENERIC_FORMAT = 0x00000040,
   // A swap copies the back buffer to the window and keeps it: the back buffer then holds the
   // frame on screen.
   PFD_SWAP_COPY = 0x00000400,
   PFD_GENERIC_ACCELERATED = 0x00001000,
};
enum : uint8_t
{
   PFD_TYPE_RGBA = 0,
   PFD_MAIN_PLANE = 0,
};

namespace WinGL
{
// The layer's WGL functions under their WGL names, for the "opengl32" module.
const WinSymbol* systemLibrarySymbols(uint32_t& count);
// Test seam: a table of formats (1 to count) that replaces the display's; null restores it.
void setFakePixelFormats(const PIXELFORMATDESCRIPTOR* formats, uint32_t count);
} // namespace WinGL
