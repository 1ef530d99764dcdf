// The physics body's "2DPM" level of the 2D object stream: the header id, the version and that
// version's record. One layout function describes the records of every version, walked by a
// reader or a writer, so a field's place is written down once. A record is read whole before
// any of it is applied, so a load that fails leaves the body as it was.
#include "H2D/physics/h2dPhysics.h"
#include "H2D/base/h2dObjectStream.h"

#include "console/console.h"
#include "core/stream.h"
#include "math/mConstants.h"

namespace
{
// The versions this level knows. The branches in layout() cover exactly 2 to 5, so a new entry
// here needs its own conditions there, and the fields it drops or adds must keep the older
// records' order unchanged.
constexpr h2dStreamVersion Versions[] = {{2, true}, {3, true}, {4, true}, {5, false}};
constexpr h2dStreamLevel Level{"h2dPhysics", h2dStreamHeaderId("2DPM"), Versions};

// Every field any version of the record holds.
struct Record
{
   // Held apart from the points because it stands at the front of the record and the points near
   // its end; capture() takes both from the same list, so they agree on saving.
   U32 pointCount = 0;
   h2dVector polyScale;
   F32 circleScale = 0.0f;
   h2dVector constantForce;
   F32 forceScale = 0.0f;
   bool gravitic = false;
   bool suppress = false;
   h2dVector position;
   h2dVector size;
   F32 rotation = 0.0f;
   F32 autoRotation = 0.0f;
   bool positionTargetActive = false;
   h2dVector positionTarget;
   bool positionAutoStop = false, positionCallback = false, positionSnap = false;
   F32 positionMargin = 0.0f;
   bool rotationTargetActive = false;
   F32 rotationTarget = 0.0f;
   bool rotationAutoStop = false, rotationCallback = false, rotationSnap = false;
   F32 rotationMargin = 0.0f;
   bool immovable = false;
   bool autoMassInertia = false;
   F32 mass = 0.0f, inertia = 0.0f, density = 0.0f, friction = 0.0f, restitution = 0.0f;
   h2dVector linearVelocity;
   // In degrees per second here whatever the version; only the stored form of version 3 differs.
   F32 angularVelocity = 0.0f;
   F32 minLinear = 0.0f, minAngular = 0.0f, maxLinear = 0.0f, maxAngular = 0.0f;
   U32 maxIterations = 0;
   U32 responseMode = 0;
   U32 detectionMode = 0;
   bool superscribed = false;
   // The polygon in unit space, before the size, scale and flips are applied, so the body's local
   // polygon has to be generated again after loading.
   Vector<h2dVector> points;
   StringTableEntry name = nullptr;
};

// The physics record adds one field form to the shared ones: an angular velocity that version 3
// holds in radians.
struct RecordReader : h2dStreamRecordReader
{
   // Reads into a local first, so a failed read leaves degrees as it was. The conversion runs in
   // double precision and is rounded once at the end: a stored 1.5707964 gives 90.
   void radians(F32& degrees)
   {
      F32 r = 0.0f;
      value(r);
      if (ok)
         degrees = F32(F64(r) * 180.0 / M_PI_D);
   }
};

struct RecordWriter : h2dStreamRecordWriter
{
   // Takes a reference only to match the reader's form, since layout() calls both alike; the field
   // itself is not changed. 180 degrees are written as about 3.1415927.
   void radians(F32& degrees)
   {
      F32 r = F32(F64(degrees) * M_PI_D / 180.0);
      value(r);
   }
};

// The record of one version, field by field. The point count comes first; the points
// themselves come near the end.
template <class Io>
void layout(Io& io, Record& r, U32 version)
{
   io.value(r.pointCount);
   if constexpr (Io::reading)
   {
      // The count is checked before anything uses it, because io.points() below takes it as the
      // number of points to read. 64 passes and 65 is refused. A writer has no such check, as the
      // setters already keep a body within the limit.
      if (io.ok && r.pointCount > h2dPhysics::MaxPolygonPoints)
      {
         Con::warnf("h2dPhysics::loadStream() - Cannot load a %u edged collision polygon.  Maximum is %u!",
                    r.pointCount, h2dPhysics::MaxPolygonPoints);
         io.refuse();
         return;
      }
   }
   io.vector(r.polyScale);
   if (version >= 4)
   {
      // Version 4 carries one more value after the circle scale that no field of Record receives.
      // Leaving it out would shift every later field of that version.
      io.value(r.circleScale);
      if (version == 4)
         io.spare(0.0001f);
   }
   io.vector(r.constantForce);
   io.value(r.forceScale);
   io.value(r.gravitic);
   io.value(r.suppress);
   io.vector(r.position);
   io.vector(r.size);
   io.value(r.rotation);
   io.value(r.autoRotation);
   // Records of versions 2 and 3 have no targets. On loading, the captured values stay in r, so
   // the body's own targets are applied back to it.
   if (version >= 4)
   {
      io.value(r.positionTargetActive);
      io.vector(r.positionTarget);
      io.value(r.positionAutoStop);
      io.value(r.positionCallback);
      io.value(r.positionSnap);
      io.value(r.positionMargin);
      io.value(r.rotationTargetActive);
      io.value(r.rotationTarget);
      io.value(r.rotationAutoStop);
      io.value(r.rotationCallback);
      io.value(r.rotationSnap);
      io.value(r.rotationMargin);
   }
   if (version >= 5)
      io.value(r.immovable);
   // A version 2 record has no mass or inertia; the captured ones stay, and are recalculated in
   // apply() if the body's automatic mass is on.
   if (version >= 3)
   {
      io.value(r.autoMassInertia);
      io.value(r.mass);
      io.value(r.inertia);
   }
   io.value(r.density);
   io.value(r.friction);
   io.value(r.restitution);
   // Versions 2 to 4 all have this value without a field; version 5 goes straight on to the
   // velocity.
   if (version <= 4)
      io.spare(0.5f);
   io.vector(r.linearVelocity);
   // Version 3 alone stores radians; versions 2, 4 and 5 store degrees.
   if (version == 3)
      io.radians(r.angularVelocity);
   else
      io.value(r.angularVelocity);
   io.value(r.minLinear);
   io.value(r.minAngular);
   io.value(r.maxLinear);
   io.value(r.maxAngular);
   if (version >= 4)
      io.value(r.maxIterations);
   if (version >= 3)
      io.value(r.responseMode);
   if (version >= 4)
   {
      io.value(r.detectionMode);
      io.value(r.superscribed);
   }
   // Relies on pointCount having been read and limited at the top of the record.
   io.points(r.points, r.pointCount);
   io.name(r.name);
}
} // namespace

// Moves records between a body and the stream; a friend of the body.
struct h2dPhysicsStream
{
   // The body's current values: what a record of an older version keeps for the fields it lacks.
   static Record capture(const h2dPhysics& body)
   {
      // Serves both directions: saving writes this record out, and loading reads the stream over
      // it.
      Record r;
      r.pointCount = body.mCollisionPolyBasisList.size();
      r.polyScale = body.mCollisionPolyScale;
      r.circleScale = body.mCollisionCircleScale;
      r.constantForce = body.mConstantForce;
      r.forceScale = body.mForceScale;
      r.gravitic = body.mGraviticConstantForce;
      r.suppress = body.mPhysicsSuppress;
      r.position = body.mPosition;
      r.size = body.mSize;
      r.rotation = body.mRotation;
      r.autoRotation = body.mAutoRotation;
      r.positionTargetActive = body.mPositionTargetActive;
      r.positionTarget = body.mPositionTarget;
      r.positionAutoStop = body.mPositionTargetAutoStop;
      r.positionCallback = body.mPositionTargetCallback;
      r.positionSnap = body.mPositionTargetSnap;
      r.positionMargin = body.mPositionTargetMargin;
      r.rotationTargetActive = body.mRotationTargetActive;
      r.rotationTarget = body.mRotationTarget;
      r.rotationAutoStop = body.mRotationTargetAutoStop;
      r.rotationCallback = body.mRotationTargetCallback;
      r.rotationSnap = body.mRotationTargetSnap;
      r.rotationMargin = body.mRotationTargetMargin;
      // A massless body is saved as immovable: it is static either way.
      r.immovable = body.isStatic();
      r.autoMassInertia = body.mAutoMassInertia;
      r.mass = body.mMass;
      r.inertia = body.mInertia;
      r.density = body.mDensity;
      r.friction = body.mFriction;
      r.restitution = body.mRestitution;
      r.linearVelocity = body.mLinearVelocity;
      r.angularVelocity = body.mAngularVelocity;
      r.minLinear = body.mMinLinearVelocity;
      r.minAngular = body.mMinAngularVelocity;
      r.maxLinear = body.mMaxLinearVelocity;
      r.maxAngular = body.mMaxAngularVelocity;
      r.maxIterations = body.mCollisionMaxIterations;
      r.responseMode = body.mCollisionResponseMode;
      r.detectionMode = body.mCollisionDetectionMode;
      r.superscribed = body.mCollisionCircleSuperscribed;
      r.points = body.mCollisionPolyBasisList;
      r.name = body.mName;
      return r;
   }

   // The checks a record read from outside must pass before it is applied.
   static bool valid(const Record& r)
   {
      // The setters would only warn about a bad mode or mass and return, leaving a body with part
      // of the record applied. Refusing here, before the first setter runs, keeps loading all or
      // nothing.
      if (r.detectionMode >= H2D_DETECTION_INVALID || r.responseMode >= H2D_RESPONSE_INVALID)
      {
         Con::warnf("h2dPhysics::loadStream() - Invalid collision mode (detection %u, response %u)!",
                    r.detectionMode, r.responseMode);
         return false;
      }
      if (r.mass < 0.0f)
      {
         Con::warnf("h2dPhysics::loadStream() - Invalid mass '%g'; a mass cannot be negative!", r.mass);
         return false;
      }
      // An empty polygon passes: the convexity loop does not run, so the address is not read.
      if (!h2dPolygonIsConvex(r.points.size(), r.points.address()))
      {
         Con::warnf("h2dPhysics::loadStream() - Collision polygon is not convex!");
         return false;
      }
      return true;
   }

   // Applies the record through the setters, in the order their side effects need.
   static void apply(h2dPhysics& body, const Record& r)
   {
      // Making a body immovable calls stop(), which clears its velocities, so this has to come
      // before they are set.
      body.setImmovable(r.immovable);
      // Decides whether the mass and inertia set next survive. When on, each regeneration of the
      // polygon below replaces them with values from density and shape; when off,
      // calculateMassInertia() returns at once and the record's values stay.
      body.setAutoMassInertia(r.autoMassInertia);
      body.setMass(r.mass);
      body.setInertia(r.inertia);
      body.setCollisionCircleSuperscribed(r.superscribed);
      body.setCollisionPolyScale(r.polyScale);
      body.setCollisionCircleScale(r.circleScale);
      body.setSize(r.size);
      body.setDensity(r.density);
      // Stored directly, so nothing is derived from the new points yet. The mass worked out by
      // setSize() and setDensity() above still used the old polygon; generateCollisionPoly() below
      // rebuilds the local points and, with automatic mass on, the final mass and inertia.
      body.mCollisionPolyBasisList = r.points;
      body.generateCollisionCircle();
      body.generateCollisionPoly();
      body.setCollisionMaxIterations(r.maxIterations);
      body.setCollisionDetection(r.detectionMode);
      body.setCollisionResponse(r.responseMode);
      body.mName = r.name;
      // Suppressing also calls stop(), so it too must precede the velocities; a suppressed body
      // then still receives the velocity in its record.
      body.setPhysicsSuppress(r.suppress);
      body.setLinearVelocity(r.linearVelocity);
      body.setAngularVelocity(r.angularVelocity);
      body.setMinLinearVelocity(r.minLinear);
      body.setMinAngularVelocity(r.minAngular);
      body.setMaxLinearVelocity(r.maxLinear);
      body.setMaxAngularVelocity(r.maxAngular);
      // The active flag is not in the record: the setter derives it from the force's length, as
      // setAutoRotation() does from the rate.
      body.setConstantForce(r.constantForce, r.gravitic);
      body.setFriction(r.friction);
      body.setRestitution(r.restitution);
      body.setForceScale(r.forceScale);
      body.setPosition(r.position);
      // Reduces the angle, 450 becoming 90, and rebuilds both rotation matrices, which the record
      // does not hold.
      body.setRotation(r.rotation);
      body.setAutoRotation(r.autoRotation);
      // Set after position and rotation, so the targets meet the body where the record places it.
      // For an inactive target only the flag is cleared; its other recorded values are not
      // applied.
      if (r.positionTargetActive)
         body.setPositionTarget(r.positionTarget, r.positionAutoStop, r.positionCallback, r.positionSnap,
                                r.positionMargin);
      else
         body.clearPositionTarget();
      if (r.rotationTargetActive)
         body.setRotationTarget(r.rotationTarget, r.rotationAutoStop, r.rotationCallback, r.rotationSnap,
                                r.rotationMargin);
      else
         body.clearRotationTarget();
      // The record has no gathered forces. Clearing them keeps forces added before the load from
      // acting on the loaded body.
      body.setNetForce(h2dVector(0.0f, 0.0f));
      body.setNetAngularForce(0.0f);
   }
};

bool h2dPhysics::loadStream(Stream& stream)
{
   U32 version = 0;
   if (!Level.readHeader(stream, version))
      return false;

   // Starting from the body's own values lets an older record overwrite just the fields it has.
   Record record = h2dPhysicsStream::capture(*this);
   RecordReader reader{{stream}};
   layout(reader, record, version);
   if (!reader.ok)
   {
      // A reader that has already reported its failure, such as a refused point count, gets no
      // second, more general warning.
      if (!reader.reported)
         Con::warnf("h2dPhysics::loadStream() - Could not read the Version %u record!", version);
      return false;
   }
   if (!h2dPhysicsStream::valid(record))
      return false;
   h2dPhysicsStream::apply(*this, record);
   return true;
}

bool h2dPhysics::saveStream(Stream& stream, U32 serialiseKey)
{
   return saveStreamVersion(stream, serialiseKey, Level.currentVersion());
}

bool h2dPhysics::saveStreamVersion(Stream& stream, U32 serialiseKey, U32 version)
{
   // Already written under this key counts as success, with nothing added to the stream. The
   // stored key starts at 1, so a new body's first save needs another key to write anything.
   if (serialiseKey == mLastSerialiseKey)
      return true;
   if (!Level.writeHeader(stream, version))
      return false;
   // Taken only once the header is written, so a failed header leaves the body free to be saved
   // under the same key.
   mLastSerialiseKey = serialiseKey;
   Record record = h2dPhysicsStream::capture(*this);
   RecordWriter writer{{stream}};
   layout(writer, record, version);
   return writer.ok;
}
