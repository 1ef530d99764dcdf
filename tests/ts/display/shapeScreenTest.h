// Shapes on screen: a window with the red picture "stone" that the test shapes' material names,
// the shape instance fixture, and a draw that looks down the world's y axis with 4 units of the
// world across the window's height.
#pragma once

#include "dgl/display/glWindowTest.h"
#include "ts/shapeInstanceFixture.h"

class ShapeScreenTest : public GLWindowTest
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
