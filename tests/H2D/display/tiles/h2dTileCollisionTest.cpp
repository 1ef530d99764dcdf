// Tests of tile layer picking and collision on a layer of two 10 x 10 tiles covering world
// (0, -5) to (20, 5): picks with pan and wrap, the tile bodies handed out for an area, an object
// colliding with one tile (and passing the other), and a polygon spread over the tiles.
#include "H2D/display/tiles/tileFixture.h"

#include <algorithm>

using ObjectModel::call;

namespace
{
class TileCollision : public TileFixture
{
protected:
   void SetUp() override
   {
      TileFixture::SetUp();
      if (HasFatalFailure())
         return;
      layer = newLayer(2, 1);
      layer->assignName("Tiles");
      layer->setSize(h2dVector(20, 10));
      layer->setPosition(h2dVector(10, 0));
      layer->updateSpatialConfig(false);
      ASSERT_TRUE(layer->setStaticTile(0, 0, "tileCells", 0));
      ASSERT_TRUE(layer->setStaticTile(1, 0, "tileCells", 1));
   }

   std::string pick(F32 x, F32 y) const
   {
      S32 tileX = 0, tileY = 0;
      if (!layer->pickTile(h2dVector(x, y), tileX, tileY))
         return "none";
      return std::to_string(tileX) + " " + std::to_string(tileY);
   }

   h2dTileLayer* layer = nullptr;
};
} // namespace

TEST_F(TileCollision, PicksFollowPanAndWrap)
{
   struct Case
   {
      F32 panX;
      bool wrap;
      F32 x;
      const char* tile;
   };
   const Case cases[] = {
      {0, false, 1, "0 0"},     {0, false, 19.9f, "1 0"}, {0, false, 20, "none"},  {0, false, -0.1f, "none"},
      // Half a tile to the right: the layer shows tile 0's right half, tile 1, then (wrapping)
      // tile 0's left half.
      {5, false, 1, "0 0"},     {5, false, 6, "1 0"},     {5, false, 16, "none"},  {5, true, 16, "0 0"},
      // A pan of -1.5 layer widths shows what +0.5 widths shows.
      {-30, true, 1, "1 0"},    {10, true, 1, "1 0"},     {-10, true, 1, "1 0"},   {-10, false, 1, "none"},
   };
   for (const Case& c : cases)
   {
      layer->setPanPosition(c.panX, 0);
      layer->setWrap(c.wrap, false);
      EXPECT_EQ(pick(c.x, 0), c.tile) << "pan " << c.panX << " wrap " << c.wrap << " x " << c.x;
   }
   EXPECT_EQ(pick(1, 5), "none");
}

TEST_F(TileCollision, OnlyTilesWithCollisionInTheAreaHandOutBodies)
{
   EXPECT_TRUE(layer->getCollisionPhysics(RectF(-5, -5, 30, 10)).empty());
   ASSERT_TRUE(layer->setTileCollisionActive(1, 0, true));
   const Vector<h2dPhysics*>& bodies = layer->getCollisionPhysics(RectF(-5, -5, 30, 10));
   ASSERT_EQ(bodies.size(), 1u);
   EXPECT_STREQ(bodies[0]->getName(), "1 0");
   EXPECT_FLOAT_EQ(bodies[0]->getPosition().x, 15.0f);
   EXPECT_FLOAT_EQ(bodies[0]->getPosition().y, 0.0f);
   EXPECT_FLOAT_EQ(bodies[0]->getSize().x, 10.0f);
   // An area over tile 0 alone finds nothing; a layer without a grid or with a broken tile size
   // hands out nothing at all.
   EXPECT_TRUE(layer->getCollisionPhysics(RectF(0, -5, 8, 10)).empty());
   layer->setTileSize(0, 10);
   EXPECT_TRUE(layer->getCollisionPhysics(RectF(-5, -5, 30, 10)).empty());
   EXPECT_EQ(pick(15, 0), "none");
}

TEST_F(TileCollision, AnObjectHitsTheTileWithCollisionAndHearsWhichOne)
{
   Con::setVariable("TileHits", "");
   Con::evaluate("function h2dSceneObject::onCollision(%this, %dst, %srcRef, %dstRef) "
                 "{ $TileHits = $TileHits @ %this.getName() @ \">\" @ %dst.getName() @ \"|\" @ %dstRef @ \";\"; }");
   ASSERT_TRUE(layer->setTileCollisionActive(1, 0, true));
   call(layer, "setCollisionActive", "0", "1");
   // The layer never sends, whatever it is told.
   EXPECT_FALSE(layer->getCollisionActiveSend());

   h2dSceneObject* mover = objects->add(new h2dSceneObject, "Mover");
   mover->getPhysics().setPosition(h2dVector(-10, 0));
   mover->setSize(h2dVector(4, 4));
   graph->addToScene(mover, false);
   call(mover, "setCollisionActive", "1", "0");
   call(mover, "setCollisionCallback", "1");
   call(mover, "setLinearVelocity", "100 0");
   for (U32 tick = 0; tick < 20 && std::string(Con::getVariable("TileHits")).empty(); ++tick)
      graph->processTick();
   // It crossed tile 0 and stopped at tile 1's left edge (x = 10), its own half width short.
   EXPECT_EQ(std::string(Con::getVariable("TileHits")), "Mover>Tiles|1 0;");
   EXPECT_NEAR(mover->getPhysics().getPosition().x, 8.0f, 0.05f);
   EXPECT_NEAR(mover->getPhysics().getLinearVelocity().x, 0.0f, 0.001f);
}

TEST_F(TileCollision, APolygonOverTheLayerIsSpreadOntoItsTiles)
{
   // A diamond around the layer's centre: each tile takes its half, the layer's centre at the
   // shared edge, (1, 0) in tile 0 and (-1, 0) in tile 1.
   const Point2F diamond[4] = {Point2F(0, -0.5f), Point2F(0.5f, 0), Point2F(0, 0.5f), Point2F(-0.5f, 0)};
   layer->setCollisionPolyCustom(4, diamond);
   for (U32 x = 0; x < 2; ++x)
   {
      h2dTileLayer::cTileObject* tile = nullptr;
      ASSERT_TRUE(layer->getTileObject(x, 0, tile));
      EXPECT_TRUE(tile->mCollisionActive);
      const Vector<h2dVector>& points = tile->mPhysics.getCollisionPolyBasis();
      std::vector<std::pair<F32, F32>> found;
      for (const h2dVector& point : points)
         found.emplace_back(point.x, point.y);
      std::sort(found.begin(), found.end());
      const F32 edge = x == 0 ? 1.0f : -1.0f, apex = x == 0 ? 0.0f : 0.0f;
      std::vector<std::pair<F32, F32>> expected = {{edge, -0.5f}, {edge, 0.5f}, {apex, 0.0f}};
      std::sort(expected.begin(), expected.end());
      ASSERT_EQ(found.size(), expected.size()) << "tile " << x;
      for (size_t i = 0; i < found.size(); ++i)
      {
         EXPECT_NEAR(found[i].first, expected[i].first, 1e-5f) << "tile " << x << " point " << i;
         EXPECT_NEAR(found[i].second, expected[i].second, 1e-5f) << "tile " << x << " point " << i;
      }
   }
   // The layer's own polygon is not changed.
   EXPECT_EQ(layer->getPhysics().getCollisionPolyCount(), 4u);
}
