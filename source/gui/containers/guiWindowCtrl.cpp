// GuiWindowCtrl: fields, waking with the frame cells, button layout, the normal, maximized and
// minimized states, focus inside the window and control+Tab among sibling windows.
#include "gui/containers/guiWindowCtrl.h"

#include <algorithm>

#include "console/consoleTypes.h"
#include "console/mathConsoleTypes.h"
#include "gui/containers/guiFocusWithin.h"
#include "gui/core/guiProfile.h"
#include "platform/keyCodes.h"

// Runs a window through its normal, maximized and minimized states and lays out its title buttons.
// Waking requires the full set of frame cells and takes the title height from the close cell; the
// resize bands and the minimized size follow from that height. Both special states share
// mSavedBounds, which holds the last normal bounds, and restore returns to it. Each resize places
// the buttons again, and the index computed on waking fixes the control+Tab order among siblings.
IMPLEMENT_CONSOLE_CLASS(GuiWindowCtrl);

namespace
{
// Either control key of the event's modifier bits.
constexpr U8 ControlModifiers = 0x04 | 0x08;
// Room each minimized window takes in its row.
constexpr S32 MinimizedWidth = 98;
// The pitch is the width of 98 plus a gap of 2.
constexpr S32 MinimizedPitch = 100;
} // namespace

GuiWindowCtrl::GuiWindowCtrl()
{
   mCloseCommand = StringTable::insert("");
   mBounds.extent = Point2I(100, 200);
   mActive = true;
   mIsContainer = true;
}

void GuiWindowCtrl::declareFields()
{
   Parent::declareFields();
   addField("resizeWidth", TypeBool, FieldOffset(mResizeWidth, GuiWindowCtrl));
   addField("resizeHeight", TypeBool, FieldOffset(mResizeHeight, GuiWindowCtrl));
   addField("canMove", TypeBool, FieldOffset(mCanMove, GuiWindowCtrl));
   addField("canClose", TypeBool, FieldOffset(mCanClose, GuiWindowCtrl));
   addField("canMinimize", TypeBool, FieldOffset(mCanMinimize, GuiWindowCtrl));
   addField("canMaximize", TypeBool, FieldOffset(mCanMaximize, GuiWindowCtrl));
   addField("minSize", TypePoint2I, FieldOffset(mMinSize, GuiWindowCtrl));
   addField("closeCommand", TypeString, FieldOffset(mCloseCommand, GuiWindowCtrl));
}

bool GuiWindowCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The cell accessor does not check its index, so a profile with fewer than 23 cells keeps the
   // window from waking.
   if (!mProfile || mProfile->buildBitmapArray() < S32(CellCount))
      return false;
   mTextureHandle = mProfile->mTextureHandle;
   mBitmapCells = mProfile->mBitmapArrayRects.address();
   // A close cell 16 high gives a title of 20 and bands of 10, the same as the members' initial
   // values.
   mTitleHeight = cell(CellClose).extent.y + 4;
   mRightBandWidth = mTitleHeight / 2;
   mBottomBandHeight = mTitleHeight / 2;
   layoutButtons();

   // The order among sibling windows that keep a focused child, for control+Tab.
   mTabIndex = -1;
   GuiControl* parent = getParent();
   if (parent && mFirstResponder)
   {
      // Counts the earlier siblings that hold a focused child, so the third such window gets 2; a
      // window without one keeps -1. The index is not recomputed when selectWindow reorders the
      // siblings, so the cycle does not shift with each switch.
      mTabIndex = 0;
      for (SimObject* object : *parent)
      {
         if (object == this)
            break;
         GuiWindowCtrl* sibling = dynamic_cast<GuiWindowCtrl*>(object);
         if (sibling && sibling->getFirstResponder())
            mTabIndex++;
      }
   }
   return true;
}

void GuiWindowCtrl::onSleep()
{
   mTextureHandle = TextureHandle();
   // The cells belong to the profile; a null pointer makes hasFrameCells false and stops
   // layoutButtons until the next wake.
   mBitmapCells = nullptr;
   Parent::onSleep();
}

bool GuiWindowCtrl::hasFrameCells() const
{
   return mProfile && !mFont.isNull() && mBitmapCells && mProfile->mBitmapArrayRects.size() >= U32(CellCount);
}

void GuiWindowCtrl::layoutButtons()
{
   // A resize can come before the window wakes, when there is no close cell to measure.
   if (!mBitmapCells || !mAwake)
      return;
   const Point2I size = cell(CellClose).extent;
   S32 x = mProfile->mTextOffset.x;
   const S32 y = mProfile->mTextOffset.y;
   S32 step = size.x + 2;
   // A title at the left leaves the right end to the buttons, which then run leftwards.
   if (mProfile->mAlignment == GuiControlProfile::LeftJustify)
   {
      x = mBounds.extent.x - mProfile->mTextOffset.x - size.x;
      step = -step;
   }
   mCloseButton = RectI(Point2I(x, y), size);
   // Minimize stays left of maximize in either direction. With buttons of 16 and an offset of 2,
   // the rightward run puts close, minimize and maximize at 2, 20 and 38; in a left-justified
   // window 100 wide, close is at 82, maximize at 64 and minimize at 46.
   RectI& nextButton = step > 0 ? mMinimizeButton : mMaximizeButton;
   RectI& lastButton = step > 0 ? mMaximizeButton : mMinimizeButton;
   nextButton = RectI(Point2I(x + step, y), size);
   lastButton = RectI(Point2I(x + 2 * step, y), size);
}

void GuiWindowCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resize(newPosition, newExtent);
   layoutButtons();
}

GuiControl* GuiWindowCtrl::findHitControl(const Point2I& point, S32 initialLayer)
{
   // A minimized window takes every hit itself, so its children cannot receive presses meant for
   // the title.
   if (mMinimized)
      return this;
   return Parent::findHitControl(point, initialLayer);
}

void GuiWindowCtrl::selectWindow()
{
   if (GuiControl* parent = getParent())
      parent->reOrder(this);
   setFirstResponder(mFirstResponder);
}

bool GuiWindowCtrl::minimizedSlot(S32& index) const
{
   // The index is written even when the result is false, so it counts only together with a true
   // result.
   index = mMinimizeIndex;
   return mMinimized && mVisible;
}

S32 GuiWindowCtrl::freeMinimizeSlot() const
{
   bool used[MinimizeSlots] = {};
   GuiControl* parent = getParent();
   // Only the parent's first 32 children are looked at. If they hold all the slots, the result is
   // 32, one past the last tracked slot.
   const S32 looked = std::min(S32(parent->size()), MinimizeSlots);
   for (S32 i = 0; i < looked; i++)
   {
      const GuiWindowCtrl* sibling = dynamic_cast<const GuiWindowCtrl*>(parent->at(U32(i)));
      S32 slot = -1;
      if (sibling && sibling->minimizedSlot(slot) && slot >= 0 && slot < MinimizeSlots)
         used[slot] = true;
   }
   S32 slot = 0;
   while (slot < MinimizeSlots && used[slot])
      slot++;
   return slot;
}

void GuiWindowCtrl::restore()
{
   const Point2I parentExtent = getParent()->getExtent();
   const Point2I& extent = mSavedBounds.extent;
   // The lower limit is applied last, so an oversized window starts at 0. With a saved x of 600
   // and a width of 300, a parent 800 wide gives 500, while one 200 wide gives -100 and then 0.
   const Point2I position(std::max(std::min(mSavedBounds.point.x, parentExtent.x - extent.x), 0),
                          std::max(std::min(mSavedBounds.point.y, parentExtent.y - extent.y), 0));
   resize(position, extent);
}

void GuiWindowCtrl::toggleMaximized()
{
   if (mMaximized)
   {
      restore();
      mMaximized = false;
      return;
   }
   // A minimized window keeps the bounds it had before it was minimized.
   if (!mMinimized)
      mSavedBounds = mBounds;
   else
      mMinimized = false;
   resize(Point2I(0, 0), getParent()->getExtent());
   mMaximized = true;
}

void GuiWindowCtrl::toggleMinimized()
{
   if (mMinimized)
   {
      restore();
      mMinimized = false;
      return;
   }
   const Point2I parentExtent = getParent()->getExtent();
   if (parentExtent.x < MinimizedPitch || parentExtent.y < mTitleHeight + 3)
      return;
   // A maximized window keeps the bounds saved earlier, so going from maximized to minimized and
   // back ends at the normal size.
   if (!mMaximized)
      mSavedBounds = mBounds;
   else
      mMaximized = false;
   // The slot is chosen while mMinimized is still false, so the window does not count its own old
   // slot as taken.
   const S32 slot = freeMinimizeSlot();
   // As many columns as fit inside the parent, so that no minimized window lies outside it.
   const S32 columns = std::max(parentExtent.x / MinimizedPitch, 1);
   // Slots fill from the left and further rows stack upwards. In a parent of 350 by 300 with a
   // title of 20 there are 3 columns, so slot 4 is column 1 of row 1: x is 102 and y is 300 - 44 -
   // 2 = 254.
   const Point2I position((slot % columns) * MinimizedPitch + 2,
                          parentExtent.y - (slot / columns + 1) * (mTitleHeight + 2) - 2);
   resize(position, Point2I(MinimizedWidth, mTitleHeight));
   mMinimizeIndex = slot;
   mMinimized = true;
}

GuiControl* GuiWindowCtrl::prevFocusable(GuiControl* current, bool firstCall)
{
   return focusableWithin(this, current, firstCall, true);
}

GuiControl* GuiWindowCtrl::nextFocusable(GuiControl* current, bool firstCall)
{
   return focusableWithin(this, current, firstCall, false);
}

bool GuiWindowCtrl::onKeyDown(const GuiEventRecord& event)
{
   // A hidden, inactive or sleeping window reports the key as handled without acting on it.
   if (!mVisible || !mActive || !mAwake)
      return true;
   GuiControl* parent = getParent();
   if (parent && event.keyCode == KEY_TAB && (event.modifier & ControlModifiers))
   {
      GuiWindowCtrl* next = nullptr;
      GuiWindowCtrl* first = nullptr;
      for (SimObject* object : *parent)
         if (GuiWindowCtrl* sibling = dynamic_cast<GuiWindowCtrl*>(object))
         {
            // A window without an index has -1, so its next is the window at 0; past the highest
            // index the search falls back to that same first window.
            if (!next && sibling->mTabIndex == mTabIndex + 1)
               next = sibling;
            if (!first && sibling->mTabIndex == 0)
               first = sibling;
         }
      GuiWindowCtrl* chosen = next ? next : first;
      // With no other window to go to, the key continues to the ordinary handling below.
      if (chosen && chosen != this)
      {
         chosen->selectWindow();
         return true;
      }
   }
   return GuiControl::onKeyDown(event);
}
