// GuiDragAndDropControl: a control that carries its first child (the payload) with the mouse
// while the button is held, and tells the controls under it through script callbacks that the
// payload enters, moves over, leaves and is dropped on them.
#pragma once

#include "gui/core/guiControl.h"

class GuiDragAndDropControl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiDragAndDropControl, GuiControl);

   [[gnu::cold]] static void declareFields();

   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;

   // Takes the mouse and the keyboard focus, with the cursor held at (x, y) inside the control.
   void startDragging(const Point2I& grabOffset);

private:
   // The control under the cursor, or the first of its parents, that has the script method;
   // none without a payload or a parent.
   GuiControl* findDragTarget(const Point2I& cursor, const char* method);
   // Calls the method on the target, when there is one, with the payload's id and the drag
   // control's centre.
   void sendDragCallback(GuiControl* target, const char* method);

   Point2I mGrabOffset = Point2I(0, 0);
   bool mDeleteOnMouseUp = false;
   SimObjectPtr<GuiControl> mLastTarget;
};
