// GuiFrameSetCtrl divider input: finding the divider under the cursor, its cursor shape, and
// dragging it within the range its neighbouring frames' minimum extents leave.
#include "gui/containers/guiFrameSetCtrl.h"

#include <algorithm>

#include "gui/containers/guiPushedCursor.h"

// Turns mouse events on the bands between frames into new column and row offsets. A press looks up
// the band under the cursor and holds its column index, its row index or both. A drag event then
// drops an axis that a fixed frame blocks, clamps the new offset between its neighbours and lays
// the frames out again; the release clears the hold. The held indices, -1 for none, carry the
// state between events. Children and mFrames are matched by index, so both must keep the same
// order.
Vector<GuiFrameSetCtrl::GridCell> GuiFrameSetCtrl::gridCells() const
{
   Vector<GridCell> cells;
   const S32 columns = S32(mColumns.size());
   S32 column = 0;
   S32 row = 0;
   for (U32 i = 0; i < size() && i < mFrames.size(); i++)
   {
      if (column >= columns)
         column = 0, row++;
      if (row >= S32(mRows.size()))
         break;
      cells.push_back(GridCell{i, column, row});
      column++;
   }
   return cells;
}

// A band is the mBorderWidth pixels just before an offset: with offset 100 and width 4 it covers
// 96 to 99. Index 0 has no band, so the loops start at 1, and the first match on an axis wins.
GuiFrameSetCtrl::DividerHit GuiFrameSetCtrl::findDivider(const Point2I& point, S32& column, S32& row) const
{
   column = -1;
   row = -1;
   const Point2I& extent = mBounds.extent;
   if (point.y >= 0 && point.y < extent.y)
      for (U32 i = 1; i < mColumns.size() && column < 0; i++)
         if (point.x >= mColumns[i] - mBorderWidth && point.x < mColumns[i])
            column = S32(i);
   if (point.x >= 0 && point.x < extent.x)
      for (U32 i = 1; i < mRows.size() && row < 0; i++)
         if (point.y >= mRows[i] - mBorderWidth && point.y < mRows[i])
            row = S32(i);
   if (column >= 0 && row >= 0)
      return DividerBoth;
   if (column >= 0)
      return DividerColumn;
   return row >= 0 ? DividerRow : DividerNone;
}

GuiFrameSetCtrl::DividerHit GuiFrameSetCtrl::probeDivider(const Point2I& point) const
{
   S32 column, row;
   return findDivider(point, column, row);
}

// Besides the indices it keeps the distance from the offset to the press, so the divider does not
// jump to the cursor. Pressing at 97 for offset 100 stores -3; dragging to 117 then gives 120.
GuiFrameSetCtrl::DividerHit GuiFrameSetCtrl::dividerAt(const Point2I& point)
{
   mHitRegion = findDivider(point, mHitColumn, mHitRow);
   if (mHitColumn >= 0)
      mGrabOffset.x = point.x - mColumns[U32(mHitColumn)];
   if (mHitRow >= 0)
      mGrabOffset.y = point.y - mRows[U32(mHitRow)];
   return mHitRegion;
}

void GuiFrameSetCtrl::chooseCursor(GuiCursor*&, bool&, const GuiEventRecord& event)
{
   // Indexed by DividerHit, so the entries must stay in the order column, row, both, none.
   static const S32 cursors[] = {CursorResizeHorizontal, CursorResizeVertical, CursorMoveAll, CursorNone};
   showPushedCursor(cursors[probeDivider(canvasToLocal(event.mousePoint))]);
}

void GuiFrameSetCtrl::onMouseDown(const GuiEventRecord& event)
{
   // The control's own settings are tested here; the per-frame borderMovable flags are left to
   // allowDrag() once the drag moves.
   if (mBorderEnable == BorderAlwaysOff || mBorderMovable == BorderAlwaysOff)
      return;
   if (dividerAt(canvasToLocal(event.mousePoint)) == DividerNone)
      return;
   lockMouse();
   setFirstResponder();
   markDirty();
}

void GuiFrameSetCtrl::endDrag()
{
   mHitColumn = -1;
   mHitRow = -1;
   mHitRegion = DividerNone;
   unlockMouse();
   markDirty();
}

// May narrow a crossing drag to one axis by changing mHitRegion and the held index, and that lasts
// until the drag ends. Later cells in the loop are judged against the narrowed hold.
bool GuiFrameSetCtrl::allowDrag()
{
   for (const GridCell& cell : gridCells())
   {
      if (mFrames[cell.child].borderMovable != BorderAlwaysOff)
         continue;
      // Divider n lies between columns n - 1 and n, so frames in those two columns are beside it
      // whatever their row.
      const bool besideColumn = mHitColumn >= 0 && (cell.column == mHitColumn - 1 || cell.column == mHitColumn);
      const bool besideRow = mHitRow >= 0 && (cell.row == mHitRow - 1 || cell.row == mHitRow);
      switch (mHitRegion)
      {
      case DividerColumn:
         if (besideColumn)
            return false;
         break;
      case DividerRow:
         if (besideRow)
            return false;
         break;
      case DividerBoth:
         // A fixed frame at a crossing holds its own axis; only one touching both holds both.
         if (besideColumn && besideRow)
            return false;
         if (besideColumn)
            mHitRegion = DividerRow, mHitColumn = -1;
         else if (besideRow)
            mHitRegion = DividerColumn, mHitRow = -1;
         break;
      default: break;
      }
   }
   return true;
}

// With offsets 0, 100 and 200, width 4 and minimums of 50, divider 1 starts with the range 4 to
// 196 and ends with 54 to 146. The border width is counted because each band takes its pixels from
// the frame before it.
void GuiFrameSetCtrl::dividerRange(bool columnAxis, S32& low, S32& high) const
{
   const Vector<S32>& offsets = columnAxis ? mColumns : mRows;
   const S32 line = columnAxis ? mHitColumn : mHitRow;
   const S32 length = columnAxis ? mBounds.extent.x : mBounds.extent.y;
   const S32 startLow = line == 1 ? mBorderWidth : offsets[U32(line - 1)] + mBorderWidth;
   const S32 startHigh = line + 1 == S32(offsets.size()) ? length : offsets[U32(line + 1)] - mBorderWidth;
   low = startLow;
   high = startHigh;
   for (const GridCell& cell : gridCells())
   {
      const Point2I& minimum = mFrames[cell.child].minExtent;
      const S32 place = columnAxis ? cell.column : cell.row;
      const S32 needed = columnAxis ? minimum.x : minimum.y;
      // The largest minimum among the frames of a column or row decides the limit.
      if (place == line - 1)
         low = std::max(low, startLow + needed);
      else if (place == line)
         high = std::min(high, startHigh - needed);
   }
}

void GuiFrameSetCtrl::onMouseDragged(const GuiEventRecord& event)
{
   if (mHitRegion == DividerNone)
      return;
   // Must run before the indices are used, as it can set one of them to -1.
   if (!allowDrag())
   {
      endDrag();
      return;
   }
   const Point2I target = canvasToLocal(event.mousePoint) - mGrabOffset;
   S32 low, high;
   if (mHitColumn >= 0)
   {
      dividerRange(true, low, high);
      // The upper limit is applied last, so it wins when the minimums leave no room and low
      // exceeds high.
      mColumns[U32(mHitColumn)] = std::min(std::max(target.x, low), high);
   }
   if (mHitRow >= 0)
   {
      dividerRange(false, low, high);
      mRows[U32(mHitRow)] = std::min(std::max(target.y, low), high);
   }
   layoutFrames(false);
}

void GuiFrameSetCtrl::onMouseUp(const GuiEventRecord&)
{
   // Without a held divider the mouse was not locked here, so there is nothing to release.
   if (mHitRegion != DividerNone)
      endDrag();
}
