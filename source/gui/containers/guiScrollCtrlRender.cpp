// GuiScrollCtrl drawing: the background, the bars from the profile's bitmap-array cells (or as
// plain boxes in the profile's colours when the profile lacks the cells), and the children
// clipped to the content area.
#include "gui/containers/guiScrollCtrl.h"

#include "dgl/dgl.h"
#include "gui/core/guiControlRender.h"
#include "gui/core/guiProfile.h"

namespace
{
// Cell groups of one bar, counted from the bar's first group (0 vertical, 6 horizontal).
enum BarGroup : S32
{
   // These values are multiplied by three in stateCell, so their order must match the order of the
   // cells in the bitmap array. The horizontal thumb middle is group 6 + 3 = 9, which gives cells
   // 27, 28 and 29.
   GroupStartArrow = 0,
   GroupEndArrow = 1,
   GroupThumbStartCap = 2,
   GroupThumbMiddle = 3,
   GroupThumbEndCap = 4,
   GroupTrough = 5,
};
// Six groups of three states put the vertical bar in cells 0 to 17 and the horizontal bar in cells
// 18 to 35.
constexpr S32 HorizontalFirstGroup = 6;
// The corner has one cell and no states, so it is indexed directly and not through stateCell.
constexpr S32 CornerCell = 36;
} // namespace

S32 GuiScrollCtrl::stateCell(S32 group, Region region, bool enabled) const
{
   // Disabled wins over pressed: group 5 gives cell 17 here whatever the mouse is doing.
   if (!enabled)
      return group * 3 + 2;
   // Dragging off a pressed arrow or page area clears mPressed in onMouseDragged, so its highlight
   // goes out until the cursor returns. A dragged thumb stays highlighted because that path leaves
   // mPressed alone.
   return group * 3 + (mPressed && mActiveRegion == region ? 1 : 0);
}

void GuiScrollCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The background goes first so that the bars and children land on top of it.
   const RectI bounds(offset, mBounds.extent);
   if (mProfile && mProfile->mOpaque)
      dgl::drawRectFill(bounds, mProfile->mFillColor);
   if (mProfile && mProfile->mBorder)
      drawProfileFramedFill(bounds, mProfile);
   if (mHasVBar)
      drawVerticalBar(offset);
   if (mHasHBar)
      drawHorizontalBar(offset);
   if (mHasVBar && mHasHBar)
      drawBarCorner(offset);

   // The content area is kept in control coordinates and needs the offset before it can be
   // compared with updateRect. When the two do not meet, the children are skipped.
   RectI content(mContentPos + offset, mContentExt);
   if (content.intersect(updateRect))
      renderChildren(offset, content);
}

void GuiScrollCtrl::drawVerticalBar(const Point2I& offset)
{
   drawBar(offset, true);
}

void GuiScrollCtrl::drawHorizontalBar(const Point2I& offset)
{
   drawBar(offset, false);
}

// Draws from start to end along the bar: arrow, trough, thumb, trough, arrow. The vertical flag
// picks the axis, members and regions, and the lambdas hide the axis from the drawing steps below.
void GuiScrollCtrl::drawBar(const Point2I& offset, bool vertical)
{
   dgl::clearBitmapModulation();
   const bool cells = hasBarCells();
   // A cell's size; without cells an arrow is a bar-thick square-ish box and the thumb caps are
   // empty, so the thumb is its middle alone.
   auto cellExtent = [&](S32 cell) {
      if (cells)
         return (*mBitmapCells)[cell].extent;
      // The modulo folds both bars onto the same group numbers: cell 24 is group 8, and 8 % 6 = 2,
      // the start cap.
      const S32 group = cell / 3 % HorizontalFirstGroup;
      const S32 along = group <= GroupEndArrow ? mArrowLength : 0;
      return vertical ? Point2I(mBarThickness, along) : Point2I(along, mBarThickness);
   };
   // The flat colour standing in for a cell: troughs in the fill colours, the rest in the border
   // colours, each by the cell's state.
   auto cellColor = [&](S32 cell) {
      // Reads mProfile without a check, so it may be called only after draw has found a profile.
      const S32 state = cell % 3;
      // A normal and a disabled trough share one flat colour; only a pressed one differs.
      if (cell / 3 % HorizontalFirstGroup == GroupTrough)
         return state == 1 ? mProfile->mFillColorHL : mProfile->mFillColorNA;
      return state == 0 ? mProfile->mBorderColor : (state == 1 ? mProfile->mBorderColorHL : mProfile->mBorderColorNA);
   };
   // A rectangle from a span along the bar and the cross-axis start and size.
   auto span = [&](S32 alongStart, S32 alongLength, S32 acrossStart, S32 acrossLength) {
      return vertical ? RectI(acrossStart, alongStart, acrossLength, alongLength)
                      : RectI(alongStart, acrossStart, alongLength, acrossLength);
   };
   auto along = [&](const Point2I& p) { return vertical ? p.y : p.x; };
   auto across = [&](const Point2I& p) { return vertical ? p.x : p.y; };
   const RectI& startArrow = vertical ? mUpArrowRect : mLeftArrowRect;
   // All pieces take their cross-axis start from the first arrow, which keeps them on one edge
   // even if their cells differ in thickness.
   const S32 acrossStart = across(startArrow.point) + across(offset);
   auto draw = [&](S32 cell, S32 alongStart, S32 alongLength) {
      const Point2I extent = cellExtent(cell);
      const RectI destination = span(alongStart, alongLength, acrossStart, across(extent));
      if (cells)
         dgl::drawBitmapStretchSR(mTextureHandle, destination, (*mBitmapCells)[cell]);
      else if (mProfile)
         dgl::drawRectFill(destination, cellColor(cell));
   };
   auto drawUnscaled = [&](S32 cell, S32 alongStart) { draw(cell, alongStart, along(cellExtent(cell))); };
   // An empty or reversed span draws nothing, as when the thumb touches an arrow or its two caps
   // leave no room between them.
   auto drawStretched = [&](S32 cell, S32 from, S32 to) {
      if (to > from)
         draw(cell, from, to - from);
   };

   const S32 firstGroup = vertical ? 0 : HorizontalFirstGroup;
   const bool enabled = vertical ? mVBarEnabled : mHBarEnabled;
   const RectI& endArrow = vertical ? mDownArrowRect : mRightArrowRect;
   const RectI& track = vertical ? mVTrackRect : mHTrackRect;
   // Thumb positions are in control coordinates: a thumb at 40 with size 30 and an offset of 100
   // spans 140 to 170.
   const S32 thumbStart = (vertical ? mVThumbPos : mHThumbPos) + along(offset);
   const S32 thumbEnd = thumbStart + (vertical ? mVThumbSize : mHThumbSize);
   const Region startArrowRegion = vertical ? RegionUpArrow : RegionLeftArrow;
   const Region endArrowRegion = vertical ? RegionDownArrow : RegionRightArrow;
   const Region pageBefore = vertical ? RegionPageUp : RegionPageLeft;
   const Region pageAfter = vertical ? RegionPageDown : RegionPageRight;
   const Region thumb = vertical ? RegionVThumb : RegionHThumb;

   S32 at = along(startArrow.point) + along(offset);
   drawUnscaled(stateCell(firstGroup + GroupStartArrow, startArrowRegion, enabled), at);
   at += mArrowLength;
   // A disabled bar has no thumb, so a single trough runs through to the end arrow.
   const S32 troughEnd = enabled ? thumbStart : along(endArrow.point) + along(offset);
   drawStretched(stateCell(firstGroup + GroupTrough, pageBefore, enabled), at, troughEnd);
   if (enabled)
   {
      const S32 startCap = stateCell(firstGroup + GroupThumbStartCap, thumb, true);
      const S32 middle = stateCell(firstGroup + GroupThumbMiddle, thumb, true);
      const S32 endCap = stateCell(firstGroup + GroupThumbEndCap, thumb, true);
      // The end cap is placed back from the thumb's end and the middle fills what remains. A thumb
      // from 100 to 140 with caps of 4 has its middle from 104 to 136; with flat boxes the caps
      // are 0 long and the middle covers all 40.
      const S32 endCapStart = thumbEnd - along(cellExtent(endCap));
      drawUnscaled(startCap, thumbStart);
      drawStretched(middle, thumbStart + along(cellExtent(startCap)), endCapStart);
      drawUnscaled(endCap, endCapStart);
      at = along(track.point) + along(track.extent) - 1 + along(offset);
      drawStretched(stateCell(firstGroup + GroupTrough, pageAfter, true), thumbEnd, at);
   }
   else
      at = troughEnd;
   drawUnscaled(stateCell(firstGroup + GroupEndArrow, endArrowRegion, enabled), at);
}

void GuiScrollCtrl::drawBarCorner(const Point2I& offset)
{
   // The corner starts where the right arrow ends: an arrow at x 184 with width 16 puts it at x
   // 200, level with the horizontal bar's top.
   const Point2I at(mRightArrowRect.point.x + mRightArrowRect.extent.x + offset.x, mRightArrowRect.point.y + offset.y);
   if (hasBarCells())
   {
      dgl::clearBitmapModulation();
      dgl::drawBitmapSR(mTextureHandle, at, (*mBitmapCells)[CornerCell]);
   }
   else if (mProfile)
      dgl::drawRectFill(RectI(at, Point2I(mBarThickness, mBarThickness)), mProfile->mBorderColorNA);
}
