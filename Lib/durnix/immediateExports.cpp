// glBegin/glEnd with the per-vertex functions. A batch is written straight into the locked
// dynamic buffer of its layout; when the buffer fills up the batch is drawn and continues at
// the start of a discarded buffer, lists cut after a whole primitive, strips, fans and loops
// carrying the vertices their next primitive shares.
#include "durnix/glExports.h"

#include "durnix/clientArrays.h"
#include "durnix/preDrawSetup.h"
#include "durnix/vertexBatch.h"

#include <algorithm>

namespace
{
VertexBatch& batch()
{
   return gContext.batch;
}

// Whether a batch of this mode with n vertices ends on a whole primitive.
bool canCutAt(GLenum mode, U32 n)
{
   switch (mode)
   {
   case GL_TRIANGLES:
      return n % 3 == 0;
   case GL_QUADS:
      return n % 4 == 0;
   case GL_LINES:
   // Strips continue with their last two vertices; cutting at an even count keeps the winding.
   case GL_TRIANGLE_STRIP:
   case GL_QUAD_STRIP:
      return n % 2 == 0;
   case GL_LINE_STRIP:
   case GL_LINE_LOOP:
   case GL_TRIANGLE_FAN:
   case GL_POLYGON:
      return true;
   default:
      return false;
   }
}

// Locks room for the batch: from the used part on, or a discarded buffer when fresh is set or
// too little remains. Runs the pre-draw setup once the lock is held.
void openBatch(bool fresh)
{
   VertexBatch& b = batch();
   b.batchCount[b.layout] = 0;
   b.lockedVertices = lockVertices(b.layout, fresh ? batchVertices : batchVertices - immediateCutVertex);
   if (b.lockedVertices)
      preDrawSetup();
}

// Unlocks the buffer and draws what the batch holds.
void closeBatch()
{
   VertexBatch& b = batch();
   const U32 layout = b.layout, count = b.batchCount[layout];
   b.buffers[layout]->Unlock();
   b.lockedVertices = nullptr;
   if (count == 0)
      return;
   drawVertices(b.primitive, layout, b.fillCount[layout], count);
   b.fillCount[layout] += count;
}

void writeImmediate(const ImmediateVertex& vertex)
{
   VertexBatch& b = batch();
   U8* at = static_cast<U8*>(b.lockedVertices) + b.batchCount[b.layout] * layoutFormats[b.layout].stride;
   writeVertex(at, b.layout, vertex);
   b.batchCount[b.layout]++;
   b.lastVertices[0] = b.lastVertices[1];
   b.lastVertices[1] = vertex;
   if (!b.haveFirstVertex)
   {
      b.firstVertex = vertex;
      b.haveFirstVertex = true;
   }
}

// Draws the batch so far and goes on in a discarded buffer with the vertices the next
// primitive shares with the drawn ones.
void continueInFreshBuffer()
{
   VertexBatch& b = batch();
   const U32 count = b.batchCount[b.layout];
   ImmediateVertex carried[2];
   U32 carriedCount = 0;
   switch (b.primitive)
   {
   case GL_LINE_STRIP:
   case GL_LINE_LOOP:
      if (count >= 1)
         carried[carriedCount++] = b.lastVertices[1];
      break;
   case GL_TRIANGLE_STRIP:
   case GL_QUAD_STRIP:
      for (U32 i = 2 - std::min(count, 2u); i < 2; i++)
         carried[carriedCount++] = b.lastVertices[i];
      break;
   case GL_TRIANGLE_FAN:
   case GL_POLYGON:
      if (count >= 1)
         carried[carriedCount++] = b.firstVertex;
      if (count >= 2)
         carried[carriedCount++] = b.lastVertices[1];
      break;
   default:
      break;
   }
   closeBatch();
   openBatch(true);
   if (!b.lockedVertices)
      return;
   for (U32 i = 0; i < carriedCount; i++)
      writeImmediate(carried[i]);
}

void appendVertex(const ImmediateVertex& vertex)
{
   VertexBatch& b = batch();
   if (!canDraw() || !b.lockedVertices)
      return;
   const U32 used = b.batchCount[b.layout] + b.fillCount[b.layout];
   if (used >= immediateCutVertex)
   {
      if (canCutAt(b.primitive, b.batchCount[b.layout]))
         continueInFreshBuffer();
      else if (used >= batchVertices)
         return;   // a mode that is never drawn: nothing more fits
      if (!b.lockedVertices)
         return;
   }
   writeImmediate(vertex);
}

void appendPosition(F32 x, F32 y, F32 z)
{
   const F32 position[3] = {x, y, z};
   appendVertex(currentVertex(position));
}

void setColor(D3DCOLOR color)
{
   gContext.color = color;
   invalidateLockedRange();
}

// Integer and byte components as colour bytes.
U32 clampByte(S64 value)
{
   return U32(std::clamp<S64>(value, 0, 255));
}
} // namespace

void glBegin(GLenum mode)
{
   VertexBatch& b = batch();
   // A batch already open is not opened twice.
   if (!canDraw() || b.lockedVertices)
      return;
   b.primitive = mode;
   b.layout = texturingLayout();
   b.haveFirstVertex = false;
   openBatch(false);
}

void glEnd()
{
   VertexBatch& b = batch();
   if (!canDraw() || !b.lockedVertices)
      return;
   if (b.primitive == GL_LINE_LOOP && b.haveFirstVertex)
   {
      // The loop closes on its first vertex, which leaves its attributes current.
      const ImmediateVertex first = b.firstVertex;
      std::copy(first.normal, first.normal + 3, gContext.normal);
      gContext.color = first.color;
      std::copy(&first.texCoord[0][0], &first.texCoord[0][0] + 4, &gContext.texCoord[0][0]);
      appendVertex(first);
      if (!b.lockedVertices)
         return;
   }
   closeBatch();
}

void glVertex2f(GLfloat x, GLfloat y)
{
   appendPosition(x, y, 0);
}

void glVertex2fv(const GLfloat* v)
{
   appendPosition(v[0], v[1], 0);
}

void glVertex2i(GLint x, GLint y)
{
   appendPosition(F32(x), F32(y), 0);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
   appendPosition(x, y, z);
}

void glVertex3fv(const GLfloat* v)
{
   appendPosition(v[0], v[1], v[2]);
}

void glRecti(GLint x1, GLint y1, GLint x2, GLint y2)
{
   glBegin(GL_POLYGON);
   glVertex2i(x1, y1);
   glVertex2i(x2, y1);
   glVertex2i(x2, y2);
   glVertex2i(x1, y2);
   glEnd();
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue)
{
   setColor(packColor(red, green, blue, 1));
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
   setColor(packColor(red, green, blue, alpha));
}

void glColor4fv(const GLfloat* v)
{
   setColor(packColor(v[0], v[1], v[2], v[3]));
}

void glColor3ub(GLubyte red, GLubyte green, GLubyte blue)
{
   setColor(byteColor(red, green, blue, 255));
}

void glColor3ubv(const GLubyte* v)
{
   setColor(byteColor(v[0], v[1], v[2], 255));
}

void glColor4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha)
{
   setColor(byteColor(red, green, blue, alpha));
}

void glColor4ubv(const GLubyte* v)
{
   setColor(byteColor(v[0], v[1], v[2], v[3]));
}

// Unlike the other colour functions this one leaves a locked range as it was written.
void glColor3i(GLint red, GLint green, GLint blue)
{
   gContext.color = byteColor(clampByte(red), clampByte(green), clampByte(blue), 255);
}

void glTexCoord2f(GLfloat s, GLfloat t)
{
   gContext.texCoord[0][0] = s;
   gContext.texCoord[0][1] = t;
}

void glTexCoord2fv(const GLfloat* v)
{
   glTexCoord2f(v[0], v[1]);
}

void glArrayElement(GLint index)
{
   if (!canDraw())
      return;
   const F32 origin[3] = {0, 0, 0};
   ImmediateVertex vertex = currentVertex(origin);
   const bool positioned = vertexFromArrays(index, vertex);
   // The element's attributes become the current ones.
   std::copy(vertex.normal, vertex.normal + 3, gContext.normal);
   gContext.color = vertex.color;
   std::copy(&vertex.texCoord[0][0], &vertex.texCoord[0][0] + 4, &gContext.texCoord[0][0]);
   if (positioned)
      appendVertex(vertex);
}
