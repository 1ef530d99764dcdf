// The scene graph's side of its global tile map: the map as a tile map, and its script method.
// The graph makes the map by class name (h2dSceneGraph.cpp), so that only this file needs it.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/tiles/h2dTileMap.h"

#include "console/consoleConstructor.h"

h2dTileMap* h2dSceneGraph::getGlobalTileMap() const
{
   return static_cast<h2dTileMap*>(static_cast<SimObject*>(mGlobalTileMap));
}

ConsoleMethod(h2dSceneGraph, getGlobalTileMap, S32, 2, 2, "() The id of the scene's tile map, 0 when none.")
{
   const h2dTileMap* map = object->getGlobalTileMap();
   return map ? S32(map->getId()) : 0;
}
