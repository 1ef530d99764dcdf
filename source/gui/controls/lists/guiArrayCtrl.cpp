// GuiArrayCtrl: the grid's selection and mouse tracking, its key moves, the parent scroll
// control it keeps the selection visible in, and the drawing of only the cells that the update
// rectangle touches (found by arithmetic, so a long grid costs no more a frame than a short one).
#include "gui/controls/lists/guiArrayCtrl.h"

#include <algorithm>

#include "console/console.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiProfile.h"
#include "platform/keyCodes.h"
#include "platform/platformString.h"

// Turns mouse points and keys into cells of a grid and draws the part that needs drawing. Left
// presses and key moves end in selectCell, which stores the cell, scrolls it into view, calls
// onCellSelected and marks the control dirty. Mouse moves take a separate path through
// mMouseOverCell and repaint just the cells concerned. In both fields (-1, -1) stands for no cell.
// Hit testing, resizing and drawing all work from mCellSize and mHeaderDim, so they must agree on
// how these two are applied.
IMPLEMENT_CONSOLE_CLASS(GuiArrayCtrl);

namespace
{
// The first of count cells of that size starting at start that ends after from, and the end of
// the ones that start before to; first == end when none does.
void visibleRange(S32 start, S32 cellSize, S32 count, S32 from, S32 to, S32& first, S32& end)
{
   // A cell is skipped when its far edge (start + (i + 1) * size) lies before from.
   const S64 before = S64(from) - start;
   // Rounds up and steps back one, which keeps a cell whose far edge just touches from: with start
   // 0 and size 30, from 60 gives (60 + 29) / 30 - 1 = 1, and from 61 gives 2. The size must be
   // above zero.
   first = before <= 0 ? 0 : S32(std::min<S64>((before + cellSize - 1) / cellSize - 1, count));
   // Cells stop at the first one starting at or after to.
   const S64 until = S64(to) - start;
   // Rounds up, so to 90 gives 3 and leaves out the cell starting at 90, while to 91 gives 4.
   end = until <= 0 ? 0 : S32(std::min<S64>((until + cellSize - 1) / cellSize, count));
   first = std::min(first, end);
}
} // namespace

GuiArrayCtrl::GuiArrayCtrl()
{
   mActive = true;
   mIsContainer = true;
}

bool GuiArrayCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (mProfile)
      mFont = mProfile->mFont;
   return true;
}

void GuiArrayCtrl::onSleep()
{
   Parent::onSleep();
   mFont = nullptr;
}

// ---- Cells and selection -----------------------------------------------------------------------

Point2I GuiArrayCtrl::cellAt(const Point2I& canvasPoint) const
{
   const Point2I point = canvasToLocal(canvasPoint) - mHeaderDim;
   // Negative coordinates are caught before the division, which rounds toward zero and would turn
   // -5 / 30 into cell 0. There is no upper limit here, so callers check the result with
   // isValidCell.
   auto axis = [](S32 coordinate, S32 size) { return coordinate < 0 || size <= 0 ? -1 : coordinate / size; };
   return Point2I(axis(point.x, mCellSize.x), axis(point.y, mCellSize.y));
}

bool GuiArrayCtrl::isValidCell(const Point2I& cell) const
{
   return cell.x >= 0 && cell.x < mSize.x && cell.y >= 0 && cell.y < mSize.y;
}

RectI GuiArrayCtrl::cellRect(const Point2I& cell) const
{
   return RectI(Point2I(cell.x * mCellSize.x + mHeaderDim.x, cell.y * mCellSize.y + mHeaderDim.y), mCellSize);
}

Point2I GuiArrayCtrl::gridExtent(const Point2I& size) const
{
   return Point2I(size.x * mCellSize.x + mHeaderDim.x, size.y * mCellSize.y + mHeaderDim.y);
}

bool GuiArrayCtrl::selectCell(const Point2I& cell)
{
   if (!isValidCell(cell))
   {
      mSelectedCell.set(-1, -1);
      return false;
   }
   // Stored before the scroll and the callback, so code run by onCellSelected already reads the
   // new selection.
   mSelectedCell = cell;
   scrollCellVisible(cell);
   onCellSelected(cell);
   markDirty();
   return true;
}

void GuiArrayCtrl::setSelectedCell(const Point2I& cell)
{
   selectCell(cell);
}

void GuiArrayCtrl::scrollCellVisible(const Point2I& cell)
{
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (!scroll || cell.x < 0 || cell.y < 0)
      return;
   scroll->ensureRectVisible(cell.x * mCellSize.x, cell.y * mCellSize.y, mCellSize.x, mCellSize.y);
}

void GuiArrayCtrl::scrollSelectionVisible()
{
   scrollCellVisible(mSelectedCell);
}

void GuiArrayCtrl::onCellSelected(Point2I cell)
{
   char column[32], row[32];
   strFormat(column, sizeof(column), "%g", F64(cell.x));
   strFormat(row, sizeof(row), "%g", F64(cell.y));
   Con::executef(this, 3, "onSelect", column, row);
   runCommand();
}

void GuiArrayCtrl::onCellHighlighted(Point2I)
{
}

void GuiArrayCtrl::setSize(Point2I size)
{
   mSize = size;
   resize(mBounds.point, gridExtent(size));
}

// ---- Mouse -------------------------------------------------------------------------------------

void GuiArrayCtrl::onMouseDown(const GuiEventRecord& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   const Point2I cell = cellAt(event.mousePoint);
   if (!isValidCell(cell))
      return;
   // Taken before this press selects anything, so a double click runs the alternate command only
   // on a cell that was selected already: the first press on (2, 3) selects it, the second finds
   // it in previous.
   const Point2I previous = mSelectedCell;
   setSelectedCell(cell);
   if (event.mouseClickCount >= 2 && mSelectedCell == previous && mAltConsoleCommand[0])
      Con::evaluate(mAltConsoleCommand, false);
}

void GuiArrayCtrl::trackMouseOver(const GuiEventRecord& event)
{
   const Point2I cell = cellAt(event.mousePoint);
   // Repaints only on a change, the old cell while its position is still known and then the new
   // one. onCellHighlighted is called even when the cell stayed the same.
   if (cell != mMouseOverCell)
   {
      if (mMouseOverCell.x >= 0 && mMouseOverCell.y >= 0)
         markDirtyRect(cellRect(mMouseOverCell));
      if (isValidCell(cell))
      {
         mMouseOverCell = cell;
         markDirtyRect(cellRect(cell));
      }
      else
         mMouseOverCell.set(-1, -1);
   }
   onCellHighlighted(mMouseOverCell);
}

void GuiArrayCtrl::onMouseMove(const GuiEventRecord& event)
{
   trackMouseOver(event);
}

void GuiArrayCtrl::onMouseDragged(const GuiEventRecord& event)
{
   trackMouseOver(event);
}

void GuiArrayCtrl::onMouseEnter(const GuiEventRecord& event)
{
   const Point2I cell = cellAt(event.mousePoint);
   if (!isValidCell(cell))
      return;
   mMouseOverCell = cell;
   markDirtyRect(cellRect(cell));
   onCellHighlighted(mMouseOverCell);
}

void GuiArrayCtrl::onMouseLeave(const GuiEventRecord&)
{
   // The old cell must be marked before the field is reset, or its place would be lost and it
   // would stay drawn as highlighted.
   if (mMouseOverCell.x >= 0 && mMouseOverCell.y >= 0)
      markDirtyRect(cellRect(mMouseOverCell));
   mMouseOverCell.set(-1, -1);
   onCellHighlighted(mMouseOverCell);
}

void GuiArrayCtrl::onRightMouseDown(const GuiEventRecord& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   const Point2I cell = cellAt(event.mousePoint);
   if (!isValidCell(cell))
      return;
   char column[16], row[16], point[32];
   strFormat(column, sizeof(column), "%d", cell.x);
   strFormat(row, sizeof(row), "%d", cell.y);
   strFormat(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   Con::executef(this, 4, "onRightMouseDown", column, row, point);
}

// ---- Keys --------------------------------------------------------------------------------------

bool GuiArrayCtrl::onKeyDown(const GuiEventRecord& event)
{
   if (!mVisible || !mActive || !mAwake)
      return true;
   S32 pageStep = 1;
   // A page is one row less than fits the parent, so a row of the old page stays in view: height
   // 300 with rows of 30 gives 300 / 30 - 1 = 9. A small parent still moves by 1.
   if (GuiControl* parent = getParent(); parent && mCellSize.y >= 1)
      pageStep = std::max(parent->getExtent().y / mCellSize.y - 1, 1);

   Point2I move(0, 0);
   switch (event.keyCode)
   {
   case KEY_PAGE_DOWN: move.y = pageStep; break;
   case KEY_PAGE_UP: move.y = -pageStep; break;
   // Home and End go to column 0 whatever the present column. On a grid without rows End asks for
   // row -1, which selectCell answers by clearing the selection.
   case KEY_END: setSelectedCell(Point2I(0, mSize.y - 1)); return true;
   case KEY_HOME: setSelectedCell(Point2I(0, 0)); return true;
   case KEY_LEFT: move.x = -1; break;
   case KEY_UP: move.y = -1; break;
   case KEY_RIGHT: move.x = 1; break;
   case KEY_DOWN: move.y = 1; break;
   default: return Parent::onKeyDown(event);
   }
   // An empty grid would give std::clamp an upper bound of -1 below its lower bound of 0, which is
   // undefined.
   if (mSize.x < 1 || mSize.y < 1)
      return true;
   // With nothing selected the first move lands on (0, 0), whichever key it was. Otherwise the
   // move stops at the edges: a page of 9 from row 25 of 30 gives row 29.
   if (mSelectedCell.x == -1 || mSelectedCell.y == -1)
      setSelectedCell(Point2I(0, 0));
   else
      setSelectedCell(Point2I(std::clamp(mSelectedCell.x + move.x, 0, mSize.x - 1),
                              std::clamp(mSelectedCell.y + move.y, 0, mSize.y - 1)));
   return true;
}

// ---- Drawing -----------------------------------------------------------------------------------

void GuiArrayCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControl* parent = getParent();
   if (!parent || mCellSize.x <= 0 || mCellSize.y <= 0)
      return;
   // The column strip takes its height on screen from the parent's corner, not from this control's
   // offset, so it stays put while the rows scroll beneath it.
   const Point2I parentOffset = parent->localToCanvas(Point2I(0, 0));
   RectI clip = updateRect;

   if (mHeaderDim.y > 0)
   {
      RectI header(parentOffset.x + mHeaderDim.x, parentOffset.y, updateRect.extent.x, mHeaderDim.y);
      if (header.intersect(clip))
      {
         dgl::setClipRect(header);
         // Called before offset moves past the headers, since renderColumnHeaders adds the header
         // width itself.
         renderColumnHeaders(offset, parentOffset, mHeaderDim);
         const S32 top = header.point.y + header.extent.y - 1;
         clip.extent.y -= top - clip.point.y;
         clip.point.y = top;
      }
      offset.y += mHeaderDim.y;
   }
   if (mHeaderDim.x > 0)
   {
      const S32 left = parentOffset.x + mHeaderDim.x;
      if (clip.point.x < left)
      {
         clip.extent.x -= left - clip.point.x;
         clip.point.x = left;
      }
      offset.x += mHeaderDim.x;
   }

   S32 firstRow, endRow, firstColumn, endColumn;
   // The ranges come from updateRect and can include cells under a header; the intersection with
   // clip below drops those. With offset.y 100 and rows of 30, an update from 160 to 250 gives
   // rows 1 to 4.
   visibleRange(offset.y, mCellSize.y, mSize.y, updateRect.point.y, updateRect.point.y + updateRect.extent.y, firstRow,
                endRow);
   visibleRange(offset.x, mCellSize.x, mSize.x, updateRect.point.x, updateRect.point.x + updateRect.extent.x,
                firstColumn, endColumn);
   for (S32 row = firstRow; row < endRow; row++)
   {
      const S32 rowTop = offset.y + row * mCellSize.y;
      if (mHeaderDim.x > 0)
      {
         RectI rowHeader(parentOffset.x, rowTop, mHeaderDim.x, mCellSize.y);
         if (rowHeader.intersect(clip))
         {
            dgl::setClipRect(rowHeader);
            renderRowHeader(Point2I(0, rowTop), Point2I(parentOffset.x, rowTop), mHeaderDim, Point2I(0, row));
         }
      }
      for (S32 column = firstColumn; column < endColumn; column++)
      {
         const Point2I cellOrigin(offset.x + column * mCellSize.x, rowTop);
         RectI cellClip(cellOrigin, mCellSize);
         if (!cellClip.intersect(clip))
            continue;
         // Clips to the visible part but passes on the whole cell's origin, so a half-hidden cell
         // is drawn in its true place.
         dgl::setClipRect(cellClip);
         const Point2I cell(column, row);
         renderCell(cellOrigin, cell, cell == mSelectedCell, cell == mMouseOverCell);
      }
   }
}

void GuiArrayCtrl::renderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim)
{
   if (mProfile && mProfile->mBorder)
      dgl::drawRectFill(RectI(offset.x + headerDim.x, parentOffset.y, mBounds.extent.x - headerDim.x, headerDim.y),
                        mProfile->mBorderColor);
}

void GuiArrayCtrl::renderRowHeader(Point2I, Point2I parentOffset, Point2I headerDim, Point2I cell)
{
   const ColorI color = cell.x % 2 ? ColorI(255, 0, 0, 255) : ColorI(0, 255, 0, 255);
   dgl::drawRectFill(RectI(parentOffset.x, parentOffset.y, headerDim.x, mCellSize.y), color);
}

void GuiArrayCtrl::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   ColorI color;
   // Selection wins over the mouse highlight. Other cells take red from an odd column, green from
   // an odd row and blue from an odd sum: (1, 0) is red plus blue, (0, 0) is black.
   if (selected)
      color.set(255, 0, 0, 255);
   else if (mouseOver)
      color.set(0, 0, 255, 255);
   else
      color.set(cell.x % 2 ? 255 : 0, cell.y % 2 ? 255 : 0, (cell.x + cell.y) % 2 ? 255 : 0, 255);
   dgl::drawRectFill(RectI(offset, mCellSize), color);
}
