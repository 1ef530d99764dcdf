// The dynamic vertex buffers as the drawing functions use them: the four layouts, colour
// packing, the locked range's bookkeeping, locking room for vertices, writing immediate
// vertices and drawing GL primitives as Direct3D ones.
#pragma once

#include "durnix/d3dGLContext.h"

struct LayoutFormat
{
   DWORD fvf;
   U32 stride;
};
extern const LayoutFormat layoutFormats[LayoutCount];

// Immediate-mode batches are cut once this many vertices of their buffer are used.
constexpr U32 immediateCutVertex = batchVertices - 128;

// A colour from float components, each clamped to 0..1 and rounded to a byte.
D3DCOLOR packColor(F32 red, F32 green, F32 blue, F32 alpha);
D3DCOLOR byteColor(U32 red, U32 green, U32 blue, U32 alpha);
// The layout texturing on the two units asks for.
VertexLayout texturingLayout();
// Whether the buffers exist and the device is not lost.
bool canDraw();

// The locked range stops being kept in its buffer.
void forgetLockedLayout();
// What changing a per-vertex input does: the locked range must be written again.
void invalidateLockedRange();

// Locks room for count vertices after the layout's used ones, or from the start of a discarded
// buffer when fewer than count remain; null when the lock fails.
U8* lockVertices(U32 layout, U32 count);
// A vertex at position with the current normal, colour and texture coordinates.
ImmediateVertex currentVertex(const F32 position[3]);
// Writes one vertex in the layout at at (fogWord only in the fog-coordinate layout); returns
// the place after it.
U8* writeVertex(U8* at, U32 layout, const ImmediateVertex& vertex, D3DCOLOR fogWord = 0);
// Draws count vertices of the layout's buffer from start as the GL mode says. Modes that
// cannot be drawn write their message.
void drawVertices(GLenum mode, U32 layout, U32 start, U32 count);
