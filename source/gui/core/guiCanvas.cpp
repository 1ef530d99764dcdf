// GuiCanvas: the process-wide canvas, the update region, the cursor, the hover control, the
// screen's focus and the accelerators.
#include "gui/core/guiCanvas.h"

#include <algorithm>

#include "platform/platformTime.h"
#include "platform/platformWindowState.h"
#include "platformWin32/cursorManager.h"
#include "platformWin32/platformCursor.h"

// Holds the canvas state that lasts between events and frames. Changed areas collect in the
// current update rectangle, and dirtyUnion hands them out merged with those of the two frames
// before. Hover and focus changes are sent to the controls only when the target really changes,
// and accelerators are gathered in a table.
IMPLEMENT_CONSOLE_CLASS(GuiCanvas);

GuiCanvas* GuiCanvas::smCanvas = nullptr;

namespace
{
// The bounding box of two rectangles.
RectI boundingBox(const RectI& a, const RectI& b)
{
   const S32 left = std::min(a.point.x, b.point.x);
   const S32 top = std::min(a.point.y, b.point.y);
   const S32 right = std::max(a.point.x + a.extent.x, b.point.x + b.extent.x);
   // Boxes at 0 0 and 20 5, both 10 by 10, give 0 0 with extent 30 by 15.
   const S32 bottom = std::max(a.point.y + a.extent.y, b.point.y + b.extent.y);
   return RectI(left, top, right - left, bottom - top);
}
} // namespace

GuiCanvas::GuiCanvas()
   : mDoubleClickMoveBuffer(Platform::getDoubleClickWidth(), Platform::getDoubleClickHeight()),
     mDoubleClickTime(Platform::getDoubleClickTime()), mHoverStartTime(Platform::getRealMilliseconds())
{
   mAwake = true;
   mBounds = RectI(0, 0, 320, 320);
}

GuiCanvas::~GuiCanvas()
{
   if (smCanvas == this)
      smCanvas = nullptr;
}

// ---- Update region -------------------------------------------------------------------------

void GuiCanvas::addDirtyRect(const RectI& rect)
{
   RectI& current = mUpdateRects[CurrentRect];
   // Width 0 marks an empty rectangle. Merging with it would stretch the region to the canvas
   // corner, so it is replaced.
   current = current.extent.x == 0 ? rect : boundingBox(current, rect);
}

void GuiCanvas::resetDirtyRects()
{
   for (RectI& rect : mUpdateRects)
      rect = mBounds;
}

void GuiCanvas::dirtyUnion(RectI& out)
{
   // An area added once is returned by three calls in a row, as the current, middle and then
   // oldest rectangle. The shift must start with the oldest, or a rectangle would be overwritten
   // before it is copied.
   out = boundingBox(boundingBox(mUpdateRects[OldestRect], mUpdateRects[MiddleRect]), mUpdateRects[CurrentRect]);
   mUpdateRects[OldestRect] = mUpdateRects[MiddleRect];
   mUpdateRects[MiddleRect] = mUpdateRects[CurrentRect];
   mUpdateRects[CurrentRect] = RectI(0, 0, 0, 0);
}

void GuiCanvas::resizeToWindow()
{
   S32 width = 0;
   S32 height = 0;
   Platform::getWindowSize(width, height);
   // A window without a size leaves the canvas and its controls at their last size.
   if (width == 0 || height == 0)
      return;
   const Point2I size(width, height);
   // The bounds are set before the loop because resetDirtyRects copies them.
   mBounds = RectI(Point2I(0, 0), size);
   for (SimObject* object : *this)
   {
      GuiControl* child = static_cast<GuiControl*>(object);
      if (child->getPosition() != Point2I(0, 0) || child->getExtent() != size)
      {
         child->resize(Point2I(0, 0), size);
         resetDirtyRects();
      }
   }
}

// ---- Cursor --------------------------------------------------------------------------------

void GuiCanvas::setCursor(GuiCursor* cursor)
{
   mDefaultCursor = cursor;
   Platform::showCursor(!mCursorEnabled);
}

void GuiCanvas::setCursorOn(bool on)
{
   mCursorEnabled = on;
   mShowCursor = on;
   // The platform pointer is moved to the stored position, so switching modes does not make the
   // cursor jump.
   const Point2I point = getCursorPos();
   Platform::setCursorPosition(point.x, point.y);
}

void GuiCanvas::setCursorPos(const Point2I& point)
{
   mCursorPt = Point2F(F32(point.x), F32(point.y));
   Platform::setCursorPosition(point.x, point.y);
}

void GuiCanvas::showCursor(bool show)
{
   Platform::showCursor(show);
   Input::popCursor();
}

// ---- Hover ---------------------------------------------------------------------------------

void GuiCanvas::findMouseControl(const GuiEventRecord& event)
{
   if (empty())
   {
      mMouseControl = nullptr;
      return;
   }
   GuiControl* hit = findHitControl(event.mousePoint);
   if (hit == mMouseControl)
      return;
   if (mMouseControl)
      mMouseControl->onMouseLeave(event);
   // The new control is stored between the two calls, so its onMouseEnter already finds itself as
   // the mouse control.
   mMouseControl = hit;
   if (hit)
      hit->onMouseEnter(event);
}

void GuiCanvas::refreshHoverControl()
{
   // Every field other than the point is zero, so handlers see no modifiers in this made-up event.
   GuiEventRecord event = {};
   event.mousePoint = getCursorPos();
   findMouseControl(event);
}

// ---- Focus and accelerators ----------------------------------------------------------------

void GuiCanvas::setFirstResponder(GuiControl* child)
{
   GuiControl* old = mFirstResponder;
   Parent::setFirstResponder(child);
   // The comparison uses the focus as it stands after the parent's call, so setting the same
   // control again notifies no one.
   if (old && old != mFirstResponder)
      old->onLoseFirstResponder();
}

void GuiCanvas::addAccelerator(GuiControl* control, S32 index, U32 keyCode, U32 modifier)
{
   if (keyCode == 0 || !control)
      return;
   mAcceleratorMap.push_back({control, index, keyCode, modifier, control->getId()});
}
