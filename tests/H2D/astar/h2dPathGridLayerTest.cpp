// Tests of the path grid's tile layer: routes in world coordinates across a layer that is moved,
// wider than its tiles, panned, wrapped or turned after the grid took it; a layer deleted or
// resized under the grid; what setTileLayer refuses; and debug markers sized by the tiles.
#include "H2D/astar/pathGridFixture.h"

#include <cstdlib>

using ObjectModel::call;

namespace
{
std::string text(const h2dVector& point)
{
   return std::to_string(point.x) + " " + std::to_string(point.y);
}

void expectNear(const h2dVector& actual, const h2dVector& expected)
{
   EXPECT_NEAR(actual.x, expected.x, 1e-4f);
   EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}
} // namespace

TEST_F(PathGrid, RoutesFollowTheLayersPlacementPanAndWrap)
{
   struct Case
   {
      const char* name;
      h2dVector position;
      h2dVector size;
      F32 rotation;
      F32 panX;
      bool wrapX;
      h2dVector start; // on tile (0, 0) or, panned, on tile (1, 0) or (2, 0)
      h2dVector destination; // on tile (4, 2)
      h2dVector destinationCentre;
   };
   const Case cases[] = {
      {"moved", h2dVector(200, -100), h2dVector(100, 100), 0, 0, false, {152, -148}, {193, -127}, {195, -125}},
      // The tiles start at the area's corner; the area goes on past them.
      {"wider than its tiles", h2dVector(0, 0), h2dVector(140, 100), 0, 0, false, {-68, -48}, {-22, -27}, {-25, -25}},
      {"panned a tile and a half", h2dVector(0, 0), h2dVector(100, 100), 0, 15, false, {-48, -48}, {-18, -27},
       {-20, -25}},
      // Panned back three tiles with wrapping: tile 4 shows 3 tiles to the right of its place.
      {"panned back and wrapping", h2dVector(0, 0), h2dVector(100, 100), 0, -30, true, {7, -48}, {27, -27}, {25, -25}},
      // Half a turn puts tile (0, 0) at the bottom right.
      {"turned half round", h2dVector(0, 0), h2dVector(100, 100), 180, 0, false, {47, 47}, {3, 23}, {5, 25}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      layer->setPosition(c.position);
      layer->setSize(c.size);
      layer->setRotation(c.rotation);
      layer->setPanPosition(c.panX, 0);
      layer->setWrap(c.wrapX, false);
      layer->updateSpatialConfig(false);

      pathAStar2d* path = route(text(c.start), text(c.destination));
      ASSERT_NE(path, nullptr);
      expectNear(path->getNodeWorldPosition(0), c.start);
      expectNear(path->getNodeWorldPosition(path->getNodes().size() - 1), c.destinationCentre);
      // Every node after the start lies on the layer's tile that the search stepped onto: one
      // step from the one before, ending on the destination tile.
      S32 previousX = -1, previousY = -1;
      for (U32 i = 1; i < path->getNodes().size(); ++i)
      {
         S32 x = 0, y = 0;
         ASSERT_TRUE(layer->pickTile(path->getNodeWorldPosition(i), x, y)) << "node " << i;
         if (i > 1)
         {
            const bool neighbour = std::abs(x - previousX) <= 1 && std::abs(y - previousY) <= 1;
            EXPECT_TRUE(neighbour && (x != previousX || y != previousY)) << "node " << i;
         }
         previousX = x;
         previousY = y;
      }
      EXPECT_EQ(std::make_pair(previousX, previousY), std::make_pair(4, 2));
   }
}

// Picking and routes take the layer where it is now, before the next tick's spatial update has
// moved its cached corners.
TEST_F(PathGrid, PickingFollowsALayerPlacedSinceTheLastTick)
{
   struct Case
   {
      const char* name;
      h2dVector position;
      F32 rotation;
      h2dVector point;
      S32 tileX, tileY;
   };
   const Case cases[] = {
      {"moved", h2dVector(200, -100), 0, {152, -148}, 0, 0},
      {"moved back", h2dVector(0, 0), 0, {152, -148}, -1, -1},
      {"turned half round", h2dVector(0, 0), 180, {47, 47}, 0, 0},
      {"turned a quarter", h2dVector(0, 0), 90, {47, -47}, 0, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      layer->setPosition(c.position);
      layer->setRotation(c.rotation);
      S32 x = -1, y = -1;
      EXPECT_EQ(layer->pickTile(c.point, x, y), c.tileX >= 0);
      EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.tileX, c.tileY));
      // A route from the point starts there when the point is on the layer.
      EXPECT_EQ(route(text(c.point), text(c.point)) != nullptr, c.tileX >= 0);
   }
   // Through script: setSizeX leaves the spatial update to the tick.
   layer->setRotation(0);
   layer->updateSpatialConfig(false);
   call(layer, "setSizeX", "200");
   EXPECT_EQ(std::string(call(layer, "pickTile", "-95 -45")), "0 0");
}

// A wrapping layer panned back three tiles shows, from its corner, tiles 7, 8, 9, 0, 1 ... 6:
// routes step across the seam between tiles 9 and 0 where it shows, and never across the
// layer's own edges.
TEST_F(PathGrid, RoutesCrossTheSeamOfAWrappingLayerWhereItShows)
{
   layer->setPanPosition(-30, 0);
   layer->setWrap(true, false);
   layer->updateSpatialConfig(false);
   // From tile 8 to tile 1 along the top row: over tiles 9 and 0.
   pathAStar2d* path = route("-35 -45", "-5 -45");
   ASSERT_NE(path, nullptr);
   ASSERT_EQ(path->getSteps(), 3u);
   const h2dVector along[] = {{-35, -45}, {-25, -45}, {-15, -45}, {-5, -45}};
   for (U32 i = 0; i < 4; ++i)
      expectNear(path->getNodeWorldPosition(i), along[i]);

   // Tile 0 of the top row blocked, where it shows: the route goes round it through the row below,
   // one shown neighbour after another.
   setCustomNumber(0, 0, 10);
   path = route("-35 -45", "-5 -45");
   ASSERT_NE(path, nullptr);
   for (U32 i = 1; i < path->getNodes().size(); ++i)
   {
      const h2dVector here = path->getNodeWorldPosition(i);
      const h2dVector before = path->getNodeWorldPosition(i - 1);
      EXPECT_LE((here - before).len(), 14.2f) << "node " << i;
      EXPECT_FALSE(std::abs(here.x + 15) < 1e-3f && std::abs(here.y + 45) < 1e-3f) << "node " << i;
   }
   expectNear(path->getNodeWorldPosition(path->getNodes().size() - 1), h2dVector(-5, -45));

   // The tile numbers of setWeight are the layer's own: tile 9 blocked for this search only.
   setCustomNumber(0, 0, 0);
   call(grid, "setWeight", "9", "0", "10");
   EXPECT_FALSE(grid->getSearch().cell(2, 0).passable) << "tile 9 shows in the third place";
}

TEST_F(PathGrid, ADeletedLayerLeavesTheGridWithoutOne)
{
   pathAStar2d* path = route(centre(0, 0), centre(3, 0));
   ASSERT_NE(path, nullptr);
   const std::string coordinates = call(path, "getPathCoordsList");
   ASSERT_EQ(grid->getMountParent(), layer);

   layer->deleteObject();
   EXPECT_EQ(std::string(call(grid, "getTileLayer")), "0");
   EXPECT_EQ(grid->getMountParent(), nullptr);
   EXPECT_EQ(grid->getWidth(), 0u);
   EXPECT_EQ(warnings([&] { EXPECT_EQ(std::string(call(grid, "createPath", "0 0", "10 0")), "-1"); }),
             "pathGrid2d::createPath( sX / sy , dX dY ) - No tileLayer set!\n");
   // The route found before stays where the layer was.
   EXPECT_EQ(std::string(call(path, "getPathCoordsList")), coordinates);
   EXPECT_EQ(warnings([&] { EXPECT_EQ(std::string(call(path, "calculate", "0 0", "10 0")), "0"); }),
             "pathAStar2d::calculate() - The path has no grid with tiles!\n");
}

TEST_F(PathGrid, AResizedLayerGivesTheGridItsNewCounts)
{
   // Five columns left, and a wall across them: the columns that went are no way round it.
   layer->resizeLayer(5, 10);
   for (U32 x = 0; x < 5; ++x)
      setCustomNumber(x, 5, 10);
   EXPECT_EQ(warnings([&] { EXPECT_EQ(route(centre(0, 0), centre(0, 9)), nullptr); }), "");
   EXPECT_EQ(grid->getWidth(), 5u);
   EXPECT_EQ(warnings([&] { EXPECT_EQ(route(centre(0, 0), centre(7, 0)), nullptr); }),
             "PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are not on the grid\n");

   // Twelve columns on an area grown to hold them.
   layer->resizeLayer(12, 10);
   layer->setSize(h2dVector(120, 100));
   layer->setPosition(h2dVector(10, 0));
   layer->updateSpatialConfig(false);
   pathAStar2d* path = route(centre(0, 0), centre(11, 0));
   ASSERT_NE(path, nullptr);
   EXPECT_EQ(std::string(call(path, "getNodeWorldCoords", std::to_string(path->getSteps()).c_str())),
             "65.000000 -45.000000");

   // Made again with more tiles than a layer keeps: no tiles, and no cells.
   startConsoleCapture();
   layer->createLayer(4096, 4096, 1, 1);
   takeConsoleCapture();
   EXPECT_EQ(warnings([&] { EXPECT_EQ(route(centre(0, 0), centre(1, 0)), nullptr); }),
             "PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are not on the grid\n");
   EXPECT_EQ(grid->getWidth(), 0u);
}

TEST_F(PathGrid, SetTileLayerRefusesWhatIsNotALayerWithTiles)
{
   h2dTileLayer* withoutGrid = objects.add(new h2dTileLayer);
   h2dTileLayer* tooManyTiles = objects.add(new h2dTileLayer);
   startConsoleCapture();
   tooManyTiles->createLayer(4096, 4096, 1, 1);
   takeConsoleCapture();
   struct Case
   {
      std::string argument;
      std::string message;
   };
   const Case cases[] = {
      {"NoSuchLayer", "pathGrid2d::setTileLayer - Couldn't find object 'NoSuchLayer'.\n"},
      {std::to_string(graph->getId()),
       "pathGrid2d::setTileLayer - Couldn't find object '" + std::to_string(graph->getId()) + "'.\n"},
      {std::to_string(withoutGrid->getId()), "Tile Layer Size is invalid\n"},
      {std::to_string(tooManyTiles->getId()), "Tile Layer Size is invalid\n"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.argument);
      ASSERT_EQ(std::string(call(grid, "setTileLayer", std::to_string(layer->getId()).c_str())), "1");
      EXPECT_EQ(warnings([&] { EXPECT_EQ(std::string(call(grid, "setTileLayer", c.argument.c_str())), "0"); }),
                c.message);
   }
   // A refused layer leaves the grid without one.
   EXPECT_EQ(std::string(call(grid, "getTileLayer")), "0");
   EXPECT_EQ(grid->getMountParent(), nullptr);
}

TEST_F(PathGrid, MarkersTakeTheLayersTileSize)
{
   // Tiles smaller than the area divided by the counts.
   layer->setTileSize(8, 6);
   call(grid, "setDebugDraw", "1");
   ASSERT_NE(route("-46 -47", "-30 -47"), nullptr);
   Vector<h2dSceneObject*> markers;
   grid->getMountedChildren(markers);
   ASSERT_EQ(markers.size(), 3u);
   for (const h2dSceneObject* marker : markers)
      expectNear(marker->getPhysics().getSize(), h2dVector(2, 3));
}
