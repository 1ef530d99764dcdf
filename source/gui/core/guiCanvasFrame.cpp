// GuiCanvas: drawing a frame. Every frame pre-renders the controls; frames that are not skipped
// draw the top-level controls, the tooltip and the software cursor clipped to the update
// region, then swap the buffers.
#include "gui/core/guiCanvas.h"

#include "dgl/dgl.h"
#include "gl/glEntryPoints.h"
#include "gui/core/guiCursor.h"
#include "platform/platformTime.h"
#include "platform/platformWindowState.h"
#include "platform/profiler.h"
#include "platformWin32/displayDevice.h"
#include "platformWin32/platformWin32.h"

namespace
{
// The rectangle a cursor covers at a point, with two pixels of margin on every side.
RectI cursorRect(const GuiCursor* cursor, const Point2I& point)
{
   // With hot spot (4, 4) and extent (32, 32), a cursor at (100, 50) covers the rectangle at (94,
   // 44) with extent (36, 36): the corner moves out by two, so the extent must grow by four.
   return RectI(point - cursor->getHotSpot() - Point2I(2, 2), cursor->getExtent() + Point2I(4, 4));
}
} // namespace

void GuiCanvas::repaint()
{
   resetDirtyRects();
   if (Platform::isWindowActive())
      drawFrame(false, true);
}

void GuiCanvas::swapBuffers()
{
   PROFILE_SCOPE(SwapBuffers);
   // In front-buffer mode drawFrame has already drawn into the visible buffer, so there is nothing
   // to swap.
   if (!mRenderFront)
      Video::swapBuffers();
}

void GuiCanvas::trackCursor(GuiCursor* cursor, bool show)
{
   // The old rectangle is added before the fields below are overwritten; without it the place the
   // cursor left would not be redrawn.
   if (mLastCursorEnabled && mLastCursor)
      addDirtyRect(cursorRect(mLastCursor, mLastCursorPt));
   const Point2I point = getCursorPos();
   if (show && cursor)
      addDirtyRect(cursorRect(cursor, point));
   mLastCursor = cursor;
   mLastCursorPt = point;
   mLastCursorEnabled = show;
}

void GuiCanvas::renderTooltip()
{
   if (!mMouseControl)
      return;
   const U32 now = Platform::getRealMilliseconds();
   if (mMouseControl != mTooltipControl)
   {
      if (mTooltipShown)
      {
         mTooltipShown = false;
         // The wait test below reads this time, so a tooltip follows quickly when the cursor goes
         // from one control with a visible tooltip to the next.
         mTooltipHideTime = now;
      }
      mTooltipControl = mMouseControl;
      mHoverStartTime = now;
      return;
   }
   // Compared unsigned, so a negative hover time shows the tooltip at once.
   const U32 hoverTime = U32(mMouseControl->getHoverTime());
   // With a hover time of 1000, a control entered at 5000 still waits at 5400, unless a tooltip
   // was hidden at 4600: only 800 have passed since then, so the new one shows at once.
   if (!mTooltipShown && now - mHoverStartTime < hoverTime && now - mTooltipHideTime > hoverTime)
      return;
   // Taken only while no tooltip is up, so a visible tooltip stays put when the cursor moves
   // within its control.
   if (!mTooltipShown)
      mTooltipPoint = getCursorPos();
   mTooltipShown = mMouseControl->drawTooltip(mTooltipPoint);
}

void GuiCanvas::renderCursor()
{
   if (!mCursorEnabled || !mShowCursor)
      return;
   const Point2I point = getCursorPos();
   if (mLastCursor)
      mLastCursor->render(point - mLastCursor->getHotSpot());
   else
      dgl::drawRectFillPoints(point, point + Point2I(2, 2), ColorI(255, 0, 0, 255));
}

namespace
{
// Whether every awake, visible control of the tree draws only its state.
bool drawsOnlyState(GuiControl* control)
{
   // A hidden control answers for its whole subtree; its children are not visited.
   if (!control->isVisible())
      return true;
   if (!control->drawsOnlyItsState())
      return false;
   for (SimObject* object : *control)
      if (!drawsOnlyState(static_cast<GuiControl*>(object)))
         return false;
   return true;
}
} // namespace

bool GuiCanvas::frameWouldRepeat()
{
   S32 width = 0, height = 0;
   Platform::getWindowSize(width, height);
   // Both values are updated by drawFrame after its pre-render stage, so a frame that only
   // pre-renders leaves a pending request standing.
   if (mRedrawRequested || mLastDrawnSize != Point2I(width, height))
      return false;
   GuiCursor* cursor = mLastCursor ? mLastCursor : mDefaultCursor;
   if (cursor && cursor->isAnimated())
      return false;
   // A tooltip appears through the passing of time alone, without any input that would request a
   // redraw.
   if (mMouseControl && mMouseControl->hasTooltip())
      return false;
   for (SimObject* object : *this)
      if (!drawsOnlyState(static_cast<GuiControl*>(object)))
         return false;
   return true;
}

void GuiCanvas::drawFrame(bool preRenderOnly, bool bufferSwap)
{
   PROFILE_START(CanvasPreRender);
   glDrawBuffer(mRenderFront ? GL_FRONT : GL_BACK);
   S32 width = 0;
   S32 height = 0;
   Platform::getWindowSize(width, height);
   if (width == 0 || height == 0)
   {
      PROFILE_END();
      return;
   }
   resizeToWindow();
   preRenderControls();
   PROFILE_END();
   if (preRenderOnly)
      return;

   resetDirtyRects();
   // Cleared before the controls are drawn, so a request made while drawing counts for the next
   // frame.
   mRedrawRequested = false;
   mLastDrawnSize = Point2I(width, height);
   PROFILE_START(CanvasRenderControls);
   GuiCursor* cursor = nullptr;
   bool show = true;
   // The control holding the mouse lock chooses the cursor even while the pointer is over another
   // control.
   if (GuiControl* chooser = mMouseCapturedControl ? mMouseCapturedControl : mMouseControl)
      chooser->chooseCursor(cursor, show, mLastEvent);
   if (!cursor)
      cursor = mDefaultCursor;
   trackCursor(cursor, show);

   RectI updateRect;
   dirtyUnion(updateRect);
   if (updateRect.intersect(RectI(0, 0, width, height)))
   {
      dgl::beginBatching();
      for (SimObject* object : *this)
      {
         GuiControl* child = static_cast<GuiControl*>(object);
         child->renderClipped(child->getPosition(), updateRect, updateRect);
      }
      renderTooltip();
      // The cursor is clipped to the whole update region, whatever clip the controls or the
      // tooltip left behind.
      dgl::setClipRect(updateRect);
      renderCursor();
      dgl::endBatching();
   }
   PROFILE_END();

   if (bufferSwap)
      swapBuffers();
   PROFILE_SCOPE(glFinish);
   glFinish();
}
