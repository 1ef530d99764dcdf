// Tests of the tile map and tile layer streams and files: round trips of every node kind and
// tile property, sharing kept through files, and damaged streams refused without harm.
#include "H2D/display/tiles/tileFixture.h"

#include "H2D/base/h2dObjectStream.h"
#include "H2D/tiles/h2dActiveTile.h"

#include <cstring>
#include <string>

using ObjectModel::call;

namespace
{
// Saves tile maps and layers, loads them into other objects and compares the two, then loads bytes
// altered by hand. populatedLayer() supplies a grid with every kind of tile, and describe() turns
// a layer into text, so one string comparison covers all its slots. Two routes are used: the file
// methods, which also run the layer's reset on loading, and plain streams through saved() and
// loaded(), which keep an active tile's time. The byte-level tests depend on the stream's layout,
// so a change to the format has to be matched in their offsets and sizes.
class TileFiles : public TileFixture
{
protected:
   // A 3 x 2 layer with a tile of every kind and properties on some.
   h2dTileLayer* populatedLayer()
   {
      h2dTileLayer* layer = newLayer(3, 2, 8.0f);
      // Slots (0, 0) and (1, 0) name the same image map and frame, so they share one static node.
      EXPECT_TRUE(layer->setStaticTile(0, 0, "tileCells", 1));
      EXPECT_TRUE(layer->setStaticTile(1, 0, "tileCells", 1));
      // The last argument decides about sharing: with false, (2, 0) and (0, 1) run on one
      // animation, while true gives (1, 1) its own. With the static node and the active tile that
      // makes four nodes for six tiles.
      EXPECT_TRUE(layer->setAnimatedTile(2, 0, "tileSpin", false));
      EXPECT_TRUE(layer->setAnimatedTile(0, 1, "tileSpin", false));
      EXPECT_TRUE(layer->setAnimatedTile(1, 1, "tileSpin", true));
      EXPECT_NE(layer->setActiveTile(2, 1, "h2dGunTurret", ""), 0);
      EXPECT_TRUE(layer->setTileScript(0, 0, "bang"));
      EXPECT_TRUE(layer->setTileCustomData(1, 0, "Seven"));
      EXPECT_TRUE(layer->setTileFlip(2, 0, true, false));
      EXPECT_TRUE(layer->setTileCollisionActive(0, 1, true));
      EXPECT_TRUE(layer->setTileCollisionPolyPrimitive(0, 1, 3));
      layer->setWrap(true, false);
      layer->setPanPosition(3, 4);
      layer->setAutoPan(1, 2);
      return layer;
   }

   // Every observable property of every tile, one line each.
   static std::string describe(h2dTileLayer* layer)
   {
      // Everything is read through the console methods, so a difference in their output counts as
      // a difference between layers. The std::string in the first sum lets the following + join
      // text instead of adding pointers.
      std::string text = call(layer, "getTileCount") + std::string(" | ") + call(layer, "getTileSize") + " | " +
                         call(layer, "getWrapX") + call(layer, "getWrapY") + " | " + call(layer, "getPanPositionX") +
                         " " + call(layer, "getPanPositionY") + " " + call(layer, "getAutoPanX") + " " +
                         call(layer, "getAutoPanY") + "\n";
      for (U32 y = 0; y < layer->getTileCountY(); ++y)
         for (U32 x = 0; x < layer->getTileCountX(); ++x)
         {
            // The console methods take the slot as one argument, "x y".
            const std::string at = std::to_string(x) + " " + std::to_string(y);
            text += at + ": " + call(layer, "getTileType", at.c_str()) + " | " + call(layer, "getTileFlip", at.c_str()) +
                    " | " + call(layer, "getTileScript", at.c_str()) + " | " +
                    call(layer, "getTileCustomData", at.c_str()) + " | " + call(layer, "getTileCollision", at.c_str()) +
                    "\n";
         }
      return text;
   }

   U32 nodeCount(h2dTileMap::NodeKind kind) const
   {
      U32 count = 0;
      for (const h2dTileMap::cRootTileNode* node : map->getNodes())
         count += node->mKind == kind;
      return count;
   }
};
} // namespace

TEST_F(TileFiles, ATileMapFileRoundTripsItsLayers)
{
   h2dTileLayer* layer = populatedLayer();
   // A second layer makes the file carry more than one. It has no tiles, so it adds nothing to the
   // node counts checked below.
   newLayer(1, 1);
   const std::string before = describe(layer);
   ASSERT_TRUE(map->saveTileMap("level.map"));

   h2dTileMap* other = objects->add(new h2dTileMap);
   // The map has to be in a scene before it loads; loadTileMap() refuses otherwise.
   graph->addToScene(other, false);
   ASSERT_TRUE(other->loadTileMap("level.map"));
   ASSERT_EQ(other->getTileLayerCount(), 2u);
   h2dTileLayer* copy = other->getTileLayerObject(0);
   EXPECT_EQ(describe(copy), before);
   EXPECT_TRUE(copy->getIsChild());
   EXPECT_TRUE(copy->getVisible());
   // The shared static node and the shared animation stay shared; the unique one stays apart.
   EXPECT_EQ(other->getNodes().size(), 4u);
   // One controller serves (2, 0) and (0, 1), the other belongs to (1, 1) alone.
   EXPECT_EQ(other->getAnimationControllers().size(), 2u);
   EXPECT_EQ(other->getActiveTiles().size(), 1u);
   // Loading runs the layer's reset: the script is not yet reported.
   EXPECT_STREQ(call(copy, "getTileScriptActioned", "0 0"), "0");
}

TEST_F(TileFiles, ATileLayerFileRoundTripsAndReportsItsSave)
{
   h2dTileLayer* layer = populatedLayer();
   // The callback stores the id of the layer it was called on, which shows both that it ran and
   // for which layer.
   Con::evaluate("function h2dTileLayer::onLayerSaved(%this) { $layerSaved = %this; }", false, nullptr);
   ASSERT_TRUE(layer->saveTileLayer("one.lyr"));
   EXPECT_STREQ(Con::getVariable("$layerSaved"), layer->getIdString());
   // The copy starts at 1 x 1, so the load has to replace its grid with the 3 x 2 one from the
   // file.
   h2dTileLayer* copy = newLayer(1, 1);
   ASSERT_TRUE(copy->loadTileLayer("one.lyr"));
   EXPECT_EQ(describe(copy), describe(layer));
   EXPECT_NE(std::string(copy->getLayerFile()).find("one.lyr"), std::string::npos);

   // This layer belongs to no tile map, and both loading and saving are refused for it.
   h2dTileLayer* loose = objects->add(new h2dTileLayer);
   EXPECT_EQ(consoleOf([&] { EXPECT_FALSE(loose->loadTileLayer("one.lyr")); }),
             "Cannot load tile layer! Layer not in a valid tile map.\n");
   EXPECT_FALSE(loose->saveTileLayer("loose.lyr"));
}

TEST_F(TileFiles, MapsWithoutLayersOrSceneAreNotSaved)
{
   EXPECT_EQ(consoleOf([&] { EXPECT_FALSE(map->saveTileMap("empty.map")); }),
             "h2dTileMap::saveTileMap() - Cannot Save without at least a single Tile Layer!\n");
   h2dTileMap* loose = objects->add(new h2dTileMap);
   // The refused save above wrote no file, yet the warning is about the scene: that check comes
   // before the file is opened.
   EXPECT_EQ(consoleOf([&] { EXPECT_FALSE(loose->loadTileMap("empty.map")); }),
             "h2dTileMap::loadTileMap() - Cannot Load without SceneGraph!\n");
   EXPECT_NE(consoleOf([&] { EXPECT_FALSE(map->loadTileMap("missing.map")); })
                .find("h2dTileMap::loadTileMap() - Could not Open File"),
             std::string::npos);
}

TEST_F(TileFiles, LayerCountsOfZeroOrBelowLoadNoLayers)
{
   newLayer(1, 1);
   std::vector<U8> bytes = saved(*map);
   // The layer count sits in the last four bytes before the layer's stream: rewrite the map
   // with its count alone.
   const std::vector<U8> withLayer = bytes;
   // saved() writes a map without layers, which saveTileMap() refuses to do. Its stream then ends
   // with the layer count, the four bytes patched below.
   map->deleteAllLayers();
   std::vector<U8> empty = saved(*map);
   ASSERT_GT(withLayer.size(), empty.size());
   // Taken as unsigned, -5 would be 4294967291 layers; the loader has to treat the count as signed
   // and read none.
   for (const S32 count : {0, -5})
   {
      std::memcpy(&empty[empty.size() - 4], &count, 4);
      h2dTileMap* other = objects->add(new h2dTileMap);
      graph->addToScene(other, false);
      EXPECT_TRUE(loaded(*other, empty)) << count;
      EXPECT_EQ(other->getTileLayerCount(), 0u);
   }
}

TEST_F(TileFiles, AStaticTileOfADeletedImageMapSavesNoNameAndFailsToLoad)
{
   h2dTileLayer* layer = newLayer(1, 1);
   // A datablock of its own, so that deleting it leaves tileCells usable.
   h2dImageMapDatablock* doomed = registered(new h2dImageMapDatablock, "doomedCells",
                                             {{"imageName", "tileCells.png"}, {"imageMode", "FULL"}});
   ASSERT_TRUE(layer->setStaticTile(0, 0, "doomedCells", 0));
   doomed->deleteObject();
   EXPECT_EQ(tileType(layer, 0, 0), "");
   // Saving still succeeds. The trouble shows only on loading, which places static tiles through
   // setStaticTile() and fails with its warning.
   const std::vector<U8> bytes = saved(*layer);
   h2dTileLayer* copy = newLayer(1, 1);
   EXPECT_EQ(consoleOf([&] { EXPECT_FALSE(loaded(*copy, bytes)); }),
             "h2dTileLayer::setStaticTile() - h2dImageMapDatablock Datablock is invalid! ()\n");
}

TEST_F(TileFiles, DamagedLayerStreamsAreRefused)
{
   h2dTileLayer* layer = newLayer(2, 1);
   ASSERT_TRUE(layer->setStaticTile(0, 0, "tileCells", 0));
   const std::vector<U8> good = saved(*layer);
   // The "2DTL" header sits right after the scene object's level; find it to patch the fields.
   const U32 headerId = h2dStreamHeaderId("2DTL");
   size_t header = 0;
   // The search does not stop at the first match, so the last one counts. Zero can stand for "not
   // found" because the scene object's data comes before the header.
   for (size_t i = 0; i + 4 <= good.size(); ++i)
      if (std::memcmp(&good[i], &headerId, 4) == 0)
         header = i;
   ASSERT_NE(header, 0u);
   // The id and the version take four bytes each, so the two tile counts start at +8 and the two
   // tile sizes at +16. The slots start at +42, and a used slot has its node kind after one
   // leading byte, hence tiles + 1 below.
   const size_t counts = header + 8, sizes = header + 16, tiles = header + 42;

   struct Case
   {
      // An empty patch cuts the stream off at that offset instead of overwriting bytes. An empty
      // warning means a refusal without a message, and a null one means that the load succeeds.
      const char* what;
      size_t at;
      std::vector<U8> patch;
      const char* warning;
   };
   const F32 negative = -1.0f;
   std::vector<U8> negativeBytes(4);
   std::memcpy(negativeBytes.data(), &negative, 4);
   // Every slot takes a byte at least: 2000 x 2000 slots are refused before a grid is made.
   const std::string beyondTheBytes = "h2dTileLayer::loadStream() - The stream declares 4000000 tiles, more than its " +
                                      std::to_string(good.size() - tiles) + " bytes left can hold.\n";
   // The two count cases meet different limits. 65535 x 65535 is 4294836225, which still fits in
   // 32 bits and exceeds the cap of 4194303; 2000 x 2000 is 4000000, which passes the cap and
   // fails against the bytes left.
   const Case cases[] = {
      {"huge counts", counts, {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0},
       "h2dTileLayer::loadStream() - The stream declares 4294836225 tiles; at most 4194303 are read.\n"},
      {"counts beyond the bytes", counts, {0xD0, 0x07, 0, 0, 0xD0, 0x07, 0, 0}, beyondTheBytes.c_str()},
      {"negative size", sizes, negativeBytes, "h2dTileLayer::loadStream() - Invalid Tile Size [-1.000000/10.000000]\n"},
      {"unknown node kind", tiles + 1, {7, 0, 0, 0}, "h2dTileLayer::loadStream() - Invalid Tile Node Type 7! (0, 0)\n"},
      {"cut short", good.size() - 3, {}, ""},
      // No slots to read: the records that follow are left unread, and the layer loads empty.
      {"no rows", counts, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, nullptr},
   };
   for (const Case& c : cases)
   {
      std::vector<U8> bytes = good;
      if (c.patch.empty())
         bytes.resize(c.at);
      else
         std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + S64(c.at));
      h2dTileLayer* copy = newLayer(1, 1);
      if (!c.warning)
      {
         // 4294967295 x 0 is no tiles, so neither limit applies, and the layer keeps the counts as
         // declared.
         EXPECT_TRUE(loaded(*copy, bytes)) << c.what;
         EXPECT_EQ(copy->getTileCountX(), 0xFFFFFFFFu) << c.what;
         EXPECT_EQ(copy->getTileCountY(), 0u) << c.what;
         continue;
      }
      EXPECT_EQ(consoleOf([&] { EXPECT_FALSE(loaded(*copy, bytes)) << c.what; }), c.warning) << c.what;
   }
   // Every refusal let the nodes it made go again: only the original tile uses one.
   EXPECT_EQ(map->getNodes().size(), 1u);
}

TEST_F(TileFiles, ActiveTileLevelsHaveTheirSizes)
{
   struct Case
   {
      h2dActiveTile* tile;
      size_t bytes;
   };
   const Case cases[] = {
      {objects->add(new h2dActiveTile), 8},
      {objects->add(new h2dGunTurret), 16},
      {objects->add(new h2dTestTile), 20},
   };
   for (const Case& c : cases)
   {
      // Room for more than the largest level, so the position after saving is the level's true
      // size.
      std::vector<U8> bytes(64);
      MemStream stream(U32(bytes.size()), bytes.data());
      ASSERT_TRUE(c.tile->saveStream(stream, 77, 1));
      EXPECT_EQ(stream.getPosition(), c.bytes) << c.tile->getClassName();
      // Written once per key.
      ASSERT_TRUE(c.tile->saveStream(stream, 77, 1));
      EXPECT_EQ(stream.getPosition(), c.bytes) << c.tile->getClassName();
   }
}

TEST_F(TileFiles, ASceneFileCarriesTheTileMapWithItsLayers)
{
   h2dTileLayer* layer = newLayer(2, 1);
   ASSERT_TRUE(layer->setStaticTile(1, 0, "tileCells", 1));
   std::vector<U8> bytes(1 << 16);
   MemStream out(U32(bytes.size()), bytes.data());
   ASSERT_TRUE(graph->saveStream(out, graph->nextSerialiseKey(), 1));
   // Cut to the bytes written, so the reader meets the end of the data where the scene ends.
   bytes.resize(out.getPosition());

   // The file is read twice (a trial outside the object model first); the replaced objects,
   // the old tile map among them, go at the next tick.
   MemStream in(U32(bytes.size()), bytes.data(), true, false);
   ASSERT_TRUE(graph->loadSceneStream(in));
   graph->processTick();
   EXPECT_EQ(graph->getGlobalTileMap(), nullptr);
   // The map and its layer are both scene objects. The layer at index 1 is the very object the map
   // holds, not a second copy.
   ASSERT_EQ(graph->getSceneObjectCount(), 2u);
   h2dTileMap* loadedMap = dynamic_cast<h2dTileMap*>(graph->getSceneObject(0));
   ASSERT_NE(loadedMap, nullptr);
   ASSERT_EQ(loadedMap->getTileLayerCount(), 1u);
   h2dTileLayer* loadedLayer = loadedMap->getTileLayerObject(0);
   EXPECT_EQ(graph->getSceneObject(1), loadedLayer);
   EXPECT_TRUE(loadedLayer->isProperlyAdded());
   EXPECT_EQ(tileType(loadedLayer, 1, 0), "static tileCells 1");
}

TEST_F(TileFiles, TheOlderLayerVersionLoadsWithItsWarning)
{
   // Without tiles the two versions hold the same bytes but for the version number.
   h2dTileLayer* layer = newLayer(2, 2);
   layer->setPanPosition(3, 0);
   std::vector<U8> bytes = saved(*layer);
   const U32 headerId = h2dStreamHeaderId("2DTL");
   size_t header = 0;
   for (size_t i = 0; i + 4 <= bytes.size(); ++i)
      if (std::memcmp(&bytes[i], &headerId, 4) == 0)
         header = i;
   ASSERT_NE(header, 0u);
   const U32 older = 2;
   std::memcpy(&bytes[header + 4], &older, 4);
   // The preference is global to the console, so its value is put back at the end for other tests.
   const bool before = Con::getBoolVariable("$pref::H2D::warnFileDeprecated", false);
   for (const bool warn : {true, false})
   {
      Con::setBoolVariable("$pref::H2D::warnFileDeprecated", warn);
      h2dTileLayer* copy = newLayer(1, 1);
      const std::string console = consoleOf([&] { EXPECT_TRUE(loaded(*copy, bytes)); });
      // The preference governs only the message; the older version loads either way.
      EXPECT_EQ(console, warn ? "h2dTileLayer::loadStream() - Loading Deprecated Version 2! (Save as higher version!)\n" : "");
      EXPECT_EQ(copy->getTileCountX(), 2u);
      EXPECT_FLOAT_EQ(copy->getPanX(), 3.0f);
   }
   Con::setBoolVariable("$pref::H2D::warnFileDeprecated", before);
}

TEST_F(TileFiles, ATestTileKeepsItsTimeThroughAStreamAndAFileLoadResetsIt)
{
   h2dTileLayer* layer = newLayer(1, 1);
   h2dTestTile* tile = dynamic_cast<h2dTestTile*>(Sim::findObject(SimObjectId(layer->setActiveTile(0, 0, "h2dTestTile", ""))));
   ASSERT_NE(tile, nullptr);
   h2dDebugStats stats;
   // Five steps of 0.032 s, 0.16 s in all, go through the map, which drives its active tiles. With
   // the time still at zero, keeping it and resetting it would look the same.
   for (U32 tick = 0; tick < 5; ++tick)
      map->integrateObject(0.0f, 0.032f, stats);
   const std::vector<U8> bytes = saved(*layer);
   h2dTileLayer* copy = newLayer(1, 1);
   ASSERT_TRUE(loaded(*copy, bytes));
   h2dTileLayer::cTileObject* copied = nullptr;
   ASSERT_TRUE(copy->getTileObject(0, 0, copied));
   ASSERT_NE(copied, nullptr);
   const h2dTestTile* copiedTile = dynamic_cast<const h2dTestTile*>(
      static_cast<h2dTileMap::cActiveTileNode*>(copied->mNode)->mActiveTile.getObject());
   ASSERT_NE(copiedTile, nullptr);
   EXPECT_FLOAT_EQ(copiedTile->getTime(), tile->getTime());

   ASSERT_TRUE(layer->saveTileLayer("testTile.lyr"));
   ASSERT_TRUE(copy->loadTileLayer("testTile.lyr"));
   // The load fills the grid anew, so the tile and its object are fetched again instead of using
   // the earlier pointers.
   ASSERT_TRUE(copy->getTileObject(0, 0, copied));
   copiedTile = dynamic_cast<const h2dTestTile*>(
      static_cast<h2dTileMap::cActiveTileNode*>(copied->mNode)->mActiveTile.getObject());
   ASSERT_NE(copiedTile, nullptr);
   // Unlike loaded() above, loadTileLayer() runs the layer's reset, which sets the time back.
   EXPECT_FLOAT_EQ(copiedTile->getTime(), 0.0f);
}
