// Binding the GL entry-point table to a GL library and its GLU companion loaded by file name,
// and unbinding it.
#pragma once

#include "platform/types.h"

// Loads both libraries (when not loaded yet) and binds the OpenGL 1.1, vertex-buffer, GLU,
// context and WGL entries by name. True once both are loaded, also when functions are missing
// (they stay on their stubs and are reported); true at once while both are bound already.
bool bindGLLibrary(const char* glLibraryName, const char* gluLibraryName);
// Frees both libraries and puts every entry back on its stub.
void unbindGLLibrary();

// The binders; each returns true only when every entry of its group was found.
bool bindGLFunctions();
bool bindGLUFunctions();
bool bindWGLFunctions(const char* prefix);
bool bindGLExtensions(U32 requestBits);
bool bindWGLExtensions(U32 requestBits);
// Every entry back on its stub, and the swap-control flag cleared.
void resetGLEntryPoints();

// Request bits of bindGLExtensions.
enum : U32
{
   GLRequestARBMultitexture = 0x01,
   GLRequestARBTextureCompression = 0x02,
   GLRequestEXTCompiledVertexArray = 0x04,
   GLRequestEXTFogCoord = 0x08,
   GLRequestEXTPalettedTexture = 0x10,
   GLRequestNVVertexArrayRange = 0x20,
   GLRequestEXTBlendColor = 0x40,
   GLRequestEXTBlendMinmax = 0x80,
};
// Request bits of bindWGLExtensions.
enum : U32
{
   WGLRequestExtensionsString = 0x01,
   WGLRequestSwapControl = 0x02,
   WGLRequest3DFXGammaControl = 0x04,
};
