// The context functions, the WGL pixel-format and buffer-swap functions, the frame protocol
// (glFinish, wglSwapBuffers), glGetString and the entry points accepted without effect.
#include "durnix/glExports.h"

#include "durnix/d3dGLContext.h"
#include "durnix/debugOutput.h"

namespace
{
// The one context's handle.
HGLRC const contextHandle = reinterpret_cast<HGLRC>(1);

// GL_EXT_vertex_buffer is not named: its entry points are answered by wd3dGetProcAddress but
// hold no buffers (a lock gives no memory), so a caller that saw the name would draw nothing.
const char* const extensionsWithMultitexture =
   "GL_ARB_multitexture GL_EXT_compiled_vertex_array GL_SGIS_multitexture GL_EXT_fog_coord "
   "GL_EXT_texture_env_combine";
const char* const extensionsWithoutMultitexture = "GL_EXT_compiled_vertex_array GL_EXT_fog_coord";

const GLubyte* glText(const char* text)
{
   return reinterpret_cast<const GLubyte*>(text);
}
} // namespace

HGLRC wd3dCreateContext(HDC dc)
{
   return createContext(dc) ? contextHandle : nullptr;
}

BOOL wd3dDeleteContext(HGLRC)
{
   deleteContext();
   return TRUE;
}

BOOL wd3dMakeCurrent(HDC, HGLRC)
{
   return TRUE;
}

HGLRC wd3dGetCurrentContext()
{
   return contextHandle;
}

HDC wd3dGetCurrentDC()
{
   return gContext.hdc;
}

BOOL wd3dCopyContext(HGLRC, HGLRC, UINT)
{
   if (!haveDevice())
      return FALSE;
   return deviceCheck() ? FALSE : TRUE;
}

S32 wglChoosePixelFormat(HDC, const PIXELFORMATDESCRIPTOR*)
{
   return 1;
}

S32 wglGetPixelFormat(HDC)
{
   return 1;
}

BOOL wglSetPixelFormat(HDC, S32, const PIXELFORMATDESCRIPTOR*)
{
   return TRUE;
}

S32 wglDescribePixelFormat(HDC, S32, UINT, PIXELFORMATDESCRIPTOR* descriptor)
{
   HDC screen = SoftWin::GetDC(nullptr);
   const S32 depth = SoftWin::GetDeviceCaps(screen, SoftWin::BITSPIXEL);
   SoftWin::ReleaseDC(nullptr, screen);
   if (depth != 16 && depth != 24 && depth != 32)
      return 0;
   if (!descriptor)
      return 1;
   *descriptor = PIXELFORMATDESCRIPTOR{};
   descriptor->nSize = sizeof(PIXELFORMATDESCRIPTOR);
   descriptor->nVersion = 1;
   descriptor->dwFlags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_GENERIC_ACCELERATED;
   descriptor->iPixelType = PFD_TYPE_RGBA;
   descriptor->cColorBits = U8(depth);
   if (depth == 16)
   {
      descriptor->cRedBits = 5;
      descriptor->cRedShift = 11;
      descriptor->cGreenBits = 6;
      descriptor->cGreenShift = 5;
      descriptor->cBlueBits = 5;
      descriptor->cDepthBits = 16;
   }
   else
   {
      descriptor->cRedBits = descriptor->cGreenBits = descriptor->cBlueBits = 8;
      descriptor->cRedShift = 16;
      descriptor->cGreenShift = 8;
      descriptor->cDepthBits = 32;
   }
   return 1;
}

BOOL wglSwapBuffers(HDC)
{
   if (!haveDevice())
      return FALSE;
   endScene();
   if (deviceCheck())
      gContext.device->Present(nullptr, nullptr, nullptr, nullptr);
   return gContext.deviceLost ? TRUE : FALSE;
}

void glFinish()
{
   beginScene();
}

const GLubyte* glGetString(GLenum name)
{
   switch (name)
   {
   case GL_VENDOR:
      return glText("Microsoft Corp.");
   case GL_RENDERER:
      return glText("Direct3D");
   case GL_VERSION:
      return glText("1.1");
   case GL_EXTENSIONS:
      return glText(gContext.multitexture ? extensionsWithMultitexture : extensionsWithoutMultitexture);
   default:
      unknownQueryMessage("Wrapper: Unimplemented GetString query\n", name);
      return glText("");
   }
}

GLenum glGetError()
{
   return GL_NO_ERROR;
}

void glClipPlane(GLenum, const GLdouble*)
{
}

// Only the row alignment of glReadPixels is kept; the rest of the pixel store is not used.
void glPixelStorei(GLenum name, GLint value)
{
   if (name == GL_PACK_ALIGNMENT && (value == 1 || value == 2 || value == 4 || value == 8))
      gContext.packAlignment = value;
}

void glDrawBuffer(GLenum)
{
}

void glLineWidth(GLfloat)
{
}

void glPointSize(GLfloat)
{
}
