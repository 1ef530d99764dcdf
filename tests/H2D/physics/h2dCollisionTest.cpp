// Tests of the collision mathematics: swept circle, circle-polygon and polygon tests with their
// times, normals and contacts; line casts; the responses, overlap push-out and contact history.
#include "H2D/physics/h2dPhysics.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"

#include "console/console.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Checks the collision mathematics on bodies built from short descriptions. A test makes two
// bodies, points a status at them, lets calculateCollision fill in time, normal and contacts, and
// may then pass the same status to resolveCollision, which changes the bodies. The response tests
// fill in the status by hand instead. A side responds only if its active flag is set, and the
// status holds plain pointers, so the bodies must outlive it. Y grows downwards, and the normal
// points from the destination towards the source.
constexpr F32 Tolerance = 1e-3f;

// A body described by what the tests vary.
struct BodySpec
{
   h2dVector position;
   h2dVector velocity;
   U32 mode = H2D_DETECTION_POLYGON;
   h2dVector size{10.0f, 10.0f};
   F32 rotation = 0.0f;
   // Scales the polygon only. The circle comes from the size, so a body at scale 0.5 keeps radius
   // 5 while its polygon reaches just 2.5 from the centre.
   F32 polyScale = 1.0f;
};

h2dPhysics makeBody(const BodySpec& spec)
{
   h2dPhysics body;
   // Needed first: calculateCollision refuses a body that was never initialised. The body has no
   // scene object, so custom modes have nothing to call.
   body.initialise(nullptr, "body");
   body.setSize(spec.size);
   // Circles fit inside the box: a 10 x 10 body has radius 5.
   body.setCollisionCircleSuperscribed(false);
   body.setPosition(spec.position);
   body.setRotation(spec.rotation);
   body.setLinearVelocity(spec.velocity);
   body.setCollisionDetection(spec.mode);
   body.setCollisionPolyScale(h2dVector(spec.polyScale, spec.polyScale));
   return body;
}

// Stores the addresses of both bodies and leaves the active flags to the test.
h2dCollisionStatus statusFor(h2dPhysics& src, h2dPhysics& dst)
{
   h2dCollisionStatus status;
   status.mSrcPhysics = &src;
   status.mDstPhysics = &dst;
   return status;
}

// The loop makes the two checks one statement, so the macro fits after an if without braces. The
// text argument is pasted behind <<, so it may itself be a chain such as c.name << " source
// contact " << i. The vector arguments are evaluated twice.
#define EXPECT_VEC(actual, expected, what)                                                          \
   do                                                                                               \
   {                                                                                                \
      EXPECT_NEAR((actual).x, (expected).x, Tolerance) << what;                                     \
      EXPECT_NEAR((actual).y, (expected).y, Tolerance) << what;                                     \
   } while (0)

// One collision test case and what it must find.
struct CollisionCase
{
   const char* name;
   BodySpec src;
   BodySpec dst;
   F32 elapsed;
   // From here on the members have defaults, so a case that expects a miss can end at false.
   bool hit = false;
   bool overlapped = false;
   // Seconds until contact for a sweep. For an overlap it holds a distance instead: positive
   // between two circles (centres 6 apart with radii 5 and 5 give 4), negative once a polygon
   // takes part (-2 for 2 units of depth). The normalised time is then 0.
   F32 timeReal = 0.0f;
   F32 timeNorm = 0.0f;
   h2dVector normal = {};
   std::vector<h2dVector> srcContacts = {};
   std::vector<h2dVector> dstContacts = {};
};

// A failed ASSERT leaves this function, so the cases after it do not run; the case name in the
// message tells where it stopped.
void runCases(const std::vector<CollisionCase>& cases)
{
   for (const CollisionCase& c : cases)
   {
      h2dPhysics src = makeBody(c.src);
      h2dPhysics dst = makeBody(c.dst);
      h2dCollisionStatus status = statusFor(src, dst);
      const bool hit = h2dPhysics::calculateCollision(c.elapsed, status);
      ASSERT_EQ(hit, c.hit) << c.name;
      EXPECT_EQ(status.mCollided, c.hit) << c.name;
      EXPECT_FLOAT_EQ(status.mFullTimeStep, c.elapsed) << c.name;
      if (!hit)
         continue;
      EXPECT_EQ(status.mOverlapped, c.overlapped) << c.name;
      EXPECT_NEAR(status.mCollisionTimeReal, c.timeReal, Tolerance) << c.name;
      EXPECT_NEAR(status.mCollisionTimeNorm, c.timeNorm, Tolerance) << c.name;
      EXPECT_VEC(status.mCollisionNormal, c.normal, c.name);
      // Must stop here on a mismatch, since the loop indexes the expected lists by the count
      // found.
      ASSERT_EQ(status.mContactCount, c.srcContacts.size()) << c.name;
      for (U32 i = 0; i < status.mContactCount; ++i)
      {
         EXPECT_VEC(status.mSrcContacts[i], c.srcContacts[i], c.name << " source contact " << i);
         // Only the source list's length was checked, so each case has to give as many destination
         // contacts as source contacts.
         EXPECT_VEC(status.mDstContacts[i], c.dstContacts[i], c.name << " destination contact " << i);
      }
   }
}

constexpr U32 Circle = H2D_DETECTION_CIRCLE;
constexpr U32 Polygon = H2D_DETECTION_POLYGON;
constexpr U32 Full = H2D_DETECTION_FULL;
// One over the square root of two: each component of a unit vector at 45 degrees.
const F32 Diagonal = 0.70710678f;

class Collision : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      // Set before every test because the history test changes both preferences, and they outlive
      // it.
      Con::setVariable("$pref::H2D::contactHistoryMax", "1");
      Con::setVariable("$pref::H2D::contactHistorySolvedOnly", "1");
   }
};
} // namespace

TEST_F(Collision, CirclesMeetAtTheirTimeOfImpact)
{
   // In the first case the gap is 20 - 5 - 5 = 10 and the closing speed 1000, so contact comes
   // after 0.01 s, or 0.01 / 0.032 = 0.3125 of the step, at x = 500 * 0.01 + 5 = 10. Touching
   // exactly at the end of the step still counts as a hit. Concentric circles have no direction
   // between their centres: the normal then opposes the movement, or is (0, -1) when both are
   // still.
   runCases({
      {"closing at 1000 units per second", {{0, 0}, {500, 0}, Circle}, {{20, 0}, {-500, 0}, Circle}, 0.032f, true,
       false, 0.01f, 0.3125f, {-1, 0}, {{10, 0}}, {{10, 0}}},
      {"moving apart", {{0, 0}, {-500, 0}, Circle}, {{20, 0}, {500, 0}, Circle}, 0.032f, false},
      {"moving in parallel", {{0, 0}, {0, 500}, Circle}, {{20, 0}, {0, 500}, Circle}, 0.032f, false},
      {"passing beside", {{0, 0}, {0, 1000}, Circle}, {{20, 10}, {}, Circle}, 0.032f, false},
      {"touching at the end of the step", {{0, 0}, {20, 0}, Circle}, {{20, 0}, {}, Circle}, 0.5f, true, false, 0.5f,
       1.0f, {-1, 0}, {{15, 0}}, {{15, 0}}},
      {"overlapping at the start", {{0, 0}, {}, Circle}, {{6, 0}, {}, Circle}, 0.032f, true, true, 4.0f, 0.0f,
       {-1, 0}, {{5, 0}}, {{1, 0}}},
      {"concentric and moving", {{0, 0}, {10, 0}, Circle}, {{0, 0}, {}, Circle}, 0.032f, true, true, 10.0f, 0.0f,
       {-1, 0}, {{5, 0}}, {{-5, 0}}},
      {"concentric and still", {{0, 0}, {}, Circle}, {{0, 0}, {}, Circle}, 0.032f, true, true, 10.0f, 0.0f,
       {0, -1}, {{0, 5}}, {{0, -5}}},
   });
}

TEST_F(Collision, CirclesMeetPolygonsHeldStill)
{
   // As a fraction of the step, in which the circle covers 500 * 0.032 = 16 units on each axis. It
   // touches the corner at (-5, -5) when its centre is 5 units away along the diagonal, at -5 -
   // 3.54 = -8.54. From -20 that is 11.46 units, so the fraction is about 0.717.
   const F32 vertexTime = (15.0f - 5.0f * Diagonal) / 16.0f;
   // With the circle as source the polygon's velocity is left out, so the second case gives the
   // same 0.01 s as the first. With the polygon as source both speeds count: 10 / (500 + 500) =
   // 0.01. Overlap values are the centre's signed distance to the edge less the radius: 3 - 5 = -2
   // from outside, -2 - 5 = -7 from inside. A circle of radius 5 in the middle of a 100 x 100
   // polygon is 50 units from its edges and reports no hit.
   runCases({
      {"falling on the top edge", {{0, -20}, {0, 1000}, Circle}, {{0, 0}, {}, Polygon}, 0.032f, true, false, 0.01f,
       0.3125f, {0, -1}, {{0, -5}}, {{0, -5}}},
      {"a moving polygon is taken as still", {{0, -20}, {0, 1000}, Circle}, {{0, 0}, {0, -1000}, Polygon}, 0.032f,
       true, false, 0.01f, 0.3125f, {0, -1}, {{0, -5}}, {{0, -5}}},
      {"meeting a corner", {{-20, -20}, {500, 500}, Circle}, {{0, 0}, {}, Polygon}, 0.032f, true, false,
       0.032f * vertexTime, vertexTime, {-Diagonal, -Diagonal}, {{-5, -5}}, {{-5, -5}}},
      {"sliding past a corner", {{-20, -20}, {0, 1000}, Circle}, {{0, 0}, {}, Polygon}, 0.032f, false},
      {"overlapping an edge from outside", {{0, -8}, {}, Circle}, {{0, 0}, {}, Polygon}, 0.032f, true, true, -2.0f,
       0.0f, {0, -1}, {{0, -3}}, {{0, -5}}},
      {"near an edge from inside", {{0, -3}, {}, Circle}, {{0, 0}, {}, Polygon}, 0.032f, true, true, -7.0f, 0.0f,
       {0, -1}, {{0, 2}}, {{0, -5}}},
      {"deep inside a large polygon", {{0, 0}, {}, Circle}, {{0, 0}, {}, Polygon, {100, 100}}, 0.032f, false},
      {"the polygon side moving into a circle", {{0, 0}, {0, -500}, Polygon}, {{0, -20}, {0, 500}, Circle}, 0.032f,
       true, false, 0.01f, 0.3125f, {0, 1}, {{0, -5}}, {{0, -5}}},
   });
}

TEST_F(Collision, PolygonsMeetByTheirSeparatingAxes)
{
   // Half the diagonal of the 10 x 10 square, about 7.07: how far its corner reaches once turned
   // by 45 degrees. The corner starts at -30 + 7.07 and has 17.93 units to go to the face at -5.
   const F32 diamondReach = 5.0f / Diagonal;
   const F32 diamondTime = (25.0f - diamondReach) / 1000.0f;
   // Face to face the gap is 30 - 5 - 5 = 20, crossed in 0.02 s, which is 0.625 of the step.
   // Touching faces give two contacts, the ends of the stretch they share: a source 5 lower spans
   // y 0 to 10 against -5 to 5, so y 5 and 0 remain. In the overlap case the depths are 2 along x
   // and 9 along y, and the shallower axis supplies the normal.
   runCases({
      {"face to face", {{-30, 0}, {1000, 0}, Polygon}, {{0, 0}, {}, Polygon}, 0.032f, true, false, 0.02f, 0.625f,
       {-1, 0}, {{-5, 5}, {-5, -5}}, {{-5, 5}, {-5, -5}}},
      {"half a face", {{-30, 5}, {1000, 0}, Polygon}, {{0, 0}, {}, Polygon}, 0.032f, true, false, 0.02f, 0.625f,
       {-1, 0}, {{-5, 5}, {-5, 0}}, {{-5, 5}, {-5, 0}}},
      {"a corner to a face", {{-30, 0}, {1000, 0}, Polygon, {10, 10}, 45.0f}, {{0, 0}, {}, Polygon}, 0.032f, true,
       false, diamondTime, diamondTime / 0.032f, {-1, 0}, {{-5, 0}}, {{-5, 0}}},
      {"moving apart", {{-30, 0}, {-1000, 0}, Polygon}, {{0, 0}, {}, Polygon}, 0.032f, false},
      {"too slow to reach", {{-30, 0}, {100, 0}, Polygon}, {{0, 0}, {}, Polygon}, 0.032f, false},
      {"passing above", {{-30, -20}, {1000, 0}, Polygon}, {{0, 0}, {}, Polygon}, 0.032f, false},
      {"overlapping at the start", {{8, 1}, {}, Polygon}, {{0, 0}, {}, Polygon}, 0.032f, true, true, -2.0f, 0.0f,
       {1, 0}, {{3, -4}, {3, 5}}, {{5, -4}, {5, 5}}},
   });
}

TEST_F(Collision, ModesChooseTheTestsThatMustAllHit)
{
   // At 9 units apart the circles overlap by 1, but the polygons reach only 2.5 + 5 = 7.5, so any
   // pairing that needs the polygon test misses. When both tests hit, the result is the polygons',
   // recognisable by its two contacts.
   runCases({
      // The circles (radius 5) overlap, the half-scale polygons do not: FULL needs both.
      {"full against full, circles only", {{-9, 0}, {}, Full, {10, 10}, 0.0f, 0.5f}, {{0, 0}, {}, Full}, 0.032f,
       false},
      {"circle against full, circles only", {{-9, 0}, {}, Circle}, {{0, 0}, {}, Full, {10, 10}, 0.0f, 0.5f}, 0.032f,
       false},
      {"circle against polygon alone", {{-9, 0}, {}, Circle}, {{0, 0}, {}, Polygon, {10, 10}, 0.0f, 0.5f}, 0.032f,
       false},
      {"circle against circle alone", {{-9, 0}, {}, Circle}, {{0, 0}, {}, Circle, {10, 10}, 0.0f, 0.5f}, 0.032f,
       true, true, 1.0f, 0.0f, {-1, 0}, {{-4, 0}}, {{-5, 0}}},
      {"full against full, both", {{-30, 0}, {1000, 0}, Full}, {{0, 0}, {}, Full}, 0.032f, true, false, 0.02f,
       0.625f, {-1, 0}, {{-5, 5}, {-5, -5}}, {{-5, 5}, {-5, -5}}},
      {"a custom destination", {{-30, 0}, {1000, 0}, Polygon}, {{0, 0}, {}, H2D_DETECTION_CUSTOM}, 0.032f, false},
   });
}

TEST_F(Collision, RefusesNegativeTimeAndUninitialisedBodies)
{
   h2dPhysics src = makeBody({{-30, 0}, {1000, 0}});
   h2dPhysics dst = makeBody({});
   h2dCollisionStatus status = statusFor(src, dst);
   startConsoleCapture();
   EXPECT_FALSE(h2dPhysics::calculateCollision(-0.5f, status));
   EXPECT_EQ(takeConsoleCapture(),
             "h2dPhysics::calculateCollision() - Cannot process negative elapsed time! (-0.500000)\n");
   // Left without initialise on purpose, which is what the second refusal is about.
   h2dPhysics raw;
   status.mDstPhysics = &raw;
   // Started again so that the second message is compared without the first.
   startConsoleCapture();
   EXPECT_FALSE(h2dPhysics::calculateCollision(0.032f, status));
   EXPECT_EQ(takeConsoleCapture(), "h2dPhysics::calculateCollision() - Cannot proceed without initialisation!\n");
}

TEST_F(Collision, LinesCastAgainstTheBodysShape)
{
   struct Cast
   {
      const char* name;
      BodySpec body;
      h2dVector start, end;
      bool hit = false;
      F32 time = 0.0f;
      h2dVector normal = {};
   };
   const BodySpec square{{0, 0}, {}, Polygon};
   const BodySpec diamond{{0, 0}, {}, Polygon, {10, 10}, 45.0f};
   const BodySpec circle{{0, 0}, {}, Circle};
   // Times are fractions of the line. From x = -20 to 20 the left edge at -5 is met after 15 / 40
   // = 0.375. For a circle the time is that of the closest approach to the centre, not of the
   // entry: the line at y = 3 enters at x = -4 but reports 0.5, with the normal from the centre to
   // that point. A start inside gives 0. The line at y = 4 crosses the full body's circle but
   // passes its half-scale polygon, which ends at 2.5, so it misses.
   const Cast casts[] = {
      {"polygon entered through its left edge", square, {-20, 0}, {20, 0}, true, 0.375f, {-1, 0}},
      {"polygon entered from below", square, {2, 20}, {2, -20}, true, 0.375f, {0, 1}},
      {"polygon missed above", square, {-20, -6}, {20, -6}, false},
      {"polygon short of reaching", square, {-20, 0}, {-6, 0}, false},
      {"turned polygon entered by a face", diamond, {-20, -20}, {20, 20}, true, (20.0f - 5.0f * Diagonal) / 40.0f,
       {-Diagonal, -Diagonal}},
      {"circle at its closest approach", circle, {-20, 3}, {20, 3}, true, 0.5f, {0, 1}},
      {"circle from inside", circle, {1, 0}, {20, 0}, true, 0.0f, {0, 1}},
      {"circle passed beside", circle, {-20, 6}, {20, 6}, false},
      {"full: the circle hits and the polygon misses", {{0, 0}, {}, Full, {10, 10}, 0.0f, 0.5f}, {-20, 4}, {20, 4},
       false},
      {"full: both hit", {{0, 0}, {}, Full}, {-20, 0}, {20, 0}, true, 0.375f, {-1, 0}},
      {"custom mode never hits", {{0, 0}, {}, H2D_DETECTION_CUSTOM}, {-20, 0}, {20, 0}, false},
   };
   for (const Cast& c : casts)
   {
      const h2dPhysics body = makeBody(c.body);
      h2dVector normal;
      F32 time = -1.0f;
      ASSERT_EQ(body.castLine(c.start, c.end, normal, time), c.hit) << c.name;
      // On a miss only the return value is checked; time and normal carry no meaning.
      if (!c.hit)
         continue;
      EXPECT_NEAR(time, c.time, Tolerance) << c.name;
      EXPECT_VEC(normal, c.normal, c.name);
   }
}

namespace
{
// A head-on hit along x: the source on the left, its contact one unit from the destination's.
struct Hit
{
   h2dPhysics src = makeBody({{-5, 0}, {10, 3}});
   h2dPhysics dst = makeBody({{5, 0}, {-4, 2}});
   h2dCollisionStatus status;

   // Fills in by hand what calculateCollision would have found, so that a test picks modes and
   // active sides freely. The status points at this object's own bodies, so a copy of a Hit would
   // still refer to the original's.
   Hit(U32 srcMode, U32 dstMode, bool srcActive, bool dstActive)
   {
      src.setCollisionResponse(srcMode);
      dst.setCollisionResponse(dstMode);
      status = statusFor(src, dst);
      // Without this flag resolveCollision leaves the bodies alone.
      status.mCollided = true;
      status.mSrcPhysicsActive = srcActive;
      status.mDstPhysicsActive = dstActive;
      status.mCollisionNormal = h2dVector(-1, 0);
      status.mContactCount = 1;
      status.mSrcContacts[0] = h2dVector(0, 0);
      status.mDstContacts[0] = h2dVector(0, 0);
   }
};
} // namespace

TEST_F(Collision, ResponsesChangeTheSidesThatTakeThem)
{
   struct Response
   {
      const char* name;
      U32 srcMode, dstMode;
      bool srcActive, dstActive;
      F32 srcRestitution, dstRestitution;
      h2dVector srcVelocity, dstVelocity;
   };
   // The source arrives with (10, 3) and the normal is (-1, 0). Clamp takes away the 10 that runs
   // into the normal and leaves (0, 3). Bounce mirrors it to (-10, 3) and scales the whole vector
   // by the restitution, 0.5, to (-5, 1.5). The destination's (-4, 2) likewise becomes (0, 2) by
   // clamp and (2, 1) by bounce. A side that is not active keeps its velocity whatever its mode.
   const Response responses[] = {
      {"clamp removes the part into the normal", H2D_RESPONSE_CLAMP, H2D_RESPONSE_CLAMP, true, false, 1, 1, {0, 3},
       {-4, 2}},
      {"bounce reflects and scales", H2D_RESPONSE_BOUNCE, H2D_RESPONSE_BOUNCE, true, false, 0.5f, 1, {-5, 1.5f},
       {-4, 2}},
      {"sticky stops", H2D_RESPONSE_STICKY, H2D_RESPONSE_STICKY, true, false, 1, 1, {0, 0}, {-4, 2}},
      {"one mode for both sides", H2D_RESPONSE_CLAMP, H2D_RESPONSE_CLAMP, true, true, 1, 1, {0, 3}, {0, 2}},
      {"the destination's mode when only it responds", H2D_RESPONSE_CLAMP, H2D_RESPONSE_BOUNCE, false, true, 1, 0.5f,
       {10, 3}, {2, 1}},
      {"clamp source, bounce destination", H2D_RESPONSE_CLAMP, H2D_RESPONSE_BOUNCE, true, true, 1, 0.5f, {0, 3},
       {2, 1}},
      {"nobody responds", H2D_RESPONSE_CLAMP, H2D_RESPONSE_CLAMP, false, false, 1, 1, {10, 3}, {-4, 2}},
      {"no response for mode 0", H2D_RESPONSE_NONE, H2D_RESPONSE_NONE, true, true, 1, 1, {10, 3}, {-4, 2}},
   };
   for (const Response& r : responses)
   {
      // A fresh pair for each row, because resolving changes the velocities.
      Hit hit(r.srcMode, r.dstMode, r.srcActive, r.dstActive);
      hit.src.setRestitution(r.srcRestitution);
      hit.dst.setRestitution(r.dstRestitution);
      h2dPhysics::resolveCollision(hit.status);
      EXPECT_VEC(hit.src.getLinearVelocity(), r.srcVelocity, r.name);
      EXPECT_VEC(hit.dst.getLinearVelocity(), r.dstVelocity, r.name);
   }
}

TEST_F(Collision, RigidImpulsesExchangeHeadOnMomentum)
{
   Hit hit(H2D_RESPONSE_RIGID, H2D_RESPONSE_RIGID, true, true);
   hit.src.setLinearVelocity(h2dVector(10, 0));
   hit.dst.setLinearVelocity(h2dVector(-10, 0));
   // The contact lies on the line between the centres, so the impulse has no lever arm and the
   // bodies swap velocities without turning.
   hit.status.mSrcContacts[0] = hit.status.mDstContacts[0] = h2dVector(0, 0);
   h2dPhysics::resolveCollision(hit.status);
   EXPECT_TRUE(hit.status.mHandled);
   EXPECT_VEC(hit.src.getLinearVelocity(), h2dVector(-10, 0), "source");
   EXPECT_VEC(hit.dst.getLinearVelocity(), h2dVector(10, 0), "destination");
   EXPECT_NEAR(hit.src.getAngularVelocity(), 0.0f, Tolerance);

   // Off the line of centres the impulse turns the bodies; friction drags the sliding one.
   Hit glancing(H2D_RESPONSE_RIGID, H2D_RESPONSE_RIGID, true, false);
   glancing.dst.setImmovable(true);
   glancing.src.setLinearVelocity(h2dVector(10, 5));
   // Two units off the centre line, so the impulse also turns the source. The checks below ask
   // only for directions: thrown back along x, slowed along y, and spinning.
   glancing.status.mSrcContacts[0] = glancing.status.mDstContacts[0] = h2dVector(0, 2);
   h2dPhysics::resolveCollision(glancing.status);
   EXPECT_LT(glancing.src.getLinearVelocity().x, 0.0f);
   EXPECT_LT(glancing.src.getLinearVelocity().y, 5.0f);
   EXPECT_NE(glancing.src.getAngularVelocity(), 0.0f);

   // Bodies already separating get nothing.
   Hit apart(H2D_RESPONSE_RIGID, H2D_RESPONSE_RIGID, true, true);
   // The destination still moves at -4 along x, so a source at -10 on its left draws away at 6
   // units per second.
   apart.src.setLinearVelocity(h2dVector(-10, 0));
   h2dPhysics::resolveCollision(apart.status);
   EXPECT_VEC(apart.src.getLinearVelocity(), h2dVector(-10, 0), "separating");
}

TEST_F(Collision, ResolutionMovesTheSourceToItsContactOrOutOfAnOverlap)
{
   // Forward: moved by velocity x time, 0.002 short; its targets cleared.
   h2dPhysics src = makeBody({{-30, 0}, {1000, 0}});
   h2dPhysics dst = makeBody({});
   // A target is set so that the check below can see the resolution clear it.
   src.setPositionTarget(h2dVector(100, 0), false, false, false, 0.0f);
   h2dCollisionStatus status = statusFor(src, dst);
   // Has to be set before resolving, or the source would be neither moved nor clamped.
   status.mSrcPhysicsActive = true;
   ASSERT_TRUE(h2dPhysics::calculateCollision(0.032f, status));
   h2dPhysics::resolveCollision(status);
   // Contact comes after 0.02 s, so the source travels 1000 * 0.02 = 20 units from -30 to -10,
   // less the small gap.
   EXPECT_VEC(src.getPosition(), h2dVector(-10.002f, 0), "moved to contact");
   EXPECT_FALSE(src.getPositionTargetActive());
   EXPECT_VEC(src.getLinearVelocity(), h2dVector(0, 0), "clamped");

   // Overlap: pushed out along the contacts' separation and 0.01 beyond.
   h2dPhysics circle = makeBody({{0, 0}, {}, Circle});
   h2dPhysics other = makeBody({{6, 0}, {}, Circle});
   status = statusFor(circle, other);
   status.mSrcPhysicsActive = true;
   ASSERT_TRUE(h2dPhysics::calculateCollision(0.032f, status));
   h2dPhysics::resolveCollision(status);
   EXPECT_TRUE(status.mHandled);
   // The contacts are at x = 5 and x = 1, so the push is 4 units to the left plus the margin. The
   // centres are then 10.01 apart, just over the radii's sum of 10, and the next calculation finds
   // no hit.
   EXPECT_VEC(circle.getPosition(), h2dVector(-4.01f, 0), "pushed out");
   status.mSrcPhysicsActive = true;
   EXPECT_FALSE(h2dPhysics::calculateCollision(0.032f, status)) << "apart after the push";

   // Uncollided statuses are not resolved.
   h2dCollisionStatus missed = statusFor(circle, other);
   missed.mSrcPhysicsActive = true;
   h2dPhysics::resolveCollision(missed);
   EXPECT_VEC(circle.getPosition(), h2dVector(-4.01f, 0), "untouched");
}

namespace
{
// A scene object that records the custom collision calls it receives.
class CustomObject : public h2dSceneObject
{
public:
   // Reports a hit without normal or contacts; a test that resolves the status afterwards has to
   // supply them.
   bool calculateCustomCollision(F32 elapsed, h2dCollisionStatus& status) override
   {
      customTests++;
      status.mFullTimeStep = elapsed;
      status.mCollided = true;
      return true;
   }
   void resolveCustomCollision(h2dCollisionStatus& status) override
   {
      customResolutions++;
      // Counts first, then keeps the base class's behaviour.
      h2dSceneObject::resolveCustomCollision(status);
   }
   U32 customTests = 0;
   U32 customResolutions = 0;
};
} // namespace

TEST_F(Collision, CustomModesCallTheObjectAndKillDeletesSafely)
{
   ObjectModel::Objects objects;
   h2dSceneGraph* graph = objects.add(new h2dSceneGraph);
   CustomObject* a = objects.add(new CustomObject);
   CustomObject* b = objects.add(new CustomObject);
   graph->addToScene(a, false);
   graph->addToScene(b, false);

   a->getPhysics().setCollisionDetection(H2D_DETECTION_CUSTOM);
   h2dCollisionStatus status = statusFor(a->getPhysics(), b->getPhysics());
   // Custom tests are calls on the scene objects, so the status needs these as well as the bodies.
   // One custom side is enough: here only the source has the mode, and its object is asked.
   status.mSrcObject = a;
   status.mDstObject = b;
   EXPECT_TRUE(h2dPhysics::calculateCollision(0.032f, status));
   EXPECT_EQ(a->customTests, 1u);

   // A custom destination with a differing source mode resolves on the destination alone.
   a->getPhysics().setCollisionResponse(H2D_RESPONSE_CLAMP);
   b->getPhysics().setCollisionResponse(H2D_RESPONSE_CUSTOM);
   status.mSrcPhysicsActive = status.mDstPhysicsActive = true;
   status.mCollisionNormal = h2dVector(0, -1);
   status.mContactCount = 1;
   h2dPhysics::resolveCollision(status);
   EXPECT_EQ(b->customResolutions, 1u);
   EXPECT_EQ(a->customResolutions, 0u);
   EXPECT_TRUE(status.mHandled);

   // KILL queues the object; the graph deletes it on its next tick.
   const SimObjectId killedId = b->getId();
   b->getPhysics().setCollisionResponse(H2D_RESPONSE_KILL);
   // With the source inactive, only the destination's kill response acts.
   status.mSrcPhysicsActive = false;
   h2dPhysics::resolveCollision(status);
   EXPECT_TRUE(b->getPendingDeletion());
   // Still registered after resolving: deletion waits for the tick, so code that holds the object
   // during the collision does not lose it.
   EXPECT_NE(Sim::findObject(killedId), nullptr);
   graph->processTick();
   EXPECT_EQ(Sim::findObject(killedId), nullptr);
}

TEST_F(Collision, TriggersAreNotPushedOutOfOverlaps)
{
   ObjectModel::Objects objects;
   h2dSceneObject* trigger = objects.add(new h2dSceneObject);
   trigger->setIsTrigger(true);
   trigger->getPhysics().setCollisionDetection(Circle);
   h2dPhysics other = makeBody({{6, 0}, {}, Circle});
   h2dCollisionStatus status = statusFor(trigger->getPhysics(), other);
   status.mSrcObject = trigger;
   status.mSrcPhysicsActive = true;
   ASSERT_TRUE(h2dPhysics::calculateCollision(0.032f, status));
   // Makes sure there is an overlap that would otherwise have led to a push, as in the circle case
   // of the resolution test.
   ASSERT_TRUE(status.mOverlapped);
   h2dPhysics::resolveCollision(status);
   EXPECT_VEC(trigger->getPhysics().getPosition(), h2dVector(0, 0), "trigger stays");
   EXPECT_FALSE(status.mHandled);
}

TEST_F(Collision, ContactHistoryKeepsTheNewestRecords)
{
   Con::setVariable("$pref::H2D::contactHistoryMax", "3");
   // Neither side responds, which shows that a resolved collision is recorded even when no
   // velocity changes.
   Hit hit(H2D_RESPONSE_CLAMP, H2D_RESPONSE_CLAMP, false, false);
   hit.src.setContactHistoryEnabled(true);
   for (U32 i = 1; i <= 4; ++i)
   {
      // The time serves as a label for the record. With room for three, the fourth drops the
      // oldest, leaving 2, 3 and 4 in that order.
      hit.status.mCollisionTimeReal = F32(i);
      h2dPhysics::resolveCollision(hit.status);
   }
   // A reference, so the checks after the next resolve see the live list.
   const Vector<h2dCollisionStatus>& history = hit.src.getContactHistory();
   ASSERT_EQ(history.size(), 3u);
   EXPECT_FLOAT_EQ(history[0].mCollisionTimeReal, 2.0f);
   EXPECT_FLOAT_EQ(history[2].mCollisionTimeReal, 4.0f);

   // Recording every detected collision instead leaves resolution out of it.
   Con::setVariable("$pref::H2D::contactHistorySolvedOnly", "0");
   h2dPhysics::resolveCollision(hit.status);
   EXPECT_EQ(history.size(), 3u);
   EXPECT_FLOAT_EQ(history[2].mCollisionTimeReal, 4.0f);
}

TEST_F(Collision, SwappedStatusIsTheDestinationsView)
{
   h2dPhysics src = makeBody({{-30, 0}, {1000, 0}});
   h2dPhysics dst = makeBody({});
   h2dCollisionStatus status = statusFor(src, dst);
   ASSERT_TRUE(h2dPhysics::calculateCollision(0.032f, status));
   // Touching faces have equal contacts on both sides, so an exchange would not show. This made-up
   // value in the source list does.
   status.mSrcContacts[1] = h2dVector(7, 8);
   h2dCollisionStatus swapped;
   h2dPhysics::swapCollisionStatus(status, swapped);
   EXPECT_TRUE(swapped.mCollided);
   EXPECT_EQ(swapped.mSrcPhysics, &dst);
   EXPECT_EQ(swapped.mDstPhysics, &src);
   // The normal is copied, not negated, so in the swapped view it points from the new source
   // towards the new destination.
   EXPECT_VEC(swapped.mCollisionNormal, status.mCollisionNormal, "normal kept");
   EXPECT_FLOAT_EQ(swapped.mCollisionTimeReal, status.mCollisionTimeReal);
   EXPECT_EQ(swapped.mContactCount, status.mContactCount);
   EXPECT_VEC(swapped.mDstContacts[1], h2dVector(7, 8), "contacts exchanged");
   EXPECT_VEC(swapped.mSrcContacts[0], status.mDstContacts[0], "contacts exchanged");
}
