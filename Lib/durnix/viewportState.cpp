// The device viewport from GL's viewport and scissor box. The device has no scissor test of
// its own here: the scissor box becomes the viewport, and the projection is scaled and shifted
// so that what lies inside the box is drawn where the full viewport would draw it. The scaled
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
   if (c.scissorEnabled)
   {
      const Box box = overlap({c.scissorBox[0], c.scissorBox[1], c.scissorBox[2], c.scissorBox[3]}, view);
      if (box.width > 0 && box.height > 0 && !sameBox(box, view))
      {
         shown = box;
         const D3DMATRIX scale = scissorMatrix(view, box);
         D3DXMatrixMultiply(&projection, &c.glProjection, &scale);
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
