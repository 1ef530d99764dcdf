// Tests of the shape vector: regular and custom polygons with their refusals, the scale, the
// draw points under size and flips, colours and their script forms, copies and the stream level.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/vector/h2dShapeVector.h"

#include "console/console.h"
#include "core/memStream.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ObjectModel::call;

namespace
{
// Builds polygons on one h2dShapeVector, mostly through its console methods, and reads the results
// back through getPoints, getDrawPoints and the colour getters. Every test starts the object model
// afresh, with the shape already added to a scene graph. getPoints gives the stored polygon,
// getDrawPoints the same corners after size, scale and flips. Refusals are checked twice over, by
// the exact console line and by the old state still being there.
class ShapeVector : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      graph = objects.add(new h2dSceneGraph);
      shape = objects.add(new h2dShapeVector);
      graph->addToScene(shape, false);
   }

   // Captures just the console output of this one call. The method's return value is dropped, so
   // tests that need it use call directly.
   std::string run(const char* method, const char* argument)
   {
      startConsoleCapture();
      call(shape, method, argument);
      return takeConsoleCapture();
   }

   static void expectPoints(const Vector<Point2F>& actual, const std::vector<Point2F>& expected)
   {
      // The loop below indexes expected by actual's size, so the sizes must agree first. A failed
      // ASSERT leaves this helper only, and the calling test goes on.
      ASSERT_EQ(actual.size(), expected.size());
      for (U32 i = 0; i < actual.size(); ++i)
      {
         EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5f) << "point " << i;
         EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5f) << "point " << i;
      }
   }

   // Objects made with new in these tests are handed to this holder, and the raw pointers below
   // are never deleted by the fixture.
   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
   h2dShapeVector* shape = nullptr;
};
} // namespace

TEST_F(ShapeVector, PrimitivesGiveTheirCorners)
{
   struct Case
   {
      const char* count;
      std::vector<Point2F> points;
   };
   // One vertex sits at the origin. Three lie on the unit circle 120 degrees apart starting from
   // 180 degrees, so the others have x 0.5 and y plus or minus 0.866025, half the root of three.
   // Four give the full square with corners at plus and minus 1, which lie outside that circle.
   const Case cases[] = {
      {"1", {{0, 0}}},
      {"3", {{-1, 0}, {0.5f, -0.866025f}, {0.5f, 0.866025f}}},
      {"4", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
   };
   for (const Case& c : cases)
   {
      call(shape, "setPolyPrimitive", c.count);
      SCOPED_TRACE(c.count);
      expectPoints(shape->getPoints(), c.points);
   }
   EXPECT_EQ(run("setPolyPrimitive", "0"),
             "h2dShapeVector::setPolyPrimitive() - Vertex count must be greater than zero!\n");
   // The last case of the loop was the square, so four points show that the refused count of zero
   // changed nothing.
   EXPECT_EQ(shape->getPoints().size(), 4u);
}

TEST_F(ShapeVector, GetPolyOfTheSquareListsItsEightCoordinates)
{
   call(shape, "setPolyPrimitive", "4");
   const std::string poly = call(shape, "getPoly");
   // Each number has five decimals and a space after it, the last one included. Eight numbers of 8
   // characters make 64, and four minus signs bring it to 68.
   EXPECT_EQ(poly, "-1.00000 -1.00000 1.00000 -1.00000 1.00000 1.00000 -1.00000 1.00000 ");
   EXPECT_EQ(poly.size(), 68u);
   // The text goes back in as it came out, so the trailing space must not count as a ninth item.
   call(shape, "setPolyCustom", "4", poly.c_str());
   expectPoints(shape->getPoints(), {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
}

TEST_F(ShapeVector, CustomPolygonsAreRefusedWhole)
{
   // A triangle that no refused case below contains, so any point written before a refusal would
   // show.
   call(shape, "setPolyCustom", "3", "0 -1 1 1 -1 1");
   struct Case
   {
      const char* count;
      const char* text;
      const char* warning;
   };
   // Three vertices need six numbers, and five are refused by count. In the last case the first
   // vertex is valid and the second is not, so the range of all vertices has to be known before
   // any is stored.
   const Case cases[] = {
      {"0", "", "h2dShapeVector::setPolyCustom() - Vertex count must be greater than zero!\n"},
      {"3", "0 0 1 1 0", "h2dShapeVector::setPolyCustom() - Invalid Custom Polygon Items '5'; expected '6'!\n"},
      {"2", "0 0 1.5 0",
       "h2dShapeVector::setPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
       "'(1.500000,0.000000)'\n"},
   };
   for (const Case& c : cases)
   {
      startConsoleCapture();
      call(shape, "setPolyCustom", c.count, c.text);
      EXPECT_EQ(takeConsoleCapture(), c.warning);
      expectPoints(shape->getPoints(), {{0, -1}, {1, 1}, {-1, 1}});
   }
}

TEST_F(ShapeVector, DrawPointsFollowSizeFlipsAndScale)
{
   call(shape, "setPolyPrimitive", "4");
   shape->setSize(h2dVector(20, 10));
   shape->setFlipX(true);
   // Corners are multiplied by half the size and then mirrored: (-1, -1) times (10, 5) is (-10,
   // -5), and the X flip makes it (10, -5). The order of the points stays that of the polygon.
   expectPoints(shape->getDrawPoints(), {{10, -5}, {-10, -5}, {-10, 5}, {10, 5}});

   // A single number scales both axes, so 10 and 5 become 5 and 2.5.
   call(shape, "setPolyScale", "0.5");
   expectPoints(shape->getDrawPoints(), {{5, -2.5f}, {-5, -2.5f}, {-5, 2.5f}, {5, 2.5f}});
   EXPECT_EQ(run("setPolyScale", "2"),
             "h2dShapeVector::setPolyScale() - Polygon Scales cannot be greater than one! '2.000000,2.000000'.\n");
   // One axis at zero is enough to refuse the pair.
   EXPECT_EQ(run("setPolyScale", "0 1"),
             "h2dShapeVector::setPolyScale() - Polygon Scales must be greater than zero! '0.000000,1.000000'.\n");
   EXPECT_EQ(run("setPolyScale", ""), "h2dShapeVector::setPolyScale() - Invalid number of parameters!\n");
   call(shape, "setPolyScale", "1 0.5");
   // Both flips are set together, so the earlier X flip ends here. With Y scaled by 0.5, corner
   // (-1, -1) goes to (-10, -2.5) and the Y flip gives (-10, 2.5).
   shape->setFlip(false, true);
   expectPoints(shape->getDrawPoints(), {{-10, 2.5f}, {10, 2.5f}, {10, -2.5f}, {-10, -2.5f}});
}

TEST_F(ShapeVector, ColourMethodsSetTheirOwnColour)
{
   // Three numbers leave alpha at 1, and a fourth sets it. Both spellings of the method name must
   // reach the same colour.
   call(shape, "setLineColour", "1 0 0");
   call(shape, "setFillColour", "0 1 0 0.5");
   EXPECT_EQ(std::string(call(shape, "getLineColor")), "1.00000 0.00000 0.00000 1.00000");
   EXPECT_EQ(std::string(call(shape, "getFillColor")), "0.00000 1.00000 0.00000 0.50000");
   call(shape, "setLineColor", "0 0 1 1");
   call(shape, "setFillColor", "1 1 0");
   // The alpha setters replace the fourth channel only; red, green and blue stay as set just
   // above.
   call(shape, "setLineAlpha", "0.25");
   call(shape, "setFillAlpha", "0.75");
   EXPECT_EQ(std::string(call(shape, "getLineColor")), "0.00000 0.00000 1.00000 0.25000");
   EXPECT_EQ(std::string(call(shape, "getFillColor")), "1.00000 1.00000 0.00000 0.75000");
   EXPECT_EQ(run("setFillColour", "1 1"),
             "h2dShapeVector::setFillColourString() - Invalid Number of Elements! (1 1)\n");
   EXPECT_EQ(run("setLineColour", "1"), "h2dShapeVector::setLineColourString() - Invalid Number of Elements! (1)\n");
   EXPECT_EQ(std::string(call(shape, "getFillColor")), "1.00000 1.00000 0.00000 0.75000");
   call(shape, "setFillMode", "1");
   EXPECT_EQ(std::string(call(shape, "getFillMode")), "1");
}

TEST_F(ShapeVector, FieldsSetThePolygonAndColours)
{
   // The field takes no vertex count, so six numbers must be understood as three points.
   shape->setDataField(StringTable::insert("PolyList"), nullptr, "-1 -1 1 -1 0 1");
   shape->setDataField(StringTable::insert("FillColor"), nullptr, "0.5 0.25 1");
   expectPoints(shape->getPoints(), {{-1, -1}, {1, -1}, {0, 1}});
   EXPECT_EQ(shape->getFillColour(), ColorF(0.5f, 0.25f, 1.0f, 1.0f));
}

TEST_F(ShapeVector, CopiesAndStreamsKeepThePolygonAndColours)
{
   call(shape, "setPolyPrimitive", "3");
   call(shape, "setPolyScale", "0.5 0.25");
   call(shape, "setFillMode", "1");
   call(shape, "setFillColor", "0.2 0.4 0.6 0.8");
   call(shape, "setLineColor", "1 0.5 0 1");

   std::vector<U8> bytes(4096);
   MemStream stream(U32(bytes.size()), bytes.data());
   ASSERT_TRUE(shape->saveStream(stream, 91, 1));
   h2dShapeVector* loaded = objects.add(new h2dShapeVector);
   graph->addToScene(loaded, false);
   // Saving left the position after the written bytes, so loading has to start again from the
   // front.
   stream.setPosition(0);
   ASSERT_TRUE(loaded->loadStream(stream, graph, {}, false));
   expectPoints(loaded->getPoints(), {{-1, 0}, {0.5f, -0.866025f}, {0.5f, 0.866025f}});
   // The size is never set here, and the expected points correspond to a half size of 5. With the
   // scale 0.5 by 0.25, x -1 gives -2.5 and y 0.866025 gives 1.0825, which shows that the scale
   // travelled too.
   expectPoints(loaded->getDrawPoints(), {{-2.5f, 0}, {1.25f, -1.0825318f}, {1.25f, 1.0825318f}});
   EXPECT_TRUE(loaded->getFillMode());
   // Colours are stored in the stream as whole bytes per channel, so the expected value takes the
   // same trip through ColorI. A channel such as 0.4 can come back off by up to 1/255.
   EXPECT_EQ(loaded->getFillColour(), shape->getFillColour().toColorI().toColorF());
   EXPECT_NEAR(loaded->getFillColour().green, 0.4f, 1.0f / 255);
   EXPECT_EQ(loaded->getLineColour(), ColorF(1.0f, 0.5f, 0.0f, 1.0f).toColorI().toColorF());

   h2dShapeVector* copy = objects.add(new h2dShapeVector);
   shape->copyTo(copy);
   expectPoints(copy->getPoints(), {{-1, 0}, {0.5f, -0.866025f}, {0.5f, 0.866025f}});
   // copyTo does not go through the byte form, so the colour must be equal exactly.
   EXPECT_EQ(copy->getFillColour(), shape->getFillColour());
   EXPECT_TRUE(copy->getFillMode());
}
