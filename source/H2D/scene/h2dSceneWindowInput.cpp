// The scene window's mouse input: each mouse operation of the control becomes a named event that
// goes to the window's own script callback and to the scene objects under the mouse, which hear
// when the mouse enters and leaves them; objects that locked the mouse hear every event.
#include <vector>

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"
#include "gui/utility/guiMouseEventCtrl.h"
#include "platform/platformString.h"

namespace
{
// The objects one mouse event will call, held so that callbacks deleting them leave the list
// readable.
using ObjectList = std::vector<h2dTickHold>;

// The scene objects among the elements (a set's members or a plain list), each held.
template <class Objects>
void copyObjects(const Objects& objects, ObjectList& list)
{
   list.clear();
   // Elements that are not scene objects fail the cast and are left out, which is what lets
   // objectOf cast back without a test.
   for (auto* element : objects)
      if (h2dSceneObject* object = dynamic_cast<h2dSceneObject*>(element))
         list.emplace_back(object);
}

h2dSceneObject* objectOf(const h2dTickHold& entry)
{
   return static_cast<h2dSceneObject*>(entry.get());
}

bool listHas(const ObjectList& list, const h2dTickHold& object)
{
   for (const h2dTickHold& entry : list)
      if (entry.alive() && entry.get() == object.get())
         return true;
   return false;
}

// A live, registered object that wants mouse events.
bool hearsMouse(const h2dTickHold& object)
{
   // The order matters: the object may be looked into only once it is known to be alive.
   return object.alive() && object.get()->isProperlyAdded() && objectOf(object)->getUseMouseEvents();
}
} // namespace

void h2dSceneWindow::declareFields()
{
   Parent::declareFields();
   addField("lockMouse", TypeBool, FieldOffset(mLockMouse, h2dSceneWindow));
   addField("useWindowMouseEvents", TypeBool, FieldOffset(mUseWindowMouseEvents, h2dSceneWindow));
   addField("useObjectMouseEvents", TypeBool, FieldOffset(mUseObjectMouseEvents, h2dSceneWindow));
   GuiMouseEventCtrl::defineModifierVariables();
}

// ---- The control's mouse operations -------------------------------------------------------------

void h2dSceneWindow::onMouseDown(const GuiEventRecord& event)
{
   // The lock is taken before the dispatch because a callback may delete the window; nothing may
   // touch the window after that.
   if (mLockMouse)
      lockMouse();
   dispatchMouseEvent("onMouseDown", event);
}

void h2dSceneWindow::onMouseUp(const GuiEventRecord& event)
{
   // The lock is released first for the same reason: after the dispatch the window may be gone.
   if (mLockMouse)
      unlockMouse();
   dispatchMouseEvent("onMouseUp", event);
}

void h2dSceneWindow::onMouseMove(const GuiEventRecord& event)
{
   dispatchMouseEvent("onMouseMove", event);
}

void h2dSceneWindow::onMouseDragged(const GuiEventRecord& event)
{
   dispatchMouseEvent("onMouseDragged", event);
}

void h2dSceneWindow::onRightMouseDown(const GuiEventRecord& event)
{
   if (mLockMouse)
      lockMouse();
   dispatchMouseEvent("onRightMouseDown", event);
}

void h2dSceneWindow::onRightMouseUp(const GuiEventRecord& event)
{
   if (mLockMouse)
      unlockMouse();
   dispatchMouseEvent("onRightMouseUp", event);
}

void h2dSceneWindow::onRightMouseDragged(const GuiEventRecord& event)
{
   dispatchMouseEvent("onRightMouseDragged", event);
}

bool h2dSceneWindow::onMouseWheelUp(const GuiEventRecord& event)
{
   Parent::onMouseWheelUp(event);
   dispatchMouseEvent("onMouseWheelUp", event);
   // The wheel counts as handled whatever the parent answered.
   return true;
}

bool h2dSceneWindow::onMouseWheelDown(const GuiEventRecord& event)
{
   Parent::onMouseWheelDown(event);
   dispatchMouseEvent("onMouseWheelDown", event);
   return true;
}

void h2dSceneWindow::onMouseEnter(const GuiEventRecord& event)
{
   // Entering and leaving the control concern the window alone and go straight to its callback,
   // past both switches. Objects get their own enter and leave events from sendObjectMouseEvents.
   sendWindowMouseEvent("onMouseEnter", event);
}

void h2dSceneWindow::onMouseLeave(const GuiEventRecord& event)
{
   sendWindowMouseEvent("onMouseLeave", event);
}

// ---- Dispatch -----------------------------------------------------------------------------------

h2dVector h2dSceneWindow::getMouseWorldPoint(const Point2I& canvasPoint) const
{
   // Events carry canvas points, while the camera's conversion expects pixels counted from the
   // control's own corner.
   const Point2I local = canvasToLocal(canvasPoint);
   const h2dVector pixel(F32(local.x), F32(local.y));
   return mSceneGraph ? windowToScenePoint(pixel) : pixel;
}

void h2dSceneWindow::dispatchMouseEvent(const char* callback, const GuiEventRecord& event)
{
   // A callback may delete the window: the dispatch holds it.
   const h2dTickHold window(this);
   // A false answer means that the window was deleted, so its objects are not told of the event.
   if (mUseWindowMouseEvents && !sendWindowMouseEvent(callback, event))
      return;
   if (mUseObjectMouseEvents)
      sendObjectMouseEvents(callback, event);
}

bool h2dSceneWindow::sendWindowMouseEvent(const char* callback, const GuiEventRecord& event)
{
   return h2dSendMouseCallback(this, callback, event, getMouseWorldPoint(event.mousePoint));
}

void h2dSceneWindow::sendObjectMouseEvents(const char* callback, const GuiEventRecord& event)
{
   if (!mSceneGraph)
      return;
   // A callback may attach the window to another graph; the local pointer and its hold keep this
   // event on the graph it began with.
   h2dSceneGraph* graph = mSceneGraph;
   const h2dTickHold graphHold(graph);
   // The point is worked out once, before any callback, so every listener gets the same one even
   // if a callback moves the camera.
   const h2dVector world = getMouseWorldPoint(event.mousePoint);

   ObjectList locked;
   // The locked set is copied because a callback may lock or unlock objects while the loop runs.
   // These objects hear the event wherever the mouse is.
   copyObjects(graph->getMouseLockedObjects(), locked);
   for (const h2dTickHold& object : locked)
      if (object.alive())
         objectOf(object)->onMouseEvent(callback, event, world);
   // After a round of callbacks the graph or the window may be gone, and both are needed for
   // picking.
   if (!graphHold.alive() || isDeleted())
      return;

   // The result stays in the graph's own pick list, and the filters are read anew at each call.
   const auto pick = [&]() {
      return graph->pickPoint(world, mObjectMouseGroupFilter, mObjectMouseLayerFilter, mObjectMouseInvisibleFilter,
                              nullptr);
   };
   ObjectList previous;
   // These are the objects under the mouse after the last event; comparing them with the new pick
   // shows which ones were left and which were entered.
   copyObjects(mMouseOverObjects, previous);
   if (pick() == 0)
   {
      // The set is emptied before the callbacks run, so nothing of the window is touched after one
      // that may delete it.
      mMouseOverObjects.clear();
      for (const h2dTickHold& object : previous)
         if (hearsMouse(object))
            objectOf(object)->onMouseEvent("onMouseLeave", event, world);
      return;
   }

   ObjectList picked;
   const Vector<h2dSceneObject*>& pickList = graph->getPickList();
   // A callback that picks would change the graph's list during the loops, so they run over a held
   // copy.
   copyObjects(pickList, picked);
   // Leaves go out before enters. With A and B before and B and C now, A hears the leave, C the
   // enter, and then B and C the event itself. Each object is tested again just before its call,
   // since an earlier callback may have deleted it.
   for (const h2dTickHold& object : previous)
      if (hearsMouse(object) && !listHas(picked, object))
         objectOf(object)->onMouseEvent("onMouseLeave", event, world);
   for (const h2dTickHold& object : picked)
      if (hearsMouse(object) && !listHas(previous, object))
         objectOf(object)->onMouseEvent("onMouseEnter", event, world);
   for (const h2dTickHold& object : picked)
      if (hearsMouse(object) && !objectOf(object)->getMouseLocked())
         objectOf(object)->onMouseEvent(callback, event, world);
   if (!graphHold.alive() || isDeleted())
      return;

   // The callbacks may have changed the scene: the objects under the mouse are picked afresh.
   pick();
   mMouseOverObjects.clear();
   for (h2dSceneObject* object : graph->getPickList())
      if (object->getUseMouseEvents())
         mMouseOverObjects.addObject(object);
   graph->clearPickLayerLists();
   // The graph's callback comes last because it may delete the graph or the window, and nothing is
   // used after it.
   h2dSendMouseCallback(graph, callback, event, world);
}

// ---- The cursor in world units --------------------------------------------------------------------

void h2dSceneWindow::setMousePosition(const h2dVector& worldPoint)
{
   GuiCanvas* canvas = getRoot();
   // A control that is on no canvas has no cursor to place.
   if (!canvas)
      return;
   if (!mSceneGraph)
   {
      Con::warnf("h2dSceneWindow::setMousePosition() - No scenegraph attached!");
      return;
   }
   const h2dVector pixel = sceneToWindowPoint(worldPoint);
   // The cursor sits on whole pixels and the cast drops the fraction, so reading the position back
   // can differ by up to a pixel's worth of world units.
   canvas->setCursorPos(localToCanvas(Point2I(S32(pixel.x), S32(pixel.y))));
}

h2dVector h2dSceneWindow::getMousePosition() const
{
   GuiCanvas* canvas = getRoot();
   // Without a canvas the answer is the origin, which a caller cannot tell from a cursor really
   // there.
   if (!canvas)
      return h2dVector(0.0f, 0.0f);
   return getMouseWorldPoint(canvas->getCursorPos());
}

void h2dSceneWindow::setObjectMouseEventFilter(U32 groupMask, U32 layerMask, bool useInvisible)
{
   // The group mask comes first here, while setRenderMasks takes the layer mask first; swapped
   // arguments would compile without complaint.
   mObjectMouseGroupFilter = groupMask;
   mObjectMouseLayerFilter = layerMask;
   mObjectMouseInvisibleFilter = useInvisible;
}
