// Tests of a scene object's placement (area, position, rotation, flips, local and world points),
// its world limit with each mode, and its motion targets.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"

#include "console/console.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Puts scene objects into a fresh graph, calls the placement, limit or motion methods on them, and
// reads the outcome back from each object's physics body. Some tests check right after the call;
// others first run the graph's ticks, because targets and world limits take effect there. World
// limit events reach C++ through a script callback that appends to a console variable, and
// warnings through a console capture opened just before the tested call. Most tests walk a table
// of cases with a new object for each row, so nothing carries over from one row to the next.
class Placement : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      // Each event is logged as mode, space, side and a semicolon, for example "CLAMP left;", so a
      // second event or a wrong order would show in the string too.
      Con::evaluate("function h2dSceneObject::onWorldLimit(%this, %mode, %side) { $PlacementTest::limits = "
                    "$PlacementTest::limits @ %mode @ \" \" @ %side @ \";\"; }");
      // The log is a console global that the callback only appends to, so it has to be emptied
      // before each test.
      Con::setVariable("PlacementTest::limits", "");
      graph = objects.add(new h2dSceneGraph);
   }

   h2dSceneObject* addObject()
   {
      h2dSceneObject* object = objects.add(new h2dSceneObject);
      graph->addToScene(object, true);
      return object;
   }

   // One tick moves a body by 0.032 of its velocity: in the edge-crossing test below, 100 units a
   // second takes an object from x 6 to 2.8.
   void tick(U32 count = 1)
   {
      for (U32 i = 0; i < count; i++)
         graph->processTick();
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
};

// The components are compared one by one within 0.0001, and the text names the table row in a
// failure, since every row fails on the same line.
void expectVector(const h2dVector& actual, F32 x, F32 y, const std::string& what)
{
   EXPECT_NEAR(actual.x, x, 1e-4f) << what;
   EXPECT_NEAR(actual.y, y, 1e-4f) << what;
}
} // namespace

TEST_F(Placement, AnAreaSetsPositionAndSizeAndResetsTheRotation)
{
   struct Case
   {
      h2dVector a, b;
   };
   // The same rectangle is given by its corners in order, swapped, and by the other diagonal. Each
   // time the centre is ((10 + 30) / 2, (20 + 50) / 2) = (20, 35) and the size 20 x 30, never
   // negative.
   const Case cases[] = {{{10, 20}, {30, 50}}, {{30, 50}, {10, 20}}, {{10, 50}, {30, 20}}};
   for (const Case& c : cases)
   {
      h2dSceneObject* object = addObject();
      // A rotation other than zero comes first so that the last check can tell a reset from a
      // rotation that was left alone.
      object->setRotation(45.0f);
      object->setArea(c.a, c.b);
      const std::string what = "corners " + std::to_string(c.a.x) + "," + std::to_string(c.a.y);
      expectVector(object->getPhysics().getPosition(), 20, 35, what);
      expectVector(object->getPhysics().getSize(), 20, 30, what);
      EXPECT_FLOAT_EQ(object->getPhysics().getRotation(), 0.0f) << what;
   }
}

// The script forms of two corners: one argument of four numbers, two of two, or four of one; any
// other shape warns and leaves the object as it was.
TEST_F(Placement, AreaArgumentsTakeOnlyTheirThreeShapes)
{
   struct Case
   {
      std::vector<const char*> args;
      bool taken;
   };
   // Several refused rows have an accepted number of arguments, such as "1 2" with "3", so
   // counting arguments is not enough: the numbers inside each one count as well.
   const Case cases[] = {
      {{"10 20 30 50"}, true},
      {{"10 20", "30 50"}, true},
      {{"10", "20", "30", "50"}, true},
      {{"1 2", "3"}, false},
      {{"1", "2 3"}, false},
      {{"1 2 3", "4"}, false},
      {{"1 2", "3 4", "5"}, false},
      {{"1 2", "3", "4", "5"}, false},
      {{"1 2 3 4", "5", "6", "7"}, false},
      {{"1 2 3"}, false},
   };
   for (const Case& c : cases)
   {
      h2dSceneObject* object = addObject();
      // This starting area has its centre at (101, 102) and a size of 2 x 4, unlike what any row
      // asks for, so a refused call that still changed something would be noticed.
      object->setArea(h2dVector(100, 100), h2dVector(102, 104));
      // The script arguments begin at the third place, after the method's name and a slot left
      // empty here.
      std::vector<const char*> argv = {"setArea", ""};
      argv.insert(argv.end(), c.args.begin(), c.args.end());
      startConsoleCapture();
      // The call goes through the console rather than the C++ overload, because the parsing of the
      // strings is what is under test.
      Con::execute(object, S32(argv.size()), argv.data());
      const std::string printed = takeConsoleCapture();
      const std::string what = std::to_string(c.args.size()) + " arguments from \"" + c.args[0] + "\"";
      if (c.taken)
      {
         EXPECT_EQ(printed, "") << what;
         expectVector(object->getPhysics().getPosition(), 20, 35, what);
         expectVector(object->getPhysics().getSize(), 20, 30, what);
      }
      else
      {
         EXPECT_EQ(printed, "h2dSceneObject::setArea() - Invalid number of parameters!\n") << what;
         expectVector(object->getPhysics().getPosition(), 101, 102, what);
         expectVector(object->getPhysics().getSize(), 2, 4, what);
      }
   }
}

// The world limit's corners take the same three shapes, each with an optional callback flag after.
TEST_F(Placement, WorldLimitCornersTakeTheAreaShapesAndAFlag)
{
   struct Case
   {
      std::vector<const char*> args;
      bool taken, callback;
   };
   // Three arguments can be two corners and a flag, or a broken set: "0 0", "10 20", "1" is taken
   // while "0", "0 10", "20" is not, so the flag must not be used to make up for a missing number.
   const Case cases[] = {
      {{"0 0 10 20"}, true, false},
      {{"0 0 10 20", "1"}, true, true},
      {{"0 0", "10 20"}, true, false},
      {{"0 0", "10 20", "1"}, true, true},
      {{"0", "0", "10", "20"}, true, false},
      {{"0", "0", "10", "20", "1"}, true, true},
      {{"0 0", "10"}, false, false},
      {{"0 0", "10", "1"}, false, false},
      {{"0 0 10", "20"}, false, false},
      {{"0", "0 10", "20"}, false, false},
   };
   for (const Case& c : cases)
   {
      h2dSceneObject* object = addObject();
      // The mode sits ahead of the corners, so the shapes start one place later than they do for
      // setArea.
      std::vector<const char*> argv = {"setWorldLimit", "", "CLAMP"};
      argv.insert(argv.end(), c.args.begin(), c.args.end());
      startConsoleCapture();
      Con::execute(object, S32(argv.size()), argv.data());
      const std::string printed = takeConsoleCapture();
      const std::string what = std::to_string(c.args.size()) + " arguments from \"" + c.args[0] + "\"";
      if (c.taken)
      {
         EXPECT_EQ(printed, "") << what;
         EXPECT_EQ(object->getWorldLimitMode(), U32(h2dSceneObject::WorldLimitClamp)) << what;
         expectVector(object->getWorldLimitMin(), 0, 0, what);
         expectVector(object->getWorldLimitMax(), 10, 20, what);
         EXPECT_EQ(object->getWorldLimitCallback(), c.callback) << what;
      }
      else
      {
         EXPECT_EQ(printed, "h2dSceneObject::setWorldLimit() - Invalid number of parameters!\n") << what;
         // The object is new and its limit was off, so this shows that a refused call does not
         // store the mode even though "CLAMP" itself was valid.
         EXPECT_EQ(object->getWorldLimitMode(), U32(h2dSceneObject::WorldLimitOff)) << what;
      }
   }
}

TEST_F(Placement, RotationIsKeptModuloAFullTurnWithItsSign)
{
   // The remainder keeps the sign of the input: -450 leaves -90, not 270. All rows use one object,
   // and 450 followed by -90 must give -90, which shows that each call replaces the rotation
   // instead of adding to it.
   const F32 cases[][2] = {{450, 90}, {-90, -90}, {-450, -90}, {360, 0}, {30, 30}};
   h2dSceneObject* object = addObject();
   for (const auto& c : cases)
   {
      object->setRotation(c[0]);
      EXPECT_FLOAT_EQ(object->getPhysics().getRotation(), c[1]) << c[0];
   }
}

TEST_F(Placement, LocalAndWorldPointsMapTheAreaToMinusOneToOne)
{
   h2dSceneObject* object = addObject();
   // The centre is (10, 5) and the half size (10, 5), so the corner (20, 0) maps to ((20 - 10) /
   // 10, (0 - 5) / 5) = (1, -1). Y grows downwards, which makes the top -1.
   object->setArea(h2dVector(0, 0), h2dVector(20, 10));
   expectVector(object->getLocalPoint(h2dVector(10, 5)), 0, 0, "own position");
   expectVector(object->getLocalPoint(h2dVector(20, 0)), 1, -1, "top-right corner");
   // The point is scaled by the half size before it is turned: (0, -1) becomes (0, -5), then (5,
   // 0), and lands on (15, 5). Turning first would scale it by the half width and give (20, 5).
   object->setRotation(90.0f);
   // Turned a quarter clockwise, local up (0, -1) points to the right.
   expectVector(object->getWorldPoint(h2dVector(0, -1)), 15, 5, "up turned right");
   // The object is still turned here, and the point lies on neither axis, so a swapped axis or a
   // lost sign in either direction would show.
   expectVector(object->getLocalPoint(object->getWorldPoint(h2dVector(0.3f, -0.7f))), 0.3f, -0.7f, "round trip");
}

TEST_F(Placement, FlippingTwiceTheSameWayChangesNothingTheSecondTime)
{
   h2dSceneObject* object = addObject();
   // Corner 1 lies off the vertical axis, so a horizontal flip has to move it. The vector is a
   // temporary, and its data pointer is good only until the end of this statement.
   object->getPhysics().setCollisionPolyCustom(3, std::vector<Point2F>{{-1, -1}, {1, 0}, {-1, 1}}.data());
   // Bringing the spatial data up to date clears the dirty flag, so the flag seen after the flip
   // comes from the flip.
   object->updateSpatialConfig(true);
   const F32 before = object->getPhysics().getCollisionPolyLocal()[1].x;
   object->setFlip(true, false);
   EXPECT_TRUE(object->getPhysics().getSpatialDirty());
   // The polygon is read before the next spatial update: setFlip changes the local corners at once
   // and does not wait for it.
   const F32 flipped = object->getPhysics().getCollisionPolyLocal()[1].x;
   EXPECT_NE(flipped, before);
   // The flag must be cleared again, or the one left by the first flip would hide whether the
   // repeated call set it.
   object->updateSpatialConfig(true);
   object->setFlip(true, false);
   EXPECT_FALSE(object->getPhysics().getSpatialDirty());
}

TEST_F(Placement, RotateToTurnsTheShorterWay)
{
   struct Case
   {
      F32 from, to, speed, velocity;
   };
   // Worked example: from 10 to 350 is 340 forward or 20 back, so the velocity is -90. The ties
   // are exactly 180 apart, where both ways are equally long and the side the start lies on
   // decides.
   const Case cases[] = {
      {10, 350, 90, -90},  // back through 0
      {350, 10, 90, 90},   // forward through 0
      {10, 190, 90, -90},  // a tie from below turns back
      {190, 10, 90, 90},   // a tie from above turns forward
      {-30, 300, 45, -45}, // -30 is 330
      {10, 10, 90, 0},     // already there
   };
   for (const Case& c : cases)
   {
      h2dSceneObject* object = addObject();
      object->setRotation(c.from);
      object->rotateTo(c.to, c.speed, true, false, true, 0.1f);
      EXPECT_FLOAT_EQ(object->getPhysics().getAngularVelocity(), c.velocity) << c.from << " to " << c.to;
      // The target is armed in every row, even when the object already has the wanted rotation and
      // its velocity is 0.
      EXPECT_TRUE(object->getPhysics().getRotationTargetActive());
   }
}

TEST_F(Placement, RotateToWithoutASpeedWarnsAndGoesOn)
{
   h2dSceneObject* object = addObject();
   startConsoleCapture();
   object->rotateTo(90.0f, 0.0f, true, false, true, 0.1f);
   EXPECT_NE(takeConsoleCapture().find("h2dSceneObject::rotateTo() - 'angularSpeed' must be greater than zero!"),
             std::string::npos);
   // The zero speed is reported but not refused: callers still end up with an active target.
   EXPECT_TRUE(object->getPhysics().getRotationTargetActive());
}

TEST_F(Placement, MoveToHeadsStraightForTheTargetAndStopsThere)
{
   h2dSceneObject* object = addObject();
   object->setPosition(h2dVector(0, 0));
   // The offset (30, 40) has length 50, so its unit direction (0.6, 0.8) times the speed 50 gives
   // the velocity (30, 40).
   object->moveTo(h2dVector(30, 40), 50.0f, true, false, true, 0.1f);
   expectVector(object->getPhysics().getLinearVelocity(), 30, 40, "velocity");
   // The way takes one second, about 32 ticks. The remaining ticks would carry the object past the
   // target if it did not stop.
   tick(40);
   // The tolerance of expectVector is far below the margin of 0.1 given to moveTo, so the object
   // must be set onto the target and not just come near it.
   expectVector(object->getPhysics().getPosition(), 30, 40, "arrived");
   EXPECT_TRUE(object->getPhysics().getLinearVelocity().isZero());
}

// A target's callback may delete its object inside the physics step: the step ends that
// object's part of the tick, and the other objects go on.
TEST_F(Placement, ATargetCallbackThatDeletesItsObjectEndsItsPartOfTheTick)
{
   Con::evaluate("function h2dSceneObject::onPositionTarget(%this) { $PlacementTest::reached = "
                 "$PlacementTest::reached @ \"position \"; %this.delete(); }");
   Con::evaluate("function h2dSceneObject::onRotationTarget(%this) { $PlacementTest::reached = "
                 "$PlacementTest::reached @ \"rotation \"; %this.delete(); }");
   Con::setVariable("PlacementTest::reached", "");
   // Counted before the three objects are added, so that one more than this afterwards means only
   // the bystander is left.
   const U32 before = graph->getSceneObjectCount();
   h2dSceneObject* moving = addObject();
   // Unlike the earlier moveTo call, the second flag is true here, which asks for the script
   // callback on arrival.
   moving->moveTo(h2dVector(5, 0), 50.0f, true, true, true, 0.1f);
   h2dSceneObject* turning = addObject();
   turning->rotateTo(30.0f, 600.0f, true, true, true, 0.1f);
   h2dSceneObject* bystander = addObject();
   bystander->getPhysics().setLinearVelocity(h2dVector(10, 0));
   // The ids are taken while the objects live. After the ticks both pointers dangle, and only a
   // lookup by id can tell that the objects are gone.
   const SimObjectId movingId = moving->getId();
   const SimObjectId turningId = turning->getId();
   tick(20);
   EXPECT_EQ(Sim::findObject(movingId), nullptr);
   EXPECT_EQ(Sim::findObject(turningId), nullptr);
   // The turn needs 30 / 600 = 0.05 seconds and the move 5 / 50 = 0.1, so the rotation callback
   // comes first although the moving object was added first.
   EXPECT_STREQ(Con::getVariable("PlacementTest::reached"), "rotation position ");
   EXPECT_EQ(graph->getSceneObjectCount(), before + 1);
   EXPECT_GT(bystander->getPhysics().getPosition().x, 0.0f);
}

TEST_F(Placement, WorldLimitsRefuseAnInvalidModeAndAnAreaTooLarge)
{
   struct Case
   {
      U32 mode;
      h2dVector min, max;
      bool stored;
      const char* warning;
   };
   // A side of 10000 is accepted and one of 20000 refused, but with the limit off the same large
   // area is stored, since the size check does not apply to that mode.
   const Case cases[] = {
      {h2dSceneObject::WorldLimitClamp, {0, 0}, {20000, 10}, false, "World Limit Area is too large!"},
      {h2dSceneObject::WorldLimitClamp, {0, 0}, {10000, 10000}, true, nullptr},
      {h2dSceneObject::WorldLimitOff, {0, 0}, {20000, 10}, true, nullptr},
      {h2dSceneObject::WorldLimitInvalid, {0, 0}, {10, 10}, false, "Invalid World Limit!"},
   };
   for (const Case& c : cases)
   {
      h2dSceneObject* object = addObject();
      startConsoleCapture();
      object->setWorldLimit(c.mode, c.min, c.max, true);
      const std::string printed = takeConsoleCapture();
      // A refused call leaves both the mode and the callback flag as they were, although true was
      // passed for the flag.
      EXPECT_EQ(object->getWorldLimitMode(), c.stored ? c.mode : h2dSceneObject::WorldLimitOff) << c.mode;
      EXPECT_EQ(object->getWorldLimitCallback(), c.stored) << c.mode;
      if (c.warning)
      {
         EXPECT_NE(printed.find(c.warning), std::string::npos) << printed;
      }
   }
   // Names are matched without regard to case, an unknown name gives the invalid mode, and a
   // number outside the modes gives an empty string, not null.
   EXPECT_EQ(h2dSceneObject::getWorldLimitModeValue("clamp"), U32(h2dSceneObject::WorldLimitClamp));
   EXPECT_EQ(h2dSceneObject::getWorldLimitModeValue("SIDEWAYS"), U32(h2dSceneObject::WorldLimitInvalid));
   EXPECT_STREQ(h2dSceneObject::getWorldLimitModeName(7), "");
}

TEST_F(Placement, TheDefaultWorldLimitIsTwentyFiveSizesAroundTheObject)
{
   h2dSceneObject* object = addObject();
   object->setPosition(h2dVector(0, 0));
   object->setSize(h2dVector(10, 10));
   // The limit is worked out from the position and size at the time of the call, so both are set
   // first. The area is 25 x 10 = 250 across, which is 125 to each side of the centre.
   object->setDefaultWorldLimit();
   expectVector(object->getWorldLimitMin(), -125, -125, "min");
   expectVector(object->getWorldLimitMax(), 125, 125, "max");
   // The edge bodies' inner sides lie on the lines.
   EXPECT_FLOAT_EQ(object->getWorldLimitPhysics(0).getPosition().x + 5000.0f, -125.0f);
   // Body 0 is the left edge and body 3 the bottom one. Each centre lies 5000 outside its line,
   // here at y 5125.
   EXPECT_FLOAT_EQ(object->getWorldLimitPhysics(3).getPosition().y - 5000.0f, 125.0f);
}

TEST_F(Placement, EachWorldLimitModeAnswersAnObjectCrossingTheLeftEdge)
{
   struct Case
   {
      U32 mode;
      F32 x, velocityX;
      bool deleted;
      const char* callback;
   };
   // A 10 x 10 object at x 6 moving left at 100 crosses the line x = 0 in the first tick; the
   // collision resolvers push it out a hundredth beyond the line.
   const Case cases[] = {
      {h2dSceneObject::WorldLimitNull, 2.8f, -100, false, "NULL left;"},
      {h2dSceneObject::WorldLimitClamp, 5.01f, 0, false, "CLAMP left;"},
      {h2dSceneObject::WorldLimitSticky, 5.01f, 0, false, "STICKY left;"},
      {h2dSceneObject::WorldLimitBounce, 5.01f, 100, false, "BOUNCE left;"},
      {h2dSceneObject::WorldLimitKill, 2.8f, -100, true, "KILL left;"},
   };
   for (const Case& c : cases)
   {
      Con::setVariable("PlacementTest::limits", "");
      h2dSceneObject* object = addObject();
      // The object spans x 1 to 11 and sits halfway down the area, so it can meet only the left
      // edge. Unhindered it reaches 6 - 3.2 = 2.8; pushed out it rests at its half width plus a
      // hundredth, 5.01.
      object->setPosition(h2dVector(6, 50));
      object->setSize(h2dVector(10, 10));
      object->getPhysics().setLinearVelocity(h2dVector(-100, 0));
      object->setWorldLimit(c.mode, h2dVector(0, 0), h2dVector(100, 100), true);
      const SimObjectId id = object->getId();
      tick();
      const std::string name = h2dSceneObject::getWorldLimitModeName(c.mode);
      EXPECT_STREQ(Con::getVariable("PlacementTest::limits"), c.callback) << name;
      // KILL only queues the deletion during the crossing tick, so the object can still be read
      // here. The next tick removes it, which the lookup by id confirms.
      EXPECT_EQ(object->getPendingDeletion(), c.deleted) << name;
      EXPECT_NEAR(object->getPhysics().getPosition().x, c.x, 1e-3f) << name;
      EXPECT_NEAR(object->getPhysics().getLinearVelocity().x, c.velocityX, 1e-3f) << name;
      tick();
      EXPECT_EQ(Sim::findObject(id) == nullptr, c.deleted) << name;
      // Survivors are removed so that they do not go on moving, and logging, in the ticks of the
      // next row.
      if (!c.deleted)
         object->deleteObject();
   }
}

TEST_F(Placement, AWorldLimitWithoutCallbackStaysQuiet)
{
   h2dSceneObject* object = addObject();
   // The size is left at its default. The expected 94.99 is 100 less a half width of 5 and the
   // hundredth, so a new object is 10 wide.
   object->setPosition(h2dVector(96, 50));
   object->getPhysics().setLinearVelocity(h2dVector(100, 0));
   object->setWorldLimit(h2dSceneObject::WorldLimitClamp, h2dVector(0, 0), h2dVector(100, 100), false);
   tick();
   EXPECT_STREQ(Con::getVariable("PlacementTest::limits"), "");
   EXPECT_NEAR(object->getPhysics().getPosition().x, 94.99f, 1e-3f);
}

// The limit answers as the collision resolvers answer a static body: RIGID with the body's own
// restitution and friction, BOUNCE with its restitution, each with the body's response mode
// as it was afterwards.
TEST_F(Placement, TheWorldLimitAnswersThroughTheCollisionResolvers)
{
   struct Case
   {
      U32 mode;
      h2dVector velocity;
   };
   // Moving left at 100 and down at 50 into the left edge, with restitution 0.5 and friction
   // 0.3: RIGID sends it back at half speed and takes 0.3 of the normal impulse of 150 (per unit
   // mass) off its 50 along the edge; BOUNCE reflects it and halves the whole velocity.
   const Case cases[] = {
      {h2dSceneObject::WorldLimitRigid, {50, 20}},
      {h2dSceneObject::WorldLimitBounce, {50, 25}},
      {h2dSceneObject::WorldLimitClamp, {0, 50}},
   };
   for (const Case& c : cases)
   {
      const std::string name = h2dSceneObject::getWorldLimitModeName(c.mode);
      h2dSceneObject* object = addObject();
      object->setPosition(h2dVector(6, 50));
      object->setSize(h2dVector(10, 10));
      h2dPhysics& body = object->getPhysics();
      body.setRestitution(0.5f);
      body.setFriction(0.3f);
      // A response mode that no row asks for, so the last check can tell whether the limit put the
      // body's own mode back after using another.
      body.setCollisionResponse(H2D_RESPONSE_STICKY);
      body.setLinearVelocity(h2dVector(-100, 50));
      object->setWorldLimit(c.mode, h2dVector(0, 0), h2dVector(100, 100), false);
      tick();
      // CLAMP takes away only the part of the velocity that points into the edge: the 50 along it
      // stays whole in spite of the friction set above.
      EXPECT_NEAR(body.getLinearVelocity().x, c.velocity.x, 1e-3f) << name;
      EXPECT_NEAR(body.getLinearVelocity().y, c.velocity.y, 1e-3f) << name;
      EXPECT_NEAR(body.getPosition().x, 5.01f, 1e-3f) << name;
      EXPECT_EQ(body.getCollisionResponseMode(), U32(H2D_RESPONSE_STICKY)) << name;
      // The body is a reference into the object, so the deletion has to come after the last check
      // that reads it.
      object->deleteObject();
   }
}
