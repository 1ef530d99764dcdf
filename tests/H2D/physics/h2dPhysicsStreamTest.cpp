// Tests of the physics body's "2DPM" stream level: round trips of every version, saving once
// per key, and the refusals of bad records.
#include "H2D/physics/h2dPhysics.h"

#include "console/console.h"
#include "core/memStream.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A body with a value in every field the newest record holds.
h2dPhysics busyBody()
{
   h2dPhysics body;
   body.initialise(nullptr, "busy body");
   // Automatic mass goes off before the shape, size and density calls, which would otherwise work
   // out a new mass and inertia over the 3 and 7 set below.
   body.setAutoMassInertia(false);
   const Point2F triangle[] = {{-1, -1}, {1, -1}, {0, 1}};
   body.setCollisionPolyCustom(3, triangle);
   body.setCollisionPolyScale(h2dVector(0.5f, 0.75f));
   body.setCollisionCircleScale(1.5f);
   body.setCollisionCircleSuperscribed(false);
   body.setSize(h2dVector(20, 8));
   body.setMass(3.0f);
   body.setInertia(7.0f);
   body.setDensity(0.5f);
   body.setFriction(0.6f);
   body.setRestitution(0.25f);
   body.setForceScale(2.0f);
   body.setConstantForce(h2dVector(1, 2), true);
   body.setPosition(h2dVector(-30, 40));
   body.setRotation(33.0f);
   body.setAutoRotation(12.0f);
   body.setLinearVelocity(h2dVector(3, -4));
   body.setAngularVelocity(45.0f);
   body.setMaxLinearVelocity(500.0f);
   body.setMaxAngularVelocity(300.0f);
   body.setMinLinearVelocity(0.5f);
   body.setMinAngularVelocity(1.5f);
   body.setCollisionMaxIterations(7);
   body.setCollisionResponse(H2D_RESPONSE_BOUNCE);
   body.setCollisionDetection(H2D_DETECTION_CIRCLE);
   // The three flags are auto stop, callback and snap, then the margin. The two targets use
   // different flag patterns, so a record that mixed up their callbacks would show. Both targets
   // lie far outside their margins from the position and rotation set above, so they are still
   // active when the body is saved.
   body.setPositionTarget(h2dVector(100, 100), true, false, true, 2.0f);
   body.setRotationTarget(270.0f, false, true, true, 3.0f);
   return body;
}

// Key 2 is the default because a new body already counts key 1 as saved. A test that saves the
// same body again must pass another key, or it gets an empty result. The buffer is cut to the
// stream's position, so the returned size is exactly what was written.
std::vector<U8> save(h2dPhysics& body, U32 version, U32 key = 2)
{
   std::vector<U8> bytes(4096);
   MemStream stream(U32(bytes.size()), bytes.data());
   EXPECT_TRUE(body.saveStreamVersion(stream, key, version));
   bytes.resize(stream.getPosition());
   return bytes;
}

// The bytes come by value, so the stream works on a private copy and a test can load the same
// record again. The stream is exactly as long as the vector, so a shortened record runs out where
// it was cut.
bool load(h2dPhysics& body, std::vector<U8> bytes)
{
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   return body.loadStream(stream);
}

class PhysicsStream : public ::testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      // Console variables outlive a test, and one test below turns this one on. Resetting it here
      // keeps deprecation warnings out of the captures of whichever test runs next.
      Con::setBoolVariable("$pref::H2D::warnFileDeprecated", false);
   }
};
} // namespace

TEST_F(PhysicsStream, EveryVersionRoundTripsTheFieldsItHolds)
{
   // What each version holds: older versions leave the fields they lack at the reading body's
   // own values, here those of a freshly initialised body.
   const struct
   {
      U32 version;
      // Version 2: 8 bytes of header and version, 24 for three points, 10 for the name with its
      // one extra byte, and 94 for the other fields, 136 in all. Version 3 adds 13: a flag byte,
      // then mass, inertia and response mode at 4 each.
      U32 bytes;
      bool hasTargets;    // targets, circle scale, detection, superscription, iterations
      bool hasMass;       // auto mass/inertia, mass and inertia
      bool hasResponse;
   } cases[] = {
      // Sizes with the header, three points and the nine-character name.
      {2, 136, false, false, false},
      {3, 149, false, true, true},
      {4, 194, true, true, true},
      {5, 187, true, true, true},
   };
   for (const auto& c : cases)
   {
      h2dPhysics original = busyBody();
      const std::vector<U8> bytes = save(original, c.version);
      EXPECT_EQ(bytes.size(), c.bytes) << c.version;
      EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "2DPM");
      // The version is a 32-bit number stored low byte first, so for these small values byte 4
      // alone holds it.
      EXPECT_EQ(bytes[4], c.version);

      h2dPhysics copy;
      // No name is given here, so the name compared below can only have come from the record.
      copy.initialise(nullptr, nullptr);
      ASSERT_TRUE(load(copy, bytes)) << c.version;
      SCOPED_TRACE(c.version);

      EXPECT_STREQ(copy.getName(), "busy body");
      EXPECT_TRUE(copy.getPosition() == h2dVector(-30, 40));
      EXPECT_TRUE(copy.getSize() == h2dVector(20, 8));
      EXPECT_FLOAT_EQ(copy.getRotation(), 33.0f);
      EXPECT_FLOAT_EQ(copy.getAutoRotation(), 12.0f);
      EXPECT_TRUE(copy.getCollisionPolyScale() == h2dVector(0.5f, 0.75f));
      EXPECT_TRUE(copy.getConstantForce() == h2dVector(1, 2));
      EXPECT_TRUE(copy.getGraviticConstantForce());
      EXPECT_FLOAT_EQ(copy.getForceScale(), 2.0f);
      EXPECT_FLOAT_EQ(copy.getDensity(), 0.5f);
      EXPECT_FLOAT_EQ(copy.getFriction(), 0.6f);
      EXPECT_FLOAT_EQ(copy.getRestitution(), 0.25f);
      EXPECT_FLOAT_EQ(copy.getLinearVelocity().x, 3.0f);
      EXPECT_FLOAT_EQ(copy.getLinearVelocity().y, -4.0f);
      EXPECT_NEAR(copy.getAngularVelocity(), 45.0f, 1e-4f);
      EXPECT_FLOAT_EQ(copy.getMaxLinearVelocity(), 500.0f);
      EXPECT_FLOAT_EQ(copy.getMinAngularVelocity(), 1.5f);
      ASSERT_EQ(copy.getCollisionPolyCount(), 3u);
      // The basis holds the points as they were given, before the polygon scale and the size are
      // applied, so the third point is still (0, 1).
      EXPECT_TRUE(copy.getCollisionPolyBasis()[2] == h2dVector(0, 1));
      // The constant force is a setting, not a force waiting for the next velocity update, so
      // loading one leaves nothing pending.
      EXPECT_FALSE(copy.getNetForcePending());

      // The record turns automatic mass off only if it holds that flag; a version 2 load keeps the
      // reading body's own setting, which is on.
      EXPECT_EQ(copy.getAutoMassInertia(), !c.hasMass);
      // Without a stored mass it follows from the density: the triangle (-5, -3), (5, -3), (0, 3)
      // has the area 30.
      EXPECT_FLOAT_EQ(copy.getMass(), c.hasMass ? 3.0f : 30.0f * 0.5f);
      EXPECT_EQ(copy.getCollisionResponseMode(), U32(c.hasResponse ? H2D_RESPONSE_BOUNCE : H2D_RESPONSE_CLAMP));
      EXPECT_EQ(copy.getCollisionDetectionMode(), U32(c.hasTargets ? H2D_DETECTION_CIRCLE : H2D_DETECTION_POLYGON));
      EXPECT_EQ(copy.getCollisionMaxIterations(), c.hasTargets ? 7u : 3u);
      EXPECT_EQ(copy.getCollisionCircleSuperscribed(), !c.hasTargets);
      EXPECT_FLOAT_EQ(copy.getCollisionCircleScale(), c.hasTargets ? 1.5f : 1.0f);
      EXPECT_EQ(copy.getPositionTargetActive(), c.hasTargets);
      EXPECT_EQ(copy.getRotationTargetActive(), c.hasTargets);
      // An inactive target's details are not compared, since version 2 and 3 records carry none.
      if (c.hasTargets)
      {
         EXPECT_TRUE(copy.getPositionTarget() == h2dVector(100, 100));
         EXPECT_TRUE(copy.getPositionTargetAutoStop() && copy.getPositionTargetSnap());
         EXPECT_FALSE(copy.getPositionTargetCallback());
         EXPECT_FLOAT_EQ(copy.getPositionTargetMargin(), 2.0f);
         EXPECT_FLOAT_EQ(copy.getRotationTarget(), 270.0f);
         EXPECT_TRUE(copy.getRotationTargetCallback());
         EXPECT_FLOAT_EQ(copy.getRotationTargetMargin(), 3.0f);
      }
   }
}

TEST_F(PhysicsStream, AutomaticMassOverridesTheStoredOneAndMasslessBodiesSaveAsImmovable)
{
   h2dPhysics body;
   body.initialise(nullptr, nullptr);
   body.setDensity(0.02f);
   h2dPhysics copy;
   copy.initialise(nullptr, nullptr);
   // The default square has an area of 100, so the mass is 100 x 0.02 = 2 and the inertia 2 x
   // (10^2 + 10^2) / 12 = 33.33. Automatic mass stays on across the load.
   ASSERT_TRUE(load(copy, save(body, 5)));
   EXPECT_NEAR(copy.getMass(), 2.0f, 1e-6f);
   EXPECT_NEAR(copy.getInertia(), 33.3333f, 1e-3f);
   EXPECT_FALSE(copy.getImmovable());

   body.setDensity(0.0f);
   // Key 3 is needed because this body was already saved under key 2; the same key would give no
   // bytes and the load would fail. The target is the copy that was movable a moment ago, so the
   // load itself must make it immovable.
   ASSERT_TRUE(load(copy, save(body, 5, 3)));
   EXPECT_TRUE(copy.getImmovable());
   EXPECT_TRUE(copy.isStatic());
}

TEST_F(PhysicsStream, SavesOncePerKey)
{
   h2dPhysics body;
   body.initialise(nullptr, nullptr);
   std::vector<U8> bytes(1024);
   MemStream stream(U32(bytes.size()), bytes.data());
   EXPECT_TRUE(body.saveStream(stream, 7));
   const U32 once = stream.getPosition();
   // A repeated key still reports success, so a caller can't tell a skipped save from a written
   // one except by the stream position.
   EXPECT_TRUE(body.saveStream(stream, 7));
   EXPECT_EQ(stream.getPosition(), once);
   EXPECT_TRUE(body.saveStream(stream, 8));
   EXPECT_EQ(stream.getPosition(), 2 * once);
   // A new body's last key is 1: saving under key 1 writes nothing.
   h2dPhysics fresh;
   EXPECT_TRUE(fresh.saveStream(stream, 1));
   EXPECT_EQ(stream.getPosition(), 2 * once);
}

TEST_F(PhysicsStream, DeprecatedVersionsWarnOnlyWhenAsked)
{
   h2dPhysics body;
   body.initialise(nullptr, nullptr);
   const std::vector<U8> bytes = save(body, 3);
   startConsoleCapture();
   EXPECT_TRUE(load(body, bytes));
   EXPECT_EQ(takeConsoleCapture(), "");

   Con::setBoolVariable("$pref::H2D::warnFileDeprecated", true);
   startConsoleCapture();
   EXPECT_TRUE(load(body, bytes));
   // Versions 3 and 4 both count as deprecated. Key 99 differs from the key 2 used above;
   // otherwise the save would be skipped and its warning might not appear.
   save(body, 4, 99);
   EXPECT_EQ(takeConsoleCapture(),
             "h2dPhysics::loadStream() - Loading Deprecated Version 3! (Save as higher version!)\n"
             "h2dPhysics::saveStream() - Saving Deprecated Version 4!\n");
}

TEST_F(PhysicsStream, BadRecordsAreRefusedAndLeaveTheBodyAlone)
{
   h2dPhysics source;
   source.initialise(nullptr, "source");
   source.setPosition(h2dVector(5, 6));
   const std::vector<U8> good = save(source, 5);

   // Returns a copy of the good record with one 32-bit field replaced, low byte first: 65 at
   // offset 8 becomes the bytes 65, 0, 0, 0. The good record stays intact for the next case.
   auto withU32 = [&](U32 offset, U32 value) {
      std::vector<U8> bytes = good;
      for (U32 i = 0; i < 4; ++i)
         bytes[offset + i] = U8(value >> (8 * i));
      return bytes;
   };
   // Offsets: header 0, version 4, point count 8; the modes sit just before the points.
   const U32 points = U32(good.size()) - 7 - 4 * 8; // before the name "source" and four points
   // The detection mode takes four bytes and one more byte follows it before the points. The
   // points start at 153, so detection is at 148 and the response mode at 144. A new field in this
   // part of the record would shift these offsets.
   const U32 detection = points - 5;
   const U32 response = detection - 4;
   std::vector<U8> concave = good;
   // The square's second point moved inside: (1, -1) becomes (0, 0).
   for (U32 i = 0; i < 8; ++i)
      concave[points + 8 + i] = 0;
   // Version 5 keeps the mass 84 bytes into the record, 92 into the level.
   std::vector<U8> negativeMass = withU32(92, 0xC0000000); // -2.0f
   // Sixty bytes end inside the fixed fields, well before the points at 153.
   std::vector<U8> truncated(good.begin(), good.begin() + 60);
   // This record lacks only its last field, the name. Everything else can be read, so it shows
   // that nothing is applied until the whole record has been read.
   std::vector<U8> noName(good.begin(), good.end() - 7);

   const struct
   {
      const char* what;
      std::vector<U8> bytes;
      // The whole captured text must match, so each bad record gives exactly one message. The mode
      // messages print both modes, and the undamaged one shows the default: response 3 or
      // detection 2.
      const char* message;
   } cases[] = {
      {"header", withU32(0, 0x4D50443F), "h2dPhysics::loadStream() - Invalid Stream Header ID!\n"},
      {"empty", {}, "h2dPhysics::loadStream() - Invalid Stream Header ID!\n"},
      {"version", withU32(4, 6), "h2dPhysics::loadStream() - Could not find handler for Version 6!\n"},
      {"version 1", withU32(4, 1), "h2dPhysics::loadStream() - Could not find handler for Version 1!\n"},
      {"65 points", withU32(8, 65),
       "h2dPhysics::loadStream() - Cannot load a 65 edged collision polygon.  Maximum is 64!\n"},
      {"huge count", withU32(8, 0xFFFFFFFF),
       "h2dPhysics::loadStream() - Cannot load a 4294967295 edged collision polygon.  Maximum is 64!\n"},
      {"concave", concave, "h2dPhysics::loadStream() - Collision polygon is not convex!\n"},
      {"detection mode", withU32(detection, 4),
       "h2dPhysics::loadStream() - Invalid collision mode (detection 4, response 3)!\n"},
      {"response mode", withU32(response, 7),
       "h2dPhysics::loadStream() - Invalid collision mode (detection 2, response 7)!\n"},
      {"negative mass", negativeMass, "h2dPhysics::loadStream() - Invalid mass '-2'; a mass cannot be negative!\n"},
      {"short record", truncated, "h2dPhysics::loadStream() - Could not read the Version 5 record!\n"},
      {"no name", noName, "h2dPhysics::loadStream() - Could not read the Version 5 record!\n"},
   };
   for (const auto& c : cases)
   {
      h2dPhysics body;
      body.initialise(nullptr, "kept");
      startConsoleCapture();
      EXPECT_FALSE(load(body, c.bytes)) << c.what;
      EXPECT_EQ(takeConsoleCapture(), c.message) << c.what;
      EXPECT_STREQ(body.getName(), "kept") << c.what;
      // The source stood at (5, 6), so a load that applied some fields before failing would be
      // seen here.
      EXPECT_TRUE(body.getPosition() == h2dVector(0, 0)) << c.what;
   }

   // The undamaged record loads, which shows that the cases above fail because of their changes
   // and not because of the base record.
   h2dPhysics body;
   body.initialise(nullptr, nullptr);
   EXPECT_TRUE(load(body, good));
   EXPECT_TRUE(body.getPosition() == h2dVector(5, 6));
}

TEST_F(PhysicsStream, AFullStreamFailsTheSave)
{
   h2dPhysics body;
   body.initialise(nullptr, nullptr);
   U8 bytes[6];
   // Six bytes take the four-byte tag but only half of the version, so the save fails in the
   // header.
   MemStream tooSmall(sizeof(bytes), bytes);
   startConsoleCapture();
   EXPECT_FALSE(body.saveStream(tooSmall, 5));
   EXPECT_EQ(takeConsoleCapture(), "h2dPhysics::saveStream() - Couldn't Save Stream Header/Version!\n");

   U8 more[40];
   // Forty bytes have room for the header but not for the record, so this failure comes from a
   // later step. Each attempt uses a new key, so none can pass for a repeat of the one before.
   MemStream partial(sizeof(more), more);
   EXPECT_FALSE(body.saveStream(partial, 6));

   // Starting the capture after the partial save keeps that save's output out of the comparison
   // below.
   startConsoleCapture();
   std::vector<U8> big(1024);
   MemStream stream(U32(big.size()), big.data());
   EXPECT_FALSE(body.saveStreamVersion(stream, 7, 9));
   EXPECT_EQ(takeConsoleCapture(), "h2dPhysics::saveStream() - Could not find handler for Version 9!\n");
}
