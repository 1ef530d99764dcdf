// Vector-field placement and strips, and the capture geometry of a dynamic texture (without a
// window: no GL work is done, the entries keep their sizes).
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "dgl/dynamicTexture.h"
#include "dgl/gBitmap.h"
#include "dgl/vectorField.h"
#include "platform/platformWindowState.h"
#include "support/engineStart.h"
#include "support/textureStart.h"

TEST(VectorField, StripsJoinNeighbouringRows)
{
   // Three columns by two rows cover 10 x 10 with points on both edges, so columns stand 10 / (3 -
   // 1) = 5 apart. Points are numbered row by row, 0 to 2 and then 3 to 5, and the strip takes
   // them in turn from the two rows.
   VectorField field(Point2I(3, 2), 10, 10);
   EXPECT_EQ(field.getStripIndices(), (std::vector<U16>{0, 3, 1, 4, 2, 5}));
   EXPECT_EQ(field.getVertices()[5], Point2F(10, 10));
   EXPECT_EQ(field.getVertices()[1], Point2F(5, 0));
}

TEST(VectorField, AHorizontalFlipMirrorsTheTextureCoordinatesOnly)
{
   VectorField field(Point2I(2, 2), 10, 10, VectorField::FlipHorizontal);
   // The flip turns each x into 10 - x, so the first point reads from 10 and the second from 0,
   // while the vertices and rest coordinates stay as laid out.
   EXPECT_EQ(field.getTexCoords(), (std::vector<Point2F>{{10, 0}, {0, 0}, {10, 10}, {0, 10}}));
   EXPECT_EQ(field.getVertices(), (std::vector<Point2F>{{0, 0}, {10, 0}, {0, 10}, {10, 10}}));
   EXPECT_EQ(field.getRestCoords(), field.getVertices());
}

// The window size set here matters to the capture tests: a capture's y is counted from the bottom
// of a window 480 high.
class DynamicTextureTest : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      TextureStart::startWithoutWindow();
      Platform::setWindowSize(640, 480);
   }
   void TearDown() override { TextureStart::stop(); }
};

TEST_F(DynamicTextureTest, TheTextureIsKeptWhileTheCaptureFits)
{
   DynamicTexture texture;
   // Each side of the texture is rounded up to a power of two: 300 x 200 needs 512 x 256.
   texture.update(RectI(0, 0, 300, 200));
   TextureEntry* first = texture.getTextureHandle().getEntry();
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(first->texWidth, 512u);
   EXPECT_EQ(first->texHeight, 256u);
   EXPECT_EQ(first->kind, TextureKindKeepBitmap);
   EXPECT_TRUE(first->clamp);

   // A 200 x 100 capture would do with a smaller texture, but it fits the one at hand, so the
   // entry stays and only its bitmap size shrinks.
   texture.update(RectI(0, 0, 200, 100));
   EXPECT_EQ(texture.getTextureHandle().getEntry(), first);
   EXPECT_EQ(first->bitmapWidth, 200u);

   // 600 is wider than the 512 texels held, so this update has to make a larger texture.
   texture.update(RectI(0, 0, 600, 200));
   EXPECT_EQ(texture.getTextureHandle().getEntry()->texWidth, 1024u);
}

TEST_F(DynamicTextureTest, TheCaptureIsReadFromTheWindowsBottom)
{
   DynamicTexture texture;
   texture.update(RectI(10, 100, 50, 200));
   // The rectangle's lower edge is at 100 + 200 = 300 from the top, which leaves 480 - 300 = 180
   // below it.
   EXPECT_EQ(texture.getCapturePosition(), Point2I(10, 180));
   EXPECT_EQ(texture.getCaptureExtent(), Point2I(50, 200));
}

TEST_F(DynamicTextureTest, ADisplayChangeGivesABlankTextureOfTheSameSize)
{
   DynamicTexture texture;
   texture.update(RectI(0, 0, 300, 200));
   // The kill leaves the handle null, and resurrect must fill it again without another update
   // call, from the size last captured.
   TextureManager::kill();
   EXPECT_TRUE(texture.getTextureHandle().isNull());
   TextureManager::resurrect();
   ASSERT_FALSE(texture.getTextureHandle().isNull());
   EXPECT_EQ(texture.getTextureHandle().getEntry()->bitmapWidth, 300u);
}

TEST(TextureManagerHolds, ShapeTexturesStayCachedUntilHoldsAreCleared)
{
   EngineStart::startConsole();
   TextureStart::startWithoutWindow();
   {
      TextureHandle shape("rock", new GBitmap(4, 4), TextureKindShape);
      EXPECT_EQ(shape.getEntry()->holdCount, 1);
   }
   // The only handle is gone with its scope, yet the entry is still listed; clearing the holds
   // frees it and returns the number freed, so a second call gives 0.
   ASSERT_NE(TextureManager::getFirstEntry(), nullptr);
   EXPECT_EQ(Con::evaluate("return clearTextureHolds();"), std::string("1"));
   EXPECT_EQ(TextureManager::getFirstEntry(), nullptr);
   EXPECT_EQ(TextureManager::clearHolds(), 0u);
   // The reduction is clamped to 0 to 5. It is static and outlives the test, so ending on the
   // negative value also leaves it at 0 for later tests.
   Con::evaluate("setOpenGLMipReduction(9);");
   EXPECT_EQ(TextureManager::smGeneralReduction, 5);
   Con::evaluate("setOpenGLMipReduction(-3);");
   EXPECT_EQ(TextureManager::smGeneralReduction, 0);
   EXPECT_EQ(TextureManager::loadTexture("", TextureKindPlain, false), nullptr);
   TextureStart::stop();
}
