// GuiAutoScrollCtrl: the wait, scroll, wait and reset cycle of its child.
#include "gui/containers/guiAutoScrollCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"

// Moves the first child upward in a cycle that advanceTime drives. Adding or resizing a child, or
// resizing the control, goes through resetChild, which lays the child out, restarts the clock and
// decides whether it needs scrolling at all. While mScrolling is false, advanceTime does nothing.
IMPLEMENT_CONSOLE_CLASS(GuiAutoScrollCtrl);

GuiAutoScrollCtrl::GuiAutoScrollCtrl()
{
   mIsContainer = true;
   setProcessTicks(true);
}

void GuiAutoScrollCtrl::declareFields()
{
   Parent::declareFields();
   addField("startDelay", TypeF32, FieldOffset(mStartDelay, GuiAutoScrollCtrl));
   addField("resetDelay", TypeF32, FieldOffset(mResetDelay, GuiAutoScrollCtrl));
   addField("childBorder", TypeS32, FieldOffset(mChildBorder, GuiAutoScrollCtrl));
   addField("scrollSpeed", TypeF32, FieldOffset(mScrollSpeed, GuiAutoScrollCtrl));
   addField("tickCallback", TypeBool, FieldOffset(mTickCallback, GuiAutoScrollCtrl));
}

void GuiAutoScrollCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resize(newPosition, newExtent);
   for (SimObject* object : *this)
      if (GuiControl* child = dynamic_cast<GuiControl*>(object))
         resetChild(child);
}

void GuiAutoScrollCtrl::onChildResized(GuiControl* child)
{
   resetChild(child);
}

void GuiAutoScrollCtrl::onChildRemoved(GuiControl*)
{
   mScrolling = false;
}

void GuiAutoScrollCtrl::onChildAdded(GuiControl* child)
{
   resetChild(child);
}

void GuiAutoScrollCtrl::resetChild(GuiControl* child)
{
   child->setPosition(Point2I(mChildBorder, mChildBorder));
   child->setExtent(Point2I(getExtent().x - 2 * mChildBorder, child->getExtent().y));
   mChildY = F32(child->getPosition().y);
   // Only a child whose end lies below the control scrolls: with a height of 100 and a border of
   // 10, a child 90 high stays still and one 91 high moves.
   mScrolling = getExtent().y < child->getExtent().y + mChildY;
   mElapsed = 0.0f;
}

void GuiAutoScrollCtrl::processTick()
{
   if (mTickCallback && isMethod("onTick"))
      Con::executef(this, 1, "onTick");
}

void GuiAutoScrollCtrl::advanceTime(F32 timeDelta)
{
   if (!mScrolling)
      return;
   const F32 time = mElapsed + timeDelta;
   if (mStartDelay > time)
   {
      mElapsed = time;
      return;
   }
   if (empty())
      return;
   GuiControl* child = static_cast<GuiControl*>(at(0));
   if (child->getPosition().y + child->getExtent().y < getExtent().y - mChildBorder)
   {
      // The end is in view: it stays there for the reset delay, then the cycle starts over.
      mElapsed = time;
      // mElapsed stands still while the child moves, so this wait starts from about mStartDelay:
      // with delays of 3 and 5 the reset comes once time passes 8.
      if (time > mStartDelay + mResetDelay)
         resetChild(child);
      return;
   }
   // mChildY keeps the fraction that whole-pixel positions drop: stepping from the position
   // itself, 10 - 0.02 would truncate to 9 and lose a pixel every frame.
   mChildY -= timeDelta * mScrollSpeed;
   child->setPosition(Point2I(child->getPosition().x, S32(mChildY)));
}
