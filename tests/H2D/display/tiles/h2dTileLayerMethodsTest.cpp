// One table of calls to every script method of the tile layer and the tile map, run in order
// on one 4 x 3 layer with 10 x 10 tiles at the world origin: each row gives the arguments, the
// result and what the console prints. Failing rows print their call.
#include "H2D/display/tiles/tileFixture.h"

#include "H2D/scene/h2dSceneObjectDatablock.h"

#include <string>
#include <vector>

namespace
{
// Adds nothing to TileFixture; it gives these tests a suite of their own. The layer factory, map,
// graph and object list they use are inherited, and googletest builds a new fixture for each test,
// so tiles and layers set up by one test don't carry into the next.
class TileLayerMethods : public TileFixture
{
};

// One row of a table: a script call and all that is expected of it. Rows run against one shared
// object, so what a row expects depends on the rows above it as well as on its own arguments.
struct Call
{
   std::string method;
   // One element is one script argument, with its spaces kept. {"0 0"} passes a position as a
   // single argument and {"0", "0"} passes it as two, which is how the rows tell the two position
   // forms apart.
   std::vector<std::string> arguments;
   // The returned text, compared exactly: numbers need the same digits, and the trailing space in
   // the collision rows counts. An empty string is a real expectation, used for methods that
   // return nothing and for queries about an empty tile.
   std::string result;
   // Everything the call prints, not just a part to look for. An empty string therefore requires
   // the call to be silent.
   std::string console;
};

// Builds the expected console text for one printed message. Results can be joined with + when a
// call prints several, as the row for an unknown active tile class does with its two warnings.
std::string warning(const char* text)
{
   // Captured messages end in a line break, so the expected text must have one too for the exact
   // comparison to match.
   return std::string(text) + "\n";
}

// Runs each call on the object; a result of "*" stands for any id (anything but "0").
void runCalls(SimObject* object, const std::vector<Call>& calls)
{
   // Held in a local string because every argument list built below points into it.
   const std::string id = object->getIdString();
   // Failures are recorded with EXPECT, so the loop carries on after a bad row. Since later rows
   // build on earlier ones, one broken setter can make several rows below it fail; start with the
   // first failure reported.
   for (const Call& c : calls)
   {
      // The console's calling convention puts the method name first and the object's id second, so
      // the row's own arguments begin at index 2.
      std::vector<const char*> argv = {c.method.c_str(), id.c_str()};
      std::string text = c.method;
      // The loop variable must stay a reference. The pointers stored here are used after the loop
      // ends, and they stay valid only because they point into the table's strings; a copy would
      // be destroyed at the end of each pass.
      for (const std::string& argument : c.arguments)
      {
         argv.push_back(argument.c_str());
         // The brackets keep the argument borders visible in a failure: "getTileType [0 0]" is one
         // argument, "getTileType [0] [0]" is two.
         text += " [" + argument + "]";
      }
      // Capture starts afresh for each row and is taken right after the call, so text printed by
      // one row is not compared with the next row's expectation.
      startConsoleCapture();
      // The count includes the name and the id: getTileType with {"0", "0"} passes 4. The result
      // is copied into a string at once, so it does not depend on the console's own storage in the
      // checks that follow.
      const std::string result = Con::execute(object, S32(argv.size()), argv.data());
      EXPECT_EQ(takeConsoleCapture(), c.console) << text;
      // Ids are handed out at run time and can't be written in a table, so these rows check only
      // that creation did not report "0".
      if (c.result == "*")
         EXPECT_NE(result, "0") << text;
      else
         EXPECT_EQ(result, c.result) << text;
   }
}
} // namespace

TEST_F(TileLayerMethods, EveryMethodWithItsArgumentForms)
{
   h2dTileLayer* layer = newLayer(4, 3);
   // The size matches the grid, 4 x 10 by 3 x 10, so one tile spans exactly 10 world units. The
   // picking rows rely on this.
   layer->setSize(h2dVector(40, 30));
   // The position is the layer's centre, so half the size, (20, 15), puts its top-left corner at
   // the world origin. World (35, 25) then falls in tile (3, 2), while x = 40 is already past the
   // last column and picks nothing.
   layer->setPosition(h2dVector(20, 15));
   layer->updateSpatialConfig(false);
   // A square of four corners with its count in front, all in one string. The row using it expects
   // a refusal: the 4 is read as the edge count, which calls for 8 coordinates, and none follow as
   // further arguments.
   const std::string custom = "4 -1 -1 1 -1 1 1 -1 1";

   // Row order matters. Tile (0, 0) gathers a script, custom data, a flip and a polygon, which the
   // later replacement must keep; refused polygons leave its triangle alone. Tile (3, 2) is
   // cleared early so that the "Empty Tile Position" rows have an empty tile to hit. Tile (1, 0)
   // must survive the resize to 5 x 2 and back, then the save, clear and load. Collision text
   // reads: active flag, x and y scale, point count, points. createLayer comes last because it
   // discards the tiles.
   const std::vector<Call> layerCalls = {
      // Tile setters, both position forms.
      {"setStaticTile", {"0 0", "tileCells", "1"}, "1", ""},
      {"setStaticTile", {"1", "0", "tileCells"}, "1", ""},
      {"getTileType", {"0", "0"}, "static tileCells 1", ""},
      {"getTileType", {"1 0"}, "static tileCells 0", ""},
      {"setStaticTile", {"2 0", "tileCells", "2"}, "0",
       warning("h2dTileLayer::setStaticTile() - Invalid Frame selected for h2dImageMapDatablock Datablock! (tileCells, 2)")},
      {"getTileType", {"2 0"}, "", ""},
      {"setStaticTile", {"9 0", "tileCells"}, "0", warning("h2dTileLayer::setStaticTile() - Invalid Tile Position! (9, 0)")},
      {"setStaticTile", {"1 2 3", "tileCells"}, "0", warning("h2dTileLayer::setStaticTile() - Invalid number of parameters!")},
      {"setAnimatedTile", {"2 0", "tileSpin"}, "1", ""},
      {"setAnimatedTile", {"3", "0", "tileSpin", "1"}, "1", ""},
      {"setAnimatedTile", {"3 1", "nothing"}, "0",
       warning("h2dTileLayer::setAnimatedTile() - Invalid h2dAnimationDatablock datablock (nothing)")},
      {"getTileType", {"2 0"}, "animated tileSpin", ""},
      {"setActiveTile", {"3 2", "noSuchClass"}, "0",
       warning("h2dTileMap::createActiveTileNode() - Couldn't create h2dActiveTile class (noSuchClass)") +
          warning("h2dTileLayer::setActiveTile() - Couldn't find create ActiveTile!")},
      {"getTileType", {"3 2"}, "", ""},
      {"setActiveTile", {"3", "2", "h2dTestTile", ""}, "*", ""},
      {"getTileType", {"3 2"}, "active h2dTestTile", ""},
      {"clearTile", {"3 2"}, "", ""},
      {"clearTile", {"3", "2"}, "", ""},
      {"getTileType", {"3 2"}, "", ""},
      // Tile properties.
      {"setTileScript", {"0 0", "onHit"}, "1", ""},
      {"getTileScript", {"0", "0"}, "onHit", ""},
      {"setTileScript", {"0", "0", "onOpen"}, "1", ""},
      {"getTileScript", {"0 0"}, "onOpen", ""},
      {"getTileScriptActioned", {"0 0"}, "0", ""},
      {"setTileScript", {"3 2", "x"}, "0", warning("h2dTileLayer::setTileScript() - Empty Tile Position! (3, 2)")},
      {"setTileScript", {"5", "1", "x"}, "0", warning("h2dTileLayer::setTileScript() - Invalid Tile Position! (5, 1)")},
      {"setTileCustomData", {"0 0", "Gold"}, "1", ""},
      {"getTileCustomData", {"0", "0"}, "Gold", ""},
      // Too few arguments for any form never reach the method.
      {"setTileCustomData", {"0 0"}, "",
       warning("h2dTileLayer::setTileCustomData - wrong number of arguments.\nusage: (int tileX, int tileY, string data) - "
               "Sets custom data on a Tile.")},
      {"setTileFlip", {"0 0", "1", "0"}, "1", ""},
      {"getTileFlip", {"0 0"}, "1 0", ""},
      {"setTileFlip", {"3", "2", "1", "1"}, "0", warning("h2dTileLayer::setTileFlip() - Empty Tile Position! (3, 2)")},
      {"getTileFlip", {"3 2"}, "", ""},
      {"getTileCollision", {"0 0"},
       "0 1.000000 1.000000 4 -1.000000 -1.000000 1.000000 -1.000000 1.000000 1.000000 -1.000000 1.000000 ", ""},
      {"setTileCollisionActive", {"0 0", "1"}, "1", ""},
      {"setTileCollisionPolyPrimitive", {"0 0", "1"}, "1", ""},
      {"getTileCollision", {"0 0"}, "1 1.000000 1.000000 1 0.000000 0.000000 ", ""},
      {"setTileCollisionPolyPrimitive", {"0", "0", "65"}, "0",
       warning("h2dTileLayer::setTileCollisionPolyPrimitive() - Cannot generate a 65 edged collision polygon.  Maximum is 64!")},
      {"setTileCollisionPolyPrimitive", {"0 0", "0"}, "0",
       warning("h2dTileLayer::setTileCollisionPolyPrimitive() - Invalid Polygon Edge Count '0' (>1).")},
      {"setTileCollisionPolyCustom", {"0 0", "3", "0", "-1", "1", "1", "-1", "1"}, "1", ""},
      {"getTileCollision", {"0 0"},
       "1 1.000000 1.000000 3 0.000000 -1.000000 1.000000 1.000000 -1.000000 1.000000 ", ""},
      {"setTileCollisionPolyCustom", {"0", "0", "3", "0 -1", "1 1", "-1 1"}, "1", ""},
      {"setTileCollisionPolyCustom", {"0 0", "3", "0 -1 1 1 -1 1"}, "1", ""},
      {"setTileCollisionPolyCustom", {"0 0", "3", "0", "-1", "1"}, "0",
       warning("h2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '3'; expected '6'!")},
      {"setTileCollisionPolyCustom", {"0 0", "3", "0 -1", "1 1"}, "0",
       warning("h2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon '2'; expected '3'!")},
      {"setTileCollisionPolyCustom", {"0 0", "2", "0 -1", "1"}, "0",
       warning("h2dSceneObject::setCollisionPolyCustom() - Invalid vertex found at vertex '1'")},
      {"setTileCollisionPolyCustom", {"0 0", "0", "1"}, "0",
       warning("h2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '0' (>0).")},
      {"setTileCollisionPolyCustom", {"0 0", "2", "0 0 2 0"}, "0",
       warning("h2dTileLayer::setTileCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
               "'(2.000000,0.000000)'")},
      {"setTileCollisionScale", {"0 0 0.5"}, "1", ""},
      {"getTileCollision", {"0 0"},
       "1 0.500000 0.500000 3 0.000000 -1.000000 1.000000 1.000000 -1.000000 1.000000 ", ""},
      {"setTileCollisionScale", {"0 0", "0.5 0.25"}, "1", ""},
      {"setTileCollisionScale", {"0", "0", "0.75"}, "1", ""},
      {"setTileCollisionScale", {"0", "0", "0.75", "0.5"}, "1", ""},
      {"getTileCollision", {"0 0"},
       "1 0.750000 0.500000 3 0.000000 -1.000000 1.000000 1.000000 -1.000000 1.000000 ", ""},
      {"setTileCollisionScale", {"0 0", "0"}, "0",
       warning("h2dTileLayer::setTileCollisionScale() - Collision Scales must be greater than zero! '0.000000,0.000000'.")},
      {"setTileCollisionScale", {"0 0 2 1"}, "0",
       warning("h2dTileLayer::setTileCollisionScale() - Collision Scales cannot be greater than one! '2.000000,1.000000'.")},
      {"setTileCollisionScale", {"0 0"}, "0", warning("h2dTileLayer::setTileCollisionScale() - Invalid number of parameters!")},
      // Replacing a tile keeps its properties and makes its polygon a custom one at scale 1.
      {"setStaticTile", {"0 0", "tileCells", "0"}, "1", ""},
      {"getTileScript", {"0 0"}, "onOpen", ""},
      {"getTileCustomData", {"0 0"}, "Gold", ""},
      {"getTileFlip", {"0 0"}, "1 0", ""},
      {"getTileCollision", {"0 0"},
       "1 1.000000 1.000000 3 0.000000 -1.000000 1.000000 1.000000 -1.000000 1.000000 ", ""},
      {"setTileCollisionPolyCustom", {"1", "0", custom}, "0",
       warning("h2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '0'; expected '8'!")},
      // Picking: tile (x, y) covers world x from 10x to 10x + 10.
      {"pickTile", {"5 5"}, "0 0", ""},
      {"pickTile", {"35", "25"}, "3 2", ""},
      {"pickTile", {"40 5"}, "", ""},
      {"pickTile", {"-1", "5"}, "", ""},
      {"pickTile", {"1 2 3"}, "", warning("h2dTileLayer::pickTile() - Invalid number of parameters!")},
      // Grid.
      {"getTileCountX", {}, "4", ""},
      {"getTileCountY", {}, "3", ""},
      {"getTileCount", {}, "4 3", ""},
      {"setTileCountX", {"5"}, "", ""},
      {"setTileCountY", {"2"}, "", ""},
      {"getTileCount", {}, "5 2", ""},
      {"resizeLayer", {"4 3"}, "", ""},
      {"resizeLayer", {"4", "0"}, "", warning("h2dTileLayer::resizeLayer() - There must be at least a single tile in each axis!")},
      {"getTileCount", {}, "4 3", ""},
      {"getTileType", {"1 0"}, "static tileCells 0", ""},
      {"setTileSize", {"2"}, "", ""},
      {"getTileSize", {}, "2.000000 2.000000", ""},
      {"setTileSize", {"2 3"}, "", ""},
      {"getTileSize", {}, "2.000000 3.000000", ""},
      {"setTileSize", {"4", "5"}, "", ""},
      {"setTileSizeX", {"6"}, "", ""},
      {"getTileSizeX", {}, "6", ""},
      {"setTileSizeY", {"7"}, "", ""},
      {"getTileSizeY", {}, "7", ""},
      {"setTileSize", {"1 2 3"}, "", warning("h2dTileLayer::setTileSize() - Invalid number of parameters!")},
      {"setTileSize", {"10", "10"}, "", ""},
      // Wrap and pan.
      {"setWrapX", {"1"}, "", ""},
      {"getWrapX", {}, "1", ""},
      {"setWrapY", {"true"}, "", ""},
      {"getWrapY", {}, "1", ""},
      {"setWrap", {"0", "0"}, "", ""},
      {"getWrapX", {}, "0", ""},
      {"setPanPositionX", {"2.5"}, "", ""},
      {"getPanPositionX", {}, "2.5", ""},
      {"setPanPositionY", {"-4"}, "", ""},
      {"getPanPositionY", {}, "-4", ""},
      {"setPanPosition", {"1 2"}, "", ""},
      {"setPanPosition", {"3", "4"}, "", ""},
      {"getPanPositionX", {}, "3", ""},
      {"setPanPosition", {"1 2 3"}, "", warning("h2dTileLayer::setPanPosition() - Invalid number of parameters!")},
      {"setPanPosition", {"0 0"}, "", ""},
      {"setAutoPanX", {"1.5"}, "", ""},
      {"getAutoPanX", {}, "1.5", ""},
      {"setAutoPanY", {"-2"}, "", ""},
      {"getAutoPanY", {}, "-2", ""},
      {"setAutoPan", {"3 4"}, "", ""},
      {"setAutoPan", {"5", "6"}, "", ""},
      {"getAutoPanY", {}, "6", ""},
      {"setAutoPan", {""}, "", warning("h2dTileLayer::setAutoPan() - Invalid number of parameters!")},
      {"setAutoPanPolar", {"90", "2"}, "", ""},
      {"getAutoPanX", {}, "2", ""},
      {"setAutoPan", {"0 0"}, "", ""},
      // Editor overlays.
      {"setGridActive", {"1"}, "", ""},
      {"setCustomIconActive", {"1"}, "", ""},
      {"setScriptIconActive", {"1"}, "", ""},
      {"setCursorIconActive", {"1"}, "", ""},
      {"setCursorIconActive", {"1", "0.5"}, "", ""},
      {"setCursorPosition", {"1 1"}, "", ""},
      {"setCursorPosition", {"2", "1"}, "", ""},
      {"setCursorPosition", {"1 1 1"}, "", warning("h2dTileLayer::setCursorPosition() - Invalid number of parameters!")},
      {"setTileIcons", {"nothing"}, "", warning("h2dTileLayer::setTileIcons() - h2dImageMapDatablock Datablock is invalid! (nothing)")},
      {"setTileIcons", {"tileCells"}, "", ""},
      // Reset, files and clearing.
      {"resetLayer", {}, "", ""},
      {"saveTileLayer", {"methods.lyr"}, "1", ""},
      {"clearLayer", {}, "", ""},
      {"getTileType", {"1 0"}, "", ""},
      {"loadTileLayer", {"methods.lyr"}, "1", ""},
      {"getTileType", {"1 0"}, "static tileCells 0", ""},
      {"createLayer", {"2", "2", "5", "5"}, "", ""},
      {"getTileCount", {}, "2 2", ""},
      {"getTileType", {"1 0"}, "", ""},
   };
   runCalls(layer, layerCalls);
}

// Follows the number of layers through the map's methods: three created, the two refused creations
// adding none, the loose layer added as the fourth and removed again, then one deleted. The two
// left are saved, so the load after deleteAllLayers must bring back 2.
TEST_F(TileLayerMethods, TheTileMapsMethods)
{
   // The name matters, since the add and remove rows find the layer by it. It must also exist
   // before the table is built, because one row reads its id as the expected result.
   h2dTileLayer* loose = objects->add(new h2dTileLayer, "looseLayer");
   // Being in the scene does not make it one of the map's layers: the first row still expects a
   // count of 0.
   graph->addToScene(loose, false);
   const std::vector<Call> mapCalls = {
      {"getTileLayerCount", {}, "0", ""},
      {"createTileLayer", {"2 2 10 10"}, "*", ""},
      {"createTileLayer", {"2 2", "10 10"}, "*", ""},
      {"createTileLayer", {"2", "2", "10", "10"}, "*", ""},
      {"createTileLayer", {"2 2 10"}, "0", warning("h2dTileMap::createTileLayer() - Invalid number of parameters!")},
      {"createTileLayer", {"0 2 10 10"}, "0", warning("h2dTileMap::createTileLayer() - Invalid Tile Count [0/2]")},
      {"getTileLayerCount", {}, "3", ""},
      {"getTileLayer", {"5"}, "-1",
       warning("h2dTileMap::getTileLayer() - Invalid Tile Layer '5'!  Currently '3' Layers available.")},
      {"addTileLayer", {"looseLayer"}, "", ""},
      {"addTileLayer", {"nothing"}, "", warning("Unable to find layer nothing for h2dTileMap::addTileLayer")},
      {"getTileLayerCount", {}, "4", ""},
      {"getTileLayer", {"3"}, loose->getIdString(), ""},
      {"removeTileLayer", {"looseLayer"}, "", ""},
      {"removeTileLayer", {"nothing"}, "", warning("Unable to find layer nothing for h2dTileMap::removeTileLayer")},
      {"getTileLayerCount", {}, "3", ""},
      {"deleteTileLayer", {"7"}, "",
       warning("h2dTileMap::deleteTileLayer() - Invalid Tile Layer '7'!  Currently '3' Layers available.")},
      {"deleteTileLayer", {"0"}, "", ""},
      {"deleteTileLayerId", {"0"}, "", warning("h2dTileMap::deleteTileLayer() - Invalid TileLayer ID! (0)")},
      {"setAllLayersToParent", {}, "", ""},
      {"saveTileMap", {"methods.map"}, "1", ""},
      {"deleteAllLayers", {}, "", ""},
      {"getTileLayerCount", {}, "0", ""},
      {"loadTileMap", {"methods.map"}, "1", ""},
      {"getTileLayerCount", {}, "2", ""},
      {"loadTileMapDataBlock", {"nothing"}, "0",
       warning("h2dTileMap::loadTileMapDataBlock() - Couldn't find TileMap datablock (nothing)")},
   };
   runCalls(map, mapCalls);
   // The layers follow the map's place when asked.
   map->setPosition(h2dVector(7, 8));
   // The same call in the table ran before the map was moved and its row checks only that it is
   // silent. Here the map stands at (7, 8), so a layer at x = 7 shows that the position was really
   // passed on.
   map->setAllLayersToParent();
   EXPECT_FLOAT_EQ(map->getTileLayerObject(0)->getPhysics().getPosition().x, 7.0f);
}

// Saves a map with one layer, empties it, and loads it back through a datablock that names the
// file, instead of passing the file name to loadTileMap.
TEST_F(TileLayerMethods, ATileMapLoadsFromADatablocksFile)
{
   // The 3 x 1 grid is what the last check recognises after the load.
   ASSERT_NE(map->createTileLayer(3, 1, 5, 5), 0);
   ASSERT_TRUE(map->saveTileMap("fromBlock.map"));
   // Without this the original layer would still be there, and the checks on the layer could pass
   // with nothing loaded.
   map->deleteAllLayers();
   // tilemapFile must be the same name the map was just saved under; the script call below passes
   // only the datablock's name.
   h2dSceneObjectDatablock* block = registered(new h2dSceneObjectDatablock, "levelBlock", {{"tilemapFile", "fromBlock.map"}});
   ASSERT_NE(block, nullptr);
   EXPECT_STREQ(ObjectModel::call(map, "loadTileMapDataBlock", "levelBlock"), "1");
   // Loading also leaves the datablock set as the map's configuration, so this compares the object
   // itself and not just its name.
   EXPECT_EQ(map->getConfigDatablock(), block);
   // Stops the test if the count is wrong, so that layer 0 is only used below when it exists.
   ASSERT_EQ(map->getTileLayerCount(), 1u);
   EXPECT_EQ(map->getTileLayerObject(0)->getTileCountX(), 3u);
}
