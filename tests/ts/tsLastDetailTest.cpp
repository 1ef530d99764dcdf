// Billboard details without a screen: which picture a viewer's direction picks (and that a
// viewer standing where a picture was taken picks that picture), the guards against dividing by
// zero, and how a snapshot's two backgrounds become colour and alpha.
#include <cmath>

#include "dgl/gBitmap.h"
#include "shapeInstanceFixture.h"
#include "ts/tsLastDetail.h"

namespace
{
constexpr F32 Pi = 3.14159265358979f;

class LastDetail : public ShapeInstanceFixture
{
protected:
   // A billboard of the cube; without a window no picture is taken, but every slot exists.
   std::unique_ptr<TSLastDetail> billboard(U32 equatorSteps, U32 polarSteps, F32 polarAngle, bool poles)
   {
      TSShapeInstance* instance = instanceOf(ShapeWriter::cube(), "cube");
      if (!instance)
         return nullptr;
      return std::make_unique<TSLastDetail>(instance, equatorSteps, polarSteps, polarAngle, poles, 0, 16);
   }

   // A modelview matrix without rotation that puts the shape center at the direction from the
   // viewer given by heading (about z from +y) and by g, the angle from +z.
   static MatrixF viewerLooking(F32 heading, F32 g)
   {
      MatrixF modelview;
      modelview.setPosition(Point3F(std::sin(g) * std::sin(heading), std::sin(g) * std::cos(heading), std::cos(g)) * 5);
      return modelview;
   }
};
} // namespace

TEST_F(LastDetail, PicturesAreLaidOutRingByRingThenThePoles)
{
   struct Case
   {
      U32 equator, polar;
      bool poles;
      S32 count;
   };
   const Case cases[] = {{4, 0, false, 4}, {4, 2, false, 20}, {4, 2, true, 22}, {0, 0, true, 2}, {8, 1, false, 24}};
   for (const Case& c : cases)
   {
      std::unique_ptr<TSLastDetail> detail = billboard(c.equator, c.polar, Pi / 8, c.poles);
      ASSERT_NE(detail, nullptr);
      EXPECT_EQ(detail->pictureCount(), c.count) << c.equator << " " << c.polar << " " << c.poles;
      for (S32 i = 0; i < detail->pictureCount(); i++)
         EXPECT_TRUE(detail->picture(i).isNull()) << "no window, no snapshot";
   }
}

TEST_F(LastDetail, HeadingAndPitchChooseThePicture)
{
   std::unique_ptr<TSLastDetail> ring = billboard(4, 0, 0, false);
   std::unique_ptr<TSLastDetail> rings = billboard(4, 2, Pi / 8, true);
   ASSERT_NE(ring, nullptr);
   ASSERT_NE(rings, nullptr);
   const F32 polarStep = (Pi / 2 - Pi / 8) / 2;
   struct Case
   {
      TSLastDetail* detail;
      F32 heading, g;
      S32 picture;
   };
   const Case cases[] = {
      {ring.get(), -Pi + 0.01f, Pi / 2, 0},
      {ring.get(), -Pi / 2 + 0.01f, Pi / 2, 1},
      {ring.get(), 0.01f, Pi / 2, 2},
      // Just below +pi the factor 0.999 keeps the index below 4.
      {ring.get(), Pi - 0.0001f, Pi / 2, 3},
      {rings.get(), -Pi + 0.01f, Pi / 8 + 0.01f, 0},
      {rings.get(), -Pi + 0.01f, Pi / 8 + polarStep + 0.01f, 1},
      {rings.get(), 0.01f, Pi / 2 + polarStep + 0.01f, 2 * 5 + 3},
      // Looking straight up at the shape, and straight down on it.
      {rings.get(), 0, 0, 20},
      {rings.get(), 0, Pi, 21},
      {rings.get(), 1.0f, Pi / 8 - 0.01f, 20},
      {rings.get(), 1.0f, Pi - Pi / 8 + 0.01f, 21},
   };
   for (const Case& c : cases)
   {
      c.detail->chooseView(viewerLooking(c.heading, c.g));
      EXPECT_EQ(c.detail->chosenPicture(), c.picture) << "heading " << c.heading << ", g " << c.g;
   }
}

TEST_F(LastDetail, AViewerWhereAPictureWasTakenChoosesIt)
{
   const U32 equator = 6, polar = 2;
   const F32 polarAngle = Pi / 6;
   std::unique_ptr<TSLastDetail> detail = billboard(equator, polar, polarAngle, false);
   std::unique_ptr<TSLastDetail> withPoles = billboard(equator, polar, polarAngle, true);
   ASSERT_NE(detail, nullptr);
   ASSERT_NE(withPoles, nullptr);
   const F32 polarStep = (Pi / 2 - polarAngle) / polar;
   // The camera of each picture (nudged just inside the picture's range) as the modelview
   // matrix of a snapshot: its inverse, 10 units back along its view axis.
   auto viewFrom = [](F32 heading, F32 pitch) {
      MatrixF camera = TSLastDetail::pictureCamera(heading, pitch);
      camera.setPosition(-Point3F(camera.m[1], camera.m[5], camera.m[9]) * 10);
      camera.inverse();
      return camera;
   };
   S32 index = 0;
   for (U32 e = 0; e < equator; e++)
      for (U32 p = 0; p < 2 * polar + 1; p++, index++)
      {
         detail->chooseView(viewFrom(-Pi + e * 2 * Pi / equator + 0.01f, polarAngle - Pi / 2 + p * polarStep + 0.01f));
         EXPECT_EQ(detail->chosenPicture(), index) << "equator " << e << ", polar " << p;
         EXPECT_NEAR(detail->chosenRotation(), 0, 1e-4) << "a level camera does not roll the square";
      }
   // With poles, the views from below and from above take the two pictures after the rings.
   withPoles->chooseView(viewFrom(0, -Pi / 2));
   EXPECT_EQ(withPoles->chosenPicture(), index);
   withPoles->chooseView(viewFrom(0, Pi / 2));
   EXPECT_EQ(withPoles->chosenPicture(), index + 1);
}

TEST_F(LastDetail, NoDirectionOrNoStepsNeverDividesByZero)
{
   struct Case
   {
      U32 equator, polar;
      F32 polarAngle;
      bool poles;
   };
   // No equator steps; a polar angle that leaves no room for polar steps; a viewer at the center.
   const Case cases[] = {{0, 0, Pi / 4, true}, {4, 3, Pi / 2, false}, {4, 2, Pi / 8, true}, {0, 0, 0, false}};
   for (const Case& c : cases)
   {
      std::unique_ptr<TSLastDetail> detail = billboard(c.equator, c.polar, c.polarAngle, c.poles);
      ASSERT_NE(detail, nullptr);
      for (const MatrixF& view : {MatrixF(), viewerLooking(0.3f, 1.0f), viewerLooking(-2.0f, 0.2f)})
      {
         detail->chooseView(view);
         EXPECT_GE(detail->chosenPicture(), 0);
         EXPECT_LT(detail->chosenPicture(), std::max(detail->pictureCount(), 1));
         EXPECT_FALSE(std::isnan(detail->chosenRotation()));
      }
   }
}

TEST(SnapshotPixels, TwoBackgroundsGiveColourAndAlpha)
{
   struct Case
   {
      U8 black[3], white[3];
      U8 expected[4];
   };
   const Case cases[] = {
      // Both backgrounds read the same: opaque, in that colour.
      {{255, 0, 0}, {255, 0, 0}, {255, 0, 0, 255}},
      {{40, 80, 120}, {40, 80, 120}, {40, 80, 120, 255}},
      // The background shows through entirely: transparent, no colour.
      {{0, 0, 0}, {255, 255, 255}, {0, 0, 0, 0}},
      // Half covered by full red: the colour over black is half red.
      {{128, 0, 0}, {255, 127, 127}, {255, 0, 0, 127}},
   };
   for (const Case& c : cases)
   {
      GBitmap black(1, 1, false, RGB), white(1, 1, false, RGB), result(1, 1, false, RGBA);
      std::copy(c.black, c.black + 3, black.getAddress(0, 0));
      std::copy(c.white, c.white + 3, white.getAddress(0, 0));
      TSShapeInstance::combineSnapshots(black, white, 1, result);
      const U8* out = result.getAddress(0, 0);
      for (U32 i = 0; i < 4; i++)
         EXPECT_NEAR(out[i], c.expected[i], 1) << "channel " << i << " of " << int(c.black[0]);
   }
}

TEST(SnapshotPixels, ABlockAveragesItsCoveredPixels)
{
   // Two opaque pixels (red, blue) and two empty ones in one 2 x 2 block.
   GBitmap black(2, 2, false, RGB), white(2, 2, false, RGB), result(1, 1, false, RGBA);
   const U8 onBlack[4][3] = {{255, 0, 0}, {0, 0, 255}, {0, 0, 0}, {0, 0, 0}};
   const U8 onWhite[4][3] = {{255, 0, 0}, {0, 0, 255}, {255, 255, 255}, {255, 255, 255}};
   for (S32 i = 0; i < 4; i++)
   {
      std::copy(onBlack[i], onBlack[i] + 3, black.getAddress(i & 1, i >> 1));
      std::copy(onWhite[i], onWhite[i] + 3, white.getAddress(i & 1, i >> 1));
   }
   TSShapeInstance::combineSnapshots(black, white, 2, result);
   const U8* out = result.getAddress(0, 0);
   EXPECT_EQ(out[0], 127);
   EXPECT_EQ(out[1], 0);
   EXPECT_EQ(out[2], 127);
   EXPECT_EQ(out[3], 255) << "alpha averages the covered pixels only";
}

TEST(SnapshotPixels, HighQualityDoublesOnlyWhereTheWindowHoldsIt)
{
   struct Case
   {
      U32 size;
      S32 window;
      bool highQuality;
      U32 factor;
   };
   const Case cases[] = {{64, 256, true, 2}, {64, 1024, true, 2}, {64, 127, true, 1}, {64, 256, false, 1}, {128, 256, true, 2}};
   for (const Case& c : cases)
      EXPECT_EQ(TSShapeInstance::snapshotFactor(c.size, c.size, c.window, c.window, c.highQuality), c.factor)
         << c.size << " in " << c.window;
}
