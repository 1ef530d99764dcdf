// The physics body of one scene object: placement (position, size, rotation), collision shape (a
// circle and a convex polygon of at most 64 points), collision settings, mass and material,
// velocities and forces, position and rotation targets, the tick interpolation records and the
// contact history; and the body's "2DPM" level of the object stream.
#pragma once

#include "H2D/physics/h2dCollisionStatus.h"
#include "core/stringTable.h"
#include "core/vector.h"

class SimObject;
class Stream;

// True when every corner of the polygon turns the same way (a corner whose edge cross product is
// not above zero counts as turning negatively); positive, when given, receives that way.
bool h2dPolygonIsConvex(U32 n, const Point2F* points, bool* positive = nullptr);

class h2dPhysics
{
public:
   // The most points a collision polygon has.
   static constexpr U32 MaxPolygonPoints = 64;

   h2dPhysics();
   virtual ~h2dPhysics();
   h2dPhysics(const h2dPhysics&) = default;
   h2dPhysics& operator=(const h2dPhysics&) = default;

   // Binds the owner and name and resets the body to a still 10 x 10 square at the origin; only
   // then do collision tests accept it.
   void initialise(SimObject* owner, const char* name = nullptr);

   // ---- The object stream's "2DPM" level ----
   virtual bool loadStream(Stream& stream);
   // Writes the body unless it was already written under serialiseKey.
   virtual bool saveStream(Stream& stream, U32 serialiseKey);
   // saveStream in a chosen version of the table: older ones are kept readable and writable so
   // files for older readers can still be made.
   bool saveStreamVersion(Stream& stream, U32 serialiseKey, U32 version);

   // ---- Placement ----
   void setPosition(const h2dVector& position);
   void setRotation(F32 rotation);
   void setSize(const h2dVector& size);

   // ---- Collision shape and settings ----
   void setCollisionPolyScale(const h2dVector& scale);
   void setCollisionCircleScale(F32 scale);
   void setCollisionCircleSuperscribed(bool superscribed);
   void setCollisionDetection(U32 mode);
   void setCollisionResponse(U32 mode);
   void setCollisionMaxIterations(U32 count);
   // A regular polygon of n points in unit space (n = 1 a point, 4 the square).
   void setCollisionPolyPrimitive(U32 n);
   // A convex polygon in unit space (-1..+1); a clockwise one is stored reversed.
   void setCollisionPolyCustom(U32 n, const Point2F* points);
   // The owner's flips: the generated polygon is mirrored along each flipped axis.
   void setFlip(bool flipX, bool flipY);
   void generateCollisionCircle();
   void generateCollisionPoly();
   void calculateMassInertia();

   // ---- Velocities, forces and material ----
   void setLinearVelocity(const h2dVector& velocity);
   void setAngularVelocity(F32 velocity);
   void setMinLinearVelocity(F32 velocity);
   void setMaxLinearVelocity(F32 velocity);
   void setMinAngularVelocity(F32 velocity);
   void setMaxAngularVelocity(F32 velocity);
   void setConstantForce(const h2dVector& force, bool gravitic);
   void setForceScale(F32 scale) { mForceScale = scale; }
   void setFriction(F32 friction) { mFriction = friction; }
   void setRestitution(F32 restitution) { mRestitution = restitution; }
   void setDamping(F32 damping);
   void setAutoRotation(F32 rate);
   void setDensity(F32 density);
   // A negative mass is refused with a warning.
   void setMass(F32 mass);
   void setInertia(F32 inertia);
   void setAutoMassInertia(bool on) { mAutoMassInertia = on; }
   void setImmovable(bool immovable);
   void setPhysicsSuppress(bool suppress);
   void setForwardOnly(bool forwardOnly) { mForwardOnly = forwardOnly; }
   void setNetForce(const h2dVector& force);
   void setNetAngularForce(F32 force);
   void addForce(const h2dVector& force);
   void addImpulse(const h2dVector& impulse);
   void stopLinear();
   void stopAngular();
   void stop();

   // ---- Targets ----
   void setPositionTarget(const h2dVector& target, bool autoStop, bool callback, bool snap, F32 margin);
   void setRotationTarget(F32 angle, bool autoStop, bool callback, bool snap, F32 margin);
   void clearPositionTarget() { mPositionTargetActive = false; }
   void clearRotationTarget() { mRotationTargetActive = false; }

   // ---- Per tick ----
   // Applies the gathered forces to the velocities and clears them.
   void updateNetVelocity(F32 elapsed);
   // Applies damping to the velocities.
   void updateGrossVelocity(F32 elapsed);
   // The elapsed time shortened so that a step stops at the position target it would reach.
   F32 getPositionTargetTime(F32 elapsed);
   // Moves and turns the body by its velocities (static bodies stay).
   void updateSpatials(F32 elapsed, bool rotationOnly);
   void updateTickPosition();
   void updateTickRotation();
   // delta is the part of the tick still to come: 1 draws the previous tick, 0 the current.
   void interpolatePosition(F32 delta);
   void interpolateRotation(F32 delta);
   void resetTickPosition();
   void resetTickRotation();
   void moveTickPosition(const h2dVector& position);
   void moveTickRotation(F32 rotation);

   // ---- Collision tests and responses ----
   // Tests the status's source body against its destination body over elapsed seconds by their
   // detection modes and fills the status with the time of impact, normal and contacts; true on
   // a hit.
   static bool calculateCollision(F32 elapsed, h2dCollisionStatus& status);
   // The line from start to end against this body by its detection mode; on a hit, time is the
   // fraction of the line and normal the surface's.
   bool castLine(const h2dVector& start, const h2dVector& end, h2dVector& normal, F32& time) const;
   // Applies the responses of one chosen collision to the sides that take them.
   static void resolveCollision(h2dCollisionStatus& status);
   // Its two steps: the source moved out of the destination along the contacts' separation, a
   // little beyond it; and each active side's response mode applied, two contacts first merged
   // into one.
   static void resolveOverlap(h2dCollisionStatus& status);
   static void resolveForwardCollision(h2dCollisionStatus& status);
   // The destination's view of a status: objects, bodies and contact pairs exchanged.
   static void swapCollisionStatus(const h2dCollisionStatus& from, h2dCollisionStatus& to);

   // ---- Debug drawing, in the current GL colour and transform ----
   // The collision circle and/or polygon, as the detection mode tests them.
   void renderCollisionBounds() const;
   // An arrow along the normal and a box at each recorded contact.
   void renderContactHistory() const;

   // ---- Contact history ----
   // Appends the status, first pushing out the oldest records beyond
   // $pref::H2D::contactHistoryMax.
   void addContactHistory(const h2dCollisionStatus& status);
   // Switching it off empties the history.
   void setContactHistoryEnabled(bool enabled);
   bool getContactHistoryEnabled() const { return mContactHistoryEnabled; }
   Vector<h2dCollisionStatus>& getContactHistory() { return mContactHistory; }

   // ---- State ----
   bool isInitialised() const { return mInitialised; }
   bool getSpatialDirty() const { return mSpatialDirty; }
   void setSpatialDirty(bool dirty) { mSpatialDirty = dirty; }
   SimObject* getOwner() const { return mpOwner; }
   StringTableEntry getName() const { return mName; }
   void setName(const char* name);
   // Immovable or massless: of infinite mass, moved by nothing but the setters.
   bool isStatic() const { return mImmovable || mIsZero(mMass); }

   const h2dVector& getPosition() const { return mPosition; }
   const h2dVector& getSize() const { return mSize; }
   const h2dVector& getHalfSize() const { return mHalfSize; }
   F32 getRotation() const { return mRotation; }
   // The stored angle alone: the rotation matrices and the interpolation keep what they hold.
   void setRotationValue(F32 rotation) { mRotation = rotation; }
   const h2dMatrix& getRotationMatrix() const { return mRotationMatrix; }
   const h2dMatrix& getInverseRotationMatrix() const { return mInverseRotationMatrix; }
   // (0, -1) turned by the rotation: up at 0 degrees, right at 90.
   h2dVector getForwardDirection() const { return h2dVector(0.0f, -1.0f).transform(mRotationMatrix); }

   const Vector<h2dVector>& getCollisionPolyBasis() const { return mCollisionPolyBasisList; }
   const Vector<h2dVector>& getCollisionPolyLocal() const { return mCollisionPolyLocalList; }
   U32 getCollisionPolyCount() const { return mCollisionPolyBasisList.size(); }
   const h2dVector& getCollisionPolyScale() const { return mCollisionPolyScale; }
   F32 getCollisionCircleScale() const { return mCollisionCircleScale; }
   F32 getCollisionCircleRadii() const { return mCollisionCircleRadius; }
   bool getCollisionCircleSuperscribed() const { return mCollisionCircleSuperscribed; }
   U32 getCollisionMaxIterations() const { return mCollisionMaxIterations; }
   U32 getCollisionDetectionMode() const { return mCollisionDetectionMode; }
   U32 getCollisionResponseMode() const { return mCollisionResponseMode; }
   bool getCollisionResponseEnabled() const { return mCollisionResponseEnabled; }
   bool getFlipX() const { return mFlipX; }
   bool getFlipY() const { return mFlipY; }

   const h2dVector& getLinearVelocity() const { return mLinearVelocity; }
   F32 getAngularVelocity() const { return mAngularVelocity; }
   F32 getMinLinearVelocity() const { return mMinLinearVelocity; }
   F32 getMaxLinearVelocity() const { return mMaxLinearVelocity; }
   F32 getMinAngularVelocity() const { return mMinAngularVelocity; }
   F32 getMaxAngularVelocity() const { return mMaxAngularVelocity; }
   const h2dVector& getConstantForce() const { return mConstantForce; }
   bool getConstantForceActive() const { return mConstantForceActive; }
   bool getGraviticConstantForce() const { return mGraviticConstantForce; }
   const h2dVector& getNetForce() const { return mNetForce; }
   F32 getNetAngularForce() const { return mNetAngularForce; }
   bool getNetForcePending() const { return mNetForcePending; }
   bool getNetAngularForcePending() const { return mNetAngularForcePending; }
   bool getIsMoving() const { return mMoving; }
   bool getIsRotating() const { return mRotating; }
   F32 getForceScale() const { return mForceScale; }
   F32 getFriction() const { return mFriction; }
   F32 getRestitution() const { return mRestitution; }
   F32 getDamping() const { return mDamping; }
   bool getDampingActive() const { return mDampingActive; }
   F32 getAutoRotation() const { return mAutoRotation; }
   bool getAutoRotationActive() const { return mAutoRotationActive; }
   F32 getDensity() const { return mDensity; }
   F32 getMass() const { return mMass; }
   F32 getInertia() const { return mInertia; }
   F32 getInverseMass() const { return mInverseMass; }
   F32 getInverseInertia() const { return mInverseInertia; }
   bool getAutoMassInertia() const { return mAutoMassInertia; }
   bool getImmovable() const { return mImmovable; }
   bool getPhysicsSuppress() const { return mPhysicsSuppress; }
   bool getForwardOnly() const { return mForwardOnly; }

   bool getPositionTargetActive() const { return mPositionTargetActive; }
   const h2dVector& getPositionTarget() const { return mPositionTarget; }
   bool getPositionTargetAutoStop() const { return mPositionTargetAutoStop; }
   bool getPositionTargetCallback() const { return mPositionTargetCallback; }
   bool getPositionTargetSnap() const { return mPositionTargetSnap; }
   F32 getPositionTargetMargin() const { return mPositionTargetMargin; }
   bool getRotationTargetActive() const { return mRotationTargetActive; }
   F32 getRotationTarget() const { return mRotationTarget; }
   bool getRotationTargetAutoStop() const { return mRotationTargetAutoStop; }
   bool getRotationTargetCallback() const { return mRotationTargetCallback; }
   bool getRotationTargetSnap() const { return mRotationTargetSnap; }
   F32 getRotationTargetMargin() const { return mRotationTargetMargin; }

   const h2dVector& getPreTickPosition() const { return mPreTickPosition; }
   const h2dVector& getPostTickPosition() const { return mPostTickPosition; }
   const h2dVector& getRenderTickPosition() const { return mRenderTickPosition; }
   F32 getPreTickRotation() const { return mPreTickRotation; }
   F32 getPostTickRotation() const { return mPostTickRotation; }
   F32 getRenderTickRotation() const { return mRenderTickRotation; }

   U32 getLastSerialiseKey() const { return mLastSerialiseKey; }

private:
   // The position target's step: with zero elapsed time a check of where the body is, otherwise a
   // move by velocity x elapsed that reaches the target when it passes within the margin.
   void positionTargetStep(F32 elapsed);
   void positionTargetReached();
   // The rotation target's step at rate degrees per second.
   void rotationTargetStep(F32 rate, F32 elapsed);
   void rotationTargetReached();
   // The fraction (0..1) of the move from start to end at which it passes closest to the
   // position target; false when the closest approach lies outside the move.
   bool positionTargetClosest(const h2dVector& start, const h2dVector& end, F32& fraction) const;
   void rebuildRotationMatrices(F32 rotation);
   // One tick step of the interpolation records: previous takes current, current the new value
   // and render the old current. The previous rotation is then shifted by 360 when it lies more
   // than 180 degrees from the current one, so interpolation takes the short way.
   void stepTickPosition(const h2dVector& position);
   void stepTickRotation(F32 rotation);

   // The version readers; each applies the fields it holds through the setters.
   friend struct h2dPhysicsStream;

   bool mInitialised = false;
   bool mSpatialDirty = true;
   SimObject* mpOwner = nullptr;
   StringTableEntry mName;

   Vector<h2dVector> mCollisionPolyBasisList; // unit space
   Vector<h2dVector> mCollisionPolyLocalList; // scaled to the body, not rotated
   U32 mCollisionMaxIterations = 3;
   U32 mCollisionDetectionMode = H2D_DETECTION_POLYGON;
   U32 mCollisionResponseMode = H2D_RESPONSE_CLAMP;
   bool mCollisionCircleSuperscribed = true;
   bool mCollisionResponseEnabled = false;
   bool mPhysicsSuppress = false;
   bool mFlipX = false;
   bool mFlipY = false;

   h2dVector mPosition;
   h2dVector mSize{10.0f, 10.0f};
   F32 mCollisionCircleScale = 1.0f;
   h2dVector mCollisionPolyScale{1.0f, 1.0f};
   h2dVector mConstantForce;
   bool mConstantForceActive = false;
   bool mGraviticConstantForce = false;
   bool mForwardOnly = false;
   F32 mRotation = 0.0f;
   F32 mAutoRotation = 0.0f;
   bool mAutoRotationActive = false;
   F32 mDensity = 0.01f;
   F32 mMass = 1.0f;
   F32 mInertia = 16.6f;
   F32 mFriction = 0.3f;
   F32 mRestitution = 1.0f;
   F32 mForceScale = 1.0f;
   F32 mDamping = 0.0f;
   bool mDampingActive = false;
   bool mAutoMassInertia = true;
   bool mImmovable = false;

   h2dVector mPreTickPosition, mPostTickPosition, mRenderTickPosition;
   F32 mPreTickRotation = 0.0f, mPostTickRotation = 0.0f, mRenderTickRotation = 0.0f;

   bool mPositionTargetActive = false;
   h2dVector mPositionTarget;
   bool mPositionTargetAutoStop = false;
   bool mPositionTargetCallback = false;
   bool mPositionTargetSnap = false;
   F32 mPositionTargetMargin = 0.0f;
   bool mRotationTargetActive = false;
   F32 mRotationTarget = 0.0f;
   bool mRotationTargetAutoStop = false;
   bool mRotationTargetCallback = false;
   bool mRotationTargetSnap = false;
   F32 mRotationTargetMargin = 0.0f;

   h2dVector mLinearVelocity;
   F32 mAngularVelocity = 0.0f;
   F32 mMinLinearVelocity = 0.0f;
   F32 mMinAngularVelocity = 0.0f;
   F32 mMaxLinearVelocity = 10000.0f;
   F32 mMaxAngularVelocity = 10000.0f;

   h2dMatrix mRotationMatrix;
   h2dMatrix mInverseRotationMatrix;

   h2dVector mNetForce;
   F32 mNetAngularForce = 0.0f;
   bool mNetForcePending = false;
   bool mNetAngularForcePending = false;
   bool mMoving = false;
   bool mRotating = false;
   bool mPositionTargetBusy = false;
   bool mRotationTargetBusy = false;

   F32 mInverseMass = 1.0f;
   F32 mInverseInertia = 1.0f / 16.6f;
   h2dVector mHalfSize{5.0f, 5.0f};
   F32 mCollisionCircleRadius = 0.0f;

   Vector<h2dCollisionStatus> mContactHistory;
   bool mContactHistoryEnabled = false;

   U32 mLastSerialiseKey = 1;
};
