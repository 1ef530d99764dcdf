// Tests of the scene object's physics settings: the checks on material values, velocities,
// impulses and constant forces in their argument shapes and in polar form, rest, and the
// collision material datablock applied in order.
#include "H2D/physics/h2dCollisionMaterialDatablock.h"
#include "H2D/scene/h2dSceneObject.h"

#include "console/console.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

using ObjectModel::call;

namespace
{
// Exercises the physics settings of one scene object that is not put into a scene graph. Script
// calls go through run() when the console's lines matter and through call() when the answer does,
// while body() reaches the same physics directly. A test can thus set a state on one side and
// check it on the other.
class SceneObjectPhysics : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      object = objects.add(new h2dSceneObject);
   }

   // Runs a script method with its arguments; answers the console's lines.
   std::string run(const std::vector<const char*>& args)
   {
      std::vector<const char*> argv = args;
      // An empty entry takes the second place, between the method name and its first argument:
      // {"setFriction", "0"} becomes {"setFriction", "", "0"}. With a method name alone it is
      // simply appended.
      argv.insert(argv.begin() + 1, "");
      // Capture begins right before the call and is taken right after it, so the returned text
      // holds that call's lines. The script method's own answer is dropped.
      startConsoleCapture();
      Con::execute(object, S32(argv.size()), argv.data());
      return takeConsoleCapture();
   }

   // A material datablock made by script.
   void material(const char* name, const char* fields)
   {
      // The fields are pasted between the braces unchanged, so the caller ends them with
      // semicolons.
      Con::evaluate((std::string("datablock h2dCollisionMaterialDatablock(") + name + ") { " + fields + " };").c_str());
      // A failed ASSERT leaves only this helper; the calling test would carry on with its next
      // line.
      ASSERT_NE(dynamic_cast<h2dCollisionMaterialDatablock*>(Sim::findObject(name)), nullptr) << name;
   }

   h2dPhysics& body() { return object->getPhysics(); }

   ObjectModel::Objects objects;
   h2dSceneObject* object = nullptr;
};
} // namespace

TEST_F(SceneObjectPhysics, ImpulsesAndForcesInTheirArgumentShapes)
{
   // These two numbers explain the table: an impulse is multiplied by the force scale, and by the
   // mass as well when the last flag is set. "1 2" gives (2, 4) without the flag and (6, 12) with
   // it. The setLinearVelocity rows use neither factor.
   body().setForceScale(2.0f);
   body().setMass(3.0f);
   // Polar angles are in degrees, with 0 along negative y, 90 along positive x and 180 along
   // positive y. 540 wraps round to 180, so a force of 10 with the flag becomes 10 * 2 * 3 = 60
   // along y.
   const struct
   {
      std::vector<const char*> args;
      h2dVector velocity; // after the call, starting from rest
      const char* warning;
   } impulses[] = {
      {{"setImpulseForce", "1 2"}, {2, 4}, ""},
      {{"setImpulseForce", "1 2", "1"}, {6, 12}, ""},
      {{"setImpulseForce", "1", "2"}, {2, 4}, ""},
      {{"setImpulseForce", "1", "2", "true"}, {6, 12}, ""},
      {{"setImpulseForce", "1"}, {0, 0}, "h2dSceneObject::setImpulseForce() - Invalid number of parameters!\n"},
      {{"setImpulseForce", "1 2 3"}, {0, 0}, "h2dSceneObject::setImpulseForce() - Invalid number of parameters!\n"},
      {{"setImpulseForcePolar", "90", "10"}, {20, 0}, ""},
      {{"setImpulseForcePolar", "0", "10"}, {0, -20}, ""},
      {{"setImpulseForcePolar", "540", "10", "1"}, {0, 60}, ""},
      {{"setLinearVelocity", "3 4"}, {3, 4}, ""},
      {{"setLinearVelocity", "3", "4"}, {3, 4}, ""},
      {{"setLinearVelocity", "3"}, {0, 0}, "h2dSceneObject::setLinearVelocity - Invalid number of parameters!\n"},
      {{"setLinearVelocityPolar", "180", "5"}, {0, 5}, ""},
      {{"setLinearVelocityX", "7"}, {7, 0}, ""},
   };
   for (const auto& c : impulses)
   {
      // Impulses add to the velocity already there, so the object is stopped before each row. For
      // the refused calls this also means that (0, 0) shows nothing was applied.
      body().stop();
      // The whole console text is compared, so an empty warning demands a silent call.
      EXPECT_EQ(run(c.args), c.warning) << c.args[0] << " " << c.args[1];
      EXPECT_NEAR(body().getLinearVelocity().x, c.velocity.x, 0.001f) << c.args[0] << " " << c.args[1];
      EXPECT_NEAR(body().getLinearVelocity().y, c.velocity.y, 0.001f) << c.args[0] << " " << c.args[1];
   }

   // These rows build on each other and must keep their order, as nothing is reset between them.
   // The force goes from (1, 2) to (5, 2), keeps that value while the flag is switched off, then
   // becomes (5, -3), (4, 0) and finally (0, 0). Setting one axis leaves the other axis and the
   // flag alone.
   const struct
   {
      std::vector<const char*> args;
      const char* force;
      bool gravitic;
   } forces[] = {
      {{"setConstantForce", "1 2", "1"}, "1.000000 2.000000", true},
      {{"setConstantForceX", "5"}, "5.000000 2.000000", true},
      {{"setGraviticConstantForce", "0"}, "5.000000 2.000000", false},
      {{"setConstantForceY", "-3"}, "5.000000 -3.000000", false},
      {{"setConstantForcePolar", "90", "4"}, "4.000000 0.000000", false},
      {{"stopConstantForce"}, "0.000000 0.000000", false},
   };
   for (const auto& c : forces)
   {
      EXPECT_EQ(run(c.args), "") << c.args[0];
      EXPECT_EQ(std::string(call(object, "getConstantForce")), c.force) << c.args[0];
      EXPECT_EQ(body().getGraviticConstantForce(), c.gravitic) << c.args[0];
   }
   EXPECT_EQ(run({"setConstantForce", "1"}), "h2dSceneObject::setConstantForce() - Invalid number of parameters!\n");
}

TEST_F(SceneObjectPhysics, PolarVelocityAndRest)
{
   // The angle is read back by the same convention as the polar setters take it, but signed: (-3,
   // 0) gives -90, not 270.
   const struct
   {
      h2dVector velocity;
      const char* polar;
   } cases[] = {
      {{0, 5}, "180.000000 5.000000"},
      {{0, -5}, "0.000000 5.000000"},
      {{3, 0}, "90.000000 3.000000"},
      {{-3, 0}, "-90.000000 3.000000"},
   };
   for (const auto& c : cases)
   {
      body().setLinearVelocity(c.velocity);
      EXPECT_EQ(std::string(call(object, "getLinearVelocityPolar")), c.polar);
      EXPECT_STREQ(call(object, "getAtRest"), "0");
   }
   // The last row left the object moving at (-3, 0), so rest has to come from this call.
   call(object, "setAtRest");
   EXPECT_STREQ(call(object, "getAtRest"), "1");
   // Spin alone, without linear velocity, is enough to end rest.
   body().setAngularVelocity(10);
   EXPECT_STREQ(call(object, "getAtRest"), "0");
   // Without an argument the call switches immovability on. It also ends the spin of 10 set above,
   // which is why the object is at rest again.
   call(object, "setImmovable");
   EXPECT_STREQ(call(object, "getImmovable"), "1");
   EXPECT_STREQ(call(object, "getAtRest"), "1");
   call(object, "setImmovable", "0");
   EXPECT_STREQ(call(object, "getImmovable"), "0");
}

TEST_F(SceneObjectPhysics, MaterialValuesAreChecked)
{
   // The rows share one object, so a refused value is tried before an accepted one for the same
   // setting: friction must still be 0.3 after -1 is turned down, and only then becomes 0. Zero
   // friction is allowed, and damping may exceed 1.
   const struct
   {
      std::vector<const char*> args;
      const char* getter;
      const char* value;
      const char* warning;
   } cases[] = {
      {{"setRestitution", "1.5"}, "getRestitution", "1", "h2dSceneObject::setRestitution() - Restitution must be in the range (0->1)! (1.500000)\n"},
      {{"setRestitution", "0.5"}, "getRestitution", "0.5", ""},
      {{"setFriction", "-1"}, "getFriction", "0.3", "h2dSceneObject::setDynamicFriction() - Cannot have negative friction! (-1.000000)\n"},
      {{"setFriction", "0"}, "getFriction", "0", ""},
      {{"setDensity", "-0.5"}, "getDensity", "0.01", "h2dSceneObject::setDensity() - Cannot have negative density! (-0.500000)\n"},
      {{"setDamping", "-2"}, "getDamping", "0", "h2dSceneObject::setDamping - Invalid Damping! (-2.000000)\n"},
      {{"setDamping", "2"}, "getDamping", "2", ""},
   };
   for (const auto& c : cases)
   {
      EXPECT_EQ(run(c.args), c.warning) << c.args[0] << " " << c.args[1];
      // Both sides are parsed as numbers and compared with a tolerance, so the digits the getter
      // prints for a float such as 0.3 do not matter.
      EXPECT_NEAR(strtod(call(object, c.getter), nullptr), strtod(c.value, nullptr), 0.0001) << c.args[1];
   }
}

TEST_F(SceneObjectPhysics, CollisionMaterialsApplyTheirValuesInOrder)
{
   // The area is 20 * 10 = 200, which at a density of 0.01 gives the mass of 2 expected below.
   body().setSize(h2dVector(20, 10));
   material("DefaultStuff", "friction = 0.3;");
   // Friction and restitution start away from the expected results, so the checks cannot pass on
   // values that were already there. DefaultStuff names only friction, yet restitution goes from
   // 0.2 to 1: fields it does not mention are applied with their defaults.
   body().setFriction(0.9f);
   body().setRestitution(0.2f);
   EXPECT_EQ(run({"setCollisionMaterial", "DefaultStuff"}), "");
   // Density comes after mass and inertia: the automatic mass follows from it and the area.
   EXPECT_NEAR(body().getMass(), 2.0f, 0.0001f);
   EXPECT_NEAR(body().getFriction(), 0.3f, 0.0001f);
   EXPECT_NEAR(body().getRestitution(), 1.0f, 0.0001f);
   EXPECT_NE(body().getInertia(), 16.6f);

   // With automatic mass and inertia off, both are taken from the datablock as given instead of
   // following from density and size.
   material("HeavyStuff", "automassinertia = false; mass = 5; inertialmoment = 40;");
   run({"setCollisionMaterial", "HeavyStuff"});
   EXPECT_EQ(body().getMass(), 5.0f);
   EXPECT_EQ(body().getInertia(), 40.0f);

   material("OddStuff", "friction = -1; restitution = 0.25; damping = 3; forceScale = 2;");
   // A distinct friction is set first, to show that the refused -1 leaves it at 0.7. The refusal
   // does not stop the material's other fields from being applied.
   body().setFriction(0.7f);
   EXPECT_EQ(run({"setCollisionMaterial", "OddStuff"}),
             "h2dSceneObject::setDynamicFriction() - Cannot have negative friction! (-1.000000)\n");
   EXPECT_NEAR(body().getFriction(), 0.7f, 0.0001f);
   EXPECT_NEAR(body().getRestitution(), 0.25f, 0.0001f);
   EXPECT_EQ(body().getDamping(), 3.0f);
   EXPECT_EQ(body().getForceScale(), 2.0f);

   material("FixedStuff", "immovable = true;");
   // The object is set moving first, so the zero velocity below must come from the material making
   // it immovable.
   body().setLinearVelocity(h2dVector(10, 0));
   run({"setCollisionMaterial", "FixedStuff"});
   EXPECT_TRUE(body().getImmovable());
   EXPECT_EQ(body().getLinearVelocity().x, 0.0f);

   // This datablock exists and can be found by name, but is of another class, so it is turned down
   // with a warning.
   Con::evaluate("datablock SimDataBlock(NotAMaterial) { note = 1; };");
   EXPECT_EQ(run({"setCollisionMaterial", "NotAMaterial"}),
             "h2dSceneObject::setCollisionMaterial() - Invalid h2dCollisionMaterialDatablock datablock (NotAMaterial)\n");
   EXPECT_EQ(run({"setCollisionMaterial", ""}), "");
   // Neither of the two calls above undoes what FixedStuff applied.
   EXPECT_TRUE(body().getImmovable());
}
