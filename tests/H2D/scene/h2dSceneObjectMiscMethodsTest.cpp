// Tests of the scene object's point test, its behavior look-up by template name and the path it
// follows, through their script methods.
#include "H2D/paths/h2dPath.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"

#include "component/behaviors/behaviorInstance.h"
#include "component/behaviors/behaviorTemplate.h"
#include "core/frameAllocator.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Puts one scene object into a scene graph, already positioned, and questions it through
// ObjectModel::call, which runs a script method by name and gives the answer as text. Expected
// values are therefore strings, and "0" stands both for false and for no object found. The tests
// change the object directly in C++ where the script side is not the point, then read the effect
// back through script.
class SceneObjectQueries : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      // Behaviors are set up with scratch memory from the frame allocator.
      if (!FrameAllocator::isInitialized())
         FrameAllocator::init(FrameAllocator::DefaultSize);
      graph = objects.add(new h2dSceneGraph);
      object = objects.add(new h2dSceneObject);
      graph->addToScene(object, true);
      object->setPosition(h2dVector(10.0f, 20.0f));
      // The object was moved after it joined the scene, so its spatial configuration is refreshed
      // before a test asks about points.
      object->updateSpatialConfig(true);
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
   h2dSceneObject* object = nullptr;
};
} // namespace

TEST_F(SceneObjectQueries, PointsInsideTheShapeByDetectionMode)
{
   // Coordinates are kept as text because they go to the script method as they stand, once apart
   // and once joined.
   struct Case
   {
      const char* mode;
      const char* x;
      const char* y;
      const char* expected;
   };
   // The object is 10 by 10 around (10, 20); its circle reaches 5 from the centre only when
   // drawn inside the square.
   const Case cases[] = {
      {"POLYGON", "10", "20", "1"},  {"POLYGON", "14.5", "24.5", "1"}, {"POLYGON", "15.5", "20", "0"},
      {"CIRCLE", "10", "20", "1"},   {"FULL", "10", "20", "1"},        {"FULL", "40", "40", "0"},
      {"CUSTOM", "10", "20", "0"},
   };
   // With half a side of 5, (14.5, 24.5) is 4.5 from the centre on both axes and counts as inside,
   // while (15.5, 20) is 5.5 away and does not. CUSTOM answers "0" even for the centre.
   for (const Case& c : cases)
   {
      ObjectModel::call(object, "setCollisionDetection", c.mode);
      const std::string both = std::string(c.x) + " " + c.y;
      EXPECT_STREQ(ObjectModel::call(object, "getIsPointInObject", c.x, c.y), c.expected) << c.mode << " " << both;
      EXPECT_STREQ(ObjectModel::call(object, "getIsPointInObject", both.c_str()), c.expected) << c.mode << " " << both;
   }
   // A single number is neither "x y" nor x and y apart, so the method warns and still answers
   // "0".
   startConsoleCapture();
   EXPECT_STREQ(ObjectModel::call(object, "getIsPointInObject", "10"), "0");
   EXPECT_NE(takeConsoleCapture().find("h2dSceneObject::getIsPointInObject() - Invalid number of parameters!"),
             std::string::npos);
}

TEST_F(SceneObjectQueries, ABehaviorIsFoundByItsTemplateName)
{
   EXPECT_STREQ(ObjectModel::call(object, "behavior", "Mover"), "0");
   BehaviorTemplate* mover = objects.add(new BehaviorTemplate, "Mover");
   BehaviorTemplate* spinner = objects.add(new BehaviorTemplate, "Spinner");
   // A Spinner stands between two Movers, so the look-up has to match on the template and settle
   // on the Mover added first.
   BehaviorInstance* first = mover->createInstance();
   BehaviorInstance* spin = spinner->createInstance();
   BehaviorInstance* second = mover->createInstance();
   for (BehaviorInstance* instance : {first, spin, second})
      ASSERT_TRUE(object->addBehavior(instance));
   EXPECT_EQ(std::string(ObjectModel::call(object, "behavior", "Mover")), first->getIdString());
   // The template is named "Spinner"; finding it as "spinner" shows that the look-up ignores case.
   EXPECT_EQ(std::string(ObjectModel::call(object, "behavior", "spinner")), spin->getIdString());
   EXPECT_STREQ(ObjectModel::call(object, "behavior", "Nothing"), "0");
}

TEST_F(SceneObjectQueries, TheAttachedPathIsReportedUntilItGoes)
{
   EXPECT_STREQ(ObjectModel::call(object, "getAttachedToPath"), "0");
   h2dPath* path = objects.add(new h2dPath);
   object->setAttachedToPath(path);
   EXPECT_EQ(std::string(ObjectModel::call(object, "getAttachedToPath")), path->getIdString());
   // Deleting the path must clear the object's reference to it, or the getter would go on
   // reporting a path that is gone.
   path->deleteObject();
   EXPECT_STREQ(ObjectModel::call(object, "getAttachedToPath"), "0");
}
