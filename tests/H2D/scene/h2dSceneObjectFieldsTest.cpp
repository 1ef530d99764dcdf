// Tests of the scene object's persistent fields: each goes through the object's setter (with
// its checks) and reads back the value the object holds; the field writer leaves out what a
// script must not set; and the scene graph's own fields and configuration datablock.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneGraphDatablock.h"
#include "H2D/scene/h2dSceneObject.h"

#include "console/console.h"
#include "core/memStream.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Fixture with one object already in a graph. Tests reach the object's fields by name, as a script
// would, and check the outcome through the C++ getters or the written text.
class SceneObjectFields : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      graph = objects.add(new h2dSceneGraph);
      object = objects.add(new h2dSceneObject);
      graph->addToScene(object, true);
   }

   void set(const char* field, const char* value)
   {
      object->setDataField(StringTable::insert(field), nullptr, value);
   }

   std::string get(const char* field) { return object->getDataField(StringTable::insert(field), nullptr); }

   // The stream gets one byte less than the buffer, so even a full stream of 16383 bytes leaves
   // index 16383 for the terminator.
   std::string written()
   {
      char buffer[1 << 14];
      MemStream stream(sizeof(buffer) - 1, buffer);
      object->writeFields(stream, 0);
      buffer[stream.getPosition()] = '\0';
      return buffer;
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
   h2dSceneObject* object = nullptr;
};
} // namespace

TEST_F(SceneObjectFields, EachFieldGoesThroughItsSetterAndReadsTheHeldValue)
{
   // The value written and the text read back are separate because a setter may normalise: 370
   // degrees reads as 10, and a three-number colour gains an alpha of 1.
   struct Case
   {
      const char* field;
      const char* value;
      const char* readBack;
   };
   // The rows are applied in order to the same object and stay in force, which the checks after
   // the loop rely on.
   const Case cases[] = {
      {"Position", "10 20", "10.000 20.000"},
      {"Size", "4 6", "4.000 6.000"},
      {"Rotation", "370", "10"},
      {"AutoRotation", "15", "15"},
      {"FlipX", "1", "1"},
      {"SortPoint", "0.5 -0.5", "0.500 -0.500"},
      {"Layer", "5", "5"},
      {"GraphGroup", "7", "7"},
      {"Lifetime", "3", "3"},
      {"MountRotation", "400", "40"},
      {"WorldLimitMode", "CLAMP", "CLAMP"},
      {"CollisionDetectionMode", "CIRCLE", "CIRCLE"},
      {"CollisionResponseMode", "BOUNCE", "BOUNCE"},
      {"CollisionCircleScale", "0.5", "0.5"},
      {"CollisionMaxIterations", "5", "5"},
      {"CollisionCircleSuperscribed", "0", "0"},
      {"CollisionGroups", "6", "6"},
      {"BlendColor", "1 0 0", "1 0 0 1"},
      {"ConstantForce", "0 9", "0.000 9.000"},
      {"ConstantForceGravitic", "1", "1"},
      {"Friction", "0.5", "0.5"},
      {"Restitution", "0.25", "0.25"},
      {"Damping", "2", "2"},
      {"LinearVelocity", "3 4", "3.000 4.000"},
      {"AngularVelocity", "45", "45"},
      {"MaxLinearVelocity", "100", "100"},
      {"LinkPoints", "0.5 0 -0.25 0.75", "0.500 0.000 -0.250 0.750"},
   };
   for (const Case& c : cases)
   {
      // All rows share one expectation, so the trace is what names the failing field.
      SCOPED_TRACE(c.field);
      set(c.field, c.value);
      EXPECT_EQ(get(c.field), c.readBack);
   }
   // The setters did the work: the body moved, its bounds with it, and the layer mask follows.
   EXPECT_FLOAT_EQ(object->getPhysics().getPosition().x, 10.0f);
   // The mean of the two bounds is the middle of the box in x. Size and rotation spread the box
   // evenly about the position, so it must still be 10.
   EXPECT_FLOAT_EQ((object->getWorldClip()[0] + object->getWorldClip()[1]) * 0.5f, 10.0f);
   // Layer 5 gives a mask with bit 5 alone, which is 32.
   EXPECT_EQ(object->getLayerMask(), 1u << 5);
   EXPECT_EQ(object->getLinkPoints().size(), 2u);
   EXPECT_TRUE(object->getLifetimeActive());
}

TEST_F(SceneObjectFields, RefusedValuesLeaveTheFieldAsItWas)
{
   set("Layer", "4");
   // Capture begins after the accepted 4, so the message found can only come from setting 40.
   startConsoleCapture();
   set("Layer", "40");
   EXPECT_NE(takeConsoleCapture().find("h2dSceneObject::setLayer() - Invalid Layer '40' (0-31)."), std::string::npos);
   EXPECT_EQ(get("Layer"), "4");
   set("BlendColor", "0.5 0.5");
   EXPECT_EQ(get("BlendColor"), "1 1 1 1") << "two numbers change nothing";
   set("scenegraph", "noSuchGraph");
   // An unknown graph name must not take the object out of the graph it is in.
   EXPECT_EQ(object->getSceneGraph(), graph);
}

TEST_F(SceneObjectFields, TheWriterLeavesOutTheMountWhileUnmountedAndAutomaticMass)
{
   const std::string alone = written();
   // The object is in a graph here, yet the field must not be written.
   EXPECT_EQ(alone.find("scenegraph"), std::string::npos);
   EXPECT_EQ(alone.find("MountOffset"), std::string::npos);
   // The leading newline ties the match to the start of a line, so a longer name ending in Mass
   // cannot match.
   EXPECT_EQ(alone.find("\nMass = "), std::string::npos);
   // An ordinary field must be present, otherwise empty output would satisfy the three absence
   // checks above.
   EXPECT_NE(alone.find("Friction"), std::string::npos);

   h2dSceneObject* parent = objects.add(new h2dSceneObject);
   graph->addToScene(parent, true);
   // The parent's mountID is what the child must later write as mountToID.
   parent->setDataField(StringTable::insert("mountID"), nullptr, "7");
   // A negative answer means the mount failed, and the checks below would then say nothing about
   // the writer.
   ASSERT_GE(object->mount(parent, h2dVector(1, 0), 2.0f, false, true, true, false), 0);
   set("AutoMassInertia", "0");
   const std::string mounted = written();
   EXPECT_NE(mounted.find("MountForce = \"2\""), std::string::npos) << mounted;
   EXPECT_NE(mounted.find("mountToID = \"7\""), std::string::npos) << mounted;
   EXPECT_NE(mounted.find("\nMass = "), std::string::npos) << mounted;
}

TEST_F(SceneObjectFields, TheGraphTakesItsLayoutFromAValidConfigDatablock)
{
   // Bin size 10 and count 32 differ from the 20 and 256 of the plain graph below, so they can
   // only have come from this datablock.
   h2dSceneGraphDatablock* config = new h2dSceneGraphDatablock;
   config->mContainerBinSize = 10.0f;
   config->mContainerBinCount = 32;
   config->mUseLayerSorting = false;
   // The script finds the datablock by this name, so it must be registered before the evaluation.
   objects.add(config, "sceneLayout");
   Con::evaluate("new h2dSceneGraph(ConfiguredScene) { config = sceneLayout; DebugRendering = 5; };", false, nullptr);
   h2dSceneGraph* configured = dynamic_cast<h2dSceneGraph*>(Sim::findObject("ConfiguredScene"));
   ASSERT_NE(configured, nullptr);
   EXPECT_FLOAT_EQ(configured->getContainerBinSize(), 10.0f);
   EXPECT_EQ(configured->getContainerBinCount(), 32u);
   EXPECT_FALSE(configured->getUseLayerSorting());
   // 5 sets bits 0 and 2, showing that an ordinary field still applies beside the config.
   EXPECT_EQ(configured->getDebugMask(), 5u);
   // The script created this graph and the fixture does not hold it, so the test deletes it.
   configured->deleteObject();

   Con::evaluate("new h2dSceneGraph(UnconfiguredScene) { config = \"\"; };", false, nullptr);
   h2dSceneGraph* plain = dynamic_cast<h2dSceneGraph*>(Sim::findObject("UnconfiguredScene"));
   ASSERT_NE(plain, nullptr);
   EXPECT_FLOAT_EQ(plain->getContainerBinSize(), 20.0f);
   EXPECT_EQ(plain->getContainerBinCount(), 256u);
   plain->deleteObject();
}
