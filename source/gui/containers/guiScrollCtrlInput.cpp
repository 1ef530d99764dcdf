// GuiScrollCtrl input: presses on the bars with their automatic repeat on the real clock, thumb
// drags that snap back when the cursor strays, the wheel that passes outward at the end, and the
// arrow and page keys.
#include "gui/containers/guiScrollCtrl.h"

#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/platformTime.h"

void GuiScrollCtrl::onMouseDown(const GuiEventRecord& event)
{
   lockMouse();
   markDirty();
   const Point2I local = canvasToLocal(event.mousePoint);
   mActiveRegion = regionAt(local);
   mPressed = true;
   mRepeatTime = Platform::getRealMilliseconds() + FirstRepeatDelay;
   scrollStep(mActiveRegion);
   if (mActiveRegion == RegionVThumb || mActiveRegion == RegionHThumb)
   {
      mScrollAnchor = mScrollPos;
      mThumbGrabOffset = mActiveRegion == RegionVThumb ? local.y - mVThumbPos : local.x - mHThumbPos;
   }
}

void GuiScrollCtrl::preRender()
{
   Parent::preRender();
   if (!mPressed || mActiveRegion > RegionPageRight)
      return;
   const U32 now = Platform::getRealMilliseconds();
   const U32 interval = mActiveRegion <= RegionRightArrow ? ArrowRepeatInterval : PageRepeatInterval;
   // The repeat time lies in the future until the first repeat is due.
   if (S32(now - mRepeatTime) > S32(interval))
   {
      mRepeatTime = now;
      scrollStep(mActiveRegion);
   }
}

void GuiScrollCtrl::onMouseDragged(const GuiEventRecord& event)
{
   markDirty();
   const Point2I local = canvasToLocal(event.mousePoint);
   if (mActiveRegion == RegionVThumb || mActiveRegion == RegionHThumb)
      dragThumb(mActiveRegion, local);
   else
      // Holding pauses while the cursor is off the pressed region.
      mPressed = regionAt(local) == mActiveRegion;
}

void GuiScrollCtrl::dragThumb(Region thumb, const Point2I& cursor)
{
   const bool vertical = thumb == RegionVThumb;
   const RectI& track = vertical ? mVTrackRect : mHTrackRect;
   const RectI nearTrack(track.point.x - mDragTolerance, track.point.y - mDragTolerance,
                         track.extent.x + 2 * mDragTolerance, track.extent.y + 2 * mDragTolerance);
   if (!nearTrack.pointInRect(cursor))
   {
      scrollToPosition(mScrollAnchor.x, mScrollAnchor.y);
      return;
   }
   const S32 cursorAlong = vertical ? cursor.y : cursor.x;
   const S32 thumbPos = vertical ? mVThumbPos : mHThumbPos;
   if (cursorAlong - mThumbGrabOffset == thumbPos)
      return;
   // A thumb that fills its track has nowhere to travel.
   const S64 travel = vertical ? track.extent.y - mVThumbSize : track.extent.x - mHThumbSize;
   if (travel <= 0)
      return;
   const S64 hidden = vertical ? mChildExt.y - mContentExt.y : mChildExt.x - mContentExt.x;
   const S64 trackStart = vertical ? track.point.y : track.point.x;
   const S32 position = S32(hidden * (cursorAlong - mThumbGrabOffset - trackStart) / travel);
   if (vertical)
      scrollToPosition(mScrollAnchor.x, position);
   else
      scrollToPosition(position, mScrollAnchor.y);
}

void GuiScrollCtrl::onMouseUp(const GuiEventRecord&)
{
   unlockMouse();
   markDirty();
   mActiveRegion = RegionNone;
   mPressed = false;
}

bool GuiScrollCtrl::wheelStep(const GuiEventRecord& event, bool up)
{
   if (!mAwake || !mVisible)
      return false;
   const Point2I childPos = mChildPos;
   const bool page = event.modifier & (SI_LCTRL | SI_RCTRL);
   if (up)
      scrollStep(page ? RegionPageUp : RegionUpArrow);
   else
      scrollStep(page ? RegionPageDown : RegionDownArrow);
   // Hover states of the children follow the content that moved under the cursor.
   for (SimObject* object : *this)
      static_cast<GuiControl*>(object)->onMouseMove(event);
   GuiControl* parent = getParent();
   if (parent && childPos == mChildPos)
      return up ? parent->onMouseWheelUp(event) : parent->onMouseWheelDown(event);
   return true;
}

bool GuiScrollCtrl::onMouseWheelUp(const GuiEventRecord& event)
{
   return wheelStep(event, true);
}

bool GuiScrollCtrl::onMouseWheelDown(const GuiEventRecord& event)
{
   return wheelStep(event, false);
}

bool GuiScrollCtrl::onKeyDown(const GuiEventRecord& event)
{
   if (mWillFirstRespond)
   {
      Region region = RegionNone;
      switch (event.keyCode)
      {
      case KEY_PAGE_DOWN: region = RegionPageDown; break;
      case KEY_PAGE_UP: region = RegionPageUp; break;
      case KEY_LEFT: region = RegionLeftArrow; break;
      case KEY_UP: region = RegionUpArrow; break;
      case KEY_RIGHT: region = RegionRightArrow; break;
      case KEY_DOWN: region = RegionDownArrow; break;
      default: break;
      }
      if (region != RegionNone)
      {
         scrollStep(region);
         return true;
      }
   }
   return Parent::onKeyDown(event);
}
