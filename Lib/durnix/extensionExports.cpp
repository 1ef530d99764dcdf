// The extension lookup and the extension functions: multitexture unit selection, compiled
// vertex arrays, the fog-coordinate pointer, the colour table and the vertex-buffer family;
// and the context functions that exist only to be bound.
#include "durnix/glExports.h"

#include "durnix/d3dGLContext.h"
#include "durnix/debugOutput.h"

#include <cstring>

namespace
{
template <class Function>
PROC asProc(Function function)
{
   return reinterpret_cast<PROC>(function);
}

struct ProcEntry
{
   const char* name;
   PROC function;
};

const ProcEntry procTable[] = {
   {"glMTexCoord2fSGIS", asProc(&glMTexCoord2fSGIS)},
   {"glSelectTextureSGIS", asProc(&glSelectTextureSGIS)},
   {"glActiveTextureARB", asProc(&glActiveTextureARB)},
   {"glClientActiveTextureARB", asProc(&glClientActiveTextureARB)},
   {"glMultiTexCoord2fARB", asProc(&glMultiTexCoord2fARB)},
   {"glMultiTexCoord2fvARB", asProc(&glMultiTexCoord2fvARB)},
   {"glLockArraysEXT", asProc(&glLockArraysEXT)},
   {"glUnlockArraysEXT", asProc(&glUnlockArraysEXT)},
   {"glFogCoordfEXT", asProc(&glFogCoordfEXT)},
   {"glFogCoordPointerEXT", asProc(&glFogCoordPointerEXT)},
   {"glColorTableEXT", asProc(&glColorTableEXT)},
   {"glAvailableVertexBufferEXT", asProc(&glAvailableVertexBufferEXT)},
   {"glAllocateVertexBufferEXT", asProc(&glAllocateVertexBufferEXT)},
   {"glLockVertexBufferEXT", asProc(&glLockVertexBufferEXT)},
   {"glUnlockVertexBufferEXT", asProc(&glUnlockVertexBufferEXT)},
   {"glSetVertexBufferEXT", asProc(&glSetVertexBufferEXT)},
   {"glOffsetVertexBufferEXT", asProc(&glOffsetVertexBufferEXT)},
   {"glFillVertexBufferEXT", asProc(&glFillVertexBufferEXT)},
   {"glFreeVertexBufferEXT", asProc(&glFreeVertexBufferEXT)},
};

// Unit 0 for the first texture name of the family, unit 1 for any other value.
U32 unitOf(GLenum texture, GLenum first)
{
   return texture == first ? 0 : 1;
}

// A locked range written in some layout is accounted to that layout's buffer when it ends.
void forgetLockedLayout()
{
   if (gContext.lockedLayout >= 0)
   {
      gContext.batch.fillCount[gContext.lockedLayout] += U32(gContext.lockedCount);
      gContext.lockedLayout = -1;
   }
}
} // namespace

PROC wd3dGetProcAddress(const char* name)
{
   if (!name)
      return nullptr;
   for (const ProcEntry& entry : procTable)
      if (std::strcmp(entry.name, name) == 0)
         return entry.function;
   SoftWin::OutputDebugStringA("Wrapper: Unimplemented function ");
   SoftWin::OutputDebugStringA(name);
   SoftWin::OutputDebugStringA("\n");
   return nullptr;
}

void glActiveTextureARB(GLenum texture)
{
   gContext.activeUnit = unitOf(texture, GL_TEXTURE0_ARB);
}

void glClientActiveTextureARB(GLenum texture)
{
   gContext.clientActiveUnit = unitOf(texture, GL_TEXTURE0_ARB);
}

void glSelectTextureSGIS(GLenum texture)
{
   gContext.activeUnit = unitOf(texture, GL_TEXTURE0_SGIS);
}

void glMTexCoord2fSGIS(GLenum texture, GLfloat s, GLfloat t)
{
   F32* coords = gContext.texCoord[unitOf(texture, GL_TEXTURE0_SGIS)];
   coords[0] = s;
   coords[1] = t;
}

void glMultiTexCoord2fARB(GLenum texture, GLfloat s, GLfloat t)
{
   F32* coords = gContext.texCoord[unitOf(texture, GL_TEXTURE0_ARB)];
   coords[0] = s;
   coords[1] = t;
}

void glMultiTexCoord2fvARB(GLenum, const GLfloat*)
{
}

void glLockArraysEXT(GLint first, GLsizei count)
{
   gContext.lockedFirst = first;
   gContext.lockedCount = count;
   gContext.refillLocked = true;
}

void glUnlockArraysEXT()
{
   forgetLockedLayout();
   gContext.lockedFirst = 0;
   gContext.lockedCount = 0;
}

void glFogCoordfEXT(GLfloat)
{
   unimplementedEntry("glFogCoordfEXT");
}

void glFogCoordPointerEXT(GLenum type, GLsizei stride, const GLvoid* pointer)
{
   if (type != GL_FLOAT)
   {
      wrapperMessage("Wrapper: Unsupported FogCoordPointerEXT array type\n");
      return;
   }
   gContext.fogCoordArray.type = type;
   gContext.fogCoordArray.size = 1;
   gContext.fogCoordArray.stride = stride;
   gContext.fogCoordArray.pointer = pointer;
}

void glColorTableEXT(GLenum, GLenum, GLsizei, GLenum, GLenum, const GLvoid*)
{
   // Palettes are not loaded: no texture becomes paletted.
   wrapperMessage("Wrapper: glColorTableEXT not supported\n");
}

GLboolean glAvailableVertexBufferEXT()
{
   return gContext.vertexBufferSlots.count() > 0 ? 1 : 0;
}

GLint glAllocateVertexBufferEXT(GLsizei, GLint, GLboolean)
{
   if (gContext.vertexBufferSlots.count() == 0)
   {
      wrapperMessage("Wrapper: Out of vertex buffers\n");
      return -1;
   }
   // The extension holds no buffers: no slot is taken.
   return 0;
}

void* glLockVertexBufferEXT(GLint, GLsizei)
{
   return nullptr;
}

void glUnlockVertexBufferEXT(GLint)
{
}

void glSetVertexBufferEXT(GLint)
{
}

void glOffsetVertexBufferEXT(GLint, GLuint)
{
}

void glFillVertexBufferEXT(GLint, GLint, GLsizei)
{
}

void glFreeVertexBufferEXT(GLint)
{
}

// Context functions bound by callers but never carried out: each writes its name, under the
// "wgl" prefix the caller knows it by, and returns 0.
BOOL wd3dShareLists(HGLRC, HGLRC)
{
   unimplementedEntry("wglShareLists");
   return FALSE;
}

BOOL wd3dDescribeLayerPlane(HDC, S32, S32, UINT, void*)
{
   unimplementedEntry("wglDescribeLayerPlane");
   return FALSE;
}

HGLRC wd3dCreateLayerContext(HDC, S32)
{
   unimplementedEntry("wglCreateLayerContext");
   return nullptr;
}

S32 wd3dGetLayerPaletteEntries(HDC, S32, S32, S32, COLORREF*)
{
   unimplementedEntry("wglGetLayerPaletteEntries");
   return 0;
}

BOOL wd3dRealizeLayerPalette(HDC, S32, BOOL)
{
   unimplementedEntry("wglRealizeLayerPalette");
   return FALSE;
}

S32 wd3dSetLayerPaletteEntries(HDC, S32, S32, S32, const COLORREF*)
{
   unimplementedEntry("wglSetLayerPaletteEntries");
   return 0;
}

BOOL wd3dSwapLayerBuffers(HDC, UINT)
{
   unimplementedEntry("wglSwapLayerBuffers");
   return FALSE;
}

BOOL wd3dUseFontBitmapsA(HDC, DWORD, DWORD, DWORD)
{
   unimplementedEntry("wglUseFontBitmapsA");
   return FALSE;
}

BOOL wd3dUseFontBitmapsW(HDC, DWORD, DWORD, DWORD)
{
   unimplementedEntry("wglUseFontBitmapsW");
   return FALSE;
}

BOOL wd3dUseFontOutlinesA(HDC, DWORD, DWORD, DWORD, F32, F32, S32, void*)
{
   unimplementedEntry("wglUseFontOutlinesA");
   return FALSE;
}

BOOL wd3dUseFontOutlinesW(HDC, DWORD, DWORD, DWORD, F32, F32, S32, void*)
{
   unimplementedEntry("wglUseFontOutlinesW");
   return FALSE;
}

PROC wglGetDefaultProcAddress(const char*)
{
   unimplementedEntry("wglGetDefaultProcAddress");
   return nullptr;
}
