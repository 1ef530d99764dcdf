// Shape vectors and a path's debug drawing in a scene window on Mesa under a virtual X server:
// a filled square with its outline, an unfilled triangle, and a path's segments and node
// markers. Each test saves its frame as a PNG to look at.
#include <gtest/gtest.h>

#include "H2D/paths/h2dPath.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "H2D/vector/h2dShapeVector.h"
#include "gui/display/guiFontDisplayTest.h"

namespace
{
constexpr U32 Black = 0x000000, Red = 0xFF0000, Green = 0x00FF00, Yellow = 0xFFFF00, Cyan = 0x00FFFF;

class ShapeVectorDisplay : public GuiFontDisplayTest
{
protected:
   void SetUp() override
   {
      GuiFontDisplayTest::SetUp();
      graph = new h2dSceneGraph;
      ASSERT_TRUE(graph->registerObject());
      // World (-50, -37.5) to (50, 37.5) over 320 x 240 pixels: 3.2 pixels a unit.
      h2dSceneWindow* control = makeControl<h2dSceneWindow>(mCanvas, RectI(0, 0, Width, Height));
      control->setSceneGraph(graph);
   }
   void TearDown() override
   {
      if (graph)
         graph->deleteObject();
      GuiFontDisplayTest::TearDown();
   }

   template <class T>
   T* add(T* object)
   {
      EXPECT_TRUE(object->registerObject());
      graph->addToScene(object, false);
      return object;
   }

   // The number of pixels of the rectangle near the colour.
   U32 pixelsNear(const RectI& rect, U32 rgb) const
   {
      return U32(rect.extent.x * rect.extent.y) - pixelsDifferingIn(rect, rgb);
   }

   h2dSceneGraph* graph = nullptr;
};
} // namespace

TEST_F(ShapeVectorDisplay, AFilledSquareAndAnOutlinedTriangle)
{
   // A 20 x 20 square at (-25, 0): pixels 48..112 across, 88..152 down; green inside, red edge.
   h2dShapeVector* square = add(new h2dShapeVector);
   square->setPolyPrimitive(4);
   square->setSize(h2dVector(20, 20));
   square->setPosition(h2dVector(-25, 0));
   square->setFillMode(true);
   square->setFillColourString("0 1 0");
   square->setLineColourString("1 0 0");
   // A 30 x 30 triangle at (25, 0) turned by 90 degrees, outline only, in yellow.
   h2dShapeVector* triangle = add(new h2dShapeVector);
   triangle->setPolyCustom(3, "0 -1 1 1 -1 1");
   triangle->setSize(h2dVector(30, 30));
   triangle->setPosition(h2dVector(25, 0));
   triangle->setRotation(90);
   triangle->setLineColourString("1 1 0");
   render();
   saveShot("shapeVectorSquareTriangle.png");

   expectPixels({
      {80, 120, Green, "the square's middle"},
      {55, 95, Green, "inside the square's corner"},
      {44, 120, Black, "left of the square"},
      {240, 120, Black, "inside the unfilled triangle"},
      {80, 60, Black, "above the square"},
   });
   EXPECT_GT(pixelsNear(RectI(46, 86, 4, 68), Red), 40u) << "the square's left edge is red";
   EXPECT_GT(pixelsNear(RectI(46, 86, 68, 4), Red), 40u) << "its top edge is red";
   EXPECT_GT(pixelsNear(RectI(192, 60, 128, 120), Yellow), 100u) << "the triangle's outline";
   // Turned by 90 degrees the triangle's tip points right: the tip at (40, 0) is pixel (288, 120).
   EXPECT_TRUE(anyPixelNear(RectI(282, 116, 8, 8), Yellow)) << "the tip";
   EXPECT_FALSE(anyPixelNear(RectI(232, 40, 16, 16), Yellow)) << "nothing above the turned triangle";
}

TEST_F(ShapeVectorDisplay, APathDrawsItsSegmentsAndNodesInDebugMode)
{
   h2dPath* path = add(new h2dPath);
   for (const h2dVector& node : {h2dVector(-30, -20), h2dVector(30, -20), h2dVector(30, 20), h2dVector(-30, 20)})
      path->addNode(node, 0, 10, -1);
   render();
   EXPECT_EQ(pixelsDifferingIn(RectI(0, 0, Width, Height), Black), 0u) << "nothing without debug mode 2";

   graph->setDebugOn(2, true);
   render();
   saveShot("pathDebugLinear.png");
   // The top side runs along y = -20, pixel row 56, from pixel column 64 to 256.
   EXPECT_GT(pixelsNear(RectI(70, 54, 180, 4), Cyan), 150u) << "the top side";
   EXPECT_GT(pixelsNear(RectI(254, 60, 4, 120), Cyan), 100u) << "the right side";
   EXPECT_EQ(pixelsDifferingIn(RectI(100, 90, 120, 60), Black), 0u) << "the middle stays empty";
   // Each node's marker reaches 2 units (6.4 pixels) out from it.
   EXPECT_TRUE(anyPixelNear(RectI(54, 46, 8, 8), Cyan)) << "the first node's marker corner";

   path->setPathType(h2dPath::Catmull);
   render();
   saveShot("pathDebugCatmull.png");
   // The curve bulges out past the straight sides.
   EXPECT_TRUE(anyPixelNear(RectI(150, 30, 20, 22), Cyan)) << "the curve above the top side";
}
