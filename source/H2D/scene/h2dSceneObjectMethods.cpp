// The scene object's script methods for its scene, its state, its lifetime and deletion, its
// update callback and the commands it schedules on scene time.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

// Turns script strings into typed values and passes them to the scene object or its scene graph,
// keeping no state here. The argument counts and argv include the function name and the object, so
// the first script argument is argv[2] and a method declared 2, 2 takes none. Calls that need a
// scene fetch the graph first and answer a missing one with a message, a 0 or both.
ConsoleMethod(h2dSceneObject, addToScene, void, 3, 3, "(h2dSceneGraph scenegraph) Places the object in a scene.")
{
   h2dSceneGraph* graph = dynamic_cast<h2dSceneGraph*>(Sim::findObject(argv[2]));
   if (!graph)
   {
      Con::warnf("h2dSceneObject::addToScene() - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   graph->addToScene(object, true);
}

ConsoleMethod(h2dSceneObject, removeFromScene, void, 2, 2, "() Takes the object out of its scene.")
{
   h2dSceneGraph* graph = object->getSceneGraph();
   if (!graph)
   {
      Con::warnf("h2dSceneObject::removeFromScene() - Object is not in Scene! (%s)", object->getIdString());
      return;
   }
   graph->removeFromScene(object);
}

ConsoleMethod(h2dSceneObject, getSceneGraph, S32, 2, 2, "() The id of the object's scene, 0 when none.")
{
   h2dSceneGraph* graph = object->getSceneGraph();
   return graph ? S32(graph->getId()) : 0;
}

ConsoleMethod(h2dSceneObject, setEnabled, void, 3, 3, "(enabled) Whether the object takes part in its scene.")
{
   object->setEnabled(strToBool(argv[2]));
   // Runs after the flag is set, so the spatial update works from the new state.
   object->updateSpatialConfig(true);
}

ConsoleMethod(h2dSceneObject, setVisible, void, 3, 3, "(visible) Whether the object is drawn and picked.")
{
   object->setVisible(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, getVisible, bool, 2, 2, "() Whether the object is drawn and picked.")
{
   return object->getVisible();
}

ConsoleMethod(h2dSceneObject, setPaused, void, 3, 3, "(paused) A paused object is not advanced by its scene.")
{
   object->setPaused(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, getPaused, bool, 2, 2, "() Whether the object is paused.")
{
   return object->getPaused();
}

ConsoleMethod(h2dSceneObject, getIsChild, bool, 2, 2, "() Whether an owner manages the object itself.")
{
   return object->getIsChild();
}

ConsoleMethod(h2dSceneObject, setLayer, void, 3, 3, "(layer) The render layer, 0 (front) to 31.")
{
   // The cast turns -1 into 4294967295, so a single upper bound test on the unsigned value also
   // catches negative input.
   object->setLayer(U32(strToInt(argv[2])));
}

ConsoleMethod(h2dSceneObject, getLayer, S32, 2, 2, "() The render layer.")
{
   return S32(object->getLayer());
}

ConsoleMethod(h2dSceneObject, setGraphGroup, void, 3, 3, "(group) The graph group, 0 to 31.")
{
   object->setGraphGroup(U32(strToInt(argv[2])));
}

ConsoleMethod(h2dSceneObject, getGraphGroup, S32, 2, 2, "() The graph group.")
{
   return S32(object->getGraphGroup());
}

ConsoleMethod(h2dSceneObject, setLifetime, void, 3, 3,
              "(seconds) The object is deleted once this much scene time has passed; 0 disarms it.")
{
   object->setLifetime(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getLifetime, F64, 2, 2, "() The seconds of lifetime left, 0 when not armed.")
{
   return object->getLifetime();
}

ConsoleMethod(h2dSceneObject, safeDelete, void, 2, 2,
              "() Deletes the object at its scene's next tick (at once outside a scene).")
{
   // Outside a scene the object may be gone when this returns, so nothing may use it after the
   // call.
   object->safeDelete();
}

ConsoleMethod(h2dSceneObject, enableUpdateCallback, void, 2, 2, "() Calls onUpdate after every scene tick.")
{
   object->setUpdateCallback(true);
}

ConsoleMethod(h2dSceneObject, disableUpdateCallback, void, 2, 2, "() Stops the onUpdate calls.")
{
   object->setUpdateCallback(false);
}

ConsoleMethod(h2dSceneObject, sceneSchedule, S32, 4, 0,
              "(time, command, <arg1 ... argN>) Calls command on the object after time milliseconds of its "
              "scene's time; the event stands still while the scene is paused.\n"
              "@return The scene event's id, 0 without a scene.")
{
   h2dSceneGraph* graph = object->getSceneGraph();
   // The delay is counted in scene time, so without a scene there is no clock to run it on.
   if (!graph)
   {
      Con::printf("Call to sceneSchedule in object without a scenegraph!");
      return 0;
   }
   // The time is handed over as text, and the command counts as the first of the remaining
   // arguments. For a delay of 500, a command foo and one argument 7, argc is 5, so the graph gets
   // a count of 2 and the strings foo and 7.
   return S32(graph->scheduleCommand(object, argv[2], argc - 3, argv + 3));
}
