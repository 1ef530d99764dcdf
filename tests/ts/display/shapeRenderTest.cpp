// Shapes on screen: a generated cube drawn through a shape instance covers the square it should,
// in the colour of its material's picture, and a node turned by a sequence's key turns the drawn
// cube with it.
#include "dgl/display/glWindowTest.h"
#include "ts/shapeInstanceFixture.h"
#include "ts/tsThread.h"

namespace
{
class ShapeRenderTest : public GLWindowTest
{
protected:
   void SetUp() override
   {
      mFrameFolder = std::filesystem::current_path().string();
      GLWindowTest::SetUp();
      mShapes.SetUp();
      // The cube's one material, "stone", as a plain red picture beside the shape.
      GBitmap red(4, 4, false, RGB);
      for (U32 y = 0; y < 4; y++)
         for (U32 x = 0; x < 4; x++)
         {
            U8* texel = red.getAddress(x, y);
            texel[0] = 255;
            texel[1] = texel[2] = 0;
         }
      std::filesystem::create_directories("shapes");
      FileStream file;
      ASSERT_TRUE(file.open("shapes/stone.png", FileStream::Write));
      ASSERT_TRUE(red.writePNG(file));
      file.close();
   }
   void TearDown() override
   {
      mShapes.TearDown();
      GLWindowTest::TearDown();
   }

   // Draws the instance looking down the world's y axis (z up), 4 units of the world across the window's
   // height, centered.
   void draw(TSShapeInstance& instance)
   {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      dgl::setViewport(RectI(0, 0, Width, Height));
      const F64 halfWidth = 2.0 * Width / Height;
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      dgl::setFrustum(-halfWidth, halfWidth, -2, 2, -10, 10, true);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      instance.animate();
      instance.render();
   }

   // The window pixel of a world point (x, z) of the y = 0 plane.
   static S32 columnOf(F32 x) { return S32(Width / 2 + x * Height / 4); }
   static S32 rowOf(F32 z) { return S32(Height / 2 - z * Height / 4); }

   // Frames are saved where the test started, not in the shape's temporary folder.
   std::string mFrameFolder;
   struct Shapes : ShapeInstanceFixture
   {
      void TestBody() override {}
      using ShapeInstanceFixture::instanceOf;
      using ShapeInstanceFixture::SetUp;
      using ShapeInstanceFixture::TearDown;
   } mShapes;
};

// The cube with a sequence turning its node by 45 degrees about the view axis y over two keys.
ShapeWriter::ShapeModel spinningCube()
{
   ShapeWriter::ShapeModel model = ShapeWriter::cube();
   TSShape::Sequence spin;
   spin.nameIndex = model.addName("spin");
   spin.numKeyframes = 2;
   spin.duration = 1.0f;
   spin.rotationMatters.set(0);
   model.nodeRotations = {ShapeWriter::quat16(0, 0, 0, 1), ShapeWriter::quat16(0, 0.38268343f, 0, 0.92387953f)};
   model.sequences.push_back(spin);
   return model;
}
} // namespace

TEST_F(ShapeRenderTest, CubeCoversItsSquareInItsTextureColour)
{
   TSShapeInstance* instance = mShapes.instanceOf(ShapeWriter::cube(), "cube", true);
   ASSERT_NE(instance, nullptr);
   draw(*instance);
   saveFrame((mFrameFolder + "/shapeCube.png").c_str());
   struct Case
   {
      F32 x, z;
      U32 colour;
   };
   const Case cases[] = {
      {0, 0, 0xFF0000},     {0.9f, 0.9f, 0xFF0000}, {-0.9f, -0.9f, 0xFF0000}, {-0.9f, 0.9f, 0xFF0000},
      {1.1f, 0, 0x000000},  {0, -1.1f, 0x000000},   {1.5f, 1.5f, 0x000000},
   };
   for (const Case& c : cases)
      EXPECT_EQ(pixel(columnOf(c.x), rowOf(c.z)), c.colour) << c.x << ", " << c.z;
}

TEST_F(ShapeRenderTest, TurnedNodeTurnsTheDrawnCube)
{
   TSShapeInstance* instance = mShapes.instanceOf(spinningCube(), "spin", true);
   ASSERT_NE(instance, nullptr);
   TSThread* thread = instance->addThread();
   instance->setSequence(thread, 0, 1.0f);
   draw(*instance);
   saveFrame((mFrameFolder + "/shapeSpin.png").c_str());
   // Turned by 45 degrees the square is a diamond reaching 1.41 along the axes.
   struct Case
   {
      F32 x, z;
      U32 colour;
   };
   const Case cases[] = {{0, 0, 0xFF0000},    {0, 1.3f, 0xFF0000},      {1.3f, 0, 0xFF0000},
                         {0.9f, 0.9f, 0x000000}, {-0.9f, -0.9f, 0x000000}};
   for (const Case& c : cases)
      EXPECT_EQ(pixel(columnOf(c.x), rowOf(c.z)), c.colour) << c.x << ", " << c.z;
}
