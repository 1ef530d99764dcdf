// Fills projected triangles into a one-bit-per-pixel mask: triangle strips or triangle lists
// of a mesh's primitives, front-facing triangles only. Shape meshes draw their silhouettes into
// square shadow masks with it. The routines only set bits; clearing is the caller's business.
#pragma once

#include "math/mPoint2.h"
#include "platform/types.h"

// One primitive of a mesh's primitive list, as the rasteriser reads it.
struct TriRasterPrimitive
{
   S16 start;       // first entry in the index list
   S16 numElements; // index count
   U32 matIndex;    // material and type bits, not read here
};

// The mask: dim x dim pixels (dim a positive multiple of 32), row y starting at word
// y x (dim / 32), pixel x of a row being bit (x & 31) of word x / 32 of the row.
// primitives holds primitiveCount records stride bytes apart (stride at least the record's
// size), indices indexCount entries, points pointCount points.
//
// Everything is clipped to the mask. A primitive reaching outside the index list, or a
// triangle naming a point that does not exist, is reported and left out; the rest is drawn.
struct TriRasterInput
{
   const void* primitives;
   S32 primitiveCount;
   S32 stride;
   const U16* indices;
   U32 indexCount;
   const Point2I* points;
   U32 pointCount;
};

// Every primitive is a strip: triangle k uses vertices k, k + 1, k + 2, the first two swapped
// for odd k. Triangles with a repeated index and back-facing triangles are skipped.
void rasterStripsToBits(const TriRasterInput& input, S32 dim, U32* bits);
// Every primitive is a list of independent triangles, three indices each; back-facing
// triangles are skipped.
void rasterTrianglesToBits(const TriRasterInput& input, S32 dim, U32* bits);
