// Client arrays and drawing from them. Vertices are written into the dynamic buffer of the
// layout texturing asks for (the fog-coordinate layout with a fog-coordinate array) and drawn
// from there; a locked range is written once and drawn again until something it depends on
// changes. Runs longer than a buffer are drawn in pieces that end on whole primitives.
#include "durnix/glExports.h"

#include "durnix/clientArrays.h"
#include "durnix/debugOutput.h"
#include "durnix/preDrawSetup.h"
#include "durnix/vertexBatch.h"

namespace
{
constexpr GLenum GL_UNSIGNED_SHORT = 0x1403;
constexpr GLenum GL_UNSIGNED_INT = 0x1405;

// The elements a draw takes, in order: first, first + 1, ... or the entries of an index list.
struct ElementSequence
{
   GLint first;
   GLenum indexType;
   const void* indices;   // null: consecutive elements from first

   S64 at(U64 position) const
   {
      if (!indices)
         return first + S64(position);
      switch (indexType)
      {
      case GL_UNSIGNED_BYTE:
         return static_cast<const U8*>(indices)[position];
      case GL_UNSIGNED_SHORT:
         return static_cast<const U16*>(indices)[position];
      default:
         return static_cast<const U32*>(indices)[position];
      }
   }
};

// Writes count elements of the sequence from position from (after the sequence's first
// element when withHub is set) into the layout's buffer; the buffer index of the first vertex
// written, or -1 when the buffer could not be locked.
S64 fillElements(U32 layout, const ElementSequence& elements, bool withHub, U64 from, U32 count)
{
   VertexBatch& b = gContext.batch;
   const U32 total = count + (withHub ? 1 : 0);
   U8* at = lockVertices(layout, total);
   if (!at)
      return -1;
   const S64 start = b.fillCount[layout];
   auto put = [&](S64 element) {
      const F32 origin[3] = {0, 0, 0};
      ImmediateVertex vertex = currentVertex(origin);
      vertexFromArrays(element, vertex);
      at = writeVertex(at, layout, vertex, fogWordOf(element));
   };
   if (withHub)
      put(elements.at(0));
   for (U32 i = 0; i < count; i++)
      put(elements.at(from + i));
   b.buffers[layout]->Unlock();
   b.fillCount[layout] += total;
   return start;
}

bool isFan(GLenum mode)
{
   return mode == GL_TRIANGLE_FAN || mode == GL_POLYGON;
}

bool isStrip(GLenum mode)
{
   return mode == GL_TRIANGLE_STRIP;
}

// Vertices per primitive of the list modes; 1 for strips and fans.
U32 primitiveSize(GLenum mode)
{
   switch (mode)
   {
   case GL_LINES:
      return 2;
   case GL_TRIANGLES:
      return 3;
   case GL_QUADS:
      return 4;
   default:
      return 1;
   }
}

// Draws count elements in pieces that fit a buffer. A strip's next piece repeats its last two
// vertices (an even number of vertices on, so the winding stays), a fan's repeats the centre
// and its last vertex.
void drawInPieces(GLenum mode, U32 layout, const ElementSequence& elements, U64 count)
{
   const U32 overlap = isStrip(mode) ? 2 : (isFan(mode) ? 1 : 0);
   const U32 unit = primitiveSize(mode);
   U64 done = 0;
   while (true)
   {
      const bool withHub = isFan(mode) && done > 0;
      const U32 room = batchVertices - (withHub ? 1 : 0);
      const U64 left = count - done;
      const U32 piece = left <= room ? U32(left) : room - room % unit;
      const S64 start = fillElements(layout, elements, withHub, done, piece);
      if (start < 0)
         return;
      drawVertices(mode, layout, U32(start), piece + (withHub ? 1 : 0));
      if (done + piece >= count)
         return;
      done += piece - overlap;
   }
}

// Draws from the locked range when it holds every element of the draw: written again first
// when it is stale, then drawn from where it was written. False when the range cannot serve.
bool drawFromLockedRange(GLenum mode, U32 layout, GLint first, GLsizei count)
{
   D3DGLContext& c = gContext;
   if (c.lockedCount <= 0 || U32(c.lockedCount) > batchVertices || first < c.lockedFirst ||
       S64(first) + count > S64(c.lockedFirst) + c.lockedCount)
      return false;
   if (c.refillLocked || c.lockedLayout != S32(layout))
   {
      const S64 start = fillElements(layout, {c.lockedFirst, 0, nullptr}, false, 0, U32(c.lockedCount));
      if (start < 0)
         return true;
      c.batch.lockedStart = U32(start);
      c.lockedLayout = S32(layout);
      c.refillLocked = false;
   }
   drawVertices(mode, layout, c.batch.lockedStart + U32(first - c.lockedFirst), U32(count));
   return true;
}

bool drawnFromArrays(GLenum mode)
{
   switch (mode)
   {
   case GL_LINES:
   case GL_TRIANGLES:
   case GL_TRIANGLE_STRIP:
   case GL_TRIANGLE_FAN:
   case GL_POLYGON:
   case GL_QUADS:
      return true;
   default:
      return false;
   }
}

// The layout of an array draw, or -1 when the mode is not drawn from arrays.
S32 arrayDrawLayout(GLenum mode)
{
   if (!drawnFromArrays(mode))
   {
      wrapperMessage("Wrapper: Unimplemented primitive type: %x\n", mode);
      return -1;
   }
   if (!gContext.fogCoordArray.enabled)
      return texturingLayout();
   // Fog coordinates are drawn for triangle lists only.
   return mode == GL_TRIANGLES ? LayoutFogCoordinate : -1;
}

ClientArray* clientArray(GLenum array)
{
   D3DGLContext& c = gContext;
   switch (array)
   {
   case GL_VERTEX_ARRAY:
      return &c.vertexArray;
   case GL_NORMAL_ARRAY:
      return &c.normalArray;
   case GL_COLOR_ARRAY:
      return &c.colorArray;
   case GL_TEXTURE_COORD_ARRAY:
      return &c.texCoordArray[c.clientActiveUnit];
   case GL_FOG_COORDINATE_ARRAY_EXT:
      return &c.fogCoordArray;
   default:
      return nullptr;
   }
}

void setArray(ClientArray& array, GLint size, GLenum type, GLsizei stride, GLsizei packedStride, const GLvoid* pointer)
{
   array.size = size;
   array.type = type;
   array.stride = stride == 0 ? packedStride : stride;
   array.pointer = pointer;
}
} // namespace

void setFogCoordinateArray(GLsizei stride, const GLvoid* pointer)
{
   setArray(gContext.fogCoordArray, 1, GL_FLOAT, stride, sizeof(F32), pointer);
}

void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
   if (gContext.deviceLost)
      return;
   if ((size != 2 && size != 3) || type != GL_FLOAT || stride < 0)
   {
      wrapperMessage("Wrapper: Vertex array not supported (size: %d  type: %x  stride: %d)\n", size, type, stride);
      return;
   }
   setArray(gContext.vertexArray, size, type, stride, GLsizei(size * sizeof(F32)), pointer);
}

void glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer)
{
   if (stride < 0)
      return;
   setArray(gContext.normalArray, 3, type, stride, 3 * sizeof(F32), pointer);
}

void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
   if (size != 4 || (type != GL_UNSIGNED_BYTE && type != GL_FLOAT) || stride < 0)
   {
      wrapperMessage("Color array not supported\n");
      return;
   }
   setArray(gContext.colorArray, size, type, stride, type == GL_FLOAT ? 4 * sizeof(F32) : 4, pointer);
}

void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
   if (size != 2 || type != GL_FLOAT || stride < 0)
   {
      wrapperMessage("Wrapper: TexCoord array not supported (size: %d  type: %x  stride: %d)\n", size, type, stride);
      return;
   }
   setArray(gContext.texCoordArray[gContext.clientActiveUnit], size, type, stride, 2 * sizeof(F32), pointer);
}

void glEnableClientState(GLenum array)
{
   ClientArray* target = clientArray(array);
   if (!target)
   {
      wrapperMessage("Wrapper: Array not supported\n");
      return;
   }
   target->enabled = true;
   invalidateLockedRange();
}

void glDisableClientState(GLenum array)
{
   ClientArray* target = clientArray(array);
   if (!target)
   {
      wrapperMessage("Wrapper: Array not supported: %x\n", array);
      return;
   }
   target->enabled = false;
   invalidateLockedRange();
}

bool clientArrayEnabled(GLenum array, bool* enabled)
{
   const ClientArray* target = clientArray(array);
   if (!target)
      return false;
   *enabled = target->enabled;
   return true;
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
   if (count <= 0 || first < 0 || !canDraw())
      return;
   preDrawSetup();
   const S32 layout = arrayDrawLayout(mode);
   if (layout < 0)
      return;
   if (!drawFromLockedRange(mode, U32(layout), first, count))
      drawInPieces(mode, U32(layout), {first, 0, nullptr}, U64(count));
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
   if (count <= 0 || !indices || !canDraw())
      return;
   if (type != GL_UNSIGNED_BYTE && type != GL_UNSIGNED_SHORT && type != GL_UNSIGNED_INT)
   {
      wrapperMessage("Wrapper: Unsupported index type: %x\n", type);
      return;
   }
   preDrawSetup();
   const S32 layout = arrayDrawLayout(mode);
   if (layout >= 0)
      drawInPieces(mode, U32(layout), {0, type, indices}, U64(count));
}
