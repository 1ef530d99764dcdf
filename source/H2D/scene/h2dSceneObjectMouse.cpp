// The scene object's side of mouse events: whether it wants them, locking the mouse so that it
// hears every event of its graph's windows, and the script callback each event becomes.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "gui/core/guiTypes.h"
#include "platform/platformString.h"

// Keeps the graph's list of mouse-locked objects in step with each object's own locked flag, and
// turns mouse events into script callbacks. The list belongs to the graph, so an object must be in
// one before its lock can change either way. An event enters through onMouseEvent, which names its
// object as the target; h2dSendMouseCallback then writes the event's values as text and passes
// them to the graph's callScript.
void h2dSceneObject::setMouseLocked(bool locked)
{
   if (!mpSceneGraph)
   {
      Con::errorf("h2dSceneObject::setMouseLocked - Object is not in a scenegraph!");
      return;
   }
   // The list changes only when the flag does, so a second lock in a row adds no second entry and
   // a second unlock removes nothing.
   if (locked && !mMouseLocked)
      mpSceneGraph->getMouseLockedObjects().addObject(this);
   else if (!locked && mMouseLocked)
      mpSceneGraph->getMouseLockedObjects().removeObject(this);
   mMouseLocked = locked;
}

void h2dSceneObject::onMouseEvent(const char* callback, const GuiEventRecord& event, const h2dVector& worldPoint)
{
   h2dSendMouseCallback(this, callback, event, worldPoint);
}

bool h2dSendMouseCallback(SimObject* target, const char* callback, const GuiEventRecord& event,
                          const h2dVector& worldPoint)
{
   // These buffers last only for this call, so a callee must not keep the pointers. A float
   // printed with %f takes at most 47 characters, so 128 holds both coordinates.
   char modifier[8], point[128], clicks[8];
   strFormat(modifier, sizeof(modifier), "%d", S32(event.modifier));
   strFormat(point, sizeof(point), "%f %f", worldPoint.x, worldPoint.y);
   strFormat(clicks, sizeof(clicks), "%d", S32(event.mouseClickCount));
   return h2dSceneGraph::callScript(target, callback, modifier, point, clicks);
}

ConsoleMethod(h2dSceneObject, setUseMouseEvents, void, 3, 3, "(bool mouseStatus) Whether the object hears the mouse.")
{
   object->setUseMouseEvents(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, getUseMouseEvents, bool, 2, 2, "() Whether the object hears the mouse.")
{
   return object->getUseMouseEvents();
}

ConsoleMethod(h2dSceneObject, setMouseLocked, void, 3, 3,
              "(bool mouseLocked) Whether the object hears every mouse event of its scene's windows.")
{
   object->setMouseLocked(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, getMouseLocked, bool, 2, 2, "() Whether the object locked the mouse.")
{
   return object->getMouseLocked();
}
