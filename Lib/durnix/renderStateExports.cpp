// Blending, the alpha and depth tests, culling, fill and shade modes, the colour mask,
// clearing, the viewport and scissor box, and the read buffer.
#include "durnix/glExports.h"

#include "durnix/debugOutput.h"
#include "durnix/renderState.h"
#include "durnix/vertexBatch.h"
#include "durnix/viewportState.h"

#include <algorithm>
#include <cmath>

namespace
{
// Translates GL's blending, test, culling, fill and mask settings into Direct3D render states, and
// keeps in gContext what later calls need. In the blend, comparison and fill translations 0 means
// there is no counterpart, and the device's state is then left alone. The viewport and scissor box
// are only stored, with viewportDirty raised; the next clear or draw applies them through
// applyViewport. The clear colour and depth likewise wait for glClear.
constexpr DWORD unchanged = 0;

// Blend factors as source and as destination; unchanged where GL's factor has no Direct3D one.
struct BlendFactor
{
   GLenum factor;
   // 0 can mark a missing factor because Direct3D's own values start at 1, with D3DBLEND_ZERO.
   DWORD asSource, asDestination;
};

const BlendFactor blendFactors[] = {
   {GL_ZERO, D3DBLEND_ZERO, D3DBLEND_ZERO},
   {GL_ONE, D3DBLEND_ONE, D3DBLEND_ONE},
   {GL_SRC_COLOR, unchanged, D3DBLEND_SRCCOLOR},
   {GL_ONE_MINUS_SRC_COLOR, unchanged, D3DBLEND_INVSRCCOLOR},
   {GL_SRC_ALPHA, D3DBLEND_SRCALPHA, D3DBLEND_SRCALPHA},
   {GL_ONE_MINUS_SRC_ALPHA, D3DBLEND_INVSRCALPHA, D3DBLEND_INVSRCALPHA},
   {GL_DST_ALPHA, D3DBLEND_DESTALPHA, D3DBLEND_DESTALPHA},
   {GL_ONE_MINUS_DST_ALPHA, D3DBLEND_INVDESTALPHA, D3DBLEND_INVDESTALPHA},
   {GL_DST_COLOR, D3DBLEND_DESTCOLOR, unchanged},
   {GL_ONE_MINUS_DST_COLOR, D3DBLEND_INVDESTCOLOR, unchanged},
   {GL_SRC_ALPHA_SATURATE, D3DBLEND_SRCALPHASAT, unchanged},
};

// A factor that is not in the table gives the same 0 as one with no counterpart on the asked side,
// so callers need a single test.
DWORD blendFactor(GLenum factor, bool source)
{
   for (const BlendFactor& entry : blendFactors)
      if (entry.factor == factor)
         return source ? entry.asSource : entry.asDestination;
   return unchanged;
}

// GL_NEVER to GL_ALWAYS are consecutive, as are D3DCMP_NEVER to D3DCMP_ALWAYS; 0 outside.
DWORD comparison(GLenum func)
{
   if (func < GL_NEVER || func > GL_ALWAYS)
      return 0;
   // GL_GREATER, four after GL_NEVER, becomes 1 + 4 = 5, D3DCMP_GREATER. As D3DCMP_NEVER is 1, no
   // valid comparison yields 0.
   return D3DCMP_NEVER + (func - GL_NEVER);
}
} // namespace

void applyCullMode()
{
   D3DGLContext& c = gContext;
   DWORD mode = D3DCULL_CCW;
   if (c.cullFaceMode != GL_FRONT_AND_BACK)
   {
      // GL's front face when back faces are culled is GL_CCW, when front faces are, GL_CW.
      const GLenum keptFront = c.cullFaceMode == GL_FRONT ? GL_CW : GL_CCW;
      // Culling GL_BACK with GL_CCW in front culls clockwise faces. Changing either setting culls
      // counter-clockwise ones, and changing both culls clockwise ones again.
      mode = c.frontFace == keptFront ? D3DCULL_CW : D3DCULL_CCW;
   }
   c.device->SetRenderState(D3DRS_CULLMODE, mode);
}

S32 lightIndex(GLenum light)
{
   return light >= GL_LIGHT0 && light <= GL_LIGHT7 ? S32(light - GL_LIGHT0) : -1;
}

void glBlendFunc(GLenum source, GLenum destination)
{
   if (!haveDevice())
      return;
   // Each side is set on its own: GL_SRC_COLOR with GL_ONE leaves the source blend as it was and
   // sets the destination blend to one.
   if (const DWORD factor = blendFactor(source, true))
      gContext.device->SetRenderState(D3DRS_SRCBLEND, factor);
   if (const DWORD factor = blendFactor(destination, false))
      gContext.device->SetRenderState(D3DRS_DESTBLEND, factor);
}

void glAlphaFunc(GLenum func, GLclampf reference)
{
   const DWORD compare = comparison(func);
   if (!haveDevice() || !compare)
      return;
   gContext.device->SetRenderState(D3DRS_ALPHAFUNC, compare);
   // A NaN reference, which no clamp brings into range, compares as 0.
   const F32 unit = std::isnan(reference) ? 0.0f : std::clamp(reference, 0.0f, 1.0f);
   // The fraction is cut off, not rounded: 0.5 gives 127.
   gContext.device->SetRenderState(D3DRS_ALPHAREF, DWORD(unit * 255));
}

void glDepthFunc(GLenum func)
{
   const DWORD compare = comparison(func);
   if (haveDevice() && compare)
      gContext.device->SetRenderState(D3DRS_ZFUNC, compare);
}

void glDepthMask(GLboolean flag)
{
   if (haveDevice())
      gContext.device->SetRenderState(D3DRS_ZWRITEENABLE, flag ? TRUE : FALSE);
}

void glDepthRange(GLclampd zNear, GLclampd zFar)
{
   if (!haveDevice())
      return;
   // An empty range is widened by 0.001 each way, so 0.5 and 0.5 become 0.499 and 0.501. At an end
   // of the range the clamp below takes one side back: 1 and 1 become 0.999 and 1.
   if (zNear == zFar)
   {
      zNear -= 0.001;
      zFar += 0.001;
   }
   D3DVIEWPORT9 viewport;
   // Read back first so that the viewport's rectangle survives and only its depth range changes.
   gContext.device->GetViewport(&viewport);
   viewport.MinZ = F32(std::clamp(zNear, 0.0, 1.0));
   viewport.MaxZ = F32(std::clamp(zFar, 0.0, 1.0));
   gContext.device->SetViewport(&viewport);
}

void glCullFace(GLenum mode)
{
   // Kept while culling is off as well, so that applyCullMode finds the latest choice whenever it
   // runs.
   gContext.cullFaceMode = mode;
   if (haveDevice() && gContext.cullingEnabled)
      applyCullMode();
}

void glFrontFace(GLenum mode)
{
   gContext.frontFace = mode;
   if (haveDevice() && gContext.cullingEnabled)
      applyCullMode();
}

void glPolygonMode(GLenum, GLenum mode)
{
   const DWORD fill = mode == GL_POINT ? DWORD(D3DFILL_POINT)
                     : mode == GL_LINE ? DWORD(D3DFILL_WIREFRAME)
                     : mode == GL_FILL ? DWORD(D3DFILL_SOLID) : 0;
   // An unknown mode changes neither the kept value, which glGetIntegerv reports, nor the device.
   if (fill)
      gContext.polygonMode = mode;
   if (haveDevice() && fill)
      gContext.device->SetRenderState(D3DRS_FILLMODE, fill);
}

void glShadeModel(GLenum mode)
{
   if (haveDevice())
      gContext.device->SetRenderState(D3DRS_SHADEMODE, mode == GL_SMOOTH ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
}

void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
   // One bit for each channel: red and blue alone give 1 | 4 = 5.
   if (haveDevice())
      gContext.device->SetRenderState(D3DRS_COLORWRITEENABLE, (red ? 1 : 0) | (green ? 2 : 0) | (blue ? 4 : 0) | (alpha ? 8 : 0));
}

void glPolygonOffset(GLfloat, GLfloat units)
{
   // The factor is ignored, and the units are kept with their sign turned: -1 is stored as 1.
   gContext.polygonOffsetUnits = -units;
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
   gContext.clearColor = packColor(red, green, blue, alpha);
}

void glClearDepth(GLclampd depth)
{
   gContext.clearDepth = depth;
}

void glClear(GLbitfield mask)
{
   D3DGLContext& c = gContext;
   if (!canDraw())
      return;
   // Direct3D's Clear without rectangles fills the current viewport, so a pending change has to be
   // in place first.
   if (c.viewportDirty)
      applyViewport();
   DWORD flags = 0;
   if (mask & GL_COLOR_BUFFER_BIT)
      flags |= D3DCLEAR_TARGET;
   if (mask & GL_DEPTH_BUFFER_BIT)
      flags |= D3DCLEAR_ZBUFFER;
   if (mask & GL_STENCIL_BUFFER_BIT)
      flags |= D3DCLEAR_STENCIL;
   c.device->Clear(0, nullptr, flags, c.clearColor, F32(c.clearDepth), 0);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
   D3DGLContext& c = gContext;
   c.viewport[0] = x;
   c.viewport[1] = y;
   // A negative size counts as 0.
   c.viewport[2] = std::max(0, width);
   c.viewport[3] = std::max(0, height);
   c.viewportDirty = true;
}

void glScissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
   D3DGLContext& c = gContext;
   c.scissorBox[0] = x;
   c.scissorBox[1] = y;
   c.scissorBox[2] = std::max(0, width);
   c.scissorBox[3] = std::max(0, height);
   // The box shares the viewport's flag, so changes to either or both cost one applyViewport
   // before the next draw.
   c.viewportDirty = true;
}

void glReadBuffer(GLenum mode)
{
   if (mode != GL_FRONT)
      wrapperMessage("Wrapper: Unsupported glReadBuffer mode\n");
}
