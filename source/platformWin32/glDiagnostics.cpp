// The outline and metrics modes and their script functions.
#include "platformWin32/glDiagnostics.h"

#include <cstdio>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "platform/platformString.h"

namespace
{
// At most one of these two flags is true, because each setter refuses to turn its mode on while
// the other runs. Both modes replace the same two draw pointers, so a second one would overwrite
// the first.
bool gOutlineOn = false;
bool gMetricsOn = false;
bool gCountersRegistered = false;

// Emits the edges of `count` vertices drawn as `mode` as one line batch; vertex(k) gives the
// array element of the k-th vertex.
template <typename VertexOf>
void drawEdges(GLenum mode, GLsizei count, VertexOf vertex)
{
   // The arguments are positions in drawing order; vertex() turns them into array elements.
   auto edge = [&](GLsizei a, GLsizei b) {
      glArrayElement(vertex(a));
      glArrayElement(vertex(b));
   };
   glBegin(GL_LINES);
   switch (mode)
   {
   case GL_TRIANGLES:
      // Leftover vertices draw nothing: with 7 vertices k takes 0 and 3, and at 6 the test 8 < 7
      // fails.
      for (GLsizei k = 0; k + 2 < count; k += 3)
      {
         edge(k, k + 1);
         edge(k + 1, k + 2);
         edge(k, k + 2);
      }
      break;
   case GL_TRIANGLE_STRIP:
      // Joining each vertex to the next two draws shared sides once. Four vertices give 0-1, 0-2,
      // 1-2, 1-3 and 2-3, five edges for two triangles.
      for (GLsizei i = 0; i + 1 < count; i++)
      {
         edge(i, i + 1);
         if (i + 2 < count)
            edge(i, i + 2);
      }
      break;
   case GL_TRIANGLE_FAN:
      // Vertex 0 is the hub: each step draws a spoke to it and, unless the vertex is the last, a
      // piece of the rim.
      for (GLsizei i = 1; i < count; i++)
      {
         edge(0, i);
         if (i + 1 < count)
            edge(i, i + 1);
      }
      break;
   case GL_QUADS:
      for (GLsizei k = 0; k + 3 < count; k += 4)
      {
         edge(k, k + 1);
         edge(k + 1, k + 2);
         edge(k + 2, k + 3);
         edge(k, k + 3);
      }
      break;
   case GL_QUAD_STRIP:
      // Fewer than four vertices make no quad, so the opening edge below must not be drawn either.
      if (count < 4)
         break;
      edge(0, 1);
      // Each further pair adds two sides and a closing edge, so 6 vertices give 1 + 2 * 3 = 7
      // edges. An odd last vertex is ignored.
      for (GLsizei s = 2; s + 1 < count; s += 2)
      {
         edge(s - 2, s);
         edge(s - 1, s + 1);
         edge(s, s + 1);
      }
      break;
   default:
      break;
   }
   glEnd();
}

// Modes that are lines already go to the library unchanged; a polygon is its outline loop.
bool drawsLines(GLenum& mode)
{
   // The mode is changed through the reference, so the caller hands the library the loop and not
   // the filled polygon.
   if (mode == GL_POLYGON)
      mode = GL_LINE_LOOP;
   return mode == GL_POINTS || mode == GL_LINES || mode == GL_LINE_LOOP || mode == GL_LINE_STRIP;
}

void outlineDrawArrays(GLenum mode, GLint first, GLsizei count)
{
   if (drawsLines(mode))
   {
      // This has to go through gLibrary: while the mode is on, the gCall pointer leads back to
      // this function.
      GLTable::gLibrary.glDrawArrays(mode, first, count);
      return;
   }
   drawEdges(mode, count, [first](GLsizei k) { return GLint(first + k); });
}

void outlineDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
   if (drawsLines(mode))
   {
      GLTable::gLibrary.glDrawElements(mode, count, type, indices);
      return;
   }
   // The indices are read here from memory, one for each vertex asked for. A type that is neither
   // byte nor short is read as 32 bits wide.
   drawEdges(mode, count, [type, indices](GLsizei k) {
      if (type == GL_UNSIGNED_BYTE)
         return GLint(static_cast<const U8*>(indices)[k]);
      if (type == GL_UNSIGNED_SHORT)
         return GLint(static_cast<const U16*>(indices)[k]);
      return GLint(static_cast<const U32*>(indices)[k]);
   });
}

// The frame is shown, then cleared, so that only the outlines of the next one are seen.
BOOL outlineSwapBuffers(HDC dc)
{
   const BOOL swapped = GLTable::gLibrary.wglSwapBuffers(dc);
   glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
   return swapped;
}

void countPrimitive(GLenum mode, GLsizei count)
{
   GLExtensionState& state = gGLExtensionState;
   const S32 bucket = state.metricsBucket;
   // This counts draw calls, not shapes: one GL_TRIANGLES call with 300 vertices adds 1 here and
   // 100 to the triangles. A strip or fan of 10 vertices adds 8 triangles; other modes add none.
   state.primitiveCount[bucket]++;
   if (mode == GL_TRIANGLES)
      state.triangleCount[bucket] += count / 3;
   else if (mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN)
      state.triangleCount[bucket] += count - 2;
}

void metricsDrawArrays(GLenum mode, GLint first, GLsizei count)
{
   countPrimitive(mode, count);
   GLTable::gLibrary.glDrawArrays(mode, first, count);
}

void metricsDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
   countPrimitive(mode, count);
   GLTable::gLibrary.glDrawElements(mode, count, type, indices);
}

// Shared by both modes when they end. The swap pointer is left out because the metrics mode does
// not replace it.
void restoreDrawCalls()
{
   GLTable::gCall.glDrawArrays = GLTable::gLibrary.glDrawArrays;
   GLTable::gCall.glDrawElements = GLTable::gLibrary.glDrawElements;
}

void registerCounters()
{
   GLExtensionState& state = gGLExtensionState;
   for (S32 bucket = 0; bucket < 4; bucket++)
   {
      char name[32];
      std::snprintf(name, sizeof(name), "OpenGL::triCount%d", bucket);
      // The console gets the counter's address, so scripts see the running totals without any
      // copying step.
      Con::addVariable(name, TypeS32, &state.triangleCount[bucket]);
      std::snprintf(name, sizeof(name), "OpenGL::primCount%d", bucket);
      Con::addVariable(name, TypeS32, &state.primitiveCount[bucket]);
   }
   gCountersRegistered = true;
}
} // namespace

void setGLOutlineMode(bool enable)
{
   // Turning off a mode that is not on must stop here too; otherwise restoreDrawCalls() would
   // remove the metrics functions while that mode is still running.
   if (enable == gOutlineOn || (enable && gMetricsOn))
      return;
   gOutlineOn = enable;
   if (enable)
   {
      GLTable::gCall.glDrawElements = outlineDrawElements;
      GLTable::gCall.glDrawArrays = outlineDrawArrays;
      GLTable::gCall.wglSwapBuffers = outlineSwapBuffers;
      return;
   }
   restoreDrawCalls();
   GLTable::gCall.wglSwapBuffers = GLTable::gLibrary.wglSwapBuffers;
}

void setGLMetricsMode(bool enable)
{
   // Registration comes before the early return, so the variables exist even when the call changes
   // nothing or is refused.
   if (!gCountersRegistered)
      registerCounters();
   if (enable == gMetricsOn || (enable && gOutlineOn))
      return;
   gMetricsOn = enable;
   if (enable)
   {
      GLTable::gCall.glDrawArrays = metricsDrawArrays;
      GLTable::gCall.glDrawElements = metricsDrawElements;
      return;
   }
   restoreDrawCalls();
}

bool isGLOutlineMode()
{
   return gOutlineOn;
}

bool isGLMetricsMode()
{
   return gMetricsOn;
}

ConsoleFunction(GLEnableOutline, void, 2, 2, "GLEnableOutline(bool); Enables outlines with OpenGL")
{
   setGLOutlineMode(strToBool(argv[1]));
}

ConsoleFunction(GLEnableMetrics, void, 2, 2,
                "( enable ) Use the GLEnableMetrics function to enable or disable logging of OpenGL texture "
                "and video metrics.\n"
                "@param enable A boolean: true counts the primitives and triangles drawn into the "
                "variables $OpenGL::primCount0-3 and $OpenGL::triCount0-3, per bucket: 0 terrain, 1 interior "
                "(DIF), 2 shape (DTS), 3 uncategorised.\n"
                "@return No return value")
{
   setGLMetricsMode(strToBool(argv[1]));
}
