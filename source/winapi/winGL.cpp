// The system OpenGL library's WGL functions over SDL's GL context calls. There is one pixel
// format, 1: double-buffered RGBA with 8 bits a channel, 24 depth and 8 stencil bits, which is
// what requestPixelFormat asks SDL for.
#include "winapi/sdlGLContext.h"

#include <cstring>

namespace
{
// The device context given to the last successful make-current with a context.
HDC gCurrentDC = nullptr;

constexpr int32_t OnlyPixelFormat = 1;

HGLRC toHandle(SDL_GLContext context)
{
   return static_cast<HGLRC>(context);
}

SDL_GLContext toContext(HGLRC context)
{
   return static_cast<SDL_GLContext>(context);
}

HGLRC createContext(HDC dc)
{
   if (!dc || !dc->window)
      return nullptr;
   // SDL makes a new context current; a WGL context is current only once made so.
   SDL_Window* previousWindow = Sdl::GL_GetCurrentWindow();
   SDL_GLContext previous = Sdl::GL_GetCurrentContext();
   SDL_GLContext context = Sdl::GL_CreateContext(dc->window);
   Sdl::GL_MakeCurrent(previousWindow, previous);
   return toHandle(context);
}

BOOL makeCurrent(HDC dc, HGLRC context)
{
   if (!context)
   {
      Sdl::GL_MakeCurrent(Sdl::GL_GetCurrentWindow(), nullptr);
      gCurrentDC = nullptr;
      return TRUE;
   }
   if (!dc || !dc->window || Sdl::GL_MakeCurrent(dc->window, toContext(context)) != 0)
      return FALSE;
   gCurrentDC = dc;
   return TRUE;
}

BOOL deleteContext(HGLRC context)
{
   if (!context)
      return FALSE;
   if (Sdl::GL_GetCurrentContext() == toContext(context))
      makeCurrent(nullptr, nullptr);
   Sdl::GL_DeleteContext(toContext(context));
   return TRUE;
}

HGLRC getCurrentContext()
{
   return toHandle(Sdl::GL_GetCurrentContext());
}

HDC getCurrentDC()
{
   return Sdl::GL_GetCurrentContext() ? gCurrentDC : nullptr;
}

PROC getProcAddress(const char* name)
{
   return name ? reinterpret_cast<PROC>(Sdl::GL_GetProcAddress(name)) : nullptr;
}

// Copying state between contexts, sharing display lists afterwards and layer planes have no
// counterpart in SDL.
BOOL copyContext(HGLRC, HGLRC, UINT)
{
   return FALSE;
}

BOOL shareLists(HGLRC, HGLRC)
{
   return FALSE;
}

BOOL describeLayerPlane(HDC, int32_t, int32_t, UINT, LAYERPLANEDESCRIPTOR*)
{
   return FALSE;
}

int32_t choosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor)
{
   return dc && descriptor ? OnlyPixelFormat : 0;
}

// A test's table of formats in place of the display's one.
const PIXELFORMATDESCRIPTOR* gFakeFormats = nullptr;
uint32_t gFakeFormatCount = 0;

// The number of formats, or 0 for a format that does not exist.
int32_t describePixelFormat(HDC, int32_t format, UINT size, PIXELFORMATDESCRIPTOR* descriptor)
{
   if (gFakeFormats)
   {
      if (format < 1 || uint32_t(format) > gFakeFormatCount)
         return 0;
      if (descriptor && size >= sizeof(PIXELFORMATDESCRIPTOR))
         *descriptor = gFakeFormats[format - 1];
      return int32_t(gFakeFormatCount);
   }
   if (format != OnlyPixelFormat)
      return 0;
   if (descriptor && size >= sizeof(PIXELFORMATDESCRIPTOR))
   {
      std::memset(descriptor, 0, sizeof(*descriptor));
      descriptor->nSize = sizeof(PIXELFORMATDESCRIPTOR);
      descriptor->nVersion = 1;
      // SDL's swap under X (Mesa's rasterisers over GLX) copies the back buffer to the window and
      // keeps it, and the window is not readable as a GL front buffer.
      descriptor->dwFlags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_SWAP_COPY;
      descriptor->iPixelType = PFD_TYPE_RGBA;
      descriptor->cColorBits = 32;
      descriptor->cRedBits = descriptor->cGreenBits = descriptor->cBlueBits = descriptor->cAlphaBits = 8;
      descriptor->cRedShift = 16;
      descriptor->cGreenShift = 8;
      descriptor->cBlueShift = 0;
      descriptor->cAlphaShift = 24;
      descriptor->cDepthBits = 24;
      descriptor->cStencilBits = 8;
      descriptor->iLayerType = PFD_MAIN_PLANE;
   }
   return 1;
}

int32_t getPixelFormat(HDC dc)
{
   return dc ? dc->pixelFormat : 0;
}

BOOL setPixelFormat(HDC dc, int32_t format, const PIXELFORMATDESCRIPTOR*)
{
   if (!dc || describePixelFormat(dc, format, 0, nullptr) == 0)
      return FALSE;
   dc->pixelFormat = format;
   return TRUE;
}

BOOL swapBuffers(HDC dc)
{
   if (!dc || !dc->window)
      return FALSE;
   Sdl::GL_SwapWindow(dc->window);
   return TRUE;
}

template <typename Function>
constexpr WinSymbol symbol(const char* name, Function function)
{
   return {name, reinterpret_cast<FARPROC>(function)};
}

const WinSymbol SystemLibrarySymbols[] = {
   symbol("wglCopyContext", copyContext),
   symbol("wglCreateContext", createContext),
   symbol("wglDeleteContext", deleteContext),
   symbol("wglGetCurrentContext", getCurrentContext),
   symbol("wglGetCurrentDC", getCurrentDC),
   symbol("wglGetProcAddress", getProcAddress),
   symbol("wglMakeCurrent", makeCurrent),
   symbol("wglShareLists", shareLists),
   symbol("wglDescribeLayerPlane", describeLayerPlane),
   symbol("wglChoosePixelFormat", choosePixelFormat),
   symbol("wglDescribePixelFormat", describePixelFormat),
   symbol("wglGetPixelFormat", getPixelFormat),
   symbol("wglSetPixelFormat", setPixelFormat),
   symbol("wglSwapBuffers", swapBuffers),
};
} // namespace

namespace WinGL
{
const WinSymbol* systemLibrarySymbols(uint32_t& count)
{
   count = sizeof(SystemLibrarySymbols) / sizeof(SystemLibrarySymbols[0]);
   return SystemLibrarySymbols;
}

void setFakePixelFormats(const PIXELFORMATDESCRIPTOR* formats, uint32_t count)
{
   gFakeFormats = formats;
   gFakeFormatCount = formats ? count : 0;
}

void requestPixelFormat()
{
   Sdl::GL_SetAttribute(SDL_GL_RED_SIZE, 8);
   Sdl::GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
   Sdl::GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
   Sdl::GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
   Sdl::GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
   Sdl::GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
   Sdl::GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

HDC deviceContextForWindow(SDL_Window* window)
{
   if (!window)
      return nullptr;
   HDC dc = new WinDeviceContext;
   dc->window = window;
   return dc;
}

void releaseDeviceContext(HDC dc)
{
   if (gCurrentDC == dc)
      gCurrentDC = nullptr;
   delete dc;
}
} // namespace WinGL
