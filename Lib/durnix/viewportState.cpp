// The device viewport from GL's viewport and scissor box. The device has no scissor test of
// its own here: the scissor box becomes the viewport, and the projection is scaled and shifted
// so that what lies inside the box is drawn where the full viewport would draw it. The device's
// projection is always made from the projection GL keeps, so applying it again never compounds.
#include "durnix/viewportState.h"

#include "d3d9/d3dx9.h"
#include "durnix/d3dGLContext.h"

#include <algorithm>

namespace
{
struct Box
{
   S32 x, y, width, height;
};

// The part of the scissor box inside the viewport; empty width or height when they miss.
Box overlap(const Box& box, const Box& view)
{
   const S32 left = std::max(box.x, view.x), bottom = std::max(box.y, view.y);
   const S32 right = std::min(box.x + box.width, view.x + view.width);
   const S32 top = std::min(box.y + box.height, view.y + view.height);
   return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

bool sameBox(const Box& a, const Box& b)
{
   return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Whether a projection is taken for 2D drawing: orthographic, with its far plane at eye depth
// 1 or nearer (Direct3D depth 1 lies at eye z = (1 - _43) / _33, minus the far distance).
bool flatProjection(const D3DMATRIX& p)
{
   if (p._14 != 0 || p._24 != 0 || p._34 != 0 || p._44 != 1 || p._33 == 0)
      return false;
   return (p._43 - 1) / p._33 <= 1.0f + 1e-5f;
}

// GL's pixel centres lie half a pixel right of and below Direct3D's: a 2D picture moves half a
// pixel of the viewport it is drawn in up and left, so that texels and edges land as GL puts
// them. The shift is made here, from the viewport in force when drawing, so that the order in
// which the projection and the viewport were set does not matter.
void shiftToPixelCentres(D3DMATRIX& projection, const Box& view)
{
   if (!flatProjection(projection) || view.width <= 0 || view.height <= 0)
      return;
   projection._41 -= 1.0f / F32(view.width);
   projection._42 += 1.0f / F32(view.height);
}

// Maps the viewport's clip space onto the box's so that the picture does not move.
D3DMATRIX scissorMatrix(const Box& view, const Box& box)
{
   D3DMATRIX m = {};
   m._11 = F32(view.width) / F32(box.width);
   m._22 = F32(view.height) / F32(box.height);
   m._33 = 1;
   m._44 = 1;
   m._41 = F32(2 * (view.x - box.x) + view.width) / F32(box.width) - 1;
   m._42 = F32(2 * (view.y - box.y) + view.height) / F32(box.height) - 1;
   return m;
}
} // namespace

void applyViewport()
{
   D3DGLContext& c = gContext;
   IDirect3DDevice9* device = c.device;
   D3DVIEWPORT9 viewport;
   device->GetViewport(&viewport);
   const Box view = {c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]};
   Box shown = view;
   D3DMATRIX projection = c.glProjection;
   shiftToPixelCentres(projection, view);
   if (c.scissorEnabled)
   {
      const Box box = overlap({c.scissorBox[0], c.scissorBox[1], c.scissorBox[2], c.scissorBox[3]}, view);
      if (box.width > 0 && box.height > 0 && !sameBox(box, view))
      {
         shown = box;
         const D3DMATRIX scale = scissorMatrix(view, box);
         const D3DMATRIX unscaled = projection;
         D3DXMatrixMultiply(&projection, &unscaled, &scale);
      }
   }
   device->SetTransform(D3DTS_PROJECTION, &projection);
   viewport.X = DWORD(std::max(0, shown.x));
   viewport.Y = DWORD(std::max(0, c.clientHeight - shown.height - shown.y));
   viewport.Width = DWORD(std::max(0, shown.width));
   viewport.Height = DWORD(std::max(0, shown.height));
   device->SetViewport(&viewport);
   c.viewportDirty = false;
}
