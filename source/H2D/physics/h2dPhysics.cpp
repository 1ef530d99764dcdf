// The physics body: construction, its setters and its collision shape with mass and inertia.
#include "H2D/physics/h2dPhysics.h"

#include "console/console.h"
#include "platform/profiler.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
// The angle in degrees reduced with fmod 360; the sign stays, so it lies in (-360, 360).
F32 wrapAngle(F32 angle)
{
   return mFmodF(angle, 360.0f);
}

// The cross product of edge (a -> b) and edge (b -> c).
F32 edgeCross(const h2dVector& a, const h2dVector& b, const h2dVector& c)
{
   return (b - a).cross(c - b);
}

// "x y" of every point, for the warning about a polygon that is not convex.
std::string pointsText(U32 n, const Point2F* points)
{
   std::string text;
   for (U32 i = 0; i < n; ++i)
   {
      char pair[96];
      std::snprintf(pair, sizeof(pair), "%s%g %g", i ? " " : "", points[i].x, points[i].y);
      text += pair;
   }
   return text;
}
} // namespace

bool h2dPolygonIsConvex(U32 n, const Point2F* points, bool* positive)
{
   // Each corner's cross product has the sign of the first one; one that is not greater than
   // zero counts as negative.
   bool firstPositive = true;
   for (U32 i = 0; i < n; ++i)
   {
      const bool cornerPositive =
         edgeCross(points[i], points[(i + 1) % n], points[(i + 2) % n]) > 0.0f;
      if (i == 0)
         firstPositive = cornerPositive;
      else if (cornerPositive != firstPositive)
         return false;
   }
   if (positive)
      *positive = firstPositive;
   return true;
}

h2dPhysics::h2dPhysics() : mName(StringTable::insert(""))
{
   setSize(h2dVector(10.0f, 10.0f));
}

h2dPhysics::~h2dPhysics() = default;

void h2dPhysics::initialise(SimObject* owner, const char* name)
{
   mpOwner = owner;
   setName(name);

   setPhysicsSuppress(false);
   clearPositionTarget();
   clearRotationTarget();
   mMinLinearVelocity = 0.0f;
   mMinAngularVelocity = 0.0f;
   mMaxLinearVelocity = 10000.0f;
   mMaxAngularVelocity = 10000.0f;
   stop();
   setFriction(0.3f);
   setRestitution(1.0f);
   setForceScale(1.0f);
   setDamping(0.0f);
   setPosition(h2dVector(0.0f, 0.0f));
   setAutoRotation(0.0f);
   setRotation(0.0f);
   resetTickPosition();
   resetTickRotation();
   setConstantForce(h2dVector(0.0f, 0.0f), false);
   setCollisionPolyPrimitive(4);

   mCollisionResponseEnabled = true;
   mInitialised = true;
}

void h2dPhysics::setName(const char* name)
{
   mName = StringTable::insert(name ? name : "");
}

// ---- Placement -------------------------------------------------------------------------------

void h2dPhysics::setPosition(const h2dVector& position)
{
   mPosition = position;
   mSpatialDirty = true;
   if (mPositionTargetActive && !mPositionTargetBusy)
      positionTargetStep(0.0f);
}

void h2dPhysics::setRotation(F32 rotation)
{
   mRotation = wrapAngle(rotation);
   rebuildRotationMatrices(mRotation);
   mSpatialDirty = true;
   if (mRotationTargetActive && !mRotationTargetBusy)
      rotationTargetStep(0.0f, 0.0f);
}

void h2dPhysics::rebuildRotationMatrices(F32 rotation)
{
   if (mIsZero(rotation))
      mRotationMatrix.setIdentity();
   else
      mRotationMatrix.setRotation(rotation < 0.0f ? rotation + 360.0f : rotation);
   mInverseRotationMatrix = mRotationMatrix.transpose();
}

void h2dPhysics::setSize(const h2dVector& size)
{
   // A body never collapses to nothing: an axis of zero or negative size keeps a sliver.
   const F32 sliver = 0.0002f;
   mSize.x = mIsZero(size.x) || size.x < 0.0f ? sliver : size.x;
   mSize.y = mIsZero(size.y) || size.y < 0.0f ? sliver : size.y;
   mHalfSize = mSize * 0.5f;
   mSpatialDirty = true;
   generateCollisionCircle();
   generateCollisionPoly();
}

// ---- Collision shape and settings --------------------------------------------------------------

void h2dPhysics::setCollisionPolyScale(const h2dVector& scale)
{
   mCollisionPolyScale = scale;
   generateCollisionPoly();
}

void h2dPhysics::setCollisionCircleScale(F32 scale)
{
   mCollisionCircleScale = scale;
   generateCollisionCircle();
}

void h2dPhysics::setCollisionCircleSuperscribed(bool superscribed)
{
   mCollisionCircleSuperscribed = superscribed;
   generateCollisionCircle();
   mSpatialDirty = true;
}

void h2dPhysics::setCollisionDetection(U32 mode)
{
   if (mode >= H2D_DETECTION_INVALID)
   {
      Con::warnf("h2dPhysics::setCollisionDetection() - Invalid collision-detection mode!");
      return;
   }
   mCollisionDetectionMode = mode;
   mSpatialDirty = true;
}

void h2dPhysics::setCollisionResponse(U32 mode)
{
   if (mode >= H2D_RESPONSE_INVALID)
   {
      Con::warnf("h2dPhysics::setCollisionResponse() - Invalid collision-response mode!");
      return;
   }
   mCollisionResponseMode = mode;
}

void h2dPhysics::setCollisionMaxIterations(U32 count)
{
   mCollisionMaxIterations = count;
}

void h2dPhysics::setCollisionPolyPrimitive(U32 n)
{
   if (n > MaxPolygonPoints)
   {
      Con::warnf("h2dPhysics::setCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
                 S32(n), S32(MaxPolygonPoints));
      return;
   }
   mCollisionPolyBasisList.setSize(n);
   if (n == 1)
      mCollisionPolyBasisList[0] = h2dVector(0.0f, 0.0f);
   else if (n == 4)
   {
      mCollisionPolyBasisList[0] = h2dVector(-1.0f, -1.0f);
      mCollisionPolyBasisList[1] = h2dVector(1.0f, -1.0f);
      mCollisionPolyBasisList[2] = h2dVector(1.0f, 1.0f);
      mCollisionPolyBasisList[3] = h2dVector(-1.0f, 1.0f);
   }
   else if (n > 0)
   {
      // The angle is accumulated in single precision: it starts at pi / n and each point first
      // adds 2 pi / n, so point i lies at (2i + 3) pi / n.
      const F32 step = F32(2.0 * M_PI_D / n);
      F32 angle = F32(M_PI_D / n);
      for (U32 i = 0; i < n; ++i)
      {
         angle += step;
         mCollisionPolyBasisList[i] = h2dVector(mCosF(angle), mSinF(angle));
      }
   }
   generateCollisionPoly();
}

void h2dPhysics::setCollisionPolyCustom(U32 n, const Point2F* points)
{
   if (n > MaxPolygonPoints)
   {
      Con::warnf("h2dPhysics::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
                 S32(n), S32(MaxPolygonPoints));
      return;
   }
   bool positive = true;
   if (!h2dPolygonIsConvex(n, points, &positive))
   {
      Con::warnf("h2dPhysics::setCollisionPolyCustom() - Polygon is not convex!  Defaulting to Quad! (%s)",
                 pointsText(n, points).c_str());
      setCollisionPolyPrimitive(4);
      return;
   }
   // Every stored polygon turns with positive cross products.
   mCollisionPolyBasisList.setSize(n);
   for (U32 i = 0; i < n; ++i)
      mCollisionPolyBasisList[i] = points[positive ? i : n - 1 - i];
   generateCollisionPoly();
}

void h2dPhysics::setFlip(bool flipX, bool flipY)
{
   mFlipX = flipX;
   mFlipY = flipY;
   generateCollisionPoly();
}

void h2dPhysics::generateCollisionCircle()
{
   PROFILE_SCOPE(H2D_h2dPhysics_generateCollisionCircle);
   const F32 hw = mHalfSize.x;
   const F32 hh = mHalfSize.y;
   F32 factor = mCollisionCircleScale;
   if (mCollisionCircleSuperscribed)
   {
      // Through the corners: the longer half side times sqrt(1 + (short / long)^2).
      const F32 ratio = mMinF(hw, hh) / mMaxF(hw, hh);
      factor *= mSqrtF(1.0f + ratio * ratio);
   }
   mCollisionCircleRadius = mMaxF(hw * factor, hh * factor);
   mSpatialDirty = true;
}

void h2dPhysics::generateCollisionPoly()
{
   PROFILE_SCOPE(H2D_h2dPhysics_generateCollisionPoly);
   const U32 n = mCollisionPolyBasisList.size();
   const F32 sx = mHalfSize.x * mCollisionPolyScale.x * (mFlipX ? -1.0f : 1.0f);
   const F32 sy = mHalfSize.y * mCollisionPolyScale.y * (mFlipY ? -1.0f : 1.0f);
   // A mirror along one axis turns the winding over: the points go in reverse to keep it positive.
   const bool reverse = mFlipX != mFlipY;
   mCollisionPolyLocalList.setSize(n);
   for (U32 i = 0; i < n; ++i)
   {
      const h2dVector& basis = mCollisionPolyBasisList[i];
      mCollisionPolyLocalList[reverse ? n - 1 - i : i] = h2dVector(basis.x * sx, basis.y * sy);
   }
   calculateMassInertia();
}

void h2dPhysics::calculateMassInertia()
{
   if (!mAutoMassInertia)
      return;
   const Vector<h2dVector>& p = mCollisionPolyLocalList;
   const U32 n = p.size();
   if (!(mDensity > 0.0f) || n == 0)
   {
      setMass(0.0f);
      setInertia(0.0f);
      return;
   }
   // c_i = |p[i] x p[i-1]| is twice the area of the fan triangle from the local origin.
   F32 area2 = 0.0f;
   F32 weighted = 0.0f;
   for (U32 i = 0; i < n; ++i)
   {
      const h2dVector& a = p[i];
      const h2dVector& b = p[(i + n - 1) % n];
      const F32 c = mFabsF(a.y * b.x - a.x * b.y);
      area2 += c;
      weighted += c * (a * b + a * a + b * b);
   }
   const F32 mass = n < 3 ? 10.0f * mDensity * 0.5f : area2 * mDensity * 0.5f;
   // A point and a line have no inertia: two points span no area, and the formula would divide
   // zero (or float noise) by zero.
   const F32 inertia = n > 2 && area2 > 0.0f ? weighted / area2 * (mass / 6.0f) : 0.0f;
   setMass(mass);
   setInertia(inertia);
}

namespace
{
// The relative amount by which a float speed may exceed the maximum through rounding alone.
constexpr F32 MaxSpeedRounding = 1.0e-6f;
} // namespace

// ---- Velocities, forces and material -------------------------------------------------------------

void h2dPhysics::setLinearVelocity(const h2dVector& velocity)
{
   h2dVector v = velocity;
   const F32 speed = v.len();
   // A velocity cut to the maximum measures a rounding step either side of it; one counted as
   // over it would be cut again at every save and load, drifting a little each time.
   if (speed > mMaxLinearVelocity * (1.0f + MaxSpeedRounding))
      v.normalise(mMaxLinearVelocity);
   else if (speed < mMinLinearVelocity)
      v.setZero();
   mMoving = v.len() > POINT_EPSILON;
   mLinearVelocity = mMoving ? v : h2dVector(0.0f, 0.0f);
}

void h2dPhysics::setAngularVelocity(F32 velocity)
{
   F32 w = velocity;
   if (mFabsF(w) > mMaxAngularVelocity)
      w = w < 0.0f ? -mMaxAngularVelocity : mMaxAngularVelocity;
   else if (mFabsF(w) < mMinAngularVelocity)
      w = 0.0f;
   mRotating = mNotZero(w);
   mAngularVelocity = mRotating ? w : 0.0f;
}

void h2dPhysics::setMinLinearVelocity(F32 velocity)
{
   mMinLinearVelocity = mMinF(velocity, mMaxLinearVelocity);
}

void h2dPhysics::setMaxLinearVelocity(F32 velocity)
{
   mMaxLinearVelocity = mMaxF(0.0f, velocity);
}

void h2dPhysics::setMinAngularVelocity(F32 velocity)
{
   mMinAngularVelocity = mMinF(velocity, mMaxAngularVelocity);
}

void h2dPhysics::setMaxAngularVelocity(F32 velocity)
{
   mMaxAngularVelocity = mMaxF(0.0f, velocity);
}

void h2dPhysics::setConstantForce(const h2dVector& force, bool gravitic)
{
   mConstantForce = force;
   mGraviticConstantForce = gravitic;
   mConstantForceActive = mNotZero(force.len());
}

void h2dPhysics::setDamping(F32 damping)
{
   mDamping = damping;
   mDampingActive = mNotZero(damping);
}

void h2dPhysics::setAutoRotation(F32 rate)
{
   mAutoRotation = rate;
   mAutoRotationActive = mNotZero(rate);
}

void h2dPhysics::setDensity(F32 density)
{
   mDensity = density;
   calculateMassInertia();
}

void h2dPhysics::setMass(F32 mass)
{
   // A negative mass would turn every force and impulse around.
   if (mass < 0.0f)
   {
      Con::warnf("h2dPhysics::setMass() - Invalid mass '%g'; a mass cannot be negative!", mass);
      return;
   }
   mMass = mass;
   mInverseMass = mIsZero(mass) ? 0.0f : 1.0f / mass;
}

void h2dPhysics::setInertia(F32 inertia)
{
   mInertia = inertia;
   mInverseInertia = mIsZero(inertia) ? 0.0f : 1.0f / inertia;
}

void h2dPhysics::setImmovable(bool immovable)
{
   mImmovable = immovable;
   if (immovable)
      stop();
}

void h2dPhysics::setPhysicsSuppress(bool suppress)
{
   mPhysicsSuppress = suppress;
   if (suppress)
      stop();
}

void h2dPhysics::setNetForce(const h2dVector& force)
{
   mNetForcePending = force.len() > POINT_EPSILON;
   mNetForce = mNetForcePending ? force : h2dVector(0.0f, 0.0f);
}

void h2dPhysics::setNetAngularForce(F32 force)
{
   mNetAngularForcePending = mNotZero(force);
   mNetAngularForce = mNetAngularForcePending ? force : 0.0f;
}

void h2dPhysics::addForce(const h2dVector& force)
{
   if (isStatic())
      return;
   setNetForce(mNetForce + force * mForceScale);
}

void h2dPhysics::addImpulse(const h2dVector& impulse)
{
   if (isStatic())
      return;
   setLinearVelocity(mLinearVelocity + impulse * mForceScale);
}

void h2dPhysics::stopLinear()
{
   mLinearVelocity.setZero();
   mMoving = false;
   mNetForce.setZero();
   mNetForcePending = false;
}

void h2dPhysics::stopAngular()
{
   mAngularVelocity = 0.0f;
   mRotating = false;
   mNetAngularForce = 0.0f;
   mNetAngularForcePending = false;
}

void h2dPhysics::stop()
{
   stopLinear();
   stopAngular();
}

void h2dPhysics::setContactHistoryEnabled(bool enabled)
{
   mContactHistoryEnabled = enabled;
   if (!enabled)
      mContactHistory.clear();
}
