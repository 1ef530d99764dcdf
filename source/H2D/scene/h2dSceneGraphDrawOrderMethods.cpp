// The scene graph's script methods that move objects in the draw order.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "sim/simBase.h"

namespace
{
using DrawOrderMover = bool (h2dSceneGraph::*)(h2dSceneObject*, h2dSceneGraph::DrawOrderCommand);

// Finds the object and the command named by the script's arguments and moves the object.
bool moveInDrawOrder(h2dSceneGraph* graph, const char* method, DrawOrderMover mover, const char* objectText,
                     const char* commandText)
{
   // The cast turns both a failed lookup and an object of another class into null, so one warning
   // covers the two cases.
   h2dSceneObject* sceneObject = dynamic_cast<h2dSceneObject*>(Sim::findObject(objectText));
   if (!sceneObject)
   {
      Con::warnf("h2dSceneGraph::%s - Couldn't find/Invalid object '%s'.", method, objectText);
      return false;
   }
   const h2dSceneGraph::DrawOrderCommand command = h2dSceneGraph::parseDrawOrderCommand(commandText);
   // Caught here so that the script hears which text was wrong; the movers answer false to an
   // unknown command without a warning.
   if (command == h2dSceneGraph::DrawOrderInvalid)
   {
      Con::warnf("h2dSceneGraph::%s - Invalid Draw-Order Command! '%s'.", method, commandText);
      return false;
   }
   // The mover itself checks that the object belongs to this graph, so false can mean a foreign
   // object as well as no room to move.
   return (graph->*mover)(sceneObject, command);
}
} // namespace

ConsoleMethod(h2dSceneGraph, setLayerDrawOrder, bool, 4, 4,
              "(object, command) Moves the object within its layer: FRONT, BACK, FORWARD or BACKWARD.")
{
   // argv[0] and argv[1] hold the method name and the graph, so the script's own two arguments
   // start at argv[2].
   return moveInDrawOrder(object, "setLayerDrawOrder", &h2dSceneGraph::setLayerDrawOrder, argv[2], argv[3]);
}

ConsoleMethod(h2dSceneGraph, setSceneDrawOrder, bool, 4, 4,
              "(object, command) Moves the object within the scene, across layers when its own has no room: "
              "FRONT, BACK, FORWARD or BACKWARD.")
{
   // Unlike the layer command, this one can also answer true when only the object's layer changed.
   return moveInDrawOrder(object, "setSceneDrawOrder", &h2dSceneGraph::setSceneDrawOrder, argv[2], argv[3]);
}
