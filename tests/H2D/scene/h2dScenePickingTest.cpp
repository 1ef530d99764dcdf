// Tests of the scene graph's picks: exact tests after the container's candidates, the order by
// layer, by serial sort key and by hit time, the filters, and the script forms with their
// argument shapes and warnings.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"

#include "support/consoleCapture.h"
#include "support/objectModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Picked = std::vector<h2dSceneObject*>;

// Places squares and circles in a scene and compares what the picks find, and in which order.
// place() sets up an object and registers it with the graph, the C++ picks leave their result in
// the graph's pick list, and pickList() copies that for comparison. The script forms return ids as
// text instead, which ids() reproduces.
class ScenePicking : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      graph = objects.add(new h2dSceneGraph, "PickScene");
   }

   // A square of side size centred at (x, y) on the layer, optionally a circle.
   h2dSceneObject* place(F32 x, F32 y, F32 size, U32 layer, U32 detection = H2D_DETECTION_POLYGON)
   {
      h2dSceneObject* object = objects.add(new h2dSceneObject);
      // Shape, position and layer are set before the object is added, and the spatial
      // configuration is brought up to date after that.
      object->getPhysics().setSize(h2dVector(size, size));
      object->getPhysics().setPosition(h2dVector(x, y));
      object->getPhysics().setCollisionDetection(detection);
      object->setLayer(layer);
      graph->addToScene(object, false);
      object->updateSpatialConfig(false);
      return object;
   }

   Picked pickList() const
   {
      // Copied into a standard vector, so that the result compares directly with the expected
      // lists.
      const Vector<h2dSceneObject*>& list = graph->getPickList();
      return Picked(list.begin(), list.end());
   }

   // Has the form of the script answers: decimal ids, each followed by a space, the last one
   // included.
   static std::string ids(const Picked& picked)
   {
      std::string text;
      for (h2dSceneObject* object : picked)
         text += std::to_string(object->getId()) + " ";
      return text;
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
};
} // namespace

TEST_F(ScenePicking, PointPicksRunFromTheFrontLayerBackAndTestTheShapeExactly)
{
   // This square covers -5 to 5 on both axes and the next one -3 to 7. (1, 1) thus lies in both,
   // (-4, -4) only in this one and (6, 6) only in the other. The lower layer number is in front,
   // so 2 comes before 5.
   h2dSceneObject* back = place(0, 0, 10, 5);
   h2dSceneObject* front = place(2, 2, 10, 2);
   // A circle round a square of side 10 at (20, 0): radius 7.07; its bounds cover (25.5, 5.5), its
   // shape does not.
   h2dSceneObject* circle = place(20, 0, 10, 0, H2D_DETECTION_CIRCLE);
   // The point (25.5, 5.5) is 5.5 from the circle's centre on both axes, a distance of 7.78, so it
   // is outside the radius of 7.07.
   const struct
   {
      F32 x, y;
      Picked expected;
   } cases[] = {
      {1, 1, {front, back}},
      {-4, -4, {back}},
      {6, 6, {front}},
      {20, 0, {circle}},
      {25.5f, 5.5f, {}},
      {50, 50, {}},
   };
   for (const auto& c : cases)
   {
      // ~0u sets all bits of the group and layer masks, so neither filters. The last two arguments
      // leave invisible objects out and exclude no object. The returned count must agree with the
      // length of the list.
      EXPECT_EQ(graph->pickPoint(h2dVector(c.x, c.y), ~0u, ~0u, false, nullptr), c.expected.size()) << c.x;
      EXPECT_EQ(pickList(), c.expected) << c.x << " " << c.y;
   }
}

TEST_F(ScenePicking, WithinOneLayerTheHigherSerialSortKeyComesFirst)
{
   h2dSceneObject* first = place(0, 0, 10, 3);
   h2dSceneObject* second = place(1, 1, 10, 3);
   // Objects added later are drawn in front, so they are picked first.
   ASSERT_GT(second->getSerialSortKey(), first->getSerialSortKey());
   // The point lies in both squares and the layer is the same, so only the sort key decides the
   // order.
   graph->pickPoint(h2dVector(2, 2), ~0u, ~0u, false, nullptr);
   EXPECT_EQ(pickList(), (Picked{second, first}));
   // A circle wholly inside a shape meets none of its edges, so it reaches out to them.
   graph->pickRadius(h2dVector(2, 2), 5, ~0u, ~0u, false, nullptr);
   EXPECT_EQ(pickList(), (Picked{second, first}));
}

TEST_F(ScenePicking, LinePicksRunInTheOrderTheLineMeetsThemWhateverTheirLayers)
{
   // The layers 31, 0 and 7 follow neither direction of the line, so an order by layer would show
   // up as a failure.
   h2dSceneObject* near = place(10, 0, 4, 31);
   h2dSceneObject* middle = place(20, 0, 4, 0);
   h2dSceneObject* far = place(30, 0, 4, 7);
   h2dSceneObject* aside = place(20, 20, 4, 0);
   EXPECT_EQ(graph->pickLine(h2dVector(0, 0), h2dVector(40, 0), ~0u, ~0u, false, nullptr), 3u);
   EXPECT_EQ(pickList(), (Picked{near, middle, far}));
   // The same line drawn backwards gives the reverse order, because objects are ranked by where
   // the line enters them from its start.
   graph->pickLine(h2dVector(40, 0), h2dVector(0, 0), ~0u, ~0u, false, nullptr);
   EXPECT_EQ(pickList(), (Picked{far, middle, near}));
   // This line runs up the y axis at x = 20. It enters the middle square at y = -2 and the one
   // aside at y = 18, and misses the others.
   graph->pickLine(h2dVector(20, -10), h2dVector(20, 30), ~0u, ~0u, false, nullptr);
   EXPECT_EQ(pickList(), (Picked{middle, aside}));
}

TEST_F(ScenePicking, RectanglesAndCirclesFindWhatTheirShapesTouch)
{
   h2dSceneObject* left = place(0, 0, 10, 1);
   h2dSceneObject* right = place(30, 0, 10, 0);
   // A square turned 45 degrees: the rectangle's corner reaches its bounds but not its shape.
   h2dSceneObject* diamond = place(0, 30, 10, 0);
   // Turned after it was placed, so the spatial configuration has to be refreshed.
   diamond->getPhysics().setRotation(45.0f);
   diamond->updateSpatialConfig(false);
   // The first three rows name the same rectangle by different opposite corners. The fourth fits
   // in the gap between x = 5 and x = 25. The fifth starts 5.5 from the diamond's centre on both
   // axes; the diamond ends where the two distances add up to 7.07. The last lies wholly inside
   // the diamond and still finds it.
   const struct
   {
      h2dVector a, b;
      Picked expected;
   } rects[] = {
      {{-10, -10}, {40, 10}, {right, left}},
      {{40, 10}, {-10, -10}, {right, left}},
      {{-10, 10}, {40, -10}, {right, left}},
      {{8, -2}, {22, 2}, {}},
      {{5.5f, 35.5f}, {9, 39}, {}},
      {{-1, 29}, {1, 31}, {diamond}},
   };
   for (const auto& r : rects)
   {
      graph->pickRect(r.a, r.b, ~0u, ~0u, false, nullptr);
      EXPECT_EQ(pickList(), r.expected) << r.a.x << "," << r.a.y << " " << r.b.x << "," << r.b.y;
   }
   // From (15, 0) both squares begin 10 away, so a radius of 11 reaches them and 9 does not. The
   // right one comes first because its layer is 0.
   const struct
   {
      h2dVector centre;
      F32 radius;
      Picked expected;
   } circles[] = {
      {{15, 0}, 11, {right, left}},
      {{15, 0}, 9, {}},
      // The corner of left's square at (5, 5) is 7.07 from (10, 10).
      {{10, 10}, 7.2f, {left}},
      {{10, 10}, 6.9f, {}},
   };
   for (const auto& c : circles)
   {
      graph->pickRadius(c.centre, c.radius, ~0u, ~0u, false, nullptr);
      EXPECT_EQ(pickList(), c.expected) << c.centre.x << "," << c.centre.y << " r " << c.radius;
   }
}

TEST_F(ScenePicking, FiltersOfGroupLayerVisibilityAndTheExcludedObject)
{
   h2dSceneObject* a = place(0, 0, 10, 1);
   h2dSceneObject* b = place(0, 0, 10, 2);
   b->setGraphGroup(4);
   h2dSceneObject* hidden = place(0, 0, 10, 3);
   hidden->setVisible(false);
   // Masks have one bit for each group or layer: 1u << 4 leaves only b, and bits 1 and 3 of the
   // layers leave a and the hidden object. In the last row b is on layer 2 but not in group 0, so
   // nothing is found: an object must pass both masks.
   const struct
   {
      U32 groups, layers;
      bool invisible;
      h2dSceneObject* excluded;
      Picked expected;
   } cases[] = {
      {~0u, ~0u, false, nullptr, {a, b}},
      {~0u, ~0u, true, nullptr, {a, b, hidden}},
      {1u << 4, ~0u, true, nullptr, {b}},
      {~0u, 1u << 1 | 1u << 3, true, nullptr, {a, hidden}},
      {~0u, ~0u, true, a, {b, hidden}},
      {1u << 0, 1u << 2, true, nullptr, {}},
   };
   for (const auto& c : cases)
   {
      graph->pickPoint(h2dVector(1, 1), c.groups, c.layers, c.invisible, c.excluded);
      EXPECT_EQ(pickList(), c.expected) << c.groups << " " << c.layers << " " << c.invisible;
      // The same filters are repeated with a rectangle, since they must not depend on the kind of
      // pick.
      graph->pickRect(h2dVector(-1, -1), h2dVector(1, 1), c.groups, c.layers, c.invisible, c.excluded);
      EXPECT_EQ(pickList(), c.expected) << "rect " << c.groups << " " << c.layers << " " << c.invisible;
   }
}

TEST_F(ScenePicking, ScriptFormsTakeTheirArgumentShapesAndEmptyThePickLists)
{
   h2dSceneObject* a = place(0, 0, 10, 1);
   h2dSceneObject* b = place(20, 0, 10, 0);
   b->setGraphGroup(2);
   a->assignName("PickA");
   // Area picks list b first, as its layer 0 is in front. A line from the left meets a first,
   // hence the second order.
   const std::string both = ids({b, a});
   const std::string lineOrder = ids({a, b});
   // Optional arguments follow the shape in the order groups, layers, invisible, excluded object.
   // "4" is the bit of group 2 and leaves b; "-1" sets all bits and "2" is the bit of layer 1,
   // which leaves a. pickRadius with "10", "0" is refused for its parameter count, not its radius,
   // because a centre given as one string needs both numbers. An unknown excluded object gives an
   // empty answer instead of being ignored.
   const struct
   {
      std::vector<const char*> args;
      std::string expected;
      const char* warning;
   } cases[] = {
      {{"pickPoint", "1 1"}, ids({a}), nullptr},
      {{"pickPoint", "21", "1"}, ids({b}), nullptr},
      {{"pickPoint", "1 1 2"}, "", "h2dSceneGraph::pickPoint() - Invalid number of parameters!"},
      {{"pickPoint", "1"}, "", "h2dSceneGraph::pickPoint() - Invalid number of parameters!"},
      {{"pickLine", "-10 0 40 0"}, lineOrder, nullptr},
      {{"pickLine", "40 0", "-10 0"}, ids({b, a}), nullptr},
      {{"pickLine", "-10", "0", "40", "0"}, lineOrder, nullptr},
      {{"pickLine", "-10 0 40"}, "", "h2dSceneGraph::pickLine() - Invalid number of parameters!"},
      {{"pickRect", "-10 -10 30 10"}, both, nullptr},
      {{"pickRect", "30 10", "-10 -10", "4"}, ids({b}), nullptr},
      {{"pickRect", "-10", "-10", "30", "10", "-1", "2"}, ids({a}), nullptr},
      {{"pickRect", "-10 -10", "30"}, "", "h2dSceneGraph::pickRect() - Invalid number of parameters!"},
      {{"pickRadius", "10 0", "6"}, both, nullptr},
      {{"pickRadius", "10", "0", "6", "-1", "-1", "0", "PickA"}, ids({b}), nullptr},
      {{"pickRadius", "10 0", "0"}, "", "h2dSceneGraph::pickRadius() - Radius must be greater than zero! (0.000000)"},
      {{"pickRadius", "10", "0"}, "", "h2dSceneGraph::pickRadius() - Invalid number of parameters!"},
      {{"pickPoint", "1 1", "-1", "-1", "0", "NoSuchObject"}, "",
       "h2dSceneGraph::pickPoint() - Couldn't find/Invalid object 'NoSuchObject'."},
   };
   for (const auto& c : cases)
   {
      std::vector<const char*> argv = c.args;
      // The empty entry stands between the method name and its first argument, as Con::execute is
      // called here with the raw argument list.
      argv.insert(argv.begin() + 1, "");
      startConsoleCapture();
      const std::string result = Con::execute(graph, S32(argv.size()), argv.data());
      const std::string console = takeConsoleCapture();
      // Built on the spot to name the failing call, since the rows differ mainly in how their
      // arguments are split.
      const std::string call = [&] {
         std::string text;
         for (const char* arg : c.args)
            text += std::string("'") + arg + "' ";
         return text;
      }();
      EXPECT_EQ(result, c.expected) << call;
      if (c.warning)
         EXPECT_NE(console.find(c.warning), std::string::npos) << call << "\n" << console;
      else
         EXPECT_EQ(console, "") << call;
      // Script forms leave the list empty even when they found something, unlike the direct calls,
      // whose result stays there to be read.
      EXPECT_TRUE(pickList().empty()) << call;
   }
}

TEST_F(ScenePicking, AResultTooLongForScriptsEndsWithAWarning)
{
   // A thousand ids of at least four digits and a space each do not fit in 4096 characters.
   for (U32 i = 0; i < 1000; i++)
      place(0, 0, 10, 0);
   // Capture starts only after the thousand objects are made, so it holds the output of the pick
   // alone.
   startConsoleCapture();
   const std::string result = ObjectModel::call(graph, "pickPoint", "1 1");
   const std::string console = takeConsoleCapture();
   EXPECT_NE(console.find("h2dSceneGraph::pickPoint() - Too many collisions to return to scripts!"),
             std::string::npos);
   EXPECT_LT(result.size(), 4096u);
   // The answer is filled nearly to its limit before it is cut, not thrown away.
   EXPECT_GT(result.size(), 4000u);
   // A closing space shows that the cut falls between two ids. Half an id would look to a script
   // like the id of another object.
   EXPECT_EQ(result.back(), ' ');
   EXPECT_TRUE(pickList().empty());
}

TEST_F(ScenePicking, AnObjectTakenOutAndAddedBackWithoutMovingIsFoundAgain)
{
   h2dSceneObject* object = place(0, 0, 10, 3);
   ASSERT_EQ(graph->pickPoint(h2dVector(1, 1), ~0u, ~0u, false, nullptr), 1u);
   graph->removeFromScene(object);
   EXPECT_EQ(graph->pickPoint(h2dVector(1, 1), ~0u, ~0u, false, nullptr), 0u);
   // No update of the spatial configuration follows here, unlike in place(), so adding the object
   // must by itself make it findable again.
   graph->addToScene(object, false);
   EXPECT_EQ(graph->pickPoint(h2dVector(1, 1), ~0u, ~0u, false, nullptr), 1u);
   EXPECT_EQ(pickList(), Picked{object});
}
