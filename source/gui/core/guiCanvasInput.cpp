// GuiCanvas: input dispatch. Keys go to the keyboard focus and up its parents, then to TAB focus
// movement and the accelerator table; buttons, motion and the wheel go to the control holding
// the mouse lock, else to the control under the software cursor, with clicks counted for
// double clicks. Controls that scripts delete while an event is dispatched are deleted once the
// event has been handled.
#include "gui/core/guiCanvas.h"

#include <cmath>

#include "console/console.h"
#include "gui/core/guiProfile.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/keyCodes.h"
#include "platform/platformTime.h"
#include "platformWin32/platformCursor.h"
#include "sim/simBase.h"

// Counts the dispatches in progress on a canvas (a handler may dispatch another event); the
// outermost one deletes the controls queued meanwhile when it ends.
class CanvasDispatchScope
{
public:
   explicit CanvasDispatchScope(GuiCanvas& canvas) : mCanvas(canvas) { mCanvas.mDispatchDepth++; }
   ~CanvasDispatchScope()
   {
      // Running this in a destructor covers every early return of the handlers. The canvas may
      // delete itself in endDispatch, so nothing may touch it after the outermost scope ends.
      if (--mCanvas.mDispatchDepth == 0)
         mCanvas.endDispatch();
   }
   // A copy would count down twice for a single count up and end the dispatch too early.
   CanvasDispatchScope(const CanvasDispatchScope&) = delete;
   CanvasDispatchScope& operator=(const CanvasDispatchScope&) = delete;

private:
   GuiCanvas& mCanvas;
};

namespace
{
constexpr U32 ShiftBits = SI_LSHIFT | SI_RSHIFT;
constexpr U32 CtrlBits = SI_LCTRL | SI_RCTRL;
constexpr U32 AltBits = SI_LALT | SI_RALT;

// Either key of a pair stands for both, so an accelerator for ctrl matches left and right ctrl.
U32 foldModifiers(U32 modifier)
{
   // Left ctrl alone becomes both ctrl bits, while bits outside the three pairs pass through
   // unchanged. Accelerators are then compared for equality, so ctrl with shift does not match an
   // entry for ctrl alone.
   U32 folded = modifier;
   for (U32 pair : {ShiftBits, CtrlBits, AltBits})
      if (modifier & pair)
         folded |= pair;
   return folded;
}

bool isModal(const GuiControl* control)
{
   return control->getControlProfile() && control->getControlProfile()->mModal;
}

S32 clampToSpan(S32 value, S32 span)
{
   // The result lies in 0 to span - 1: for a span of 800, 805 becomes 799 and -3 becomes 0.
   return value < 0 ? 0 : (value > span - 1 ? span - 1 : value);
}
} // namespace

// ---- Keyboard ------------------------------------------------------------------------------

bool GuiCanvas::handleInput(const InputEvent& event)
{
   requestRedraw();
   CanvasDispatchScope scope(*this);
   // The focused control sees the raw event of any device first; if it consumes a mouse event,
   // neither the cursor position nor the button flags change.
   if (mFirstResponder && mFirstResponder->onInputEvent(event))
      return true;
   if (event.deviceType == KeyboardDeviceType)
      return handleKeyboard(event);
   if (event.deviceType != MouseDeviceType)
      return false;

   mLastEvent.modifier = event.modifier;
   switch (event.objType)
   {
   case SI_BUTTON:
      return handleMouseButton(event);
   case SI_XAXIS:
   case SI_YAXIS:
      return handleRelativeMotion(event);
   case SI_ZAXIS:
      // The wheel goes to the control at this point, so the position is refreshed before the
      // handlers look for their target.
      mLastEvent.mousePoint = getCursorPos();
      if (event.fValue < 0.0f)
         rootMouseWheelDown(mLastEvent);
      else
         rootMouseWheelUp(mLastEvent);
      // Not consumed: the action maps see every wheel turn as well.
      return false;
   default:
      return false;
   }
}

const GuiCanvas::AccKeyMap* GuiCanvas::findAccelerator(U32 keyCode, U32 foldedModifier) const
{
   for (const AccKeyMap& entry : mAcceleratorMap)
      if (entry.keyCode == keyCode && entry.modifier == foldedModifier)
         return Sim::findObject(entry.ctrlId) == entry.ctrl ? &entry : nullptr;
   return nullptr;
}

bool GuiCanvas::handleKeyboard(const InputEvent& event)
{
   mLastEvent.ascii = event.ascii;
   mLastEvent.modifier = event.modifier;
   // Only the low eight bits reach the controls; the accelerator lookup uses the full objInst.
   mLastEvent.keyCode = U8(event.objInst);
   const U32 folded = foldModifiers(event.modifier);
   // The accelerator's control and index are taken before calling it: its script may rebuild
   // the table.
   const AccKeyMap* found = findAccelerator(event.objInst, folded);
   GuiControl* accelerator = found ? found->ctrl : nullptr;
   const S32 index = found ? found->index : 0;

   switch (event.action)
   {
   case SI_MAKE:
      // A press is offered to the focus, then to TAB movement, then to the accelerator, and stops
      // at the first taker.
      if (mFirstResponder && mFirstResponder->onKeyDown(mLastEvent))
         return true;
      if (isCursorOn() && event.objInst == KEY_TAB && !empty())
      {
         // Shift with TAB goes backwards whatever other modifiers are set, but going forwards
         // needs no modifier at all. When the focus does not move, the key falls through to the
         // accelerator.
         if (event.modifier & ShiftBits)
         {
            if (focusPrev())
               return true;
         }
         else if (event.modifier == 0 && focusNext())
            return true;
      }
      if (!accelerator)
         return false;
      accelerator->onAcceleratorPress(index);
      return true;
   case SI_BREAK:
      if (mFirstResponder && mFirstResponder->onKeyUp(mLastEvent))
         return true;
      if (!accelerator)
         return false;
      accelerator->onAcceleratorRelease(index);
      return true;
   case SI_REPEAT:
      // Repeats reverse the order of a press: the accelerator comes before the focus. They count
      // as consumed even when neither exists.
      if (accelerator)
         accelerator->onAcceleratorPress(index);
      else if (mFirstResponder)
         mFirstResponder->onKeyRepeat(mLastEvent);
      return true;
   default:
      return false;
   }
}

// ---- Buttons and motion --------------------------------------------------------------------

void GuiCanvas::countClick(bool& pendingFlag)
{
   const U32 now = Platform::getVirtualMilliseconds();
   // With a double-click time of 500, presses at 1000, 1300 and 1600 count 1, 2 and 3, since each
   // gap runs from the previous press; one at 2200 counts 1 again. Each button has its own flag,
   // but the count and the time are shared.
   if (!pendingFlag)
   {
      pendingFlag = true;
      mLastMouseClickCount = 1;
   }
   else if (now - mLastMouseDownTime > mDoubleClickTime)
      mLastMouseClickCount = 1;
   else
      mLastMouseClickCount++;
   mLastMouseDownTime = now;
   mLastEvent.mouseClickCount = mLastMouseClickCount;
}

bool GuiCanvas::handleMouseButton(const InputEvent& event)
{
   mLastEvent.mousePoint = getCursorPos();
   // Set on releases too, so handleMouseMove measures the double-click rectangle from the latest
   // button event, not just from the latest press.
   mMouseDownPoint = mCursorPt;
   if (event.action != SI_MAKE && event.action != SI_BREAK)
      return false;
   const bool press = event.action == SI_MAKE;
   switch (event.objInst)
   {
   case KEY_BUTTON0:
      if (press)
      {
         // The count must be in mLastEvent before the handler gets it. It stays there afterwards,
         // so the matching release carries the same count.
         countClick(mLeftMouseLast);
         rootMouseDown(mLastEvent);
      }
      else
         rootMouseUp(mLastEvent);
      return true;
   case KEY_BUTTON1:
      if (press)
      {
         countClick(mRightMouseLast);
         rootRightMouseDown(mLastEvent);
      }
      else
         rootRightMouseUp(mLastEvent);
      return true;
   case KEY_BUTTON2:
      if (press)
      {
         countClick(mMiddleMouseLast);
         rootMiddleMouseDown(mLastEvent);
      }
      else
         rootMiddleMouseUp(mLastEvent);
      return true;
   default:
      return false;
   }
}

bool GuiCanvas::handleRelativeMotion(const InputEvent& event)
{
   const bool horizontal = event.objType == SI_XAXIS;
   // A reference to the moving axis lets one body serve both; the other coordinate stays
   // untouched.
   F32& coordinate = horizontal ? mCursorPt.x : mCursorPt.y;
   const S32 span = horizontal ? mBounds.extent.x : mBounds.extent.y;
   const S32 before = S32(coordinate);
   const S32 after = clampToSpan(S32(coordinate + mPixelsPerMickey * event.fValue), span);
   // The position is stored in whole pixels: from 100, a motion of 5 at 0.5 pixels per unit gives
   // 102.5, which is kept as 102.
   coordinate = F32(after);
   // Motion within the same pixel is consumed without a move.
   if (after == before)
      return true;
   mLastEvent.mousePoint = getCursorPos();
   // While a journal is played back, the platform pointer is moved along with the recorded motion.
   if (Game && Game->isJournalReading())
      Platform::setCursorPosition(mLastEvent.mousePoint.x, mLastEvent.mousePoint.y);
   dispatchMove();
   return true;
}

void GuiCanvas::handleMouseMove(const MouseMoveEvent& event)
{
   requestRedraw();
   CanvasDispatchScope scope(*this);
   mLastEvent.modifier = event.modifier;
   // The cursor goes a fraction of the way to the reported position: from 100 towards 200, a
   // factor of 1 lands on 200 and a factor of 0.5 on 150.
   mCursorPt.x += (F32(event.xPos) - mCursorPt.x) * mPixelsPerMickey;
   mCursorPt.y += (F32(event.yPos) - mCursorPt.y) * mPixelsPerMickey;
   // The setting defaults to true, which skips the clamp, so the cursor may then hold coordinates
   // outside the canvas.
   if (!Con::getBoolVariable("$pref::Gui::noClampHalvixCursorToWindow", true))
   {
      mCursorPt.x = F32(clampToSpan(S32(mCursorPt.x), mBounds.extent.x));
      mCursorPt.y = F32(clampToSpan(S32(mCursorPt.y), mBounds.extent.y));
   }
   mLastEvent.mousePoint = getCursorPos();
   // A cursor that left the double-click rectangle starts a new count at the next press.
   if (S32(std::fabs(mMouseDownPoint.x - mCursorPt.x)) > mDoubleClickMoveBuffer.x ||
       S32(std::fabs(mMouseDownPoint.y - mCursorPt.y)) > mDoubleClickMoveBuffer.y)
   {
      // The distance is cut to whole pixels before the test: with a buffer of 4, moving 4.9 keeps
      // the count and moving 5 ends it. One axis beyond its limit is enough.
      mLeftMouseLast = false;
      mMiddleMouseLast = false;
      mRightMouseLast = false;
   }
   dispatchMove();
}

void GuiCanvas::dispatchMove()
{
   // One handler gets each move. With several buttons held, left wins over right and right over
   // middle.
   if (mMouseButtonDown)
      rootMouseDragged(mLastEvent);
   else if (mMouseRightButtonDown)
      rootRightMouseDragged(mLastEvent);
   else if (mMouseMiddleButtonDown)
      rootMiddleMouseDragged(mLastEvent);
   else
      rootMouseMove(mLastEvent);
}

// ---- Mouse lock ----------------------------------------------------------------------------

void GuiCanvas::lockMouse(GuiControl* control)
{
   // The first holder keeps the lock; requests by others are ignored until it calls unlockMouse.
   if (mMouseCapturedControl)
      return;
   mMouseCapturedControl = control;
   if (mMouseControl && mMouseControl != control)
   {
      // A copy is changed, so mLastEvent keeps its own position. The hovered control is told that
      // the mouse left because later mouse events go to the holder.
      GuiEventRecord event = mLastEvent;
      event.mousePoint = getCursorPos();
      mMouseControl->onMouseLeave(event);
   }
}

void GuiCanvas::unlockMouse(GuiControl* control)
{
   // Only the holder can release the lock, so a late call from another control does no harm to it.
   if (!control || mMouseCapturedControl != control)
      return;
   GuiEventRecord event = mLastEvent;
   event.mousePoint = getCursorPos();
   GuiControl* hit = findHitControl(event.mousePoint);
   if (hit != control)
   {
      mMouseControl = hit;
      hit->onMouseEnter(event);
   }
   // Cleared last: the lock still stands during onMouseEnter, so a lockMouse call from that
   // handler has no effect.
   mMouseCapturedControl = nullptr;
}

void GuiCanvas::trackLockedMouseMove(const GuiEventRecord& event)
{
   GuiControl* hit = findHitControl(event.mousePoint);
   if (hit == mMouseControl)
      return;
   GuiControl* locked = mMouseCapturedControl;
   // Only the holder hears of crossings. If A holds the lock, going from A to B sends A a leave, B
   // to C sends nothing, and C back to A sends A an enter.
   if (mMouseControl == locked)
      locked->onMouseLeave(event);
   else if (hit == locked)
      locked->onMouseEnter(event);
   mMouseControl = hit;
}

// ---- Root mouse handlers -------------------------------------------------------------------

GuiControl* GuiCanvas::releaseTarget(const GuiEventRecord& event)
{
   // Besides releases, right and middle presses and the wheel use this too. Without a lock,
   // findMouseControl must run first so that mMouseControl matches the event's position.
   if (mMouseCapturedControl)
      return mMouseCapturedControl;
   findMouseControl(event);
   return mMouseControl;
}

GuiControl* GuiCanvas::moveTarget(const GuiEventRecord& event)
{
   if (GuiControl* locked = mMouseCapturedControl)
   {
      // The holder receives the move wherever the cursor is; the tracking keeps mMouseControl
      // current, so that it is right once the lock ends.
      trackLockedMouseMove(event);
      return locked;
   }
   findMouseControl(event);
   return mMouseControl;
}

void GuiCanvas::rootMouseDown(const GuiEventRecord& event)
{
   // Set before any target is sought, so later motion is dispatched as a drag even if no control
   // took the press.
   mMouseButtonDown = true;
   if (GuiControl* locked = mMouseCapturedControl)
   {
      locked->onMouseDown(event);
      return;
   }
   // From the top dialog down: a hit control that is neither active nor modal lets the click
   // through to the layers below.
   for (S32 i = S32(size()) - 1; i >= 0; i--)
   {
      GuiControl* hit = static_cast<GuiControl*>(at(U32(i)))->findHitControl(event.mousePoint);
      // If no layer qualifies, the press reaches no control, though handleMouseButton still
      // reports it as consumed.
      if (hit && (hit->isActive() || isModal(hit)))
      {
         hit->onMouseDown(event);
         return;
      }
   }
}

void GuiCanvas::rootMouseUp(const GuiEventRecord& event)
{
   mMouseButtonDown = false;
   // Without a lock, the release goes to the control now under the cursor, which need not be the
   // one that got the press. A control that must see its own release has to lock the mouse.
   if (GuiControl* target = releaseTarget(event))
      target->onMouseUp(event);
}

void GuiCanvas::rootMouseMove(const GuiEventRecord& event)
{
   if (GuiControl* target = moveTarget(event))
      target->onMouseMove(event);
}

void GuiCanvas::rootMouseDragged(const GuiEventRecord& event)
{
   if (GuiControl* target = moveTarget(event))
      target->onMouseDragged(event);
}

void GuiCanvas::rootRightMouseDown(const GuiEventRecord& event)
{
   mMouseRightButtonDown = true;
   // Unlike a left press, this does not search down through the layers: the target is the lock
   // holder or the hovered control.
   if (GuiControl* target = releaseTarget(event))
      target->onRightMouseDown(event);
}

void GuiCanvas::rootRightMouseUp(const GuiEventRecord& event)
{
   mMouseRightButtonDown = false;
   if (GuiControl* target = releaseTarget(event))
      target->onRightMouseUp(event);
}

void GuiCanvas::rootRightMouseDragged(const GuiEventRecord& event)
{
   if (GuiControl* target = moveTarget(event))
      target->onRightMouseDragged(event);
}

void GuiCanvas::rootMiddleMouseDown(const GuiEventRecord& event)
{
   mMouseMiddleButtonDown = true;
   if (GuiControl* target = releaseTarget(event))
      target->onMiddleMouseDown(event);
}

void GuiCanvas::rootMiddleMouseUp(const GuiEventRecord& event)
{
   mMouseMiddleButtonDown = false;
   if (GuiControl* target = releaseTarget(event))
      target->onMiddleMouseUp(event);
}

void GuiCanvas::rootMiddleMouseDragged(const GuiEventRecord& event)
{
   if (GuiControl* target = moveTarget(event))
      target->onMiddleMouseDragged(event);
}

void GuiCanvas::rootMouseWheelUp(const GuiEventRecord& event)
{
   if (GuiControl* target = releaseTarget(event))
      target->onMouseWheelUp(event);
}

void GuiCanvas::rootMouseWheelDown(const GuiEventRecord& event)
{
   if (GuiControl* target = releaseTarget(event))
      target->onMouseWheelDown(event);
}

// ---- Focus ---------------------------------------------------------------------------------

bool GuiCanvas::focusNext()
{
   if (empty())
      return false;
   // TAB moves only within the top child, so controls of the dialogs below cannot gain the focus
   // this way.
   GuiControl* dialog = static_cast<GuiControl*>(last());
   GuiControl* next = dialog->nextFocusable(mFirstResponder, true);
   if (!next)
      next = dialog->firstFocusable();
   // A lone focusable control wraps round to itself; returning false lets handleKeyboard offer the
   // key to the accelerator.
   if (!next || next == mFirstResponder)
      return false;
   next->setFirstResponder();
   return true;
}

bool GuiCanvas::focusPrev()
{
   if (empty())
      return false;
   GuiControl* dialog = static_cast<GuiControl*>(last());
   // Kept aside because setFirstResponder may change mFirstResponder before the old control is
   // told.
   GuiControl* previous = mFirstResponder;
   GuiControl* next = dialog->prevFocusable(previous, true);
   if (!next)
      next = dialog->lastFocusable(true);
   if (!next || next == previous)
      return false;
   next->setFirstResponder();
   if (previous)
      previous->onLoseFirstResponder();
   return true;
}

// ---- Safe deletion -------------------------------------------------------------------------

void GuiCanvas::safeDeleteControl(GuiControl* control)
{
   // Outside a dispatch no handler of the control is running on behalf of the canvas, so it can go
   // at once.
   if (!isDispatching())
   {
      control->deleteObject();
      return;
   }
   for (SimObjectId queued : mSafeDeleteQueue)
      if (queued == control->getId())
         return;
   // Ids are queued instead of pointers: if the control is deleted by other means first, the later
   // lookup finds nothing and skips it.
   mSafeDeleteQueue.push_back(control->getId());
}

void GuiCanvas::endDispatch()
{
   // A control queued inside another queued one is gone with its parent; the canvas itself,
   // when queued, goes last.
   const Vector<SimObjectId> queue = mSafeDeleteQueue;
   // The loop runs over a copy, so a control queued by a script during these deletions goes into
   // the emptied member without disturbing the loop.
   mSafeDeleteQueue.clear();
   bool deleteSelf = false;
   for (SimObjectId id : queue)
   {
      SimObject* object = Sim::findObject(id);
      if (object == this)
         deleteSelf = true;
      else if (object)
         object->deleteObject();
   }
   if (deleteSelf)
      deleteObject();
}
