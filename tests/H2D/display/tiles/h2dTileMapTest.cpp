// Tests of tile maps and layers: shared nodes and their use counts, the map's layer list, the
// grid's resize, pan and auto-pan, the LayerFile field, and what stays safe when active tiles,
// layers or maps are deleted under each other.
#include "H2D/display/tiles/tileFixture.h"

#include "H2D/images/h2dAnimationController.h"
#include "H2D/tiles/h2dActiveTile.h"

using ObjectModel::call;

namespace
{
// Each test drives a map and its layers directly, starting from the scene graph, global map, image
// map and animation that the fixture builds. Setting a tile on a layer makes or reuses a node in
// the owning map's pool, so the tests set tiles through the layer and then read node lists and use
// counts from the map. Time passes only when a test calls integrateObject or processTick, which
// keeps the expected times and pans exact enough to compare. Refusals are checked twice: by the
// returned value and by the console text that consoleOf captures.
class TileMap : public TileFixture
{
};
} // namespace

TEST_F(TileMap, EveryGraphMakesAnInvisibleUnpickableTileMap)
{
   EXPECT_STREQ(call(graph, "getGlobalTileMap"), map->getIdString());
   EXPECT_EQ(map->getSceneGraph(), graph);
   EXPECT_FALSE(map->getPickable());
   // Visibility is read only after a tick, while the pickable flag is expected to be off from the
   // start.
   graph->processTick();
   EXPECT_FALSE(map->getVisible());
}

TEST_F(TileMap, StaticTilesOfOneFrameShareANodeUntilTheLastGoes)
{
   h2dTileLayer* layer = newLayer(3, 1);
   // The image map may already have users, such as the fixture's animation, so the test compares
   // against this starting count instead of a fixed number.
   const U32 usersBefore = imageMap->getReferenceCount();
   ASSERT_TRUE(layer->setStaticTile(0, 0, "tileCells", 1));
   ASSERT_TRUE(layer->setStaticTile(1, 0, "tileCells", 1));
   ASSERT_TRUE(layer->setStaticTile(2, 0, "tileCells", 0));
   ASSERT_EQ(map->getNodes().size(), 2u);
   h2dTileLayer::cTileObject *first = nullptr, *second = nullptr;
   layer->getTileObject(0, 0, first);
   layer->getTileObject(1, 0, second);
   EXPECT_EQ(first->mNode, second->mNode);
   EXPECT_EQ(first->mNode->mUseCount, 2u);
   // Three tiles are set but the count rises by two: a reference belongs to a node, not to a tile.
   EXPECT_EQ(imageMap->getReferenceCount(), usersBefore + 2);

   layer->clearTile(0, 0);
   // Clearing one of the two sharing tiles lowers the node's use count from 2 to 1. The node
   // itself must stay, because the tile at (1, 0) still points to it.
   EXPECT_EQ(second->mNode->mUseCount, 1u);
   EXPECT_EQ(map->getNodes().size(), 2u);
   layer->clearTile(1, 0);
   layer->clearTile(2, 0);
   EXPECT_TRUE(map->getNodes().empty());
   EXPECT_EQ(imageMap->getReferenceCount(), usersBefore);
}

TEST_F(TileMap, AnimatedTilesShareAControllerUnlessForcedUnique)
{
   h2dTileLayer* layer = newLayer(3, 1);
   ASSERT_TRUE(layer->setAnimatedTile(0, 0, "tileSpin", false));
   ASSERT_TRUE(layer->setAnimatedTile(1, 0, "tileSpin", false));
   // The last argument forces a controller of its own, so three tiles of one animation give two
   // nodes and two controllers.
   ASSERT_TRUE(layer->setAnimatedTile(2, 0, "tileSpin", true));
   EXPECT_EQ(map->getNodes().size(), 2u);
   EXPECT_EQ(map->getAnimationControllers().size(), 2u);
   EXPECT_EQ(tileType(layer, 2, 0), "animated tileSpin");

   // One tick advances each controller once, however many tiles show it.
   h2dDebugStats stats;
   // The animation shows two frames in 1 second, so 0.6 s lies in the second frame, index 1.
   // Advancing the shared controller once for each of its two tiles would take it to 1.2 s, past
   // the animation's end.
   map->integrateObject(0.0f, 0.6f, stats);
   for (const h2dAnimationController* controller : map->getAnimationControllers())
      EXPECT_EQ(controller->getFrameIndex(), 1u);
   // Resetting goes through the layer but rewinds the controllers, which the map holds; both the
   // shared and the unique one return to time 0.
   layer->resetLayer();
   for (const h2dAnimationController* controller : map->getAnimationControllers())
      EXPECT_FLOAT_EQ(controller->getAnimationTime(), 0.0f);

   layer->clearLayer();
   EXPECT_TRUE(map->getAnimationControllers().empty());
}

TEST_F(TileMap, CreateTileLayerRefusesWhatCannotHoldTiles)
{
   struct Case
   {
      U32 countX, countY;
      F32 sizeX, sizeY;
      const char* warning;
   };
   const Case cases[] = {
      {0, 3, 1, 1, "h2dTileMap::createTileLayer() - Invalid Tile Count [0/3]\n"},
      {3, 3, 0, 1, "h2dTileMap::createTileLayer() - Invalid Tile Size [0.000000/1.000000]\n"},
      {3, 3, 1, -2, "h2dTileMap::createTileLayer() - Invalid Tile Size [1.000000/-2.000000]\n"},
   };
   for (const Case& c : cases)
   {
      // Starting from -1 lets the check below tell a returned 0, the failure value, from an id
      // that was never assigned.
      S32 id = -1;
      EXPECT_EQ(consoleOf([&] { id = map->createTileLayer(c.countX, c.countY, c.sizeX, c.sizeY); }), c.warning);
      EXPECT_EQ(id, 0);
   }
   // This map is never added to a scene, so it has no scene graph to put a new layer into. The
   // count checked afterwards is that of the global map, which must have gained nothing from the
   // refused cases.
   h2dTileMap* loose = objects->add(new h2dTileMap);
   EXPECT_EQ(consoleOf([&] { loose->createTileLayer(1, 1, 1, 1); }),
             "h2dTileMap::createTileLayer() - Cannot process without SceneGraph!\n");
   EXPECT_EQ(map->getTileLayerCount(), 0u);

   // A grid of too many slots is not made at all.
   h2dTileLayer* layer = newLayer(2, 2);
   // 70000 x 70000 is 4,900,000,000 slots, more than a U32 can hold; a 32-bit product would wrap
   // to 605,032,704 and look like a usable size. The layer had a 2 x 2 grid before this call and
   // has none after it, so setting a script at (0, 0) must fail as well.
   consoleOf([&] { layer->createLayer(70000, 70000, 1, 1); });
   EXPECT_FALSE(layer->hasGrid());
   EXPECT_FALSE(layer->setTileScript(0, 0, "x"));
}

TEST_F(TileMap, LayersAreListedInOrderAndDeletedByIndexOrId)
{
   h2dTileLayer* layers[3] = {newLayer(1, 1), newLayer(1, 1), newLayer(1, 1)};
   for (h2dTileLayer* layer : layers)
   {
      EXPECT_TRUE(layer->getIsChild());
      EXPECT_EQ(layer->getSceneGraph(), graph);
   }
   // The layers behind the deleted one move down a place, so index 1 now gives the third layer.
   // The pointer layers[1] must not be used from here on.
   map->deleteTileLayer(1);
   ASSERT_EQ(map->getTileLayerCount(), 2u);
   EXPECT_EQ(map->getTileLayer(0), S32(layers[0]->getId()));
   EXPECT_EQ(map->getTileLayer(1), S32(layers[2]->getId()));
   // Index 2 is one past the end of a list of two. The inner check covers the -1 result and the
   // outer one the warning, from a single call.
   EXPECT_EQ(consoleOf([&] { EXPECT_EQ(map->getTileLayer(2), -1); }),
             "h2dTileMap::getTileLayer() - Invalid Tile Layer '2'!  Currently '2' Layers available.\n");
   EXPECT_EQ(consoleOf([&] { map->deleteTileLayerId(999999); }),
             "h2dTileMap::deleteTileLayer() - Invalid TileLayer ID! (999999)\n");
   map->deleteTileLayerId(layers[2]->getId());
   EXPECT_EQ(map->getTileLayerCount(), 1u);
   map->deleteAllLayers();
   EXPECT_EQ(map->getTileLayerCount(), 0u);
}

TEST_F(TileMap, AddingAndRemovingLayers)
{
   h2dTileLayer* layer = newLayer(2, 1);
   // newLayer has already listed the layer on this map, so adding it again must not create a
   // second entry.
   map->addTileLayer(layer);
   EXPECT_EQ(map->getTileLayerCount(), 1u);

   // A layer joining another map loses the tiles whose nodes live in the old one.
   ASSERT_TRUE(layer->setStaticTile(0, 0, "tileCells", 0));
   h2dTileMap* other = objects->add(new h2dTileMap);
   graph->addToScene(other, false);
   // Joining the other map also takes the layer off the first map's list and releases its node
   // there, which is why that map's pool is empty afterwards.
   other->addTileLayer(layer);
   EXPECT_EQ(map->getTileLayerCount(), 0u);
   EXPECT_TRUE(map->getNodes().empty());
   EXPECT_EQ(layer->getOwningMap(), other);
   EXPECT_EQ(tileType(layer, 0, 0), "");

   ASSERT_TRUE(layer->setStaticTile(1, 0, "tileCells", 0));
   // Removal ends the layer's tie to the map and drops its tiles, but the layer stays in the scene
   // graph as an object of its own.
   other->removeTileLayer(layer);
   EXPECT_EQ(other->getTileLayerCount(), 0u);
   EXPECT_FALSE(layer->getIsChild());
   EXPECT_EQ(layer->getSceneGraph(), graph);
   EXPECT_EQ(tileType(layer, 1, 0), "");
}

TEST_F(TileMap, ALayerKeepsNoTilesOfADeletedMap)
{
   h2dTileMap* other = objects->add(new h2dTileMap);
   graph->addToScene(other, false);
   // newLayer always uses the global map, so the layer is created here by hand on the map that is
   // going to be deleted.
   h2dTileLayer* layer = dynamic_cast<h2dTileLayer*>(Sim::findObject(SimObjectId(other->createTileLayer(2, 1, 10, 10))));
   other->removeTileLayer(layer);
   // Removed, the layer still sets tiles from the old map's pool.
   ASSERT_TRUE(layer->setStaticTile(0, 0, "tileCells", 0));
   ASSERT_NE(layer->setActiveTile(1, 0, "h2dTestTile", ""), 0);
   // A SimObjectPtr turns null when its object is deleted, so the test can ask about the tile
   // after the map is gone. A raw pointer would dangle.
   const SimObjectPtr<SimObject> activeTile = other->getActiveTiles()[0];

   other->deleteObject();
   EXPECT_EQ(layer->getOwningMap(), nullptr);
   EXPECT_EQ(tileType(layer, 0, 0), "");
   EXPECT_TRUE(activeTile.isNull());
   // Without an owning map there is no pool to take a node from, so the tile is refused.
   EXPECT_FALSE(layer->setStaticTile(0, 0, "tileCells", 0));
}

TEST_F(TileMap, ResizeKeepsTheOverlappingTiles)
{
   h2dTileLayer* layer = newLayer(4, 4);
   // The frames form a checkerboard, so a tile that lands one column or row away from its place
   // shows the wrong frame.
   for (U32 x = 0; x < 4; ++x)
      for (U32 y = 0; y < 4; ++y)
         ASSERT_TRUE(layer->setStaticTile(x, y, "tileCells", (x + y) % 2));
   // One axis shrinks while the other grows: columns 2 and 3 are dropped, rows 4 and 5 are added
   // empty, and the 2 x 4 overlap keeps its tiles.
   layer->resizeLayer(2, 6);
   EXPECT_EQ(layer->getTileCountX(), 2u);
   EXPECT_EQ(layer->getTileCountY(), 6u);
   for (U32 x = 0; x < 2; ++x)
      for (U32 y = 0; y < 6; ++y)
      {
         const std::string expected = y < 4 ? (std::string("static tileCells ") + ((x + y) % 2 ? "1" : "0")) : "";
         EXPECT_EQ(tileType(layer, x, y), expected) << x << "," << y;
      }
   // The cleared columns gave back their uses: 8 tiles remain over two nodes.
   U32 uses = 0;
   for (const h2dTileMap::cRootTileNode* node : map->getNodes())
      uses += node->mUseCount;
   EXPECT_EQ(uses, 8u);
   // A zero in either axis is refused before anything changes, so the layer still has its six
   // rows.
   EXPECT_EQ(consoleOf([&] { layer->resizeLayer(0, 3); }),
             "h2dTileLayer::resizeLayer() - There must be at least a single tile in each axis!\n");
   EXPECT_EQ(layer->getTileCountY(), 6u);
}

TEST_F(TileMap, ASetPanShowsAtOnceAndAutoPanMovesSmoothly)
{
   h2dTileLayer* layer = newLayer(2, 2);
   layer->setPanPosition(5, -3);
   EXPECT_FLOAT_EQ(layer->getRenderPan().x, 5.0f);
   EXPECT_FLOAT_EQ(layer->getRenderPan().y, -3.0f);

   layer->setAutoPan(10, 0);
   h2dDebugStats stats;
   // Auto-pan is a speed: 10 units a second for 0.5 s adds 5 to the pan of 5, giving 10.
   layer->integrateObject(0.0f, 0.5f, stats);
   EXPECT_FLOAT_EQ(layer->getPanX(), 10.0f);
   layer->interpolateTick(0.25f);
   // A quarter of the tick is still to come: three quarters of the way from 5 to 10.
   EXPECT_FLOAT_EQ(layer->getRenderPan().x, 5.0f * 0.25f + 10.0f * 0.75f);

   // Angle 90 points along +x and angle 360, the same as 0, along -y. The results are compared
   // with a tolerance because sine and cosine leave small remainders.
   layer->setAutoPanPolar(90, 4);
   EXPECT_NEAR(layer->getAutoPanX(), 4.0f, 1e-5f);
   EXPECT_NEAR(layer->getAutoPanY(), 0.0f, 1e-5f);
   layer->setAutoPanPolar(360, 4);
   EXPECT_NEAR(layer->getAutoPanY(), -4.0f, 1e-5f);
}

TEST_F(TileMap, TheCursorBlinksWithItsPeriod)
{
   h2dTileLayer* layer = newLayer(2, 2);
   layer->setCursorIconActive(true, 0.1f);
   h2dDebugStats stats;
   // After 0.064 s the period of 0.1 s has not yet passed and the cursor still shows. The second
   // step brings the total to 0.128 s, which switches it off.
   layer->integrateObject(0.0f, 0.064f, stats);
   EXPECT_TRUE(layer->getCursorBlinkState());
   layer->integrateObject(0.0f, 0.064f, stats);
   EXPECT_FALSE(layer->getCursorBlinkState());
   // Moving the cursor makes it show at once, even in the middle of its hidden phase.
   layer->setCursorPosition(1, 1);
   EXPECT_TRUE(layer->getCursorBlinkState());
}

TEST_F(TileMap, LayerFileDashEmptiesItAndAnEmptyValueKeepsTheTiles)
{
   h2dTileLayer* layer = newLayer(2, 1);
   ASSERT_TRUE(layer->setStaticTile(0, 0, "tileCells", 0));
   ASSERT_TRUE(layer->saveTileLayer("one.lyr"));
   EXPECT_NE(std::string(layer->getLayerFile()).find("one.lyr"), std::string::npos);
   layer->setDataField(StringTable::insert("LayerFile"), nullptr, "-");
   EXPECT_STREQ(layer->getLayerFile(), "");
   layer->setDataField(StringTable::insert("LayerFile"), nullptr, "");
   // Checked after both writes, so this shows that neither the dash nor the empty value removes
   // the tiles already set.
   EXPECT_EQ(tileType(layer, 0, 0), "static tileCells 0");

   // A loose layer given a file joins the scene's map and loads it.
   h2dTileLayer* loose = objects->add(new h2dTileLayer);
   graph->addToScene(loose, false);
   loose->setDataField(StringTable::insert("LayerFile"), nullptr, "one.lyr");
   EXPECT_EQ(loose->getOwningMap(), map);
   // The loose layer was never given a size by the test; its two columns come from the file.
   EXPECT_EQ(loose->getTileCountX(), 2u);
   EXPECT_EQ(tileType(loose, 0, 0), "static tileCells 0");
}

// ---- Active tiles ---------------------------------------------------------------------------------

TEST_F(TileMap, OnlyActiveTileClassesAreMade)
{
   h2dTileLayer* layer = newLayer(2, 1);
   const U32 membersBefore = Sim::getRootGroup()->size();
   // The first name matches no class at all. The other two are real classes but not active tiles,
   // so an object made from them has to be thrown away again.
   for (const char* name : {"noSuchClass", "h2dSceneGraph", "h2dTileLayer"})
   {
      S32 id = -1;
      const std::string console = consoleOf([&] { id = layer->setActiveTile(0, 0, name, ""); });
      EXPECT_EQ(id, 0) << name;
      EXPECT_NE(console.find(std::string("h2dTileMap::createActiveTileNode() - Couldn't create h2dActiveTile class (") +
                             name + ")"),
                std::string::npos)
         << console;
      EXPECT_NE(console.find("h2dTileLayer::setActiveTile() - Couldn't find create ActiveTile!"), std::string::npos);
      EXPECT_EQ(tileType(layer, 0, 0), "");
   }
   // An object of the wrong class left registered would show up as an extra member of the root
   // group.
   EXPECT_EQ(Sim::getRootGroup()->size(), membersBefore);
   EXPECT_TRUE(map->getNodes().empty());
}

TEST_F(TileMap, TestTilesTickAndWrapTheirTime)
{
   h2dTileLayer* layer = newLayer(1, 1);
   const S32 id = layer->setActiveTile(0, 0, "h2dTestTile", "");
   h2dTestTile* tile = dynamic_cast<h2dTestTile*>(Sim::findObject(SimObjectId(id)));
   ASSERT_NE(tile, nullptr);
   EXPECT_EQ(tileType(layer, 0, 0), "active h2dTestTile");
   EXPECT_FLOAT_EQ(tile->getColour().alpha, 1.0f);
   h2dDebugStats stats;
   // 32 ticks of 0.032 s make 1.024 s. The tile's time wraps at 1, so it must stay below 1 after
   // each tick and end near 0.024; the tolerance covers the rounding of repeated float additions.
   for (U32 tick = 0; tick < 32; ++tick)
   {
      map->integrateObject(0.0f, 0.032f, stats);
      EXPECT_LT(tile->getTime(), 1.0f);
   }
   EXPECT_NEAR(tile->getTime(), 0.024f, 1e-4f);
   layer->resetLayer();
   EXPECT_FLOAT_EQ(tile->getTime(), 0.0f);
}

TEST_F(TileMap, AnActiveTileDeletedFromScriptLeavesNothingBehind)
{
   h2dTileLayer* layer = newLayer(2, 1);
   const S32 id = layer->setActiveTile(0, 0, "h2dTestTile", "");
   ASSERT_NE(id, 0);
   // The tile is deleted directly, without the layer or map being asked. The map must drop it from
   // its active list, or the tick below would reach a deleted object.
   Sim::findObject(SimObjectId(id))->deleteObject();
   EXPECT_TRUE(map->getActiveTiles().empty());
   h2dDebugStats stats;
   map->integrateObject(0.0f, 0.032f, stats);
   EXPECT_EQ(tileType(layer, 0, 0), "");

   // Saved, the position is empty; clearing the tile releases its node.
   h2dTileLayer* copy = newLayer(1, 1);
   ASSERT_TRUE(loaded(*copy, saved(*layer)));
   h2dTileLayer::cTileObject* tile = nullptr;
   // getTileObject succeeds for a position inside the grid even when it is empty; the null pointer
   // is what marks the empty slot.
   ASSERT_TRUE(copy->getTileObject(0, 0, tile));
   EXPECT_EQ(tile, nullptr);
   layer->clearTile(0, 0);
   EXPECT_TRUE(map->getNodes().empty());
}

// The active tile at (x, y) of the layer, or null.
static h2dActiveTile* activeTileAt(h2dTileLayer* layer, U32 x, U32 y)
{
   h2dTileLayer::cTileObject* tile = nullptr;
   // The order matters: the tile must be known to exist before its node is read, and the node's
   // kind must be checked before the cast below, which has no check of its own.
   if (!layer->getTileObject(x, y, tile) || !tile || tile->mNode->mKind != h2dTileMap::ActiveNode)
      return nullptr;
   return static_cast<h2dTileMap::cActiveTileNode*>(tile->mNode)->mActiveTile;
}

TEST_F(TileMap, AnActiveTileTakesTheDatablockItIsGivenAndKeepsItThroughAStream)
{
   h2dTestTileDatablock* flash = registered(new h2dTestTileDatablock, "flashBlock", {});
   h2dActiveTileDatablock* turretBlock = registered(new h2dActiveTileDatablock, "turretBlock", {});
   ASSERT_NE(flash, nullptr);
   ASSERT_NE(turretBlock, nullptr);
   struct Case
   {
      const char* className;
      const char* datablockName;
      h2dActiveTileDatablock* applied;
      const char* warning;
   };
   // A missing or unsuitable datablock does not stop the tile from being made; it only leaves it
   // without one. The last row names a datablock that exists but is an image map, and it is
   // refused just like an unknown name.
   const Case cases[] = {
      {"h2dTestTile", "flashBlock", flash, ""},
      {"h2dGunTurret", "turretBlock", turretBlock, ""},
      {"h2dTestTile", "", nullptr, ""},
      {"h2dTestTile", "noSuchBlock", nullptr,
       "h2dTileMap::createActiveTileNode() - Couldn't find h2dActiveTileDatablock (noSuchBlock)\n"},
      {"h2dGunTurret", "tileCells", nullptr,
       "h2dTileMap::createActiveTileNode() - Couldn't find h2dActiveTileDatablock (tileCells)\n"},
   };
   for (const Case& c : cases)
   {
      const std::string what = std::string(c.className) + " with \"" + c.datablockName + "\"";
      h2dTileLayer* layer = newLayer(1, 1);
      S32 id = 0;
      EXPECT_EQ(consoleOf([&] { id = layer->setActiveTile(0, 0, c.className, c.datablockName); }), c.warning)
         << what;
      ASSERT_NE(id, 0) << what;
      h2dActiveTile* made = activeTileAt(layer, 0, 0);
      ASSERT_NE(made, nullptr) << what;
      EXPECT_EQ(made->getDatablock(), c.applied) << what;

      // The name is written with the tile, and a copy read back takes the same datablock.
      h2dTileLayer* copy = newLayer(1, 1);
      ASSERT_TRUE(loaded(*copy, saved(*layer))) << what;
      h2dActiveTile* read = activeTileAt(copy, 0, 0);
      ASSERT_NE(read, nullptr) << what;
      EXPECT_STREQ(read->getClassName(), c.className) << what;
      EXPECT_EQ(read->getDatablock(), c.applied) << what;
   }
}

TEST_F(TileMap, AClonedLayerJoinsTheGlobalMapAndReadsItsTiles)
{
   registered(new h2dTestTileDatablock, "flashBlock", {});
   h2dTileLayer* layer = newLayer(2, 2);
   ASSERT_TRUE(layer->setStaticTile(0, 0, "tileCells", 1));
   ASSERT_TRUE(layer->setAnimatedTile(1, 0, "tileSpin", false));
   ASSERT_NE(layer->setActiveTile(0, 1, "h2dTestTile", "flashBlock"), 0);
   layer->setTileCustomData(0, 0, "treasure");

   h2dTileLayer* twin = nullptr;
   // The clone has to find its map and read back its tiles without printing anything, so the
   // expected console text is empty.
   EXPECT_EQ(consoleOf([&] { twin = dynamic_cast<h2dTileLayer*>(layer->clone(false)); }), "");
   ASSERT_NE(twin, nullptr);
   objects->add(twin);
   EXPECT_EQ(twin->getOwningMap(), map);
   EXPECT_EQ(map->getTileLayerCount(), 2u);
   EXPECT_EQ(tileType(twin, 0, 0), "static tileCells 1");
   EXPECT_EQ(tileType(twin, 1, 0), "animated tileSpin");
   EXPECT_EQ(tileType(twin, 0, 1), "active h2dTestTile");
   EXPECT_EQ(tileType(twin, 1, 1), "");
   EXPECT_STREQ(call(twin, "getTileCustomData", "0 0"), "treasure");
   h2dActiveTile* active = activeTileAt(twin, 0, 1);
   ASSERT_NE(active, nullptr);
   EXPECT_NE(active, activeTileAt(layer, 0, 1)) << "each layer has its own active tile";
   // The datablock is shared by name between the two layers, unlike the active tile itself.
   EXPECT_EQ(active->getDatablock(), Sim::findObject("flashBlock"));
}

TEST_F(TileMap, GunTurretsCheckTheirImageMapFrameAndTarget)
{
   h2dGunTurret* turret = objects->add(new h2dGunTurret);
   struct Case
   {
      const char* method;
      const char* argument;
      const char* result;
      const char* warning;
   };
   // The rows run in order on one turret and build on each other. The first setFrame fails because
   // no image map is set yet; once tileCells is accepted, frame 2 is refused because its two cells
   // are frames 0 and 1. An empty image map name fails without a warning.
   const Case cases[] = {
      {"setFrame", "0", "0", "h2dGunTurret::setFrame() - Cannot set Frame without existing h2dImageMapDatablock Datablock!\n"},
      {"setImageMap", "", "0", ""},
      {"setImageMap", "nothing", "0", "h2dGunTurret::setImageMap() - h2dImageMapDatablock Datablock is invalid! (nothing)\n"},
      {"setImageMap", "tileCells", "1", ""},
      {"setFrame", "2", "0",
       "h2dGunTurret::setFrame() - Invalid Frame #2 for h2dImageMapDatablock Datablock! (tileCells)\n"},
      {"setFrame", "1", "1", ""},
      {"setTrackObject", "nothing", "0", "h2dGunTurret::setTrackObject() - Track Object is invalid! (nothing)\n"},
      {"setTrackObject", map->getIdString(), "1", ""},
   };
   for (const Case& c : cases)
   {
      std::string result;
      EXPECT_EQ(consoleOf([&] { result = call(turret, c.method, c.argument); }), c.warning) << c.method;
      EXPECT_EQ(result, c.result) << c.method << " " << c.argument;
   }
   EXPECT_EQ(turret->getFrame(), 1u);
   // The optional second argument is a frame and is held to the same range as in setFrame.
   EXPECT_EQ(consoleOf([&] { call(turret, "setImageMap", "tileCells", "2"); }),
             "h2dGunTurret::setImageMap() - Invalid Frame #2 for h2dImageMapDatablock Datablock! (tileCells)\n");
}
