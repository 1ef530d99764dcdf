// Tests of grid path finding on a 10 x 10 tile layer of square tiles 10 units wide centred on
// the origin: routes with and without diagonals, cut corners, costs, blocked and unreachable ends,
// route optimisation, positions and directions along a route, the grid's route list and its
// debug markers, and a route made by a script without a grid.
#include "H2D/astar/pathGridFixture.h"

using ObjectModel::call;

// Diagonal movement and route optimisation change the step count for the same two ends, while the
// last node stays on the destination tile.
TEST_F(PathGrid, DiagonalRoutesAndTheirOptimisation)
{
   struct Case
   {
      const char* diagonals;
      const char* optimise;
      U32 steps;
   };
   // From (0, 0) to (3, 3): three diagonal steps; one when optimising merges the straight run into
   // a single leg; six, three across and three down, without diagonals.
   const Case cases[] = {{"1", "0", 3}, {"1", "1", 1}, {"0", "0", 6}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string("diagonals ") + c.diagonals + ", optimise " + c.optimise);
      call(grid, "setDiagonalMovement", c.diagonals);
      pathAStar2d* path = route(centre(0, 0), centre(3, 3), "0", c.optimise);
      ASSERT_NE(path, nullptr);
      EXPECT_EQ(std::string(call(path, "getSteps")), std::to_string(c.steps));
      EXPECT_EQ(tilesOf(path).back(), std::make_pair(3, 3));
   }
   // The last case switched diagonals off and the grid keeps the setting, so it is set again here.
   call(grid, "setDiagonalMovement", "1");
   pathAStar2d* diagonal = route(centre(0, 0), centre(3, 3));
   // A node's angle points to the node after it, so the last node is left out. Right and down at
   // once is 135, between 90 for right and 180 for down.
   for (U32 i = 0; i + 1 < diagonal->getNodes().size(); ++i)
      EXPECT_FLOAT_EQ(diagonal->getNodes()[i].angle, 135.0f) << "node " << i;
   // Each diagonal step spans a 10 x 10 tile, 14.142136 units long.
   EXPECT_NEAR(diagonal->getDistance(), 3 * 14.142136f, 1e-3f);
   EXPECT_EQ(tilesOf(diagonal), (TileList{{1, 1}, {2, 2}, {3, 3}}));
}

TEST_F(PathGrid, ADiagonalPastABlockedCornerNeedsCutCorners)
{
   // A custom number of 10 blocks a tile. Tile (1, 0) touches the diagonal from (0, 0) to (1, 1),
   // so without cutting corners the route goes down first and then across.
   setCustomNumber(1, 0, 10);
   EXPECT_EQ(tilesOf(route(centre(0, 0), centre(1, 1), "0")), (TileList{{0, 1}, {1, 1}}));
   EXPECT_EQ(tilesOf(route(centre(0, 0), centre(1, 1), "1")), (TileList{{1, 1}}));
}

TEST_F(PathGrid, CostlyTilesAreWalkedAroundWhenADetourIsCheaper)
{
   // Without diagonals the counts are easy to check: nine steps straight along the row, eleven
   // when the route leaves it and comes back.
   call(grid, "setDiagonalMovement", "0");
   // A 5 makes the tile dear but still passable: two extra steps cost less than crossing it.
   setCustomNumber(5, 5, 5);
   const TileList around = tilesOf(route(centre(0, 5), centre(9, 5)));
   EXPECT_EQ(around.size(), 11u);
   for (const auto& tile : around)
      EXPECT_NE(tile, std::make_pair(5, 5));
   // Through a wall of costly tiles the straight way is the cheapest.
   for (U32 y = 0; y < 10; ++y)
      setCustomNumber(5, y, 5);
   // The wall fills all ten rows, so each route has to cross column 5 once and a detour saves
   // nothing: nine steps again.
   EXPECT_EQ(tilesOf(route(centre(0, 5), centre(9, 5))).size(), 9u);
}

TEST_F(PathGrid, BlockedAndUnreachableEnds)
{
   // Blocks the eight tiles around (5, 5) and leaves the middle one free.
   for (S32 dy = -1; dy <= 1; ++dy)
      for (S32 dx = -1; dx <= 1; ++dx)
         if (dx != 0 || dy != 0)
            setCustomNumber(U32(5 + dx), U32(5 + dy), 10);
   grid->rebuildCells();
   // The destination itself is free, so the ends pass their check and the search simply finds no
   // way in: no route, and no warning either.
   EXPECT_EQ(warnings([&] { EXPECT_EQ(route(centre(0, 0), centre(5, 5)), nullptr); }), "");
   // Tile (5, 4) belongs to the ring, so this end is refused with a warning.
   EXPECT_EQ(warnings([&] { EXPECT_EQ(route(centre(0, 0), centre(5, 4)), nullptr); }),
             "PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are blocked\n");
   // The layer's left edge is at -50, so -60 lies outside it.
   EXPECT_EQ(warnings([&] { EXPECT_EQ(route("-60 0", centre(1, 1)), nullptr); }),
             "PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are not on the grid\n");
   // None of the failed attempts leaves a route in the grid's list.
   EXPECT_EQ(std::string(call(grid, "getPathCount")), "0");
}

TEST_F(PathGrid, SetWeightLastsOnlyUntilTheNextSearch)
{
   call(grid, "setDiagonalMovement", "0");
   call(grid, "setWeight", "2", "2", "10");
   // The route runs straight over (2, 2) in spite of the weight just set there.
   EXPECT_EQ(tilesOf(route(centre(0, 2), centre(4, 2))), (TileList{{1, 2}, {2, 2}, {3, 2}, {4, 2}}));
   // On a destination the same weight does count: the check of the ends sees it and refuses the
   // route.
   call(grid, "setWeight", "4", "2", "10");
   EXPECT_EQ(warnings([&] { route(centre(0, 2), centre(4, 2)); }),
             "PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are blocked\n");
}

TEST_F(PathGrid, PositionsAndDirectionsAlongTheRoute)
{
   call(grid, "setDiagonalMovement", "0");
   // The start is kept as given, one unit right of its tile's centre, so the legs measure 9, 10
   // and 10: 29 in all.
   pathAStar2d* path = route("-44 -45", centre(3, 0));
   ASSERT_NE(path, nullptr);
   EXPECT_NEAR(path->getDistance(), 29.0f, 1e-4f);
   EXPECT_EQ(std::string(call(path, "getSplineWorld", "0")), "-44.000000 -45.000000");
   EXPECT_EQ(std::string(call(path, "getLinearWorld", "0")), "-44.000000 -45.000000");
   EXPECT_EQ(std::string(call(path, "getSplineWorld", "29")), "-15.000000 -45.000000");
   // Node 1 lies at distance 9; one unit further along the next leg gives -34.
   EXPECT_EQ(std::string(call(path, "getLinearWorld", "10")), "-34.000000 -45.000000");
   EXPECT_EQ(std::string(call(path, "getLinearAngle", "3")), "90");
   EXPECT_EQ(std::string(call(path, "getSplineAngle", "3")), "90");
   EXPECT_EQ(std::string(call(path, "getNodeWorldCoords", "1")), "-35.000000 -45.000000");
   // Three of the four nodes are listed; the destination at -15 is not among them.
   EXPECT_EQ(std::string(call(path, "getPathCoordsList")),
             "-44.000000 -45.000000 -35.000000 -45.000000 -25.000000 -45.000000");
   // Past either end of the route, positions answer "false" and angles "-1", each with a warning.
   EXPECT_EQ(warnings([&] { EXPECT_EQ(std::string(call(path, "getLinearWorld", "30")), "false"); }),
             "pathAStar2d::getCurrentNode( distance ) - greater than path distance\n");
   EXPECT_EQ(warnings([&] { EXPECT_EQ(std::string(call(path, "getSplineAngle", "-1")), "-1"); }),
             "pathAStar2d::getCurrentNode( distance ) - less than zero\n");
   // The nodes are numbered 0 to 3, so 4 is the first that does not exist.
   EXPECT_EQ(warnings([&] { EXPECT_EQ(std::string(call(path, "getNodeWorldCoords", "4")), "InvalidNode"); }),
             "pathAStart2d::getNodeWorldCoords() -- node (4) does not exist!\n");
   // Downwards on the screen is 180 degrees.
   pathAStar2d* down = route(centre(0, 0), centre(0, 4));
   EXPECT_EQ(std::string(call(down, "getLinearAngle", "5")), "180");
}

TEST_F(PathGrid, AStartOnTheDestinationTileGivesTheTrivialRoute)
{
   // Both ends share tile (0, 0), yet the route still has one step: the two units from the start
   // to the tile's centre.
   pathAStar2d* path = route("-47 -45", centre(0, 0));
   ASSERT_NE(path, nullptr);
   EXPECT_EQ(path->getSteps(), 1u);
   EXPECT_NEAR(path->getDistance(), 2.0f, 1e-4f);
   EXPECT_EQ(std::string(call(path, "getLinearWorld", "2")), "-45.000000 -45.000000");
   // With start and destination on the same point the length is zero, and a position at distance 0
   // must still come out as that point.
   pathAStar2d* still = route(centre(0, 0), centre(0, 0));
   ASSERT_NE(still, nullptr);
   EXPECT_EQ(still->getDistance(), 0.0f);
   EXPECT_EQ(std::string(call(still, "getSplineWorld", "0")), "-45.000000 -45.000000");
}

TEST_F(PathGrid, TheGridKeepsItsRoutesAndMarkers)
{
   call(grid, "setDebugDraw", "1");
   pathAStar2d* first = route(centre(0, 0), centre(3, 3));
   // One marker for each node, the start included. The next route's two markers replace these four
   // instead of adding to them.
   EXPECT_EQ(grid->getMarkerCount(), 4u);
   pathAStar2d* second = route(centre(0, 0), centre(0, 2), "0", "1");
   EXPECT_EQ(grid->getMarkerCount(), 2u);
   EXPECT_EQ(std::string(call(grid, "getPath", "0")), std::to_string(first->getId()));
   EXPECT_EQ(warnings([&] { EXPECT_EQ(std::string(call(grid, "getPath", "2")), "-1"); }),
             "pathGrid2d::getPath( index ) - Invalid Path '2'! Currently '2' Paths available.\n");
   EXPECT_EQ(warnings([&] { call(grid, "deletePathId", "99999"); }),
             "pathGrid2d::deletePathId() - Invalid Path ID! (99999)\n");
   // The id is read first because the route object is gone after the call.
   const SimObjectId firstId = first->getId();
   call(grid, "deletePathId", std::to_string(firstId).c_str());
   EXPECT_EQ(Sim::findObject(firstId), nullptr);
   // The list closes up, so the second route moves from index 1 to index 0.
   EXPECT_EQ(std::string(call(grid, "getPath", "0")), std::to_string(second->getId()));
   // A route deleted by a script leaves the list as well.
   second->deleteObject();
   EXPECT_EQ(std::string(call(grid, "getPathCount")), "0");
   call(grid, "setDebugDraw", "0");
   EXPECT_EQ(grid->getMarkerCount(), 0u);
}

TEST_F(PathGrid, RoutesWithoutAGridAnswerWithFailures)
{
   // A missing layer answers "-1" and a malformed point "0"; the fixture's route() takes both as
   // no route, since it accepts only ids above zero.
   pathGrid2d* bare = objects.add(new pathGrid2d);
   EXPECT_EQ(warnings([&] { EXPECT_EQ(std::string(call(bare, "createPath", "0 0", "1 1")), "-1"); }),
             "pathGrid2d::createPath( sX / sy , dX dY ) - No tileLayer set!\n");
   EXPECT_EQ(warnings([&] { EXPECT_EQ(std::string(call(grid, "createPath", "0", "1 1")), "0"); }),
             "pathGrid2d::calculate( sX / sy , dX dY ) - Invalid number of parameters!\n");

   // The script variable holds the new object's id, which findObject turns back into the object.
   // The fixture's object list does not hold it, so the test deletes it at the end.
   Con::evaluate("$PathGridTest::lone = new pathAStar2d();");
   pathAStar2d* lone = dynamic_cast<pathAStar2d*>(Sim::findObject(Con::getVariable("PathGridTest::lone")));
   ASSERT_NE(lone, nullptr);
   EXPECT_EQ(warnings([&] { EXPECT_EQ(std::string(call(lone, "calculate", "0 0", "1 1")), "0"); }),
             "pathAStar2d::calculate() - The path has no grid with tiles!\n");
   EXPECT_EQ(std::string(call(lone, "getSteps")), "0");
   EXPECT_EQ(std::string(call(lone, "getPathCoordsList")), "");
   EXPECT_EQ(std::string(call(lone, "clear")), "1");
   // Only the answers matter here; whatever the calls print is captured and dropped.
   startConsoleCapture();
   EXPECT_EQ(std::string(call(lone, "getLinearAngle", "0")), "-1");
   EXPECT_EQ(std::string(call(lone, "getSplineWorld", "0")), "false");
   EXPECT_EQ(std::string(call(lone, "getNodeWorldCoords", "0")), "InvalidNode");
   takeConsoleCapture();
   lone->deleteObject();
}
