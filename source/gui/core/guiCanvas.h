// GuiCanvas: the root control that stands for the window. This holds the part of it the
// controls call on: the update region, the cursor position, the mouse lock, the screen's
// keyboard focus and the accelerator table.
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

   // Grows the current update rectangle to the bounding box of it and the given one (a current
   // rectangle of width 0 is replaced).
   virtual void addDirtyRect(const RectI& rect);
   const RectI& getDirtyRect() const { return mDirtyRect; }
   void clearDirtyRect() { mDirtyRect = RectI(0, 0, 0, 0); }

   virtual void setCursorPos(const Point2I& point) { mCursorPt = point; }
   virtual Point2I getCursorPos() const { return mCursorPt; }

   virtual void lockMouse(GuiControl* control) { mMouseCapturedControl = control; }
   // Releases the lock when that control holds it.
   virtual void unlockMouse(GuiControl* control);
   virtual GuiControl* getMouseLockControl() const { return mMouseCapturedControl; }

   // The old first responder loses focus when the focus changes.
   void setFirstResponder(GuiControl* child) override;
   using GuiControl::setFirstResponder;

   virtual void addAccelerator(GuiControl* control, S32 index, U32 keyCode, U32 modifier);
   const Vector<AccKeyMap>& getAccelerators() const { return mAcceleratorMap; }

private:
   RectI mDirtyRect = RectI(0, 0, 0, 0);
   Point2I mCursorPt = Point2I(0, 0);
   GuiControl* mMouseCapturedControl = nullptr;
   Vector<AccKeyMap> mAcceleratorMap;
};
