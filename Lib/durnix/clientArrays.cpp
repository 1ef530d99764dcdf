// Elements of the vertex, normal, colour, texture-coordinate and fog-coordinate arrays.
#include "durnix/clientArrays.h"

#include "durnix/vertexBatch.h"

#include <cmath>
#include <cstring>

// Reads one element of the client arrays at a time into a vertex or a fog word. All reads go
// through a single lookup that gives null for an array that is off, has no pointer or gets a
// negative index, so an absent array leaves that part of the vertex as the caller had it.
const U8* arrayElement(const ClientArray& array, S64 index)
{
   if (!array.enabled || !array.pointer || index < 0)
      return nullptr;
   return static_cast<const U8*>(array.pointer) + index * array.stride;
}

bool vertexFromArrays(S64 index, ImmediateVertex& vertex)
{
   D3DGLContext& c = gContext;
   for (U32 unit = 0; unit < 2; unit++)
      if (const U8* at = arrayElement(c.texCoordArray[unit], index))
         std::memcpy(vertex.texCoord[unit], at, 2 * sizeof(F32));
   if (const U8* at = arrayElement(c.colorArray, index))
   {
      if (c.colorArray.type == GL_UNSIGNED_BYTE)
         vertex.color = byteColor(at[0], at[1], at[2], at[3]);
      else
      {
         F32 rgba[4];
         std::memcpy(rgba, at, sizeof(rgba));
         vertex.color = packColor(rgba[0], rgba[1], rgba[2], rgba[3]);
      }
   }
   if (const U8* at = arrayElement(c.normalArray, index))
      std::memcpy(vertex.normal, at, sizeof(vertex.normal));
   const U8* at = arrayElement(c.vertexArray, index);
   // The vertex's other fields may already be overwritten when this gives up.
   if (!at)
      return false;
   // With size 2 the copy fills x and y only and z keeps this 0.
   vertex.position[2] = 0;
   std::memcpy(vertex.position, at, size_t(c.vertexArray.size) * sizeof(F32));
   return true;
}

D3DCOLOR fogWordOf(S64 index)
{
   const U8* at = arrayElement(gContext.fogCoordArray, index);
   // The same word as a coordinate of 1 gives; a coordinate of 0 gives 0xFF000000.
   if (!at)
      return 0;
   F32 f;
   std::memcpy(&f, at, sizeof(f));
   // The fog factor is 1 - f; the coordinate is clamped like any colour component.
   return D3DCOLOR(255 - (packColor(0, 0, 0, f) >> 24)) << 24;
}
