// Billboard details on screen: the pictures taken of a generated cube are opaque in the cube's
// colour where the cube is and transparent around it, and drawing the billboard detail shows
// the picture where the cube itself would be drawn.
#include "core/fileStream.h"
#include "ts/display/shapeScreenTest.h"
#include "ts/tsLastDetail.h"

namespace
{
using BillboardTest = ShapeScreenTest;

constexpr S32 PictureSize = 64;

// The cube with a billboard detail after it: 4 headings, no pitches, drawn from detail 0.
ShapeWriter::ShapeModel cubeWithBillboard()
{
   ShapeWriter::ShapeModel model = ShapeWriter::cube();
   model.addDetail("bb4", -1, 4 | (0 << 19) | (PictureSize << 23), 1.0f);
   return model;
}

// The same cube raised by 0.8 above the shape's center, in a radius that holds it: a picture
// upside down would show it below.
ShapeWriter::ShapeModel raisedCubeWithBillboard()
{
   ShapeWriter::ShapeModel model = cubeWithBillboard();
   model.defaultTranslations[0] = Point3F(0, 0, 0.8f);
   model.radius = 2.5f;
   return model;
}
} // namespace

TEST_F(BillboardTest, PicturesAreTheCubeOnATransparentGround)
{
   TSShapeInstance* instance = mShapes.instanceOf(cubeWithBillboard(), "cube", true);
   ASSERT_NE(instance, nullptr);
   TSShape* shape = instance->getShape();
   ASSERT_EQ(shape->billboardDetails.size(), 2);
   EXPECT_EQ(shape->billboardDetails[0], nullptr);
   TSLastDetail* billboard = shape->billboardDetails[1];
   ASSERT_NE(billboard, nullptr);
   ASSERT_EQ(billboard->pictureCount(), 4);
   EXPECT_EQ(instance->getCurrentDetail(), 0) << "taking the pictures leaves the instance's detail as it was";

   // The cube's faces reach 1 of the picture's 1.73 on each side of the center.
   const S32 half = PictureSize / 2;
   struct Case
   {
      S32 x, y;
      bool opaque;
   };
   const Case cases[] = {{0, 0, false},          {PictureSize - 1, 0, false}, {0, PictureSize - 1, false},
                         {PictureSize - 1, PictureSize - 1, false}, {half, half, true},
                         {half - 15, half + 15, true}, {half + 15, half - 15, true},
                         {half + 22, half, false}, {half, half - 22, false}};
   for (S32 p = 0; p < billboard->pictureCount(); p++)
   {
      GBitmap* picture = billboard->picture(p).getBitmap();
      ASSERT_NE(picture, nullptr) << p;
      ASSERT_EQ(picture->getWidth(), U32(PictureSize));
      ASSERT_EQ(picture->getFormat(), RGBA);
      if (p == 0)
      {
         FileStream file;
         ASSERT_TRUE(file.open((mFrameFolder + "/billboardPicture.png").c_str(), FileStream::Write));
         ASSERT_TRUE(picture->writePNG(file));
      }
      for (const Case& c : cases)
      {
         const U8* texel = picture->getAddress(c.x, c.y);
         if (c.opaque)
         {
            EXPECT_EQ(texel[3], 255) << "picture " << p << " at " << c.x << ", " << c.y;
            EXPECT_EQ(texel[0], 255);
            EXPECT_EQ(texel[1], 0);
            EXPECT_EQ(texel[2], 0);
         }
         else
            EXPECT_EQ(texel[3], 0) << "picture " << p << " at " << c.x << ", " << c.y;
      }
   }
}

TEST_F(BillboardTest, TheBillboardDetailDrawsThePictureInPlaceOfTheCube)
{
   TSShapeInstance* instance = mShapes.instanceOf(cubeWithBillboard(), "cube", true);
   ASSERT_NE(instance, nullptr);
   instance->setCurrentDetail(1, 1.0f);
   draw(*instance);
   saveFrame((mFrameFolder + "/billboardDrawn.png").c_str());
   struct Case
   {
      F32 x, z;
      U32 colour;
   };
   const Case cases[] = {
      {0, 0, 0xFF0000},    {0.9f, 0.9f, 0xFF0000}, {-0.9f, -0.9f, 0xFF0000}, {-0.9f, 0.9f, 0xFF0000},
      {1.15f, 0, 0x000000}, {0, -1.15f, 0x000000},  {1.6f, 1.6f, 0x000000},
   };
   for (const Case& c : cases)
      EXPECT_EQ(pixel(columnOf(c.x), rowOf(c.z)), c.colour) << c.x << ", " << c.z;
}

TEST_F(BillboardTest, TheBillboardShowsTheShapeTheRightWayUp)
{
   TSShapeInstance* instance = mShapes.instanceOf(raisedCubeWithBillboard(), "raised", true);
   ASSERT_NE(instance, nullptr);
   struct Case
   {
      F32 x, z;
      U32 colour;
   };
   // The cube spans -1 to 1 across and -0.2 to 1.8 upward.
   const Case cases[] = {{0, 1.6f, 0xFF0000}, {0, 0, 0xFF0000}, {0.8f, 1.5f, 0xFF0000},
                         {0, -0.5f, 0x000000}, {0, -1.2f, 0x000000}, {1.3f, 0.8f, 0x000000}};
   for (S32 detail : {0, 1})
   {
      instance->setCurrentDetail(detail, 1.0f);
      draw(*instance);
      if (detail == 1)
         saveFrame((mFrameFolder + "/billboardRaised.png").c_str());
      for (const Case& c : cases)
         EXPECT_EQ(pixel(columnOf(c.x), rowOf(c.z)), c.colour) << "detail " << detail << " at " << c.x << ", " << c.z;
   }
}
