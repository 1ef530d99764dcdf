// The script methods of the path grid and of its routes.
#include "H2D/astar/h2dPathAStar.h"
#include "H2D/astar/h2dPathGrid.h"
#include "H2D/base/h2dArguments.h"
#include "H2D/tiles/h2dTileLayer.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "platform/platformString.h"

#include <cstring>
#include <string>

namespace
{
// Both points must hold two numbers each; otherwise the warning and false.
bool checkPoints(const char* start, const char* destination)
{
   // Elements are counted, not checked for being numeric. Extra ones pass as well: of "5 6 7" the
   // callers read 5 and 6.
   if (h2dStringElementCount(start) >= 2 && h2dStringElementCount(destination) >= 2)
      return true;
   Con::warnf("pathGrid2d::calculate( sX / sy , dX dY ) - Invalid number of parameters!");
   return false;
}

const char* pointResult(const h2dVector& point)
{
   // The text lives in a console return buffer, so it outlasts this function. The point (1.5, -2)
   // becomes "1.500000 -2.000000".
   char* buffer = Con::getReturnBuffer(64);
   strFormat(buffer, 64, "%f %f", point.x, point.y);
   return buffer;
}
} // namespace

// ---- pathGrid2d ---------------------------------------------------------------------------------

ConsoleMethod(pathGrid2d, getTileLayer, S32, 2, 2, "returns the assigned tile layer")
{
   const h2dTileLayer* layer = object->getTileLayer();
   return layer ? S32(layer->getId()) : 0;
}

ConsoleMethod(pathGrid2d, setTileLayer, bool, 3, 3, "(layer Name) - Sets the layer")
{
   // An unknown name and an object of another class both end as null here. The grid then keeps its
   // present layer, whereas a tile layer without tiles is passed on and costs the grid the one it
   // had.
   h2dTileLayer* layer = dynamic_cast<h2dTileLayer*>(Sim::findObject(argv[2]));
   if (!layer)
   {
      Con::warnf("pathGrid2d::setTileLayer - Couldn't find object '%s'.", argv[2]);
      return false;
   }
   return object->setTileLayer(layer);
}

ConsoleMethod(pathGrid2d, setDebugDraw, void, 3, 3, "(bool) - Sets debug draw flag")
{
   object->setDebugDraw(strToBool(argv[2]));
}

ConsoleMethod(pathGrid2d, clearSymbols, void, 2, 2, "() -- clears current symbols on map")
{
   object->clearSymbols();
}

ConsoleMethod(pathGrid2d, setDiagonalMovement, void, 3, 3, "(bool) - Enable/Disable diagonal movement")
{
   // createPath hands this setting to the new route's constructor, so scripts set it before
   // creating the route.
   object->setDiagonalMovement(strToBool(argv[2]));
}

ConsoleMethod(pathGrid2d, createPath, S32, 4, 6,
              "(startX / startY, destX / destY, [cut corners?], [optimise?]) - creates a path")
{
   // Scripts see three kinds of result: -1 without a layer, 0 for bad points or when no route was
   // found, and otherwise the route's id.
   if (!object->getTileLayer())
   {
      Con::warnf("pathGrid2d::createPath( sX / sy , dX dY ) - No tileLayer set!");
      return -1;
   }
   if (!checkPoints(argv[2], argv[3]))
      return 0;
   // The script's own arguments start at argv[2], so argc is 4 with just the two points, and both
   // options are then off.
   const bool cutCorners = argc > 4 && strToBool(argv[4]);
   const bool optimise = argc > 5 && strToBool(argv[5]);
   return object->createPath(h2dParseVector(argv[2]), h2dParseVector(argv[3]), cutCorners, optimise);
}

ConsoleMethod(pathGrid2d, deletePath, bool, 3, 3, "(pathIndex) - Deletes a Path.")
{
   // Later routes move down one index: after deleting index 0 of three, the former 1 and 2 are 0
   // and 1. Ids do not change, so they suit scripts that keep hold of a route.
   return object->deletePath(U32(strToInt(argv[2])));
}

ConsoleMethod(pathGrid2d, deletePathId, void, 3, 3, "deletePathId(pathID) - deletes a Path by Id.")
{
   // The outcome is not returned; an unknown id shows only as a warning in the console.
   object->deletePathId(SimObjectId(strToInt(argv[2])));
}

ConsoleMethod(pathGrid2d, deleteAllPaths, void, 2, 2, "Deletes all Path(s).")
{
   object->deleteAllPaths();
}

ConsoleMethod(pathGrid2d, getPathCount, S32, 2, 2, "Returns the number of paths")
{
   return S32(object->getPathCount());
}

ConsoleMethod(pathGrid2d, getPath, S32, 3, 3, "(pathIndex) - Returns Path by Index.")
{
   return object->getPath(U32(strToInt(argv[2])));
}

ConsoleMethod(pathGrid2d, setWeight, void, 5, 5,
              "(weight) - Sets the weight for this tile, from 0 (passable) to 10 (blocked)")
{
   // The arguments are tile x, tile y and weight, with the tile given by the layer's own index. A
   // tile outside the grid is ignored without a warning.
   object->setWeight(strToInt(argv[2]), strToInt(argv[3]), strToInt(argv[4]));
}

// ---- pathAStar2d --------------------------------------------------------------------------------

ConsoleMethod(pathAStar2d, calculate, bool, 4, 6, "find(startX / startY, destX / destY) - creates a path")
{
   // Bad points leave the present route as it was, while a search that finds nothing empties it.
   if (!checkPoints(argv[2], argv[3]))
      return false;
   const bool cutCorners = argc > 4 && strToBool(argv[4]);
   const bool optimise = argc > 5 && strToBool(argv[5]);
   return object->calculate(h2dParseVector(argv[2]), h2dParseVector(argv[3]), cutCorners, optimise);
}

ConsoleMethod(pathAStar2d, clear, bool, 2, 2, "() - Clear Path")
{
   // Only the grid's search state is reset, so steps, distance and positions of the route can
   // still be read afterwards.
   object->clear();
   return true;
}

ConsoleMethod(pathAStar2d, getSteps, S32, 2, 2, "() - Steps in Path")
{
   return S32(object->getSteps());
}

ConsoleMethod(pathAStar2d, getDistance, F64, 2, 2, "() - Distance of Path")
{
   return object->getDistance();
}

ConsoleMethod(pathAStar2d, getSplineAngle, S32, 3, 3, "( step ) - Angle at Path Step")
{
   // The argument is a distance along the route, not a node index, and may be fractional; -1 means
   // there is no direction to give.
   return object->getSplineAngle(strToFloat(argv[2]));
}

ConsoleMethod(pathAStar2d, getLinearAngle, S32, 3, 3, "( step ) - Angle at Path Step")
{
   return object->getLinearAngle(strToFloat(argv[2]));
}

ConsoleMethod(pathAStar2d, getSplineWorld, const char*, 3, 3, "( distance ) - coord at path step + subStep")
{
   h2dVector position;
   // Failure comes back as the text "false", so scripts have to test for it before reading the
   // result as coordinates.
   return object->getSplinePosition(strToFloat(argv[2]), position) ? pointResult(position) : "false";
}

ConsoleMethod(pathAStar2d, getLinearWorld, const char*, 3, 3, "( distance ) - coord at path step + subStep")
{
   h2dVector position;
   return object->getLinearPosition(strToFloat(argv[2]), position) ? pointResult(position) : "false";
}

ConsoleMethod(pathAStar2d, getNodeWorldCoords, const char*, 3, 3,
              "(nodeIndex) -- returns the world Coordinates of a node")
{
   const S32 index = strToInt(argv[2]);
   // The sign is tested before the cast, because the comparison with the node count is unsigned.
   if (!object->getGrid() || index < 0 || U32(index) >= object->getNodes().size())
   {
      Con::errorf("pathAStart2d::getNodeWorldCoords() -- node (%i) does not exist!", index);
      return "InvalidNode";
   }
   return pointResult(object->getNodeWorldPosition(U32(index)));
}

ConsoleMethod(pathAStar2d, getPathCoordsList, const char*, 2, 2,
              "returns a list of all node coordinates in world space")
{
   if (!object->getGrid())
      return "";
   std::string list;
   char point[64];
   for (U32 i = 0; i < object->getSteps(); ++i)
   {
      const h2dVector position = object->getNodeWorldPosition(i);
      strFormat(point, sizeof(point), "%f %f ", position.x, position.y);
      list += point;
   }
   // Removes the blank after the last point. The test is needed for a route without nodes, as
   // pop_back on an empty string is undefined.
   if (!list.empty())
      list.pop_back();
   // The extra character holds the terminator, which the copy below takes along. The buffer is
   // sized to the list, so long routes are not cut.
   char* buffer = Con::getReturnBuffer(U32(list.size()) + 1);
   std::memcpy(buffer, list.c_str(), list.size() + 1);
   return buffer;
}
