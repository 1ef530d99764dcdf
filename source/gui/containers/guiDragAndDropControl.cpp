// GuiDragAndDropControl: following the mouse and finding the controls the payload is over.
#include "gui/containers/guiDragAndDropControl.h"

#include <cstdio>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformString.h"

IMPLEMENT_CONSOLE_CLASS(GuiDragAndDropControl);

void GuiDragAndDropControl::declareFields()
{
   Parent::declareFields();
   addField("deleteOnMouseUp", TypeBool, FieldOffset(mDeleteOnMouseUp, GuiDragAndDropControl));
}

void GuiDragAndDropControl::startDragging(const Point2I& grabOffset)
{
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   // The canvas grants no lock while another control holds one: that control is told the
   // mouse left it and loses the lock first.
   if (GuiControl* holder = root->getMouseLockControl())
   {
      holder->onMouseLeave(GuiEventRecord());
      root->unlockMouse(holder);
   }
   root->lockMouse(this);
   root->setFirstResponder(this);
   mLastTarget = nullptr;
   mGrabOffset = grabOffset;
}

void GuiDragAndDropControl::onMouseDown(const GuiEventRecord& event)
{
   startDragging(event.mousePoint - getPosition());
}

void GuiDragAndDropControl::onMouseDragged(const GuiEventRecord& event)
{
   storePosition(event.mousePoint - mGrabOffset);
   GuiControl* target = findDragTarget(event.mousePoint, "onControlDragEnter");
   if (target != mLastTarget)
   {
      sendDragCallback(mLastTarget, "onControlDragExit");
      sendDragCallback(target, "onControlDragEnter");
      mLastTarget = target;
   }
   sendDragCallback(findDragTarget(event.mousePoint, "onControlDragged"), "onControlDragged");
}

void GuiDragAndDropControl::onMouseUp(const GuiEventRecord& event)
{
   unlockMouse();
   sendDragCallback(findDragTarget(event.mousePoint, "onControlDropped"), "onControlDropped");
   if (!mDeleteOnMouseUp)
      return;
   // The canvas may still be delivering this release: it deletes the control once it is done.
   if (GuiCanvas* root = getRoot())
      root->safeDeleteControl(this);
   else
      deleteObject();
}

GuiControl* GuiDragAndDropControl::findDragTarget(const Point2I& cursor, const char* method)
{
   GuiControl* parent = getParent();
   if (empty() || !parent)
      return nullptr;
   // The drag control lies over the cursor itself: it hides while the parent looks beneath it.
   const bool visible = isVisible();
   mVisible = false;
   GuiControl* hit = parent->findHitControl(parent->canvasToLocal(cursor), -1);
   mVisible = visible;
   for (GuiControl* control = hit; control; control = control->getParent())
      if (control->isMethod(method))
         return control;
   return nullptr;
}

void GuiDragAndDropControl::sendDragCallback(GuiControl* target, const char* method)
{
   if (!target || !target->isMethod(method))
      return;
   const Point2I centre(getPosition().x + getExtent().x / 2, getPosition().y + getExtent().y / 2);
   char centreText[32];
   std::snprintf(centreText, sizeof(centreText), "%d %d", centre.x, centre.y);
   Con::executef(target, 3, method, first()->getIdString(), centreText);
}

ConsoleMethod(GuiDragAndDropControl, startDragging, void, 2, 4,
              "([int x, int y]) Starts dragging with the cursor held at (x, y) inside the control.")
{
   Point2I grab(0, 0);
   if (argc >= 4)
      grab.set(strToInt(argv[2]), strToInt(argv[3]));
   object->startDragging(grab);
}
