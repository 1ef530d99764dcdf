// A registered scene graph without the tile map every graph makes for itself, for the tests
// that count, index, draw or save exactly the objects they place.
#pragma once

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/tiles/h2dTileMap.h"
#include "support/objectModel.h"

// Deletes the tile map a registered graph made for itself.
inline void dropGlobalTileMap(h2dSceneGraph* graph)
{
   if (h2dTileMap* map = graph->getGlobalTileMap())
      map->deleteObject();
}

inline h2dSceneGraph* addSceneGraphWithoutTileMap(ObjectModel::Objects& objects)
{
   h2dSceneGraph* graph = objects.add(new h2dSceneGraph);
   dropGlobalTileMap(graph);
   return graph;
}
