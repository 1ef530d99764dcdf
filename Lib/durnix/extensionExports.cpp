// The extension lookup and the extension functions: multitexture unit selection, compiled
// vertex arrays, the fog-coordinate pointer, the colour table and the vertex-buffer family.
#include "durnix/glExports.h"

#include "durnix/clientArrays.h"
#include "durnix/d3dGLContext.h"
#include "durnix/debugOutput.h"
#include "durnix/vertexBatch.h"

#include <cstring>

namespace
{
// Matches extension names against a static table and implements the functions behind them on the
// shared gContext. A caller passes a name to wd3dGetProcAddress, converts the returned PROC back
// to the real signature and calls it. The texture functions store a unit number or current
// coordinates, and the array functions record the locked range or hand the fog pointer on. The
// vertex-buffer functions keep no storage of their own.
template <class Function>
PROC asProc(Function function)
{
   // The cast keeps the address but drops the signature, so a caller must restore the exact type
   // before calling.
   return reinterpret_cast<PROC>(function);
}

struct ProcEntry
{
   const char* name;
   PROC function;
};

// The lookup sees only these rows: a new extension function needs one here, and a core name such
// as glBegin yields null.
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
   // The result stays within the two coordinate sets: 0x84C0 gives 0, while 0x84C1 and 0x84C2 both
   // give 1. The caller must pass the base of its own family, since 0x835F tested against the ARB
   // base gives 1.
   return texture == first ? 0 : 1;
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
   // Writes the named unit directly and leaves activeUnit alone, so no unit has to be selected
   // first.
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
   // No array data is read here; only the range is noted and the refill flag raised.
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

void glFogCoordPointerEXT(GLenum type, GLsizei stride, const GLvoid* pointer)
{
   // A rejected type leaves the previously set fog array in place.
   if (type != GL_FLOAT)
   {
      wrapperMessage("Wrapper: Unsupported FogCoordPointerEXT array type\n");
      return;
   }
   setFogCoordinateArray(stride, pointer);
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
   // Failure is -1 because 0 is the handle returned on success.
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
