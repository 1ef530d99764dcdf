// The scene graph's script methods for its membership, its clock and its scene events.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "H2D/scene/h2dSceneObjectGroup.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

namespace
{
// sceneSchedule hands ids out as S32, so a very large one reaches scripts as a negative number;
// the cast turns it back, for example -1 into 4294967295.
U32 eventIdFromText(const char* text)
{
   return U32(strToInt(text));
}
} // namespace

ConsoleMethod(h2dSceneGraph, addToScene, void, 3, 3,
              "(object) Places a scene object, or a scene object group with its members, in this scene.")
{
   // A name that finds nothing needs no test of its own: dynamic_cast of null gives null, so both
   // branches fail and the warning follows.
   SimObject* found = Sim::findObject(argv[2]);
   if (h2dSceneObject* sceneObject = dynamic_cast<h2dSceneObject*>(found))
      object->addToScene(sceneObject, true);
   else if (h2dSceneObjectGroup* group = dynamic_cast<h2dSceneObjectGroup*>(found))
      group->addToSceneGraph(object);
   else
      Con::warnf("h2dSceneGraph::addToScene - Couldn't find/Invalid object '%s'.", argv[2]);
}

ConsoleMethod(h2dSceneGraph, removeFromScene, void, 3, 3,
              "(object) Takes a scene object, or a scene object group with its members, out of this scene.")
{
   // Unlike in addToScene, a failed lookup passes silently unless the preference is switched on;
   // it counts as false when unset.
   SimObject* found = Sim::findObject(argv[2]);
   if (h2dSceneObject* sceneObject = dynamic_cast<h2dSceneObject*>(found))
      object->removeFromScene(sceneObject);
   else if (h2dSceneObjectGroup* group = dynamic_cast<h2dSceneObjectGroup*>(found))
      group->removeFromSceneGraph(object);
   else if (Con::getBoolVariable("$pref::H2D::warnSceneOccupancy", false))
      Con::warnf("h2dSceneGraph::removeFromScene() - Couldn't find/Invalid object '%s'.", argv[2]);
}

ConsoleMethod(h2dSceneGraph, clearScene, void, 2, 3,
              "([deleteObjects = true]) Takes every object out of the scene; deleted ones go at the next tick.")
{
   // Without the argument argc is 2, so the first test already yields true and argv[2] is not
   // read.
   object->clearScene(argc < 3 || strToBool(argv[2]));
}

ConsoleMethod(h2dSceneGraph, setScenePause, void, 3, 3,
              "(paused) A paused scene's clock, events and objects stand still.")
{
   // Loading a scene overwrites this state with the one stored in the file.
   object->setScenePause(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneGraph, getScenePause, bool, 2, 2, "() Whether the scene is paused.")
{
   return object->getScenePause();
}

ConsoleMethod(h2dSceneGraph, getSceneTime, F64, 2, 2, "() The scene clock in seconds.")
{
   return object->getSceneTime();
}

ConsoleMethod(h2dSceneGraph, getSceneObjectCount, S32, 2, 2, "() The number of objects in the scene.")
{
   return S32(object->getSceneObjectCount());
}

ConsoleMethod(h2dSceneGraph, getSceneObject, S32, 3, 3, "(index) The id of the index-th object, from 0.")
{
   const S32 index = strToInt(argv[2]);
   // The sign is tested before the cast, because -1 would otherwise become index 4294967295.
   h2dSceneObject* sceneObject = index >= 0 ? object->getSceneObject(U32(index)) : nullptr;
   if (!sceneObject)
   {
      Con::warnf("h2dSceneGraph::getSceneObject() - Cannot retrieve specified object index (%d)!", index);
      return 0;
   }
   return S32(sceneObject->getId());
}

ConsoleMethod(h2dSceneGraph, getSceneObjectList, const char*, 2, 2,
              "() The ids of the scene's objects in processing order, each followed by a space.")
{
   const U32 count = object->getSceneObjectCount();
   // An id takes at most 10 digits and a space, so 12 bytes per object also cover the 13-byte
   // limit given to the last write: one object gets exactly 12 + 1 bytes.
   char* buffer = Con::getReturnBuffer(count * 12 + 1);
   buffer[0] = 0;
   U32 used = 0;
   h2dSceneObject* walk = object->getSceneObject(0);
   // The count ends the walk, since the ring closes on itself without a null; in an empty scene
   // walk is never dereferenced.
   for (U32 i = 0; i < count; i++, walk = walk->getNextRing())
      used += U32(strFormat(buffer + used, 13, "%u ", walk->getId()));
   return buffer;
}

ConsoleMethod(h2dSceneGraph, performPostInit, void, 2, 2, "() Ends the scene's set-up after a load.")
{
   object->performPostInit();
}

ConsoleMethod(h2dSceneGraph, sceneSchedule, S32, 4, 0,
              "(time, command, <arg1 ... argN>) Calls command on the scene graph after time milliseconds of "
              "scene time; the event stands still while the scene is paused.\n"
              "@return The scene event's id.")
{
   // The command is argv[3], so argc - 3 counts it together with its arguments: a time, a command
   // and two arguments make argc 6 and pass on 3 strings. The graph is both the scheduler and the
   // object called.
   return S32(object->scheduleCommand(object, argv[2], argc - 3, argv + 3));
}

ConsoleMethod(h2dSceneGraph, cancelEvent, bool, 3, 3, "(id) Cancels a pending scene event.")
{
   return object->cancelEvent(eventIdFromText(argv[2]));
}

ConsoleMethod(h2dSceneGraph, isEventPending, bool, 3, 3, "(id) Whether the scene event is still pending.")
{
   return object->findEvent(eventIdFromText(argv[2])) != nullptr;
}

ConsoleMethod(h2dSceneGraph, getEventStatus, F64, 3, 3,
              "(id) The elapsed fraction of a pending scene event (0 when posted, 1 when due), or -1.")
{
   return object->getEventStatus(eventIdFromText(argv[2]));
}
