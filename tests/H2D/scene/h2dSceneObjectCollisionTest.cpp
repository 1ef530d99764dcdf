// Tests of the scene object's collision side: the send and receive flags with permissions and
// suppression, the masks and their script forms, the collision shape's script forms and
// refusals, the collision steps of a ticking scene with "onCollision" on both objects, triggers,
// and the tie rules of the step and the cast.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"

#include "console/console.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"
#include "H2D/scene/sceneGraphWithoutTileMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using ObjectModel::call;

namespace
{
// A kind that may not send collisions.
class ReceiverOnly : public h2dSceneObject
{
public:
   // Sending is disallowed and receiving allowed, in that order, which is why a request for both
   // later reads back as "0 1".
   ReceiverOnly() { setCollisionAllowed(false, true); }
};

// Fixture for the collision tests. Objects are squares placed in one scene, and a script callback
// writes each collision it hears into a global variable, which the tests read back as text.
class SceneObjectCollision : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      graph = addSceneGraphWithoutTileMap(objects);
      // The variable is global to the console, so records of an earlier test would stay in it
      // without this reset.
      Con::setVariable("Collisions", "");
      // Defined on the class, the callback serves all plain scene objects here. One record reads
      // "source>target|srcRef|dstRef|time|normal|count|contacts;", and records are appended in the
      // order of the calls, so the text also shows who heard the collision first.
      Con::evaluate("function h2dSceneObject::onCollision(%this, %dst, %srcRef, %dstRef, %time, %normal, %count, "
                    "%contacts) { $Collisions = $Collisions @ %this.getName() @ \">\" @ %dst.getName() @ \"|\" @ "
                    "%srcRef @ \"|\" @ %dstRef @ \"|\" @ %time @ \"|\" @ %normal @ \"|\" @ %count @ \"|\" @ "
                    "%contacts @ \";\"; }");
   }

   // A square of side 10 at (x, y), in the scene.
   h2dSceneObject* place(const char* name, F32 x, F32 y, h2dSceneObject* object = nullptr)
   {
      // A caller may pass an object of a special kind; otherwise a plain one is made. Either way
      // it is registered here under the name that scripts and the callback use.
      object = objects.add(object ? object : new h2dSceneObject, name);
      object->getPhysics().setPosition(h2dVector(x, y));
      graph->addToScene(object, false);
      // Several tests cast or step directly without ticking the scene, so the object's spatial
      // data must match its new position before place returns.
      object->updateSpatialConfig(false);
      return object;
   }

   static std::string warnings(const std::function<void()>& run) { return consoleOutputOf(run); }

   std::string collisions() const { return Con::getVariable("Collisions"); }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
};
} // namespace

TEST_F(SceneObjectCollision, AKindThatMayNotSendStoresFalseWithOneWarning)
{
   h2dSceneObject* object = place("Limited", 0, 0, new ReceiverOnly);
   // Both flags are requested at once. The refusal concerns sending alone, so receiving is still
   // switched on and a single message is printed.
   const std::string console = warnings([&] { call(object, "setCollisionActive", "1", "1"); });
   EXPECT_EQ(std::string(call(object, "getCollisionActive")), "0 1");
   const std::string expected = "h2dSceneObject::setCollisionActive() - Send collision not allowed for this object! (" +
                                std::to_string(object->getId()) + ").\n";
   EXPECT_EQ(console, expected);
}

TEST_F(SceneObjectCollision, SuppressionHidesTheFlagsWithoutChangingThem)
{
   h2dSceneObject* object = place("Suppressed", 0, 0);
   call(object, "setCollisionActive", "1", "1");
   call(object, "setCollisionSuppress", "1");
   EXPECT_EQ(std::string(call(object, "getCollisionActive")), "0 0");
   call(object, "setCollisionSuppress", "0");
   EXPECT_EQ(std::string(call(object, "getCollisionActive")), "1 1");

   // Setting one physics flag stores the other as its effective value.
   call(object, "setPhysicsSuppress", "1");
   EXPECT_EQ(std::string(call(object, "getCollisionPhysics")), "0 0");
   // While suppressed, both physics flags read 0. Setting send therefore stores 1 for send and 0
   // for receive, and lifting the suppression gives "1 0".
   call(object, "setCollisionPhysicsSend", "1");
   call(object, "setPhysicsSuppress", "0");
   EXPECT_EQ(std::string(call(object, "getCollisionPhysics")), "1 0");
}

TEST_F(SceneObjectCollision, MaskScriptForms)
{
   h2dSceneObject* object = place("Masked", 0, 0);
   h2dSceneObject* other = place("Other", 50, 0);
   // Layer 7 and group 9 differ from each other, so a mix-up of the two masks would show in the
   // setCollisionAgainst rows.
   other->setLayer(7);
   other->setGraphGroup(9);
   const struct
   {
      std::vector<const char*> args;
      // Null skips the check of this mask for the row, while an empty string demands that no group
      // is set.
      const char* groups;
      const char* layers;
      const char* warning;
   } cases[] = {
      {{"setCollisionGroups", "1 3 40"}, "1 3", nullptr,
       "h2dSceneObject::setCollisionGroups() - Invalid group specified (40); skipped!\n"},
      {{"setCollisionLayers", "0", "31", "-2"}, nullptr, "0 31",
       "h2dSceneObject::setCollisionLayers() - Invalid layer specified (-2); skipped!\n"},
      {{"setCollisionGroups", ""}, "", nullptr, ""},
      {{"setCollisionMasks", "6"}, "1 2",
       "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31", ""},
      {{"setCollisionAgainst", "Other"}, "1 2 9",
       "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31", ""},
      {{"setCollisionAgainst", "Other", "1"}, "9", "7", ""},
      {{"setCollisionAgainst", "Nobody"}, "9", "7",
       "h2dSceneObject::setCollisionAgainst() - Couldn't find/Invalid object 'Nobody'.\n"},
   };
   // The rows share one object and build on each other. Mask 6 has bits 1 and 2 set, giving groups
   // "1 2"; colliding against Other adds group 9 to them, and the extra argument "1" replaces the
   // masks instead, leaving group 9 and layer 7 alone. Reordering rows changes the expected
   // values.
   for (const auto& c : cases)
   {
      std::vector<const char*> argv = c.args;
      // Method arguments start at index 2 of argv, so an empty slot is put in after the method
      // name.
      argv.insert(argv.begin() + 1, "");
      const std::string console = warnings([&] { Con::execute(object, S32(argv.size()), argv.data()); });
      // The console text is compared for the accepted rows too, so an unexpected message fails
      // them.
      EXPECT_EQ(console, c.warning) << c.args[0] << " " << c.args[1];
      if (c.groups)
      {
         EXPECT_EQ(std::string(call(object, "getCollisionGroups")), c.groups) << c.args[1];
      }
      if (c.layers)
      {
         EXPECT_EQ(std::string(call(object, "getCollisionLayers")), c.layers) << c.args[1];
      }
   }
   // The masks are read back as numbers: group 9 is 1 << 9 = 512 and layer 7 is 1 << 7 = 128. The
   // unknown object in the last row left them alone.
   EXPECT_EQ(std::string(call(object, "getCollisionMasks")), "512 128");
}

TEST_F(SceneObjectCollision, ShapeScriptFormsAndRefusals)
{
   h2dSceneObject* object = place("Shaped", 0, 0);
   // Coordinates are read back with five decimals and a space after each number, including the
   // last one.
   const char* square = "-1.00000 -1.00000 1.00000 -1.00000 1.00000 1.00000 -1.00000 1.00000 ";
   const char* triangle = "0.00000 -1.00000 1.00000 1.00000 -1.00000 1.00000 ";
   const struct
   {
      std::vector<const char*> args;
      // In a refused row this is the polygon left by the last accepted row, as a refusal must not
      // change the shape.
      const char* poly; // the polygon afterwards
      const char* warning;
   } cases[] = {
      {{"setCollisionPolyCustom", "3", "0 -1", "1 1", "-1 1"}, triangle, ""},
      {{"setCollisionPolyCustom", "4", "-1 -1", "1 -1", "1 1", "-1 1"}, square, ""},
      {{"setCollisionPolyCustom", "3", "0", "-1", "1", "1", "-1", "1"}, triangle, ""},
      {{"setCollisionPolyCustom", "4", "-1 -1 1 -1 1 1 -1 1"}, square, ""},
      {{"setCollisionPolyCustom", "4", "-1 -1", "1.5 0", "1 1", "-1 1"}, square,
       "h2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
       "'(1.500000,0.000000)'\n"},
      {{"setCollisionPolyCustom", "65", "0 0"}, square,
       "h2dSceneObject::setCollisionPolyCustom() - Cannot generate a 65 edged collision polygon.  Maximum is 64!\n"},
      {{"setCollisionPolyCustom", "0", "0 0"}, square,
       "h2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '0' (>0).\n"},
      {{"setCollisionPolyCustom", "3", "0", "-1", "1"}, square,
       "h2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '3'; expected '6'!\n"},
      {{"setCollisionPolyCustom", "3", "0 -1", "1 1"}, square,
       "h2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon '2'; expected '3'!\n"},
      {{"setCollisionPolyCustom", "3", "0 -1", "1 1 2", "-1 1"}, square,
       "h2dSceneObject::setCollisionPolyCustom() - Invalid vertex found at vertex '1'\n"},
      {{"setCollisionPolyCustom", "3", "0 -1 1 1"}, square,
       "h2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '4'; expected '6'!\n"},
      {{"setCollisionPolyPrimitive", "65"}, square,
       "h2dSceneObject::setCollisionPolyPrimitive() - Cannot generate a 65 edged collision polygon.  Maximum is "
       "64!\n"},
      {{"setCollisionPolyPrimitive", "0"}, square,
       "h2dSceneObject::setCollisionPolyPrimitive() - Invalid Polygon Edge Count '0' (>1).\n"},
      {{"setCollisionPolyScale", "0.5"}, square, ""},
      {{"setCollisionPolyScale", "1.5 1"}, square,
       "h2dSceneObject::setCollisionPolyScale() - Collision Scales cannot be greater than one! '1.500000,1.000000'.\n"},
      {{"setCollisionPolyScale", "1", "0"}, square,
       "h2dSceneObject::setCollisionPolyScale() - Collision Scales must be greater than zero! '1.000000,0.000000'.\n"},
      {{"setCollisionPolyScale", "1 1 1"}, square, "h2dSceneObject::setCollisionPolyScale() - Invalid number of parameters!\n"},
      {{"setCollisionCircleScale", "0"}, square,
       "h2dSceneObject::setCollisionCircleScale() - Collision scale must be greater than zero! '0.000000'.\n"},
   };
   // One object goes through all rows in order. The first four change the polygon between triangle
   // and square, so each accepted form has a visible effect, and the refusals that follow must all
   // find the square intact. Scaling is kept apart from the points, so the accepted scale of 0.5
   // leaves the square's text as it was.
   for (const auto& c : cases)
   {
      std::vector<const char*> argv = c.args;
      argv.insert(argv.begin() + 1, "");
      const std::string console = warnings([&] { Con::execute(object, S32(argv.size()), argv.data()); });
      EXPECT_EQ(console, c.warning) << c.args[0] << " " << c.args[1] << " " << c.args[2];
      EXPECT_EQ(std::string(call(object, "getCollisionPoly")), c.poly) << c.args[0] << " " << c.args[1];
   }
   // A single value sets both axes, so "0.5" became 0.5 by 0.5. The refused scales after it, one
   // above 1, one of 0 and one with three values, must not have replaced it.
   EXPECT_EQ(std::string(call(object, "getCollisionPolyScale")), "0.500000 0.500000");
   EXPECT_EQ(std::string(call(object, "getCollisionPolyCount")), "4");

   const struct
   {
      const char* set;
      const char* name;
      const char* get;
      const char* expected;
   } modes[] = {
      {"setCollisionDetection", "circle", "getCollisionDetection", "CIRCLE"},
      {"setCollisionDetection", "nonsense", "getCollisionDetection", "CIRCLE"},
      {"setCollisionResponse", "Bounce", "getCollisionResponse", "BOUNCE"},
      {"setCollisionResponse", "KILL", "getCollisionResponse", "KILL"},
   };
   // The rows depend on their order: "circle" is matched without regard to case, and the unknown
   // "nonsense" after it leaves the mode at CIRCLE.
   for (const auto& m : modes)
   {
      call(object, m.set, m.name);
      EXPECT_EQ(std::string(call(object, m.get)), m.expected) << m.name;
   }
}

TEST_F(SceneObjectCollision, TwoObjectsCollideInATickingSceneAndBothHearIt)
{
   // Mover at x = -20 closes on Wall at 100 units a second: their edges meet after 0.1 s.
   h2dSceneObject* mover = place("Rammer", -20, 0);
   h2dSceneObject* wall = place("Bulwark", 0, 0);
   // The mover only sends and the wall only receives, so the hit is found in the mover's step and
   // the mover is the source in the first record.
   call(mover, "setCollisionActive", "1", "0");
   call(wall, "setCollisionActive", "0", "1");
   // Callbacks are switched on separately for each object; both are needed for two records to
   // appear.
   call(mover, "setCollisionCallback", "1");
   call(wall, "setCollisionCallback", "1");
   call(wall, "setImmovable");
   call(mover, "setLinearVelocity", "100 0");
   // The loop ends at the first record, and its limit of six ticks lets a missed collision fail
   // the test instead of running forever.
   for (U32 tick = 0; tick < 6 && collisions().empty(); tick++)
      graph->processTick();
   const std::string seen = collisions();
   ASSERT_FALSE(seen.empty());
   // Both callbacks, the source's first, each naming the other; the wall sees the reversed contacts.
   EXPECT_EQ(seen.rfind("Rammer>Bulwark|||", 0), 0u) << seen;
   // The leading semicolon proves that this record follows another one. Three bars in a row mean
   // that both the source and the target reference are empty.
   EXPECT_NE(seen.find(";Bulwark>Rammer|||"), std::string::npos) << seen;
   // The faces meet along the wall's left edge; the response merges the two corner contacts
   // into their midpoint before the callbacks run, so each hears one contact.
   EXPECT_NE(seen.find("|-1.000000 0.000000|1|-5.000000 0.000000;"), std::string::npos) << seen;
   // The default response (clamp) stops the mover at the wall.
   EXPECT_NEAR(mover->getPhysics().getLinearVelocity().x, 0.0f, 0.001f);
   // The mover's centre can come no nearer than -10: the wall's left edge at -5 less half the
   // mover's side. The 0.01 allows for rounding.
   EXPECT_LE(mover->getPhysics().getPosition().x, -10.0f + 0.01f);
   EXPECT_EQ(wall->getPhysics().getPosition().x, 0.0f);
   // The hit may be counted in the current statistics or already have moved to the last ones, so
   // the two are added.
   EXPECT_GE(graph->getCurrentStats().objectsActualCollisions + graph->getLastStats().objectsActualCollisions, 1u);
}

TEST_F(SceneObjectCollision, ATriggerHearsEveryHitInTimeOrderAndResolvesNothing)
{
   h2dSceneObject* trigger = place("Trigger", -20, 0);
   // Far is placed before Near, so the order of the records cannot simply be the order in which
   // the targets were added.
   h2dSceneObject* far = place("Far", 20, 0);
   h2dSceneObject* near = place("Near", 0, 0);
   trigger->setIsTrigger(true);
   call(trigger, "setCollisionActive", "1", "0");
   call(trigger, "setCollisionCallback", "1");
   for (h2dSceneObject* target : {far, near})
      call(target, "setCollisionActive", "0", "1");
   // In 0.032 s the trigger sweeps 32 units. Its leading edge starts at -15 and reaches Near's
   // edge at -5 after 0.01 s and Far's edge at 15 after 0.03 s, so both lie within a single step.
   trigger->getPhysics().setLinearVelocity(h2dVector(1000, 0));
   h2dCollisionStatus status;
   h2dDebugStats stats;
   // The result is false although two objects were hit: a trigger reports its hits through the
   // callback and leaves no collision for the caller to resolve.
   EXPECT_FALSE(trigger->checkCollisionSend(0.032f, status, stats));
   const std::string seen = collisions();
   EXPECT_EQ(seen.rfind("Trigger>Near|", 0), 0u) << seen;
   EXPECT_NE(seen.find(";Trigger>Far|"), std::string::npos) << seen;
   EXPECT_EQ(stats.objectsPotentialCollisions, 2u);
   // An ordinary mover would have been stopped by the response; the unchanged speed shows that
   // none was applied.
   EXPECT_EQ(trigger->getPhysics().getLinearVelocity().x, 1000.0f);
}

TEST_F(SceneObjectCollision, OfEqualTimesTheStepTakesTheFirstFoundAndTheCastTheLast)
{
   h2dSceneObject* source = place("Source", 0, 0);
   // Both targets have their left edge at x = 15, and both overlap the source's path, which spans
   // y from -5 to 5: Upper covers -11 to -1 and Lower 1 to 11. The gap of 10 units at speed 100
   // gives each a time of 0.1 s.
   place("Upper", 20, -6);
   place("Lower", 20, 6);
   call(source, "setCollisionActive", "1", "0");
   for (const char* name : {"Upper", "Lower"})
      call(Sim::findObject(name), "setCollisionActive", "0", "1");
   source->getPhysics().setLinearVelocity(h2dVector(100, 0));

   // The list keeps the order in which the search found the targets. The test takes that order
   // from here rather than assuming that Upper comes first.
   ASSERT_TRUE(source->castCollisionList(0.2f));
   const Vector<h2dCollisionStatus>& hits = source->getCollisionHitList();
   // The lines below index two hits, so the test must stop here if fewer were found.
   ASSERT_EQ(hits.size(), 2u);
   EXPECT_FLOAT_EQ(hits[0].mCollisionTimeReal, hits[1].mCollisionTimeReal);
   // hits refers to the source's own list, which is cleared below, so the object pointers are
   // copied out first.
   h2dSceneObject* firstFound = hits[0].mDstObject;
   h2dSceneObject* lastFound = hits[1].mDstObject;
   source->getCollisionHitList().clear();

   const std::string cast = call(source, "castCollision", "0.2");
   // The cast's text begins with the ID of the object hit, cut off here at the first space.
   EXPECT_EQ(cast.substr(0, cast.find(' ')), std::to_string(lastFound->getId())) << cast;
   // After the ID come the time 0.1, the source's position at the hit (100 × 0.1 = 10 in x) and
   // the normal, which points back at the source.
   EXPECT_NE(cast.find(" 0.100000 10.000000 0.000000 -1.000000 0.000000"), std::string::npos) << cast;
   const std::string list = call(source, "castCollisionList", "0.2");
   EXPECT_EQ(list, std::to_string(firstFound->getId()) + " " + std::to_string(lastFound->getId()) + " ");

   h2dCollisionStatus status;
   h2dDebugStats stats;
   EXPECT_TRUE(source->checkCollisionSend(0.2f, status, stats));
   // The step keeps the first of two equal times where castCollision above returned the last.
   // Changing how either one compares times would alter which object is reported.
   EXPECT_EQ(status.mDstObject, firstFound);
   // Both targets tie, yet only the one chosen counts as an actual collision.
   EXPECT_EQ(stats.objectsActualCollisions, 1u);
   // In 0.01 s the source travels 1 unit of the 10 unit gap, and a cast that hits nothing returns
   // an empty string.
   EXPECT_EQ(std::string(call(source, "castCollision", "0.01")), "");
}
