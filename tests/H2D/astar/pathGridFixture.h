// What the grid path finding tests share: a scene graph with a 10 x 10 tile layer of square
// tiles 10 units wide covering world (-50, -50) to (50, 50), and a path grid over it. Tiles are
// placed only to carry custom data: they show nothing.
#pragma once

#include "H2D/astar/h2dPathAStar.h"
#include "H2D/astar/h2dPathGrid.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/tiles/h2dTileLayer.h"
#include "H2D/tiles/h2dTileMap.h"

#include "console/console.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using TileList = std::vector<std::pair<S32, S32>>;

class PathGrid : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      graph = objects.add(new h2dSceneGraph);
      h2dTileMap* map = graph->getGlobalTileMap();
      ASSERT_NE(map, nullptr);
      layer = dynamic_cast<h2dTileLayer*>(Sim::findObject(SimObjectId(map->createTileLayer(10, 10, 10, 10))));
      ASSERT_NE(layer, nullptr);
      layer->setSize(h2dVector(100, 100));
      layer->setPosition(h2dVector(0, 0));
      layer->updateSpatialConfig(false);
      node = map->createStaticTileNode();
      grid = objects.add(new pathGrid2d);
      graph->addToScene(grid, false);
      ASSERT_EQ(std::string(ObjectModel::call(grid, "setTileLayer", std::to_string(layer->getId()).c_str())), "1");
   }

   // Puts a tile with that custom data at a position of the layer.
   void setCustomData(U32 x, U32 y, const char* data)
   {
      h2dTileLayer::cTileObject* tile = nullptr;
      ASSERT_TRUE(layer->getTileObject(x, y, tile));
      if (!tile)
      {
         node->mUseCount++;
         layer->createTileObject(x, y, node);
      }
      ASSERT_TRUE(layer->setTileCustomData(x, y, data));
   }
   void setCustomNumber(U32 x, U32 y, S32 number) { setCustomData(x, y, std::to_string(number).c_str()); }

   // The world centre of a tile.
   static std::string centre(S32 x, S32 y) { return std::to_string(x * 10 - 45) + " " + std::to_string(y * 10 - 45); }

   pathAStar2d* route(const std::string& from, const std::string& to, const char* cutCorners = "0",
                      const char* optimise = "0")
   {
      const S32 id = std::stoi(ObjectModel::call(grid, "createPath", from.c_str(), to.c_str(), cutCorners, optimise));
      return id > 0 ? dynamic_cast<pathAStar2d*>(Sim::findObject(SimObjectId(id))) : nullptr;
   }

   // The tiles a route's nodes sit on, after its start point.
   static TileList tilesOf(const pathAStar2d* path)
   {
      TileList list;
      for (U32 i = 1; i < path->getNodes().size(); ++i)
      {
         const h2dVector world = path->getNodeWorldPosition(i);
         list.emplace_back(S32((world.x + 50) / 10), S32((world.y + 50) / 10));
      }
      return list;
   }

   static std::string warnings(const std::function<void()>& run) { return consoleOutputOf(run); }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
   h2dTileLayer* layer = nullptr;
   h2dTileMap::cStaticTileNode* node = nullptr;
   pathGrid2d* grid = nullptr;
};
