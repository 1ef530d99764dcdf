// Drawing helpers for controls. L, T, R and B below are the first and last pixel columns and
// rows of the rectangle; line end points are inclusive.
#include "gui/core/guiControlRender.h"

#include "dgl/dgl.h"
#include "gui/core/guiProfile.h"

namespace
{
struct Edges
{
   explicit Edges(const RectI& r)
      : L(r.point.x), T(r.point.y), R(r.point.x + r.extent.x - 1), B(r.point.y + r.extent.y - 1)
   {
   }
   S32 L, T, R, B;
};

// A stretched source cell is narrowed by one texel on the sides the stretch runs along, so the
// stretch never samples the neighbouring cells.
RectI narrowed(const RectI& cell, bool horizontally, bool vertically)
{
   return RectI(cell.point.x + (horizontally ? 1 : 0), cell.point.y + (vertically ? 1 : 0),
                cell.extent.x - (horizontally ? 2 : 0), cell.extent.y - (vertically ? 2 : 0));
}

// The eight cells of a frame in the order top-left, top, top-right, left, right, bottom-left,
// bottom, bottom-right; a centre cell when the frame has one.
struct FrameCells
{
   const RectI* cell[8];
   const RectI* centre;
};

void drawFrame(const RectI& bounds, const FrameCells& cells, const TextureEntry* texture)
{
   const RectI& topLeft = *cells.cell[0];
   const RectI& top = *cells.cell[1];
   const RectI& topRight = *cells.cell[2];
   const RectI& left = *cells.cell[3];
   const RectI& right = *cells.cell[4];
   const RectI& bottomLeft = *cells.cell[5];
   const RectI& bottom = *cells.cell[6];
   const RectI& bottomRight = *cells.cell[7];
   const S32 x = bounds.point.x, y = bounds.point.y, width = bounds.extent.x, height = bounds.extent.y;

   dgl::drawBitmapSR(texture, Point2I(x, y), topLeft);
   dgl::drawBitmapSR(texture, Point2I(x + width - topRight.extent.x, y), topRight);
   dgl::drawBitmapSR(texture, Point2I(x, y + height - bottomLeft.extent.y), bottomLeft);
   dgl::drawBitmapSR(texture, Point2I(x + width - bottomRight.extent.x, y + height - bottomRight.extent.y),
                     bottomRight);

   dgl::drawBitmapStretchSR(texture,
                            RectI(x + topLeft.extent.x, y, width - topLeft.extent.x - topRight.extent.x, top.extent.y),
                            narrowed(top, true, false));
   dgl::drawBitmapStretchSR(texture,
                            RectI(x + bottomLeft.extent.x, y + height - bottom.extent.y,
                                  width - bottomLeft.extent.x - bottomRight.extent.x, bottom.extent.y),
                            narrowed(bottom, true, false));
   dgl::drawBitmapStretchSR(texture,
                            RectI(x, y + topLeft.extent.y, left.extent.x,
                                  height - topLeft.extent.y - bottomLeft.extent.y),
                            narrowed(left, false, true));
   dgl::drawBitmapStretchSR(texture,
                            RectI(x + width - right.extent.x, y + topRight.extent.y, right.extent.x,
                                  height - topRight.extent.y - bottomRight.extent.y),
                            narrowed(right, false, true));
   if (cells.centre)
      dgl::drawBitmapStretchSR(texture,
                               RectI(x + left.extent.x, y + top.extent.y, width - left.extent.x - right.extent.x,
                                     height - top.extent.y - bottom.extent.y),
                               narrowed(*cells.centre, true, true));
}

// The eight-cell frame of cells 0 to 7.
void drawEightCellFrame(const RectI& bounds, GuiControlProfile* profile)
{
   dgl::clearBitmapModulation();
   const Vector<RectI>& array = profile->mBitmapArrayRects;
   if (array.size() < 8)
      return;
   FrameCells cells = {{&array[0], &array[1], &array[2], &array[3], &array[4], &array[5], &array[6], &array[7]},
                       nullptr};
   drawFrame(bounds, cells, profile->mTextureHandle);
}
} // namespace

void drawCellFrame(const RectI& bounds, const RectI* const cells[8], const TextureEntry* texture)
{
   FrameCells frame = {{cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[6], cells[7]}, nullptr};
   drawFrame(bounds, frame, texture);
}

void drawRaisedBox(const RectI& bounds, GuiControlProfile* profile)
{
   const Edges e(bounds);
   dgl::drawRectFill(bounds, profile->mFillColor);
   dgl::drawLine(e.L, e.T, e.L, e.B - 1, profile->mBevelColorHL);
   dgl::drawLine(e.L, e.T, e.R - 1, e.T, profile->mBevelColorHL);
   dgl::drawLine(e.L, e.B, e.R, e.B, profile->mBevelColorLL);
   dgl::drawLine(e.R, e.B - 1, e.R, e.T, profile->mBevelColorLL);
   dgl::drawLine(e.L + 1, e.B - 1, e.R - 1, e.B - 1, profile->mBorderColor);
   dgl::drawLine(e.R - 1, e.B - 2, e.R - 1, e.T + 1, profile->mBorderColor);
}

void drawSunkenBox(const RectI& bounds, GuiControlProfile* profile)
{
   const Edges e(bounds);
   dgl::drawRectFill(bounds, profile->mFillColor);
   dgl::drawLine(e.L, e.B, e.R, e.B, profile->mBevelColorHL);
   dgl::drawLine(e.R, e.B - 1, e.R, e.T, profile->mBevelColorHL);
   dgl::drawLine(e.L, e.T, e.R - 1, e.T, profile->mBevelColorLL);
   dgl::drawLine(e.L, e.T + 1, e.L, e.B - 1, profile->mBevelColorLL);
   dgl::drawLine(e.L + 1, e.T + 1, e.R - 2, e.T + 1, profile->mBorderColor);
   dgl::drawLine(e.L + 1, e.T + 2, e.L + 1, e.B - 2, profile->mBorderColor);
}

void drawShallowSunkenBox(const RectI& bounds, GuiControlProfile* profile)
{
   const Edges e(bounds);
   dgl::drawRectFill(bounds, profile->mFillColor);
   dgl::drawLine(e.L, e.B, e.R, e.B, profile->mBevelColorHL);
   dgl::drawLine(e.R, e.T, e.R, e.B - 1, profile->mBevelColorHL);
   dgl::drawLine(e.L, e.T, e.L, e.B - 1, profile->mBorderColor);
   dgl::drawLine(e.L + 1, e.T, e.R - 1, e.T, profile->mBorderColor);
}

void drawFramedFill(const RectI& bounds, const ColorI& frameColor, const ColorI& fillColor)
{
   dgl::drawFramedRectFill(bounds, frameColor, fillColor);
}

void drawProfileFramedFill(const RectI& bounds, GuiControlProfile* profile)
{
   drawFramedFill(bounds, profile->mBorderColor, profile->mFillColor);
}

void drawThreeCellBar(const RectI& bounds, S32 state, GuiControlProfile* profile)
{
   dgl::clearBitmapModulation();
   const Vector<RectI>& array = profile->mBitmapArrayRects;
   const S32 first = (state - 1) * 3;
   if (first < 0 || S32(array.size()) < first + 3)
      return;
   const RectI& leftCap = array[first];
   const RectI& middle = array[first + 1];
   const RectI& rightCap = array[first + 2];
   const TextureEntry* texture = profile->mTextureHandle;
   const S32 x = bounds.point.x, y = bounds.point.y, width = bounds.extent.x;
   dgl::drawBitmapSR(texture, Point2I(x, y), leftCap);
   dgl::drawBitmapSR(texture, Point2I(x + width - rightCap.extent.x, y), rightCap);
   dgl::drawBitmapStretchSR(texture,
                            RectI(x + leftCap.extent.x, y, width - rightCap.extent.x - leftCap.extent.x,
                                  middle.extent.y),
                            narrowed(middle, true, false));
}

void drawNineCellFrameAt(const RectI& bounds, S32 firstCell, GuiControlProfile* profile)
{
   dgl::clearBitmapModulation();
   const Vector<RectI>& array = profile->mBitmapArrayRects;
   if (firstCell < 0 || S32(array.size()) < firstCell + 9)
      return;
   const RectI* c = &array[firstCell];
   FrameCells cells = {{&c[0], &c[1], &c[2], &c[3], &c[5], &c[6], &c[7], &c[8]}, &c[4]};
   drawFrame(bounds, cells, profile->mTextureHandle);
}

void drawNineCellFrame(const RectI& bounds, S32 state, GuiControlProfile* profile)
{
   drawNineCellFrameAt(bounds, (state - 1) * 9, profile);
}

void drawProfileBorder(const RectI& bounds, GuiControlProfile* profile)
{
   const Edges e(bounds);
   switch (profile->mBorder)
   {
   case 1:
      dgl::drawRect(bounds, profile->mBorderColor);
      break;
   case 2:
      dgl::drawLine(e.L + 1, e.T + 1, e.L + 1, e.B - 2, profile->mBevelColorHL);
      dgl::drawLine(e.L + 2, e.T + 1, e.R - 2, e.T + 1, profile->mBevelColorHL);
      dgl::drawLine(e.R, e.T, e.R, e.B, profile->mBevelColorHL);
      dgl::drawLine(e.L, e.B, e.R - 1, e.B, profile->mBevelColorHL);
      dgl::drawLine(e.L, e.T, e.R - 1, e.T, profile->mBorderColorNA);
      dgl::drawLine(e.L, e.T + 1, e.L, e.B - 1, profile->mBorderColorNA);
      dgl::drawLine(e.L + 1, e.B - 1, e.R - 1, e.B - 1, profile->mBorderColorNA);
      dgl::drawLine(e.R - 1, e.T + 1, e.R - 1, e.B - 2, profile->mBorderColorNA);
      break;
   case 3:
      dgl::drawLine(e.L, e.B, e.R, e.B, profile->mBevelColorHL);
      dgl::drawLine(e.R, e.T, e.R, e.B - 1, profile->mBevelColorHL);
      dgl::drawLine(e.L + 1, e.B - 1, e.R - 1, e.B - 1, profile->mFillColor);
      dgl::drawLine(e.R - 1, e.T + 1, e.R - 1, e.B - 2, profile->mFillColor);
      dgl::drawLine(e.L, e.T, e.L, e.B - 1, profile->mBorderColorNA);
      dgl::drawLine(e.L + 1, e.T, e.R - 1, e.T, profile->mBorderColorNA);
      dgl::drawLine(e.L + 1, e.T + 1, e.L + 1, e.B - 2, profile->mBevelColorLL);
      dgl::drawLine(e.L + 2, e.T + 1, e.R - 2, e.T + 1, profile->mBevelColorLL);
      break;
   case 4:
      dgl::drawLine(e.L, e.T, e.L, e.B - 1, profile->mBevelColorHL);
      dgl::drawLine(e.L + 1, e.T, e.R, e.T, profile->mBevelColorHL);
      dgl::drawLine(e.L, e.B, e.R, e.B, profile->mBevelColorLL);
      dgl::drawLine(e.R, e.T + 1, e.R, e.B - 1, profile->mBevelColorLL);
      dgl::drawLine(e.L + 1, e.B - 1, e.R - 1, e.B - 1, profile->mBorderColor);
      dgl::drawLine(e.R - 1, e.T + 1, e.R - 1, e.B - 2, profile->mBorderColor);
      break;
   case 5:
      drawProfileFramedFill(bounds, profile);
      break;
   case -1:
      if (profile->mBitmapArrayRects.size() >= 8)
         drawEightCellFrame(bounds, profile);
      else
         drawNineCellFrame(bounds, 1, profile);
      break;
   case -2:
      drawNineCellFrame(bounds, 1, profile);
      break;
   case -3:
      drawThreeCellBar(bounds, 1, profile);
      break;
   default:
      break;
   }
}
