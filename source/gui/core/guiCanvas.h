// GuiCanvas: the root control that stands for the window. It holds the top-level controls (one
// content control at the bottom, dialogs above it ordered by layer), the update region, the
// software cursor, the mouse lock, the screen's keyboard focus and the accelerator table, and
// draws each frame.
#pragma once

#include "core/vector.h"
#include "gui/core/guiControl.h"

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

   // ---- Mouse lock, focus and accelerators --------------------------------------------------
   virtual void lockMouse(GuiControl* control) { mMouseCapturedControl = control; }
   // Releases the lock when that control holds it.
   virtual void unlockMouse(GuiControl* control);
   virtual GuiControl* getMouseLockControl() const { return mMouseCapturedControl; }

   // The old first responder loses focus when the focus changes.
   void setFirstResponder(GuiControl* child) override;
   using GuiControl::setFirstResponder;

   virtual void addAccelerator(GuiControl* control, S32 index, U32 keyCode, U32 modifier);
   const Vector<AccKeyMap>& getAccelerators() const { return mAcceleratorMap; }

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

   static GuiCanvas* smCanvas;

   RectI mUpdateRects[3] = {RectI(0, 0, 0, 0), RectI(0, 0, 0, 0), RectI(0, 0, 0, 0)};
   bool mCursorEnabled = true;
   bool mShowCursor = true;
   bool mRenderFront = false;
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
   U32 mHoverStartTime;
   GuiControl* mTooltipControl = nullptr;
   Point2I mTooltipPoint = Point2I(0, 0);
   bool mTooltipShown = false;
   U32 mTooltipHideTime = 0;
};
