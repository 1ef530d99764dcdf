// GuiBitmapBorderCtrl: a frame of eight cells of its profile's bitmap array (corners unscaled,
// edges stretched) drawn over its children, with the profile's fill inside when opaque.
#pragma once

#include "dgl/textureHandle.h"
#include "gui/core/guiControl.h"

class GuiBitmapBorderCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiBitmapBorderCtrl, GuiControl);

   // The frame's cells: corners, then the edges, in the bitmap array's order.
   enum Cell : U32
   {
      BorderTopLeft = 0,
      BorderTopRight,
      BorderTop,
      BorderLeft,
      BorderRight,
      BorderBottomLeft,
      BorderBottom,
      BorderBottomRight,
      CellCount,
   };

   void onRender(Point2I offset, const RectI& updateRect) override;
   // Fails when the profile's bitmap array has fewer than eight cells.
   bool onWake() override;
   void onSleep() override;

private:
   RectI mCells[CellCount];
   TextureHandle mTextureHandle;
};
