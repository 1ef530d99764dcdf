// A GUI control attached to a scene object: made a child of a scene window and kept over the
// object's world bounds on that window, either covering them or centred on them; and the scene
// object's script methods that attach and detach one.
#include "H2D/scene/h2dAttachedGui.h"

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "sim/simBase.h"

// Holds one control and one window, and places the control again whenever update is given the
// object's bounds. The script methods at the end look both up by name or id and pass them on
// through the scene object. Attaching needs a control and a window that exist, while update does
// nothing when either is gone. Attaching another control only replaces the pointers; the earlier
// one stays a child of its window.
void h2dAttachedGui::attach(GuiControl* control, h2dSceneWindow* window, bool sizeControl)
{
   mControl = control;
   mWindow = window;
   mSizeControl = sizeControl;
   if (control->getParent() == window)
      return;
   if (GuiControl* parent = control->getParent())
      parent->removeObject(control);
   window->addObject(control);
}

void h2dAttachedGui::detach()
{
   // Only the pointers are cleared: the control is not removed from the window, and update has
   // nothing to move from here on.
   mControl = nullptr;
   mWindow = nullptr;
}

GuiControl* h2dAttachedGui::getControl() const
{
   return mControl;
}

void h2dAttachedGui::update(const F32* bounds, const h2dSceneGraph* graph)
{
   if (!mControl || !mWindow)
      return;
   PROFILE_SCOPE(H2D_h2dSceneObject_updateAttachedGui);
   if (mWindow->getSceneGraph() != graph)
   {
      Con::warnf("h2dSceneObject::updateAttachedGui() - h2dSceneWindow is not attached to my h2dSceneGraph!");
      // Letting go here also means the warning comes once, not on every update.
      detach();
      return;
   }
   if (mSizeControl)
   {
      const h2dVector first = mWindow->sceneToWindowPoint(h2dVector(bounds[0], bounds[1]));
      const h2dVector second = mWindow->sceneToWindowPoint(h2dVector(bounds[0] + bounds[2], bounds[1] + bounds[3]));
      const Point2I position(S32(first.x), S32(first.y));
      // The size is taken between corners already cut to whole pixels, so the far edge lands on
      // its own pixel: 10.6 and 20.4 become 10 and 20, a width of 10.
      mControl->resize(position, Point2I(S32(second.x), S32(second.y)) - position);
      return;
   }
   const h2dVector centre =
      mWindow->sceneToWindowPoint(h2dVector(bounds[0] + bounds[2] * 0.5f, bounds[1] + bounds[3] * 0.5f));
   const Point2I extent = mControl->getExtent();
   // The control keeps its size and is shifted back by half of it: a centre at 100 with a width of
   // 50 puts the left edge at 75.
   mControl->resize(Point2I(S32(centre.x) - extent.x / 2, S32(centre.y) - extent.y / 2), extent);
}

ConsoleMethod(h2dSceneObject, attachGui, void, 4, 5,
              "(guiControl guiObject, h2dSceneWindow window, [sizeControl? = false]) Keeps the control over "
              "the object on the window.")
{
   // The cast gives null both for an object that is not found and for one of another type, so one
   // test covers both.
   GuiControl* control = dynamic_cast<GuiControl*>(Sim::findObject(argv[2]));
   if (!control)
   {
      Con::warnf("h2dSceneObject::attachGui() - Couldn't find GuiControl %s!", argv[2]);
      return;
   }
   h2dSceneWindow* window = dynamic_cast<h2dSceneWindow*>(Sim::findObject(argv[3]));
   if (!window)
   {
      Con::warnf("h2dSceneObject::attachGui() - Couldn't find h2dSceneWindow %s!", argv[3]);
      return;
   }
   // The count is checked before argv[4] is read, as the last argument may be left out.
   object->attachGui(control, window, argc > 4 && strToBool(argv[4]));
}

ConsoleMethod(h2dSceneObject, detachGui, void, 2, 2, "() Forgets the attached control, which stays where it is.")
{
   object->detachGui();
}
