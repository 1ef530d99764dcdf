// Tile layers drawn by a scene window on Mesa under a virtual X server: two tiles of a two-cell
// image map (red and blue), then panned with and without wrap, flipped, turned, an active test
// tile, the grid overlay, and a script tile reported once after the frame. Each drawing test
// saves its frame as a PNG.
#include <gtest/gtest.h>

#include "H2D/display/scene/sceneDisplayFixture.h"
#include "H2D/images/h2dAnimationDatablock.h"
#include "H2D/images/h2dImageMapDatablock.h"
#include "H2D/tiles/h2dActiveTile.h"
#include "H2D/tiles/h2dTileLayer.h"
#include "H2D/tiles/h2dTileMap.h"
#include "support/objectModel.h"
#include "sim/simEvents.h"

#include <string>
#include <vector>

namespace
{
constexpr U32 Black = 0x000000, Red = 0xFF0000, Blue = 0x0000FF, Green = 0x00FF00, Yellow = 0xFFFF00;

class TileLayerDisplay : public SceneDisplayTest<>
{
protected:
   void SetUp() override
   {
      SceneDisplayTest::SetUp();
      if (HasFatalFailure())
         return;
      // Two 32 x 32 cells: cell 0 red with a yellow right quarter, cell 1 blue with a green
      // right quarter, so that flips show.
      mImages.writeImage("tiles.png", SceneDisplay::picture(64, 32, [](U32 x, U32) {
                            const U32 cellX = x % 32;
                            return x < 32 ? (cellX < 24 ? Red : Yellow) : (cellX < 24 ? Blue : Green);
                         }));
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_NE(registered(new h2dImageMapDatablock, "tileCells",
                           {{"imageName", "tiles.png"}, {"imageMode", "CELL"}, {"cellWidth", "32"}, {"cellHeight", "32"}}),
                nullptr);

      startScene(SceneDisplay::GlobalTileMap::Kept);
      ASSERT_FALSE(HasFatalFailure());
      // Two tiles of 20 units cover world (-20, -10) to (20, 10): pixels x 96 to 160 (tile 0)
      // and 160 to 224 (tile 1), y 88 to 152.
      h2dTileMap* map = mGraph->getGlobalTileMap();
      ASSERT_NE(map, nullptr);
      mLayer = dynamic_cast<h2dTileLayer*>(Sim::findObject(SimObjectId(map->createTileLayer(2, 1, 20, 20))));
      ASSERT_NE(mLayer, nullptr);
      mLayer->setSize(h2dVector(40, 20));
      mLayer->setPosition(h2dVector(0, 0));
      mLayer->updateSpatialConfig(false);
      ASSERT_TRUE(mLayer->setStaticTile(0, 0, "tileCells", 0));
      ASSERT_TRUE(mLayer->setStaticTile(1, 0, "tileCells", 1));
   }

   // Colours across the middle row of the layer, and black above and below it.
   void expectRow(const std::vector<std::pair<S32, U32>>& columns, const char* what)
   {
      SCOPED_TRACE(what);
      std::vector<PixelExpectation> expected;
      for (const auto& [x, colour] : columns)
         expected.push_back({x, 120, colour, "in the row"});
      expected.push_back({150, 84, Black, "above the layer"});
      expected.push_back({150, 156, Black, "below the layer"});
      expectPixels(expected);
   }

   h2dTileLayer* mLayer = nullptr;
};
} // namespace

TEST_F(TileLayerDisplay, TwoTilesShowTheirFrames)
{
   render("tileLayerTwoTiles.png");
   // Each tile: its colour over three quarters, then the marker quarter on its right.
   expectRow({{92, Black}, {100, Red}, {140, Red}, {152, Yellow}, {164, Blue}, {204, Blue}, {216, Green}, {228, Black}},
             "unpanned");
}

TEST_F(TileLayerDisplay, APanMovesTheTilesInsideTheLayerAndWrapFillsTheGap)
{
   // Half a tile (10 units, 32 pixels) to the right.
   mLayer->setPanPosition(10, 0);
   render("tileLayerPanned.png");
   expectRow({{92, Black}, {100, Red}, {120, Yellow}, {132, Blue}, {172, Blue}, {184, Green}, {200, Black},
              {220, Black}, {228, Black}},
             "panned without wrap");
   mLayer->setWrap(true, false);
   render("tileLayerPannedWrapped.png");
   expectRow({{92, Black}, {100, Red}, {132, Blue}, {200, Red}, {220, Red}, {228, Black}}, "panned with wrap");

   // A pan of exactly -1 tile shows the layer as a pan of +1 tile does when it wraps.
   mLayer->setPanPosition(-20, 0);
   render("tileLayerPanMinusOne.png");
   expectRow({{100, Blue}, {152, Green}, {164, Red}, {216, Yellow}}, "panned one tile back");
}

TEST_F(TileLayerDisplay, OutsideAWindowEveryTileCoversTheLayerWhateverThePan)
{
   mLayer->setPanPosition(10, 0);
   mLayer->setGridActive(true);
   // The window's own projection, drawn straight from the graph with no window drawing it.
   glClearColor(0, 0, 0, 1);
   glClear(GL_COLOR_BUFFER_BIT);
   glViewport(0, 0, Width, Height);
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrtho(-50, 50, 37.5, -37.5, 0, 32);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   h2dDebugStats stats;
   mGraph->renderView(RectF(-50, -37.5f, 100, 75), ~0u, ~0u, stats);
   saveShot("tileLayerWithoutWindow.png");
   // Unpanned, and no grid lines.
   expectRow({{92, Black}, {100, Red}, {152, Yellow}, {164, Blue}, {216, Green}, {228, Black}}, "without a window");
   expectPixels({{159, 120, Yellow, "no grid line"}});
}

TEST_F(TileLayerDisplay, AnAnimatedTileShowsItsCurrentFrame)
{
   ASSERT_NE(registered(new h2dAnimationDatablock, "tileSpin",
                        {{"imageMap", "tileCells"}, {"animationFrames", "0 1"}, {"animationTime", "1"}}),
             nullptr);
   ASSERT_TRUE(mLayer->setAnimatedTile(0, 0, "tileSpin", false));
   ASSERT_TRUE(mLayer->setAnimatedTile(1, 0, "tileSpin", false));
   render("tileLayerAnimatedFirst.png");
   expectRow({{100, Red}, {164, Red}}, "first frame");
   // Half the animation later both tiles show the second frame, flipped where the tile is.
   ASSERT_TRUE(mLayer->setTileFlip(1, 0, true, false));
   for (U32 tick = 0; tick < 17; ++tick)
      mGraph->processTick();
   render("tileLayerAnimatedSecond.png");
   expectRow({{100, Blue}, {152, Green}, {164, Green}, {216, Blue}}, "second frame");
}

TEST_F(TileLayerDisplay, FlipsMirrorATilesFrame)
{
   ASSERT_TRUE(mLayer->setTileFlip(0, 0, true, false));
   render("tileLayerFlipped.png");
   expectRow({{100, Yellow}, {120, Red}, {152, Red}, {164, Blue}, {216, Green}}, "tile 0 flipped");
}

TEST_F(TileLayerDisplay, ATurnedLayerTurnsItsTiles)
{
   // A half turn: tile 1 is on the left, and both are mirrored by the turn.
   mLayer->setRotation(180);
   mGraph->processTick();
   render("tileLayerTurned.png");
   expectRow({{100, Green}, {120, Blue}, {152, Blue}, {168, Yellow}, {184, Red}, {220, Red}}, "turned");
}

TEST_F(TileLayerDisplay, AnActiveTestTileDrawsItsColour)
{
   const S32 id = mLayer->setActiveTile(1, 0, "h2dTestTile", "");
   h2dTestTile* tile = dynamic_cast<h2dTestTile*>(Sim::findObject(SimObjectId(id)));
   ASSERT_NE(tile, nullptr);
   render("tileLayerActiveTile.png");
   const ColorF colour = tile->getRenderColour();
   const U32 expected = U32(colour.red * 255.0f + 0.5f) << 16 | U32(colour.green * 255.0f + 0.5f) << 8 |
                        U32(colour.blue * 255.0f + 0.5f);
   expectRow({{100, Red}, {180, expected}, {220, expected}}, "test tile");
}

TEST_F(TileLayerDisplay, AGunTurretTurnsItsFrameTowardItsTarget)
{
   const S32 id = mLayer->setActiveTile(1, 0, "h2dGunTurret", "");
   h2dGunTurret* turret = dynamic_cast<h2dGunTurret*>(Sim::findObject(SimObjectId(id)));
   ASSERT_NE(turret, nullptr);
   render("tileLayerTurretWithoutTarget.png");
   expectRow({{100, Red}, {180, Black}, {220, Black}}, "no image map or target: nothing");

   ASSERT_TRUE(turret->setImageMap("tileCells", 0));
   h2dSceneObject* target = new h2dSceneObject;
   ASSERT_TRUE(target->registerObject());
   mGraph->addToScene(target, false);
   ASSERT_TRUE(turret->setTrackObject(target->getIdString()));
   struct Case
   {
      h2dVector place;
      const char* shot;
      // Where the frame's yellow marker (its right quarter when unturned) ends up.
      std::vector<std::pair<S32, S32>> yellow, red;
   };
   // Tile 1 covers pixels (160, 88) to (224, 152), its centre world (10, 0).
   const Case cases[] = {
      {h2dVector(10, -30), "tileLayerTurretUp.png", {{216, 120}}, {{168, 120}, {192, 96}}},
      {h2dVector(40, 0), "tileLayerTurretRight.png", {{192, 146}}, {{192, 96}, {168, 120}}},
      {h2dVector(-30, 0), "tileLayerTurretLeft.png", {{192, 94}}, {{192, 146}, {216, 120}}},
   };
   for (const Case& c : cases)
   {
      target->setPosition(c.place);
      mGraph->processTick();
      render(c.shot);
      std::vector<PixelExpectation> expected;
      for (const auto& [x, y] : c.yellow)
         expected.push_back({x, y, Yellow, c.shot});
      for (const auto& [x, y] : c.red)
         expected.push_back({x, y, Red, c.shot});
      expectPixels(expected);
   }
   // With its target gone it draws nothing again.
   target->deleteObject();
   render("tileLayerTurretTargetGone.png");
   expectRow({{180, Black}, {220, Black}}, "target deleted");
}

TEST_F(TileLayerDisplay, GridLinesSeparateTheTiles)
{
   mLayer->setGridActive(true);
   render("tileLayerGrid.png");
   // Dark blue lines along the tiles' left and top edges (a line on a pixel boundary lights the
   // pixel before it); the closing right and bottom lines are not drawn.
   expectPixels({{159, 120, 0x000080, "between the tiles"},
                 {130, 88, 0x000080, "top edge"},
                 {130, 151, Red, "no bottom line"},
                 {223, 120, Green, "no right line"},
                 {140, 120, Red, "tile 0"}});
}

TEST_F(TileLayerDisplay, IconsMarkCustomDataScriptsAndTheCursor)
{
   // Four 16 x 16 icons: white (custom data), magenta (script), grey (unused), orange (cursor).
   const U32 iconColours[4] = {0xFFFFFF, 0xFF00FF, 0x808080, 0xFF8000};
   mImages.writeImage("icons.png", SceneDisplay::picture(64, 16, [&](U32 x, U32) { return iconColours[x / 16]; }));
   ASSERT_NE(registered(new h2dImageMapDatablock, "tileIcons",
                        {{"imageName", "icons.png"}, {"imageMode", "CELL"}, {"cellWidth", "16"}, {"cellHeight", "16"}}),
             nullptr);
   ASSERT_TRUE(mLayer->setTileIcons("tileIcons"));
   ASSERT_TRUE(mLayer->setTileCustomData(0, 0, "gold"));
   ASSERT_TRUE(mLayer->setTileScript(0, 0, "openDoor"));
   mLayer->setCustomIconActive(true);
   mLayer->setScriptIconActive(true);
   mLayer->setCursorIconActive(true, 0.25f);
   mLayer->setCursorPosition(1, 0);
   render("tileLayerIcons.png");
   // Tile 0: the script icon over its top-left quarter, the custom-data icon over its top-right
   // quarter, its own frame below; tile 1 is covered by the cursor.
   expectPixels({{112, 96, 0xFF00FF, "script icon"},
                 {144, 96, 0xFFFFFF, "custom-data icon"},
                 {112, 140, Red, "tile 0's lower half"},
                 {180, 100, 0xFF8000, "cursor"},
                 {200, 140, 0xFF8000, "cursor"}});
}

TEST_F(TileLayerDisplay, AScriptTileIsReportedOnceAfterTheFrame)
{
   Con::setVariable("$tileScripts", "");
   Con::evaluate("function h2dTileMap::onTileScript(%this, %layer, %position, %script) "
                 "{ $tileScripts = $tileScripts @ %layer @ \"|\" @ %position @ \"|\" @ %script @ \";\"; }",
                 false, nullptr);
   ASSERT_TRUE(mLayer->setTileScript(1, 0, "openDoor"));
   render("tileLayerScript.png");
   // Nothing runs while drawing: the report waits for the events after the frame.
   EXPECT_STREQ(Con::getVariable("$tileScripts"), "");
   EXPECT_STREQ(ObjectModel::call(mLayer, "getTileScriptActioned", "1 0"), "1");
   Sim::advanceToTime(Sim::getCurrentTime() + 1);
   const std::string once = std::string(mLayer->getIdString()) + "|1 0|openDoor;";
   EXPECT_EQ(std::string(Con::getVariable("$tileScripts")), once);
   render("tileLayerScript.png");
   Sim::advanceToTime(Sim::getCurrentTime() + 1);
   EXPECT_EQ(std::string(Con::getVariable("$tileScripts")), once);
   // A reset reports it again.
   mLayer->resetLayer();
   render("tileLayerScript.png");
   Sim::advanceToTime(Sim::getCurrentTime() + 1);
   EXPECT_EQ(std::string(Con::getVariable("$tileScripts")), once + once);
}
