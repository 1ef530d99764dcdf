// GuiScrollCtrl: construction and fields, waking with the profile's bar cells, the layout that
// decides the content area and the bars, and scrolling by position, step and rectangle.
#include "gui/containers/guiScrollCtrl.h"

#include <algorithm>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/mathConsoleTypes.h"
#include "gui/core/guiProfile.h"

// Shows a window onto children that may be larger than the control. updateLayout() rebuilds the
// content area, bar flags, scroll position, bar rectangles and thumbs from the first child, and
// runs after a child is added or resized, after the control is resized and on waking. Scrolling
// moves the children themselves by the opposite amount and keeps the cached child position, scroll
// position and thumbs in step. The first child alone defines the scrolled size, yet all children
// move together.
IMPLEMENT_CONSOLE_CLASS(GuiScrollCtrl);

namespace
{
const EnumTable::Enums ScrollBarEnums[] = {
   {GuiScrollCtrl::ScrollBarAlwaysOn, "alwaysOn"},
   {GuiScrollCtrl::ScrollBarAlwaysOff, "alwaysOff"},
   {GuiScrollCtrl::ScrollBarDynamic, "dynamic"},
};
// The count must match the entries above.
const EnumTable ScrollBarEnumTable = {3, ScrollBarEnums};

// The thumb of one axis: its length and position along a track that shows contentLength of
// childLength with the view scrolled to scrollPos. A track shorter than the smallest thumb (a
// control too small for its bars) keeps the thumb at the track's start.
void placeThumb(const RectI& track, bool vertical, S32 contentLength, S32 childLength, S32 scrollPos,
                S32 minThumbSize, bool constantSize, S32& thumbSize, S32& thumbPos)
{
   const S32 trackStart = vertical ? track.point.y : track.point.x;
   // 64 bits because the products below can pass the 32-bit limit: 1000 pixels of travel times a
   // scroll position of 3,000,000 is 3,000,000,000.
   const S64 trackLength = std::max(vertical ? track.extent.y : track.extent.x, 0);
   if (constantSize)
      thumbSize = minThumbSize;
   else
      thumbSize = S32(std::max<S64>(childLength > 0 ? trackLength * std::max(contentLength, 0) / childLength : 0,
                                    minThumbSize));
   const S64 travel = std::max<S64>(trackLength - thumbSize, 0);
   // The divisor must be above zero, so callers pass an axis whose child is longer than the view.
   // With 120 pixels of travel, position 300 of a possible 600 puts the thumb 60 pixels into the
   // track.
   thumbPos = trackStart + S32(travel * scrollPos / (childLength - contentLength));
}
} // namespace

GuiScrollCtrl::GuiScrollCtrl()
{
   mBounds.extent.set(200, 200);
   mIsContainer = true;
}

GuiScrollCtrl::~GuiScrollCtrl()
{
   mTextureHandle.release();
}

void GuiScrollCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("Scrolling");
   addField("willFirstRespond", TypeBool, FieldOffset(mWillFirstRespond, GuiScrollCtrl));
   addField("hScrollBar", TypeEnum, FieldOffset(mHScrollBar, GuiScrollCtrl), 1, &ScrollBarEnumTable);
   addField("vScrollBar", TypeEnum, FieldOffset(mVScrollBar, GuiScrollCtrl), 1, &ScrollBarEnumTable);
   addField("constantThumbHeight", TypeBool, FieldOffset(mConstantThumbHeight, GuiScrollCtrl));
   addField("childMargin", TypePoint2I, FieldOffset(mChildMargin, GuiScrollCtrl));
   endGroup("Scrolling");
}

// ---- Children and size -------------------------------------------------------------------------

void GuiScrollCtrl::addObject(SimObject* object)
{
   Parent::addObject(object);
   updateLayout();
}

void GuiScrollCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resize(newPosition, newExtent);
   updateLayout();
}

void GuiScrollCtrl::onChildResized(GuiControl*)
{
   updateLayout();
}

// ---- Waking and sleeping -----------------------------------------------------------------------

bool GuiScrollCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Cleared first so that a profile with too few cells leaves no pointer from before.
   mBitmapCells = nullptr;
   if (mProfile)
   {
      mTextureHandle = mProfile->mTextureHandle;
      mTextureHandle.setFilterNearest();
      const S32 cellCount = mProfile->buildBitmapArray();
      if (cellCount >= BitmapCellCount)
      {
         // Points into the profile's own array, which this control does not own; onSleep() drops
         // the pointer.
         mBitmapCells = &mProfile->mBitmapArrayRects;
         const Vector<RectI>& cells = *mBitmapCells;
         mMinThumbSize = cells[12].extent.y + cells[6].extent.y;
         mBarThickness = cells[15].extent.x;
         mArrowLength = cells[0].extent.y;
      }
      else
         Con::errorf("GuiScrollCtrl::onWake - profile %s has %d bitmap cells, the scroll bars need %d: they are "
                     "drawn as plain boxes.",
                     mProfile->getName() ? mProfile->getName() : mProfile->getIdString(), cellCount,
                     BitmapCellCount);
   }
   // The cells above may have changed the bar thickness and arrow length, on which the layout
   // depends.
   updateLayout();
   return true;
}

void GuiScrollCtrl::onSleep()
{
   Parent::onSleep();
   mBitmapCells = nullptr;
   mTextureHandle.release();
}

bool GuiScrollCtrl::hasBarCells() const
{
   // The size is tested again because the array belongs to the profile and could have changed
   // since waking.
   return mBitmapCells && S32(mBitmapCells->size()) >= BitmapCellCount && mTextureHandle.getEntry();
}

// ---- Layout ------------------------------------------------------------------------------------

bool GuiScrollCtrl::measureContent()
{
   if (empty())
      return false;
   const GuiControl* child = static_cast<GuiControl*>(at(0));
   mChildExt = child->getExtent();
   mChildPos = child->getPosition();
   return true;
}

// Starts from the full inner area and takes off the thickness of each bar as it is decided, so the
// order of the tests matters. Without children just the bars set to always on are shown, and both
// stay disabled.
void GuiScrollCtrl::updateLayout()
{
   const S32 border = mProfile ? mProfile->mBorderThickness : 1;
   mContentPos.set(border + mChildMargin.x, border + mChildMargin.y);
   mContentExt.set(mBounds.extent.x - 2 * mChildMargin.x - 2 * border,
                   mBounds.extent.y - 2 * mChildMargin.y - 2 * border);
   mHasVBar = mVScrollBar == ScrollBarAlwaysOn;
   mHasHBar = mHScrollBar == ScrollBarAlwaysOn;
   mHBarEnabled = mVBarEnabled = false;
   markDirty();

   if (measureContent())
   {
      if (mHasVBar)
         mContentExt.x -= mBarThickness;
      if (mHasHBar)
         mContentExt.y -= mBarThickness;
      if (mContentExt.x < mChildExt.x && mHScrollBar == ScrollBarDynamic)
      {
         mHasHBar = true;
         mContentExt.y -= mBarThickness;
      }
      // Tested after the horizontal bar has taken its height. With a 198 by 198 area, 16 pixel
      // bars and a child of 190 by 300, the height calls for the vertical bar; that leaves a width
      // of 182, below 190, so the horizontal bar comes as well.
      if (mContentExt.y < mChildExt.y && mVScrollBar == ScrollBarDynamic)
      {
         mHasVBar = true;
         mContentExt.x -= mBarThickness;
         // The vertical bar may make the child wider than what is left.
         if (mContentExt.x < mChildExt.x && !mHasHBar && mHScrollBar == ScrollBarDynamic)
         {
            mHasHBar = true;
            mContentExt.y -= mBarThickness;
         }
      }

      // Pulls the child back so that it neither starts after the content area nor ends before it
      // while it could fill it.
      auto shiftInRange = [](S32 contentPos, S32 contentExt, S32 childPos, S32 childExt) {
         if (childPos > contentPos)
            return contentPos - childPos;
         // With the area from 1 to 199, a child 300 long at -250 ends at 50 and moves by 149 to
         // end at 199. One 100 long at -50 would need 149 too, but the second term limits it to
         // 51, so it rests at the start.
         if (childPos + childExt < contentPos + contentExt)
            return std::min(contentPos + contentExt - (childPos + childExt), contentPos - childPos);
         return 0;
      };
      const Point2I shift(shiftInRange(mContentPos.x, mContentExt.x, mChildPos.x, mChildExt.x),
                          shiftInRange(mContentPos.y, mContentExt.y, mChildPos.y, mChildExt.y));
      if (shift.x || shift.y)
      {
         // The other children shift by the same amount to keep their places relative to the first.
         for (SimObject* object : *this)
         {
            GuiControl* child = static_cast<GuiControl*>(object);
            child->storePosition(child->getPosition() + shift);
         }
         mChildPos += shift;
      }
      // Enabled means there is something to scroll, and is separate from shown: a bar that is
      // always on can be disabled, and a hidden one can be enabled so that stepping still works.
      mHBarEnabled = mContentExt.x < mChildExt.x;
      mVBarEnabled = mContentExt.y < mChildExt.y;
      // Taken after the shift, so the position is 0 when the child starts at the content area and
      // grows as the child moves left or up.
      mScrollPos = mContentPos - mChildPos;
   }
   layoutBarRects();
   updateThumbs();
}

// Rectangles of a bar that is not shown keep their old values, so check mHasHBar or mHasVBar
// before using them.
void GuiScrollCtrl::layoutBarRects()
{
   const S32 border = mProfile ? mProfile->mBorderThickness : 1;
   const S32 thickness = mBarThickness, length = mArrowLength;
   const S32 width = mBounds.extent.x, height = mBounds.extent.y;
   if (mHasHBar)
   {
      const S32 y = height - thickness - border - 1;
      mLeftArrowRect.set(border, y, length, thickness);
      // The vertical bar's thickness is left free in the corner. At width 200, border 1 and both
      // sizes 16, the arrow starts at 167 and the track runs from 17 for 150 pixels.
      mRightArrowRect.set(width - length - (mHasVBar ? thickness : 0) - border, y, length, thickness);
      mHTrackRect.set(border + length, y, mRightArrowRect.point.x - border - length, thickness);
   }
   if (mHasVBar)
   {
      const S32 x = width - thickness - border;
      mUpArrowRect.set(x, border, thickness, length);
      // The extra pixel matches the horizontal bar, which sits one pixel above the border.
      mDownArrowRect.set(x, height - length - (mHasHBar ? thickness + 1 : 0) - border, thickness, length);
      mVTrackRect.set(x, border + length, thickness, mDownArrowRect.point.y - border - length);
   }
}

// The enabled flags guarantee a child longer than the view, which keeps the divisor in
// placeThumb() above zero.
void GuiScrollCtrl::updateThumbs()
{
   if (mVBarEnabled)
      placeThumb(mVTrackRect, true, mContentExt.y, mChildExt.y, mScrollPos.y, mMinThumbSize, mConstantThumbHeight,
                 mVThumbSize, mVThumbPos);
   if (mHBarEnabled)
      placeThumb(mHTrackRect, false, mContentExt.x, mChildExt.x, mScrollPos.x, mMinThumbSize, mConstantThumbHeight,
                 mHThumbSize, mHThumbPos);
}

// Both flags are needed: a hidden bar has stale rectangles and a disabled one has no current
// thumb.
GuiScrollCtrl::Region GuiScrollCtrl::regionAt(const Point2I& point) const
{
   if (mVBarEnabled && mHasVBar)
   {
      if (mUpArrowRect.pointInRect(point))
         return RegionUpArrow;
      if (mDownArrowRect.pointInRect(point))
         return RegionDownArrow;
      if (mVTrackRect.pointInRect(point))
      {
         // Inside the track, the part before the thumb pages back and the part after it pages
         // forward.
         if (point.y < mVThumbPos)
            return RegionPageUp;
         return point.y < mVThumbPos + mVThumbSize ? RegionVThumb : RegionPageDown;
      }
   }
   if (mHBarEnabled && mHasHBar)
   {
      if (mLeftArrowRect.pointInRect(point))
         return RegionLeftArrow;
      if (mRightArrowRect.pointInRect(point))
         return RegionRightArrow;
      if (mHTrackRect.pointInRect(point))
      {
         if (point.x < mHThumbPos)
            return RegionPageLeft;
         return point.x < mHThumbPos + mHThumbSize ? RegionHThumb : RegionPageRight;
      }
   }
   return RegionNone;
}

// ---- Scrolling ---------------------------------------------------------------------------------

void GuiScrollCtrl::scrollToPosition(S32 x, S32 y)
{
   if (empty())
      return;
   markDirty();
   // The outer max with 0 handles a child smaller than the view, whose upper limit is negative.
   x = std::max(std::min(x, mChildExt.x - mContentExt.x), 0);
   y = std::max(std::min(y, mChildExt.y - mContentExt.y), 0);
   // Old minus new, because children move against the scroll: going from 0 to 30 shifts them by
   // -30.
   const Point2I change = mScrollPos - Point2I(x, y);
   // Keeps the cached position right without a new layout; isAtBottom() reads it.
   mChildPos += change;
   for (SimObject* object : *this)
   {
      GuiControl* child = static_cast<GuiControl*>(object);
      child->storePosition(child->getPosition() + change);
   }
   mScrollPos.set(x, y);
   updateThumbs();
}

void GuiScrollCtrl::scrollByDelta(S32 dx, S32 dy)
{
   scrollToPosition(mScrollPos.x + dx, mScrollPos.y + dy);
}

void GuiScrollCtrl::scrollStep(Region region)
{
   markDirty();
   if (empty())
      return;
   Point2I step;
   // The first child sets the size of a row and a column.
   static_cast<GuiControl*>(at(0))->getScrollStep(step);
   const S32 rowHeight = step.y, columnWidth = step.x;
   // A row as tall as the view pages by one pixel.
   const S32 pageHeight = U32(rowHeight) < U32(mContentExt.y) ? mContentExt.y - rowHeight : 1;
   const S32 pageWidth = U32(columnWidth) < U32(mContentExt.x) ? mContentExt.x - columnWidth : 1;
   if (mVBarEnabled)
      switch (region)
      {
      case RegionUpArrow: scrollByDelta(0, -rowHeight); break;
      case RegionDownArrow: scrollByDelta(0, rowHeight); break;
      case RegionPageUp: scrollByDelta(0, -pageHeight); break;
      case RegionPageDown: scrollByDelta(0, pageHeight); break;
      default: break;
      }
   if (mHBarEnabled)
      switch (region)
      {
      case RegionLeftArrow: scrollByDelta(-columnWidth, 0); break;
      case RegionRightArrow: scrollByDelta(columnWidth, 0); break;
      case RegionPageLeft: scrollByDelta(-pageWidth, 0); break;
      case RegionPageRight: scrollByDelta(pageWidth, 0); break;
      default: break;
      }
}

void GuiScrollCtrl::ensureRectVisible(S32 x, S32 y, S32 w, S32 h)
{
   // Cut to the view size so that a rectangle too large to fit is shown from its start.
   w = std::min(w, mContentExt.x);
   h = std::min(h, mContentExt.y);
   // Gives the smallest move that brings the span into view, 0 if it is there already. With scroll
   // 0 and 182 visible, a span from 150 of length 60 ends at 210 and needs 28.
   auto shiftToShow = [](S32 start, S32 length, S32 scroll, S32 visible) {
      if (start < scroll)
         return start - scroll;
      if (start + length > scroll + visible)
         return start + length - (scroll + visible);
      return 0;
   };
   const S32 dx = shiftToShow(x, w, mScrollPos.x, mContentExt.x);
   const S32 dy = shiftToShow(y, h, mScrollPos.y, mContentExt.y);
   if (dx || dy)
      scrollByDelta(dx, dy);
}

// Also true when the child is shorter than the view. Relies on the values cached by the last
// layout or scroll.
bool GuiScrollCtrl::isAtBottom() const
{
   return mChildPos.y + mChildExt.y <= mContentPos.y + mContentExt.y;
}

GuiControl* GuiScrollCtrl::findHitControl(const Point2I& point, S32 initialLayer)
{
   const S32 border = mProfile ? mProfile->mBorderThickness : 1;
   // Children can reach under the border and the bars, so points there are answered by the scroll
   // control itself before the child search.
   if (point.x < border || point.y < border ||
       point.x >= mBounds.extent.x - border - (mHasVBar ? mBarThickness : 0) ||
       point.y >= mBounds.extent.y - border - (mHasHBar ? mBarThickness : 0))
      return this;
   return Parent::findHitControl(point, initialLayer);
}
