// GuiWindowCtrl mouse input: presses on the buttons, title-bar moves, band resizes and the
// cursor over the resize bands.
#include "gui/containers/guiWindowCtrl.h"

#include <algorithm>

#include "console/console.h"
#include "gui/containers/guiPushedCursor.h"
#include "gui/core/guiCanvas.h"

// A press notes the window's bounds and the cursor point, then sets flags for what was grabbed: a
// title button, the title bar for a move, or the bands for a resize. With a flag set the window
// locks the mouse and later drags work from the noted values; with none set the press goes to the
// control under the cursor. Release copies and clears the flags before it acts on a button. The
// resize cursor is worked out separately, from the bands alone.
S32 GuiWindowCtrl::bandCursorAt(const Point2I& local) const
{
   const Point2I& extent = mBounds.extent;
   const bool inRightBand = RectI(extent.x - mRightBandWidth, 0, mRightBandWidth, extent.y).pointInRect(local);
   const bool inBottomBand = RectI(0, extent.y - mBottomBandHeight, extent.x, mBottomBandHeight).pointInRect(local);
   // The corner lies in both bands, so it is tested first. If only one direction may be resized, a
   // corner point falls through to that direction's cursor.
   if (inRightBand && inBottomBand && mResizeHeight && mResizeWidth)
      return CursorResizeDiagonal;
   if (inBottomBand && mResizeHeight)
      return CursorResizeVertical;
   if (inRightBand && mResizeWidth)
      return CursorResizeHorizontal;
   return CursorNone;
}

void GuiWindowCtrl::chooseCursor(GuiCursor*&, bool&, const GuiEventRecord& event)
{
   showPushedCursor(bandCursorAt(canvasToLocal(event.mousePoint)));
}

void GuiWindowCtrl::onMouseDown(const GuiEventRecord& event)
{
   markDirty();
   // Drags add the whole distance since the press to these bounds, not to the current ones, so
   // movement lost to clamping is regained when the cursor comes back.
   mPressBounds = mBounds;
   mPressPoint = event.mousePoint;
   const Point2I local = canvasToLocal(event.mousePoint);
   selectWindow();

   if (local.y < mTitleHeight)
   {
      mClosePressed = mCanClose && mCloseButton.pointInRect(local);
      // Each button gives way to the ones before it, so at most one of the four title flags ends
      // up set, even where button rectangles overlap.
      mMaximizePressed = !mClosePressed && mCanMaximize && mMaximizeButton.pointInRect(local);
      mMinimizePressed = !mClosePressed && !mMaximizePressed && mCanMinimize && mMinimizeButton.pointInRect(local);
      mMoving = !mClosePressed && !mMaximizePressed && !mMinimizePressed && mCanMove;
   }
   else
   {
      mMoving = false;
      // Both flags may be set together, which makes a corner press resize in both directions.
      mResizingWidth = mResizeWidth && local.x > mBounds.extent.x - mRightBandWidth;
      mResizingHeight = mResizeHeight && local.y > mBounds.extent.y - mBottomBandHeight;
   }

   if (mClosePressed || mMaximizePressed || mMinimizePressed || mMoving || mResizingWidth || mResizingHeight)
   {
      lockMouse();
      return;
   }
   // The window itself can be the hit; passing the event on then would call this method again
   // without end.
   GuiControl* hit = findHitControl(local);
   if (hit && hit != this)
      hit->onMouseDown(event);
}

void GuiWindowCtrl::onMouseDragged(const GuiEventRecord& event)
{
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   const Point2I delta = event.mousePoint - mPressPoint;
   GuiControl* parent = getParent();
   Point2I position = mBounds.point;
   Point2I extent = mBounds.extent;
   bool changed = false;
   if (mMoving)
   {
      if (parent)
      {
         const Point2I& room = parent->getExtent();
         // In a parent 800 wide, a window 200 wide stays within 0 to 600. One 900 wide gives an
         // upper limit of -100, and the outer max pins it at 0.
         position.x = std::max(std::min(mPressBounds.point.x + delta.x, room.x - extent.x), 0);
         position.y = std::max(std::min(mPressBounds.point.y + delta.y, room.y - extent.y), 0);
         changed = true;
      }
   }
   else if (mClosePressed || mMaximizePressed || mMinimizePressed)
   {
      // Redraws so that renderButtons() can show the held button up or down as the cursor leaves
      // it or returns.
      markDirty();
      return;
   }
   else if (parent && (mResizingWidth || mResizingHeight))
   {
      const Point2I& room = parent->getExtent();
      // The minimum is applied after the parent's size, so it wins: a room of 300 with a minimum
      // of 320 gives 320.
      if (mResizingWidth)
         extent.x = std::max(std::max(std::min(mPressBounds.extent.x + delta.x, room.x), mMinExtent.x), 0);
      if (mResizingHeight)
         extent.y = std::max(std::max(std::min(mPressBounds.extent.y + delta.y, room.y), mMinExtent.y), 0);
      changed = true;
   }
   if (!changed)
      return;
   // Must come before resize(), while mBounds still describes the area the window is leaving.
   root->addDirtyRect(RectI(localToCanvas(Point2I(0, 0)), mBounds.extent));
   resize(position, extent);
}

void GuiWindowCtrl::onMouseUp(const GuiEventRecord& event)
{
   const bool closing = mClosePressed;
   const bool maximizing = mMaximizePressed;
   const bool minimizing = mMinimizePressed;
   mClosePressed = mMaximizePressed = mMinimizePressed = false;
   unlockMouse();
   mMoving = mResizingWidth = mResizingHeight = false;
   if (!getParent())
      return;

   const Point2I local = canvasToLocal(event.mousePoint);
   // Sliding off the button before releasing cancels it.
   if (closing && mCloseButton.pointInRect(local))
      Con::evaluate(mCloseCommand);
   else if (maximizing && mMaximizeButton.pointInRect(local))
      toggleMaximized();
   else if (minimizing && mMinimizeButton.pointInRect(local))
      toggleMinimized();
}
