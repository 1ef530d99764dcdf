// Shapes on screen: a generated cube drawn through a shape instance covers the square it should,
// in the colour of its material's picture, and a node turned by a sequence's key turns the drawn
// cube with it.
#include "ts/display/shapeScreenTest.h"
#include "ts/tsThread.h"

namespace
{
using ShapeRenderTest = ShapeScreenTest;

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
