// GuiCanvas: the root control that stands for the window. It holds the top-level controls (one
// content control at the bottom, dialogs above it ordered by layer), the update region, the
// software cursor, the mouse lock, the screen's keyboard focus and the accelerator table, and
// draws each frame.
#pragma once

#include "core/vector.h"
#include "gui/core/guiControl.h"

struct InputEvent;
struct MouseMoveEvent;

class GuiCanvas : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiCanvas, GuiControl);

   struct AccKeyMap
   {
      GuiControl* ctrl;
      S32 index;
      U32 keyCode;
      U32 modifier;
      // The control's id: a key press finds the control through it, so a control deleted
      // since the table was built is passed over rather than called.
      SimObjectId ctrlId;
   };

   // Starts awake (the canvas is the root and never joins a parent) at 0 0 320 320.
   GuiCanvas();
   // Clears the process-wide canvas when it is this one.
   ~GuiCanvas() override;

   // The one canvas of the program, null when none.
   static GuiCanvas* getCanvas() { return smCanvas; }
   static void setCanvas(GuiCanvas* canvas) { smCanvas = canvas; }

   // ---- Hover -------------------------------------------------------------------------------
   // Makes the control under the event's point the mouse control, telling the old one it was
   // left and the new one it was entered.
   virtual void findMouseControl(const GuiEventRecord& event);
   // findMouseControl at the current cursor position.
   virtual void refreshHoverControl();
   GuiControl* getMouseControl() const { return mMouseControl; }

   // ---- Frame and update region -------------------------------------------------------------
   // Pre-renders the controls; unless preRenderOnly, draws every top-level control, the tooltip
   // and the software cursor clipped to the update region, then swaps when bufferSwap is set.
   virtual void drawFrame(bool preRenderOnly, bool bufferSwap);
   // Marks the whole canvas and draws a frame at once when the window is active.
   virtual void repaint();
   // Grows the current update rectangle to the bounding box of it and the given one (a current
   // rectangle of width 0 is replaced).
   virtual void addDirtyRect(const RectI& rect);
   // Every update rectangle becomes the canvas bounds.
   virtual void resetDirtyRects();
   // Asks for the next frame to be drawn although the canvas sees no change of its own (the
   // window was exposed, script ran).
   void requestRedraw() { mRedrawRequested = true; }
   // Whether a frame drawn now would show what the last one showed: no redraw was asked for
   // and no input came since, the window keeps its size, every awake control shown draws only
   // its state, the cursor is a still picture and no tooltip waits to appear. A game may then
   // leave the frame undrawn and sleep until its next tick.
   bool frameWouldRepeat();
   // The bounding box of the last three frames' rectangles; then they shift by one frame and
   // the current one becomes empty.
   virtual void dirtyUnion(RectI& out);
   virtual void swapBuffers();
   const RectI& getDirtyRect() const { return mUpdateRects[CurrentRect]; }
   void clearDirtyRect() { mUpdateRects[CurrentRect] = RectI(0, 0, 0, 0); }
   // Makes the canvas and every top-level control cover the window's client area.
   void resizeToWindow();

   // ---- Content and dialogs -----------------------------------------------------------------
   virtual void setContent(GuiControl* control);
   // The bottom child, null when there are none.
   virtual GuiControl* getContent();
   // Adds the control above every child of its layer and below those of higher layers.
   virtual void pushDialog(GuiControl* control, S32 layer = 0);
   // Removes the control (the top child when null) and gives the focus to the new top child.
   virtual void popDialog(GuiControl* control = nullptr);
   // Pops the topmost child of that layer, or the bottom child when none has it.
   virtual void popLayer(S32 layer = 0);
   virtual void setRenderFront(bool front) { mRenderFront = front; }
   bool getRenderFront() const { return mRenderFront; }

   // ---- Cursor ------------------------------------------------------------------------------
   // The default cursor; the platform pointer shows exactly while the software cursor is off.
   virtual void setCursor(GuiCursor* cursor);
   GuiCursor* getDefaultCursor() const { return mDefaultCursor; }
   virtual bool isCursorOn() const { return mCursorEnabled; }
   virtual void setCursorOn(bool on);
   // Stores the cursor position and moves the platform pointer there.
   virtual void setCursorPos(const Point2I& point);
   // The cursor position truncated to integers.
   virtual Point2I getCursorPos() const { return Point2I(S32(mCursorPt.x), S32(mCursorPt.y)); }
   // Shows or hides the platform pointer and pops the top of the pointer-shape stack.
   virtual void showCursor(bool show);
   virtual bool isCursorShown() const { return mShowCursor; }

   // ---- Input dispatch (guiCanvasInput.cpp) ----------------------------------------------
   // Routes a key, button, relative motion or wheel event to the controls; true when the GUI
   // consumed it (the wheel is never consumed, so the action maps see it too).
   virtual bool handleInput(const InputEvent& event);
   // Moves the software cursor toward the pointer and sends the move or drag.
   virtual void handleMouseMove(const MouseMoveEvent& event);
   // Routes every mouse event to the control until it unlocks; nothing while a lock is held.
   virtual void lockMouse(GuiControl* control);
   // Releases the lock when that control holds it.
   virtual void unlockMouse(GuiControl* control);
   virtual GuiControl* getMouseLockControl() const { return mMouseCapturedControl; }
   virtual bool isLeftMouseDown() const { return mMouseButtonDown; }
   virtual bool isRightMouseDown() const { return mMouseRightButtonDown; }
   // While the mouse is locked, only the locking control hears that the cursor left or
   // re-entered it.
   virtual void trackLockedMouseMove(const GuiEventRecord& event);
   virtual void rootMouseUp(const GuiEventRecord& event);
   virtual void rootMouseDown(const GuiEventRecord& event);
   virtual void rootMouseMove(const GuiEventRecord& event);
   virtual void rootMouseDragged(const GuiEventRecord& event);
   virtual void rootRightMouseDown(const GuiEventRecord& event);
   virtual void rootRightMouseUp(const GuiEventRecord& event);
   virtual void rootRightMouseDragged(const GuiEventRecord& event);
   virtual void rootMiddleMouseDown(const GuiEventRecord& event);
   virtual void rootMiddleMouseUp(const GuiEventRecord& event);
   virtual void rootMiddleMouseDragged(const GuiEventRecord& event);
   virtual void rootMouseWheelUp(const GuiEventRecord& event);
   virtual void rootMouseWheelDown(const GuiEventRecord& event);
   // Moves the keyboard focus to the next (previous) focusable control of the top dialog,
   // wrapping around; false when it did not move.
   virtual bool focusNext();
   virtual bool focusPrev();

   // The old first responder loses focus when the focus changes.
   void setFirstResponder(GuiControl* child) override;
   using GuiControl::setFirstResponder;

   // Appends a key of the control to the table; a key code of 0 or no control is ignored.
   virtual void addAccelerator(GuiControl* control, S32 index, U32 keyCode, U32 modifier);
   const Vector<AccKeyMap>& getAccelerators() const { return mAcceleratorMap; }

   // The record handed to the controls by the last event.
   const GuiEventRecord& getLastEvent() const { return mLastEvent; }
   // The fraction of the distance to the pointer the cursor moves per move event; it also
   // scales relative motion.
   void setMouseFactor(F32 factor) { mPixelsPerMickey = factor; }

   // ---- Safe deletion -----------------------------------------------------------------------
   // Whether an input event is being dispatched to the controls.
   bool isDispatching() const { return mDispatchDepth > 0; }
   // Deletes the control once the event being dispatched has reached every handler (at once
   // when none is), so a handler that deletes its own control returns into a live object.
   void safeDeleteControl(GuiControl* control);

   // ---- Double clicks -----------------------------------------------------------------------
   void setDoubleClickDelay(U32 delay) { mDoubleClickTime = delay; }
   U32 getDoubleClickDelay() const { return mDoubleClickTime; }
   void setDoubleClickMoveBuffer(S32 width, S32 height) { mDoubleClickMoveBuffer = Point2I(width, height); }
   const Point2I& getDoubleClickMoveBuffer() const { return mDoubleClickMoveBuffer; }

private:
   enum UpdateRectIndex
   {
      OldestRect = 0,
      MiddleRect = 1,
      CurrentRect = 2,
   };

   // Empties the accelerator table and lets the children register theirs from the top down:
   // the top child only, or down to the first modal one when allChildren is set.
   void rebuildAccelerators(bool allChildren);
   // What follows every change of the top-level controls: the whole canvas redraws, the
   // accelerators are registered anew and the hover control is found again.
   void afterLayersChanged(bool allChildrenRegister);
   // Adds the cursor's old and new rectangles to the update region and remembers the new one.
   void trackCursor(GuiCursor* cursor, bool show);
   void renderTooltip();
   void renderCursor();

   // Input helpers (guiCanvasInput.cpp).
   bool handleKeyboard(const InputEvent& event);
   bool handleMouseButton(const InputEvent& event);
   bool handleRelativeMotion(const InputEvent& event);
   // Counts a press of that button: a repeat within the delay and the move buffer adds one.
   void countClick(bool& pendingFlag);
   // The first accelerator of the key with those folded modifiers, null when none (or when
   // its control is gone).
   const AccKeyMap* findAccelerator(U32 keyCode, U32 foldedModifier) const;
   // Sends the move or drag the held buttons call for.
   void dispatchMove();
   // The target of a button release or wheel turn: the lock, else the control under the point.
   GuiControl* releaseTarget(const GuiEventRecord& event);
   // The target of a move or drag: the lock (told when the cursor leaves or re-enters it), else
   // the control under the point.
   GuiControl* moveTarget(const GuiEventRecord& event);
   // Deletes the controls queued while the outermost dispatch ran.
   void endDispatch();
   friend class CanvasDispatchScope;

   static GuiCanvas* smCanvas;

   RectI mUpdateRects[3] = {RectI(0, 0, 0, 0), RectI(0, 0, 0, 0), RectI(0, 0, 0, 0)};
   bool mCursorEnabled = true;
   bool mShowCursor = true;
   bool mRenderFront = false;
   // Set by anything that may change the picture, cleared by each frame drawn.
   bool mRedrawRequested = true;
   Point2I mLastDrawnSize = Point2I(0, 0);
   Point2F mCursorPt = Point2F(0.0f, 0.0f);
   Point2I mLastCursorPt = Point2I(0, 0);
   GuiCursor* mDefaultCursor = nullptr;
   GuiCursor* mLastCursor = nullptr;
   bool mLastCursorEnabled = false;
   SimObjectPtr<GuiControl> mMouseCapturedControl;
   SimObjectPtr<GuiControl> mMouseControl;
   Point2I mDoubleClickMoveBuffer;
   U32 mDoubleClickTime;
   Vector<AccKeyMap> mAcceleratorMap;
   F32 mPixelsPerMickey = 1.0f;
   bool mMouseButtonDown = false;
   bool mMouseRightButtonDown = false;
   bool mMouseMiddleButtonDown = false;
   GuiEventRecord mLastEvent;
   U8 mLastMouseClickCount = 0;
   U32 mLastMouseDownTime = 0;
   bool mLeftMouseLast = false;
   bool mMiddleMouseLast = false;
   bool mRightMouseLast = false;
   Point2F mMouseDownPoint = Point2F(0.0f, 0.0f);
   S32 mDispatchDepth = 0;
   Vector<SimObjectId> mSafeDeleteQueue;
   U32 mHoverStartTime;
   GuiControl* mTooltipControl = nullptr;
   Point2I mTooltipPoint = Point2I(0, 0);
   bool mTooltipShown = false;
   U32 mTooltipHideTime = 0;
};
