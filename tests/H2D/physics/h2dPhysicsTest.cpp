// Tests of the physics body: its defaults, shape, mass and inertia, velocities, forces,
// damping, integration, targets and tick interpolation.
#include "H2D/physics/h2dPhysics.h"

#include "console/console.h"
#include "support/consoleCapture.h"
#include "support/simStart.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
h2dPhysics initialisedBody()
{
   h2dPhysics body;
   body.initialise(nullptr, "body");
   return body;
}

// Points are compared in order, so the same polygon starting from another corner fails. The size
// check comes first because the loop indexes both lists; when it fails it leaves only this helper,
// and the calling test goes on.
void expectPolygon(const Vector<h2dVector>& actual, const std::vector<h2dVector>& expected, const char* what)
{
   ASSERT_EQ(actual.size(), expected.size()) << what;
   for (U32 i = 0; i < expected.size(); ++i)
   {
      EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5f) << what << " point " << i;
      EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5f) << what << " point " << i;
   }
}

class Physics : public ::testing::Test
{
protected:
   void SetUp() override { EngineStart::startConsole(); }
};
} // namespace

TEST_F(Physics, NewBodyIsATenUnitSquareOfMassOne)
{
   h2dPhysics body = initialisedBody();
   EXPECT_TRUE(body.isInitialised());
   EXPECT_TRUE(body.getCollisionResponseEnabled());
   EXPECT_FLOAT_EQ(body.getSize().x, 10.0f);
   EXPECT_FLOAT_EQ(body.getSize().y, 10.0f);
   expectPolygon(body.getCollisionPolyLocal(), {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}, "square");
   // The circle passes through the corners of the square: sqrt(5^2 + 5^2) = 7.071.
   EXPECT_NEAR(body.getCollisionCircleRadii(), 7.0710678f, 1e-5f);
   // Mass is area times density, 100 x 0.01 = 1. The inertia is that of a solid rectangle, 1 x
   // (10^2 + 10^2) / 12 = 16.667.
   EXPECT_NEAR(body.getMass(), 1.0f, 1e-6f);
   EXPECT_NEAR(body.getInertia(), 16.6667f, 1e-3f);
   EXPECT_NEAR(body.getInverseMass(), 1.0f, 1e-6f);
   EXPECT_FLOAT_EQ(body.getFriction(), 0.3f);
   EXPECT_FLOAT_EQ(body.getRestitution(), 1.0f);
   EXPECT_EQ(body.getCollisionDetectionMode(), U32(H2D_DETECTION_POLYGON));
   EXPECT_EQ(body.getCollisionResponseMode(), U32(H2D_RESPONSE_CLAMP));
   EXPECT_EQ(body.getCollisionMaxIterations(), 3u);
   EXPECT_STREQ(body.getName(), "body");
   EXPECT_FALSE(body.isStatic());
}

// Zero and negative sizes are treated alike: each half size is held at 0.0001 or more, so the full
// size comes out as 0.0002 and the polygon doesn't collapse.
TEST_F(Physics, SizeOfNothingKeepsASliver)
{
   h2dPhysics body = initialisedBody();
   body.setSize(h2dVector(0.0f, -3.0f));
   EXPECT_FLOAT_EQ(body.getSize().x, 0.0002f);
   EXPECT_FLOAT_EQ(body.getSize().y, 0.0002f);
   EXPECT_FLOAT_EQ(body.getHalfSize().x, 0.0001f);
}

TEST_F(Physics, CollisionCircleFollowsSizeScaleAndSuperscription)
{
   const struct
   {
      h2dVector size;
      F32 scale;
      bool superscribed;
      // With superscription the radius is the scale times the length of the half size. Without it,
      // the scale multiplies the longer half side: for 20 x 10 at scale 2 that is 2 x 10 = 20, so
      // the circle may reach beyond the shorter sides.
      F32 radius;
   } cases[] = {
      {{10, 10}, 1.0f, true, 7.0710678f}, // through the corners
      {{10, 10}, 1.0f, false, 5.0f},      // touching the sides
      {{20, 10}, 1.0f, true, 11.18034f},  // sqrt(10^2 + 5^2)
      {{20, 10}, 2.0f, false, 20.0f},
      {{10, 40}, 0.5f, true, 10.307764f}, // 0.5 x sqrt(5^2 + 20^2)
   };
   for (const auto& c : cases)
   {
      h2dPhysics body = initialisedBody();
      body.setSize(c.size);
      body.setCollisionCircleScale(c.scale);
      body.setCollisionCircleSuperscribed(c.superscribed);
      EXPECT_NEAR(body.getCollisionCircleRadii(), c.radius, 1e-4f) << c.size.x << "x" << c.size.y;
   }
}

TEST_F(Physics, PrimitivePolygons)
{
   const F32 h = 0.8660254f; // sin 60
   const struct
   {
      // Four points give the full square with corners at 1 and -1, not points on the unit circle
      // as three and six do. Zero points are accepted and leave an empty polygon with no mass.
      U32 n;
      std::vector<h2dVector> basis;
      // The basis is scaled by the half size 5, so areas grow by 25. The triangle has 1.299 x 25 =
      // 32.476, and at density 0.01 a mass of 0.32476. A point and a line have no area but still
      // get 0.05, so they are not massless.
      F32 mass;
      // For an equilateral triangle with corners 5 from the centre the inertia is mass x 5^2 / 4,
      // here 0.32476 x 6.25 = 2.0297.
      F32 inertia;
   } cases[] = {
      {0, {}, 0.0f, 0.0f},
      {1, {{0, 0}}, 0.05f, 0.0f},
      // A line through the origin: no area, and an inertia of 0 rather than 0 / 0.
      {2, {{0, -1}, {0, 1}}, 0.05f, 0.0f},
      // 180, 300 and 420 (60) degrees of the unit circle.
      {3, {{-1, 0}, {0.5f, -h}, {0.5f, h}}, 0.3247595f, 2.0297470f},
      {4, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 1.0f, 16.666666f},
      // Points at 90, 150, ... 390 degrees.
      {6, {{0, 1}, {-h, 0.5f}, {-h, -0.5f}, {0, -1}, {h, -0.5f}, {h, 0.5f}}, 0.6495190f, 6.7658234f},
   };
   for (const auto& c : cases)
   {
      h2dPhysics body = initialisedBody();
      body.setCollisionPolyPrimitive(c.n);
      expectPolygon(body.getCollisionPolyBasis(), c.basis, "basis");
      EXPECT_EQ(body.getCollisionPolyLocal().size(), c.n);
      EXPECT_NEAR(body.getMass(), c.mass, 1e-5f) << c.n;
      EXPECT_NEAR(body.getInertia(), c.inertia, 1e-4f) << c.n;
      EXPECT_FALSE(std::isnan(body.getInertia())) << c.n;
   }
}

TEST_F(Physics, PrimitiveOfSixtyFourPointsIsTheLimit)
{
   h2dPhysics body = initialisedBody();
   body.setCollisionPolyPrimitive(64);
   EXPECT_EQ(body.getCollisionPolyCount(), 64u);

   startConsoleCapture();
   body.setCollisionPolyPrimitive(65);
   EXPECT_EQ(takeConsoleCapture(),
             "h2dPhysics::setCollisionPolyPrimitive() - Cannot generate a 65 edged collision polygon.  Maximum is 64!\n");
   // A refused count leaves the polygon of the last good call in place.
   EXPECT_EQ(body.getCollisionPolyCount(), 64u);
}

TEST_F(Physics, CustomPolygons)
{
   const Point2F anticlockwiseOnScreen[] = {{-1, -1}, {1, -1}, {0, 1}};
   const Point2F clockwiseOnScreen[] = {{0, 1}, {1, -1}, {-1, -1}};
   // The second point (0, 0) dents the bottom edge: the path turns the other way there than at the
   // other corners, which is what makes it concave.
   const Point2F concave[] = {{-1, -1}, {0, 0}, {1, -1}, {1, 1}, {-1, 1}};
   const struct
   {
      const char* what;
      U32 n;
      const Point2F* points;
      // Polygons are stored with positive winding. The reversed triangle has a signed area of -2,
      // so its points are stored back to front, which gives the same list as the first case. A
      // concave polygon is replaced, not refused, so the caller's old shape is lost.
      std::vector<h2dVector> stored;
      const char* message;
   } cases[] = {
      {"positive winding is kept", 3, anticlockwiseOnScreen, {{-1, -1}, {1, -1}, {0, 1}}, ""},
      {"negative winding is reversed", 3, clockwiseOnScreen, {{-1, -1}, {1, -1}, {0, 1}}, ""},
      {"a concave polygon becomes the square", 5, concave, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}},
       "h2dPhysics::setCollisionPolyCustom() - Polygon is not convex!  Defaulting to Quad! "
       "(-1 -1 0 0 1 -1 1 1 -1 1)\n"},
   };
   for (const auto& c : cases)
   {
      h2dPhysics body = initialisedBody();
      // Starting from a hexagon matters for the concave case: the body's own default is the
      // square, so without this step a call that did nothing would look like the fallback.
      body.setCollisionPolyPrimitive(6);
      startConsoleCapture();
      body.setCollisionPolyCustom(c.n, c.points);
      EXPECT_EQ(takeConsoleCapture(), c.message) << c.what;
      expectPolygon(body.getCollisionPolyBasis(), c.stored, c.what);
   }

   // The count is checked before the shape: 65 equal points bring up only the message about the
   // limit, and the square from initialisation stays.
   std::vector<Point2F> tooMany(65, Point2F(0, 0));
   h2dPhysics body = initialisedBody();
   startConsoleCapture();
   body.setCollisionPolyCustom(65, tooMany.data());
   EXPECT_EQ(takeConsoleCapture(),
             "h2dPhysics::setCollisionPolyCustom() - Cannot generate a 65 edged collision polygon.  Maximum is 64!\n");
   EXPECT_EQ(body.getCollisionPolyCount(), 4u);
}

TEST_F(Physics, FlipsMirrorThePolygonAndKeepItsWinding)
{
   const struct
   {
      bool flipX, flipY;
      // One mirror turns the winding negative, so the order is reversed to make it positive again.
      // For the x flip, (-5, -5), (5, -5), (0, 5) becomes (5, -5), (-5, -5), (0, 5) and is then
      // read backwards. Two mirrors cancel out in winding, so no reversal is needed.
      std::vector<h2dVector> local;
   } cases[] = {
      {false, false, {{-5, -5}, {5, -5}, {0, 5}}},
      {true, false, {{0, 5}, {-5, -5}, {5, -5}}}, // mirrored in x and stored in reverse
      {false, true, {{0, -5}, {5, 5}, {-5, 5}}},
      {true, true, {{5, 5}, {-5, 5}, {0, -5}}}, // both: turned half round, order kept
   };
   const Point2F triangle[] = {{-1, -1}, {1, -1}, {0, 1}};
   for (const auto& c : cases)
   {
      h2dPhysics body = initialisedBody();
      body.setCollisionPolyCustom(3, triangle);
      body.setFlip(c.flipX, c.flipY);
      expectPolygon(body.getCollisionPolyLocal(), c.local, "flipped");
      EXPECT_TRUE(h2dPolygonIsConvex(3, body.getCollisionPolyLocal().address()));
   }
}

TEST_F(Physics, DensityAndImmovableMakeStaticBodies)
{
   h2dPhysics body = initialisedBody();
   body.setDensity(0.02f);
   EXPECT_NEAR(body.getMass(), 2.0f, 1e-6f);
   body.setDensity(0.0f);
   EXPECT_EQ(body.getMass(), 0.0f);
   // A massless body has an inverse mass of 0, not 1 / 0, and so forces can't change its velocity.
   EXPECT_EQ(body.getInverseMass(), 0.0f);
   EXPECT_TRUE(body.isStatic());

   h2dPhysics still = initialisedBody();
   still.setLinearVelocity(h2dVector(5, 0));
   // Making a body immovable also clears the velocity it already had.
   still.setImmovable(true);
   EXPECT_TRUE(still.isStatic());
   EXPECT_FALSE(still.getIsMoving());
   // Both ways of being static, zero mass and the immovable flag, must behave the same. Forces and
   // impulses are dropped at once rather than kept for later, and a velocity set by hand doesn't
   // carry the body anywhere.
   for (h2dPhysics* b : {&body, &still})
   {
      b->addForce(h2dVector(100, 0));
      b->addImpulse(h2dVector(100, 0));
      b->setLinearVelocity(h2dVector(10, 0)); // setters still work on a static body
      b->updateSpatials(1.0f, false);
      EXPECT_FALSE(b->getNetForcePending());
      EXPECT_FLOAT_EQ(b->getPosition().x, 0.0f);
   }

   h2dPhysics manual = initialisedBody();
   manual.setAutoMassInertia(false);
   // With automatic mass off, density no longer drives the mass: it stays 1, where area times
   // density would give 100.
   manual.setDensity(1.0f);
   EXPECT_NEAR(manual.getMass(), 1.0f, 1e-6f);
   manual.setMass(4.0f);
   EXPECT_FLOAT_EQ(manual.getInverseMass(), 0.25f);
   startConsoleCapture();
   manual.setMass(-2.0f);
   EXPECT_EQ(takeConsoleCapture(), "h2dPhysics::setMass() - Invalid mass '-2'; a mass cannot be negative!\n");
   // The refused value changes neither the mass nor its inverse, so the two still belong together.
   EXPECT_FLOAT_EQ(manual.getMass(), 4.0f);
   EXPECT_FLOAT_EQ(manual.getInverseMass(), 0.25f);
}

TEST_F(Physics, LinearVelocityLimits)
{
   const struct
   {
      F32 minimum, maximum;
      // Limits act on the length of the vector: (30, 40) is 50 long, so a maximum of 10 scales it
      // by 0.2 to (6, 8). Below the minimum the velocity becomes zero, while (3, 4), exactly 5
      // long, is kept. Tiny speeds drop to zero even with a minimum of 0.
      h2dVector in, out;
      bool moving;
   } cases[] = {
      {0, 10, {30, 40}, {6, 8}, true},
      {5, 10000, {3, 0}, {0, 0}, false},
      {5, 10000, {3, 4}, {3, 4}, true},
      {0, 10000, {0.00005f, 0}, {0, 0}, false},
      {0, 0, {1, 1}, {0, 0}, false},
      // Components whose squares overflow a float keep their direction when cut.
      {0, 10, {3.0e23f, 4.0e23f}, {6, 8}, true},
      {0, 10, {-1.0e23f, 0}, {-10, 0}, true},
      {0, 10, {0, 3.0e38f}, {0, 10}, true},
   };
   for (const auto& c : cases)
   {
      h2dPhysics body = initialisedBody();
      // The maximum goes first because a minimum above the current maximum is cut down to it, as
      // the end of this test shows.
      body.setMaxLinearVelocity(c.maximum);
      body.setMinLinearVelocity(c.minimum);
      body.setLinearVelocity(c.in);
      EXPECT_NEAR(body.getLinearVelocity().x, c.out.x, 1e-5f) << c.in.x << " " << c.in.y;
      EXPECT_NEAR(body.getLinearVelocity().y, c.out.y, 1e-5f) << c.in.x << " " << c.in.y;
      EXPECT_EQ(body.getIsMoving(), c.moving);
   }

   h2dPhysics body = initialisedBody();
   body.setMaxLinearVelocity(-3.0f);
   // A negative maximum is stored as 0, which would hold the body still.
   EXPECT_EQ(body.getMaxLinearVelocity(), 0.0f);
   body.setMaxLinearVelocity(20.0f);
   body.setMinLinearVelocity(50.0f);
   EXPECT_EQ(body.getMinLinearVelocity(), 20.0f);
}

TEST_F(Physics, AVelocityCutToTheMaximumStaysAsItIsWhenSetAgain)
{
   // Cut to 10000 a diagonal measures a rounding step off the maximum; setting it again (as a
   // load does) must keep its bits, or every save and load would move it.
   for (const h2dVector& in : {h2dVector(-1.0e6f, 1.0e-8f), h2dVector(3.0e7f, 3.0e7f), h2dVector(12345.0f, -67890.0f)})
   {
      h2dPhysics body = initialisedBody();
      body.setLinearVelocity(in);
      const h2dVector once = body.getLinearVelocity();
      EXPECT_NEAR(once.len(), 10000.0f, 0.01f);
      body.setLinearVelocity(once);
      // The comparison is exact on purpose; a tolerance would hide the small drift this test is
      // there to catch.
      EXPECT_EQ(body.getLinearVelocity().x, once.x);
      EXPECT_EQ(body.getLinearVelocity().y, once.y);
   }
}

TEST_F(Physics, AngularVelocityLimits)
{
   const struct
   {
      // Both limits compare the size of the spin and keep its sign: -200 with a maximum of 90
      // becomes -90, and -15 passes a minimum of 10.
      F32 minimum, maximum, in, out;
   } cases[] = {
      {0, 90, 200, 90}, {0, 90, -200, -90}, {10, 10000, 5, 0}, {10, 10000, -15, -15}, {0, 10000, 0.00001f, 0},
   };
   for (const auto& c : cases)
   {
      h2dPhysics body = initialisedBody();
      body.setMaxAngularVelocity(c.maximum);
      body.setMinAngularVelocity(c.minimum);
      body.setAngularVelocity(c.in);
      EXPECT_FLOAT_EQ(body.getAngularVelocity(), c.out) << c.in;
      EXPECT_EQ(body.getIsRotating(), c.out != 0.0f);
   }
}

TEST_F(Physics, ForcesBecomeVelocityOnceAndAreCleared)
{
   // A gravitic force acts as an acceleration: bodies of any mass gain the same speed. A plain
   // force gives a body of twice the mass half the speed.
   const struct
   {
      // On the default square of area 100 these densities give masses of 1 and 2.
      F32 density;
      bool gravitic;
      F32 speed;
   } cases[] = {
      {0.01f, false, 10.0f},
      {0.02f, false, 5.0f},
      {0.01f, true, 10.0f},
      {0.02f, true, 10.0f},
   };
   for (const auto& c : cases)
   {
      h2dPhysics body = initialisedBody();
      body.setDensity(c.density);
      body.setConstantForce(h2dVector(0, 10), c.gravitic);
      // The scene object's force step: the constant force, times the mass when gravitic.
      body.addForce(body.getConstantForce() * (c.gravitic ? body.getMass() : 1.0f));
      body.updateNetVelocity(1.0f);
      EXPECT_NEAR(body.getLinearVelocity().y, c.speed, 1e-4f) << c.density << " " << c.gravitic;
      EXPECT_FALSE(body.getNetForcePending());
      // No force is added before this second step, so any gain in speed would mean the first step
      // had left its force behind.
      body.updateNetVelocity(1.0f);
      EXPECT_NEAR(body.getLinearVelocity().y, c.speed, 1e-4f) << "forces act once";
   }

   h2dPhysics scaled = initialisedBody();
   scaled.setForceScale(2.0f);
   // An impulse changes the velocity at once, with no update needed: 1 x force scale 2 / mass 1 =
   // 2.
   scaled.addImpulse(h2dVector(1, 0));
   EXPECT_FLOAT_EQ(scaled.getLinearVelocity().x, 2.0f);
   // The torque equals the body's inertia, so the spin grows by 1 per second and by 0.5 in half a
   // second. The force scale of 2 is not applied to a net angular force set directly.
   scaled.setNetAngularForce(16.6666667f);
   scaled.updateNetVelocity(0.5f);
   EXPECT_NEAR(scaled.getAngularVelocity(), 0.5f, 1e-4f);

   h2dPhysics suppressed = initialisedBody();
   suppressed.addForce(h2dVector(5, 0));
   // Suppression drops the force already pending. A net force set afterwards is cleared by the
   // next update without adding any velocity.
   suppressed.setPhysicsSuppress(true);
   EXPECT_FALSE(suppressed.getNetForcePending());
   suppressed.setNetForce(h2dVector(5, 0));
   suppressed.updateNetVelocity(1.0f);
   EXPECT_FALSE(suppressed.getIsMoving());
   EXPECT_FALSE(suppressed.getNetForcePending());
}

TEST_F(Physics, DampingSlowsButNeverReverses)
{
   const struct
   {
      F32 damping;
      // Speed is multiplied by 1 - damping x time. Damping 1 over 0.032 s leaves 96.8 of 100.
      // Damping 100 would give a factor of 1 - 3.2 = -2.2, which is held at 0 so the body stops
      // instead of turning back.
      F32 speed;
      F32 spin;
   } cases[] = {
      {1.0f, 100.0f * (1.0f - 0.032f), -50.0f * (1.0f - 0.032f)},
      {100.0f, 0.0f, 0.0f},
      {0.0f, 100.0f, -50.0f},
   };
   for (const auto& c : cases)
   {
      h2dPhysics body = initialisedBody();
      body.setLinearVelocity(h2dVector(60, 80));
      body.setAngularVelocity(-50.0f);
      body.setDamping(c.damping);
      body.updateGrossVelocity(0.032f);
      EXPECT_NEAR(body.getLinearVelocity().len(), c.speed, 1e-3f) << c.damping;
      // A stopped body has no direction, and the ratio below would be 0 / 0.
      if (c.speed > 0.0f)
      {
         EXPECT_NEAR(body.getLinearVelocity().y / body.getLinearVelocity().x, 80.0f / 60.0f, 1e-5f);
      }
      EXPECT_NEAR(body.getAngularVelocity(), c.spin, 1e-3f) << c.damping;
   }
}

TEST_F(Physics, UpdateSpatialsMovesAndTurns)
{
   h2dPhysics body = initialisedBody();
   body.setLinearVelocity(h2dVector(10, -20));
   body.setAngularVelocity(90.0f);
   body.updateSpatials(0.5f, false);
   EXPECT_FLOAT_EQ(body.getPosition().x, 5.0f);
   EXPECT_FLOAT_EQ(body.getPosition().y, -10.0f);
   EXPECT_FLOAT_EQ(body.getRotation(), 45.0f);

   // With the flag set, only the rotation advances; the linear velocity is kept but not used in
   // this step.
   body.updateSpatials(0.5f, true);
   EXPECT_FLOAT_EQ(body.getPosition().x, 5.0f) << "rotation only";
   EXPECT_FLOAT_EQ(body.getRotation(), 90.0f);

   // Auto rotation replaces the angular velocity while set; rotation keeps its sign.
   body.setAutoRotation(-400.0f);
   // From 90 degrees, one second at -400 gives -310, which is stored as it is and not turned into
   // 50.
   body.updateSpatials(1.0f, true);
   EXPECT_FLOAT_EQ(body.getRotation(), -310.0f);

   // A forward-only body turns its velocity to its facing: right at 90 degrees.
   h2dPhysics forward = initialisedBody();
   forward.setForwardOnly(true);
   forward.setRotation(90.0f);
   forward.setLinearVelocity(h2dVector(0, 10));
   // The facing at 90 degrees is (1, 0), so the speed of 10 is kept and (0, 10) becomes (10, 0)
   // before the body moves.
   forward.updateSpatials(1.0f, false);
   EXPECT_NEAR(forward.getLinearVelocity().x, 10.0f, 1e-4f);
   EXPECT_NEAR(forward.getPosition().x, 10.0f, 1e-4f);
   EXPECT_NEAR(forward.getPosition().y, 0.0f, 1e-4f);
}

TEST_F(Physics, RotationWrapsAndBuildsTheMatrix)
{
   const struct
   {
      // Whole turns are removed but the sign stays: -450 is stored as -90, not 270. A tiny angle
      // is kept, unlike a tiny velocity, which drops to zero.
      F32 in, stored;
      // Zero degrees faces negative y, and positive angles turn from there towards positive x.
      h2dVector forward;
   } cases[] = {
      {0, 0, {0, -1}}, {90, 90, {1, 0}}, {450, 90, {1, 0}}, {-90, -90, {-1, 0}}, {-450, -90, {-1, 0}}, {0.00001f, 0.00001f, {0, -1}},
   };
   for (const auto& c : cases)
   {
      h2dPhysics body = initialisedBody();
      body.setRotation(c.in);
      EXPECT_FLOAT_EQ(body.getRotation(), c.stored) << c.in;
      EXPECT_NEAR(body.getForwardDirection().x, c.forward.x, 1e-5f) << c.in;
      EXPECT_NEAR(body.getForwardDirection().y, c.forward.y, 1e-5f) << c.in;
      // For a pure rotation the transpose is the inverse, and the match here is exact, with no
      // tolerance.
      EXPECT_TRUE(body.getInverseRotationMatrix() == body.getRotationMatrix().transpose());
   }
}

TEST_F(Physics, TickInterpolation)
{
   h2dPhysics body = initialisedBody();
   body.setPosition(h2dVector(10, 0));
   // Resetting makes the current position the start of the tick, and the update further down
   // records where the tick ends. The order matters: the second position must be set between the
   // two calls.
   body.resetTickPosition();
   body.setPosition(h2dVector(20, 10));
   body.updateTickPosition();
   // The factor is the share of the tick still to go: 0 is the end position, 1 the start. From
   // (20, 10) a quarter of the way back to (10, 0) is (17.5, 7.5).
   body.interpolatePosition(0.25f);
   EXPECT_FLOAT_EQ(body.getRenderTickPosition().x, 17.5f);
   EXPECT_FLOAT_EQ(body.getRenderTickPosition().y, 7.5f);

   // From 350 to 10 the short way goes through 0.
   body.setRotation(350.0f);
   body.resetTickRotation();
   body.setRotation(10.0f);
   body.updateTickRotation();
   // The start angle is shifted by a whole turn so that it lies within 180 degrees of the end: 350
   // becomes -10, and blending to 10 covers 20 degrees instead of 340.
   EXPECT_FLOAT_EQ(body.getPreTickRotation(), -10.0f);
   body.interpolateRotation(0.5f);
   EXPECT_NEAR(body.getRenderTickRotation(), 0.0f, 1e-5f);
   // Three quarters of the way back from 10 to -10 is 10 - 15 = -5.
   body.interpolateRotation(0.75f);
   EXPECT_NEAR(body.getRenderTickRotation(), -5.0f, 1e-5f);

   // Moving the tick position makes the old end of the tick the new start, so (20, 10) moves into
   // the pre-tick position.
   body.moveTickPosition(h2dVector(1, 2));
   EXPECT_TRUE(body.getPosition() == h2dVector(1, 2));
   EXPECT_TRUE(body.getPostTickPosition() == h2dVector(1, 2));
   EXPECT_TRUE(body.getPreTickPosition() == h2dVector(20, 10));
   body.moveTickRotation(200.0f);
   EXPECT_FLOAT_EQ(body.getRotation(), 200.0f);
   // The old end was 10 degrees, 190 away from 200. A whole turn is added to it, giving 370, so
   // the blend covers only 170 degrees.
   EXPECT_FLOAT_EQ(body.getPreTickRotation(), 370.0f);
}

TEST_F(Physics, PositionTargetStopsSnapsAndCallsBackOnce)
{
   // The simulation must be running before the script creates the owner object, and the guard has
   // to live until the test ends.
   SimStarted sim;
   Con::evaluate("$targetHits = 0; new ScriptObject(TargetOwner); "
                 "function TargetOwner::onPositionTarget(%this) { $targetHits++; }"
                 "function TargetOwner::onRotationTarget(%this) { $rotationHits++; }",
                 false);
   SimObject* owner = Sim::findObject("TargetOwner");
   ASSERT_TRUE(owner);

   h2dPhysics body;
   body.initialise(owner, "mover");
   body.setPositionTarget(h2dVector(15, 0.5f), true, true, true, 0.0f);
   // A margin of 0 is raised to 0.001, so a target always has some width to be reached in.
   EXPECT_FLOAT_EQ(body.getPositionTargetMargin(), 0.001f);
   body.setPositionTarget(h2dVector(15, 0), true, true, true, -0.0f);
   body.setLinearVelocity(h2dVector(10, 0));

   // The coming step is cut short at the target.
   EXPECT_FLOAT_EQ(body.getPositionTargetTime(1.0f), 1.0f);
   body.updateSpatials(1.0f, false);
   EXPECT_TRUE(body.getPositionTargetActive());
   EXPECT_FLOAT_EQ(body.getPositionTargetTime(1.0f), 0.5f);
   body.updateSpatials(1.0f, false); // passes the target: 10 -> 20
   EXPECT_FALSE(body.getPositionTargetActive());
   EXPECT_FALSE(body.getIsMoving());
   // The full step ends at 20, beyond the target. The path of the step is tested, not just its end
   // point, and the snap then puts the body back on the target exactly.
   EXPECT_TRUE(body.getPosition() == h2dVector(15, 0));
   // The target is inactive by now, so one more step must not call the script again.
   body.updateSpatials(1.0f, false);
   EXPECT_EQ(Con::getIntVariable("$targetHits"), 1);

   // A rotation target of 10 degrees approached at 20 degrees per step.
   const struct
   {
      F32 start;
      // From 350 one step reaches 370, which is the target 10 a turn later. From 345 the first
      // step ends at 365, still 5 short, and the second passes it. Both starts cross from 360 to
      // 0.
      U32 stepsToReach;
   } rotations[] = {{350.0f, 1}, {345.0f, 2}};
   for (const auto& r : rotations)
   {
      Con::setIntVariable("$rotationHits", 0);
      // The start angle is set before the target, since placing a body can itself complete an
      // active target.
      body.setRotation(r.start);
      body.setRotationTarget(10.0f, true, true, false, 0.0f);
      body.setAngularVelocity(20.0f);
      U32 steps = 0;
      // The limit of five steps ends the loop even if the target is missed, so the test fails
      // instead of hanging.
      while (body.getRotationTargetActive() && steps < 5)
      {
         body.updateSpatials(1.0f, true);
         ++steps;
      }
      EXPECT_EQ(steps, r.stepsToReach) << r.start;
      EXPECT_EQ(Con::getIntVariable("$rotationHits"), 1);
      EXPECT_FALSE(body.getIsRotating()) << "auto stop";
   }
   body.setRotationTarget(-30.0f, false, false, false, 1.0f);
   // Target angles are stored from 0 up to 360, so -30 becomes 330, unlike the body's own
   // rotation, which keeps its sign.
   EXPECT_FLOAT_EQ(body.getRotationTarget(), 330.0f);
   body.setRotation(329.5f);
   EXPECT_FALSE(body.getRotationTargetActive()) << "placing the body within the margin reaches the target";
}

TEST_F(Physics, CollisionModesOutsideTheTablesAreRefused)
{
   const struct
   {
      bool detection;
      U32 mode;
      const char* message;
      // A refused mode leaves the default in place: polygon for detection, clamp for response.
      U32 stored;
   } cases[] = {
      {true, H2D_DETECTION_CIRCLE, "", H2D_DETECTION_CIRCLE},
      {true, H2D_DETECTION_INVALID, "h2dPhysics::setCollisionDetection() - Invalid collision-detection mode!\n",
       H2D_DETECTION_POLYGON},
      {false, H2D_RESPONSE_KILL, "", H2D_RESPONSE_KILL},
      {false, H2D_RESPONSE_NONE, "", H2D_RESPONSE_NONE},
      {false, H2D_RESPONSE_INVALID, "h2dPhysics::setCollisionResponse() - Invalid collision-response mode!\n",
       H2D_RESPONSE_CLAMP},
   };
   for (const auto& c : cases)
   {
      h2dPhysics body = initialisedBody();
      // A new body may already be marked dirty, so the flag is cleared first; what is read at the
      // end then comes from the setter alone. Response modes and refused detection modes must
      // leave it clear.
      body.setSpatialDirty(false);
      startConsoleCapture();
      if (c.detection)
         body.setCollisionDetection(c.mode);
      else
         body.setCollisionResponse(c.mode);
      EXPECT_EQ(takeConsoleCapture(), c.message) << c.mode;
      EXPECT_EQ(c.detection ? body.getCollisionDetectionMode() : body.getCollisionResponseMode(), c.stored);
      EXPECT_EQ(body.getSpatialDirty(), c.detection && !*c.message) << "a new detection mode changes the bounds";
   }
}

TEST_F(Physics, SwitchingTheContactHistoryOffEmptiesIt)
{
   h2dPhysics body = initialisedBody();
   body.setContactHistoryEnabled(true);
   // The history is handed out by reference, so the entry goes straight into the body's own list.
   // A default status is enough, because only the number of entries is checked.
   body.getContactHistory().push_back(h2dCollisionStatus());
   EXPECT_EQ(body.getContactHistory().size(), 1u);
   body.setContactHistoryEnabled(false);
   EXPECT_FALSE(body.getContactHistoryEnabled());
   EXPECT_EQ(body.getContactHistory().size(), 0u);
}
