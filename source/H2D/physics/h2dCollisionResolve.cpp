// The resolution of one chosen collision: targets cleared, overlaps pushed out, the source moved
// to its contact, then each side's response mode applied to the sides that take one; and the
// contact history.
#include "H2D/physics/h2dCollisionPreferences.h"
#include "H2D/physics/h2dPhysics.h"
#include "H2D/scene/h2dSceneObject.h"
#include "platform/profiler.h"

namespace
{
// Carries out one detected collision by changing the positions and velocities of the bodies in a
// shared status record. resolveCollision is the entry: it places the source, then
// resolveForwardCollision reads both response modes and applyResponse sends them to resolveRigid,
// which works on the pair, or to resolveSide, which works on one body. Placement comes before
// response because the rigid impulse measures its lever arms from the current positions. Along the
// way the record itself is altered: contacts are merged, the time is clamped and mHandled is set.
constexpr F32 DegreesPerRadian = F32(180.0 / M_PI_D);

// One side of a collision as a response sees it: its body and object, and the normal turned to
// point towards it.
struct Side
{
   h2dPhysics* body;
   h2dSceneObject* object;
   h2dVector normal;
};

// Zero stands for infinite mass: a static body adds nothing to the impulse's denominator and gains
// no velocity from it.
F32 inverseMass(const h2dPhysics& body)
{
   return body.isStatic() ? 0.0f : body.getInverseMass();
}

F32 inverseInertia(const h2dPhysics& body)
{
   return body.isStatic() ? 0.0f : body.getInverseInertia();
}

// The rigid-body impulse at contact i, with the source's friction and restitution; only the
// sides asked for are changed.
void resolveRigid(h2dCollisionStatus& status, U32 i, bool applySrc, bool applyDst)
{
   h2dPhysics& a = *status.mSrcPhysics;
   h2dPhysics& b = *status.mDstPhysics;
   const h2dVector rA = status.mSrcContacts[i] - a.getPosition();
   const h2dVector rB = status.mDstContacts[i] - b.getPosition();
   // Angular velocities in radians, turning the y-down clockwise degrees into the maths' sense.
   const F32 wA = -a.getAngularVelocity() / DegreesPerRadian;
   const F32 wB = -b.getAngularVelocity() / DegreesPerRadian;
   // Velocity of the contact point on each body, from the motion of its centre and its spin.
   const h2dVector vA = a.getLinearVelocity() - rA.perp() * wA;
   const h2dVector vB = b.getLinearVelocity() - rB.perp() * wB;
   const h2dVector relative = vB - vA;
   // n points from the source to the destination, so a negative vn means the contact points are
   // closing and a positive one that they are parting. Parting bodies get no impulse, and mHandled
   // is left as it was.
   const h2dVector n = -status.mCollisionNormal;
   const F32 vn = relative * n;
   if (vn > 0.0f)
      return;
   const F32 invMassA = inverseMass(a), invMassB = inverseMass(b);
   const F32 invInertiaA = inverseInertia(a), invInertiaB = inverseInertia(b);
   const F32 rAn = rA.cross(n), rBn = rB.cross(n);
   const F32 denominator = invMassA + invMassB + rAn * rAn * invInertiaA + rBn * rBn * invInertiaB;
   // Two bodies of infinite mass: nothing can move either.
   if (denominator <= 0.0f)
      return;
   // j is zero or negative here. With both inverse masses 1, no lever arm across n and a closing
   // speed of 10, vn is -10, the denominator 2 and j -5; restitution 1 then makes the normal part
   // of the impulse 10, enough to stop a moving source and send the destination off at 10.
   const F32 j = vn / denominator;
   h2dVector tangent = relative - n * vn;
   tangent.normaliseUnit();
   // The tangent follows the destination's sliding relative to the source. As j is not positive,
   // the friction part opposes that sliding.
   const h2dVector impulse = n * (-(a.getRestitution() + 1.0f) * j) + tangent * (a.getFriction() * j);
   if (applySrc)
   {
      a.setLinearVelocity(a.getLinearVelocity() - impulse * invMassA);
      a.setAngularVelocity(-(wA + rA.cross(impulse) * invInertiaA) * DegreesPerRadian);
   }
   if (applyDst)
   {
      b.setLinearVelocity(b.getLinearVelocity() + impulse * invMassB);
      b.setAngularVelocity(-(wB - rB.cross(impulse) * invInertiaB) * DegreesPerRadian);
   }
   status.mHandled = true;
}

// A response mode other than RIGID on one side.
void resolveSide(U32 mode, const Side& side, h2dCollisionStatus& status)
{
   h2dPhysics& body = *side.body;
   const h2dVector velocity = body.getLinearVelocity();
   // Negative when the body moves against its own normal, that is, towards the other body. BOUNCE
   // and CLAMP change the velocity only then.
   const F32 into = velocity * side.normal;
   switch (mode)
   {
   case H2D_RESPONSE_BOUNCE:
      // With velocity (3, -4), normal (0, 1) and restitution 0.5, into is -4, the reflection is
      // (3, 4) and the result (1.5, 2). Restitution scales the sliding part too.
      if (into < 0.0f)
         body.setLinearVelocity((velocity - side.normal * (2.0f * into)) * body.getRestitution());
      break;
   case H2D_RESPONSE_CLAMP:
      if (into < 0.0f)
         body.setLinearVelocity(velocity - side.normal * into);
      break;
   case H2D_RESPONSE_STICKY:
      body.stop();
      break;
   case H2D_RESPONSE_KILL:
      if (side.object)
         side.object->safeDelete();
      break;
   case H2D_RESPONSE_CUSTOM:
      if (side.object)
         side.object->resolveCustomCollision(status);
      break;
   default:
      // H2D_RESPONSE_NONE ends here, so it does not mark the collision as handled.
      return;
   }
   status.mHandled = true;
}

// One mode applied at every contact to the chosen sides.
void applyResponse(U32 mode, h2dCollisionStatus& status, bool applySrc, bool applyDst)
{
   if (mode == H2D_RESPONSE_RIGID)
   {
      // The impulse needs both bodies even when only one side is to change, so RIGID does not go
      // through resolveSide.
      for (U32 i = 0; i < status.mContactCount; ++i)
         resolveRigid(status, i, applySrc, applyDst);
      return;
   }
   const Side src{status.mSrcPhysics, status.mSrcObject, status.mCollisionNormal};
   const Side dst{status.mDstPhysics, status.mDstObject, -status.mCollisionNormal};
   for (U32 i = 0; i < status.mContactCount; ++i)
   {
      if (applySrc)
         resolveSide(mode, src, status);
      if (applyDst)
         resolveSide(mode, dst, status);
   }
}
} // namespace

void h2dPhysics::resolveForwardCollision(h2dCollisionStatus& status)
{
   PROFILE_SCOPE(H2D_h2dPhysics_resolveForwardCollision);
   // Two contacts become their midpoint, so each response runs once: contacts at x = 0 and x = 4
   // act as one at x = 2.
   if (status.mContactCount == 2)
   {
      status.mSrcContacts[0] = status.mSrcContacts[0].lerp(status.mSrcContacts[1], 0.5f);
      status.mDstContacts[0] = status.mDstContacts[0].lerp(status.mDstContacts[1], 0.5f);
      status.mContactCount = 1;
   }
   // An overlap stores its penetration here as a negative number; from this point on the value is
   // a time of zero or more.
   status.mCollisionTimeReal = status.mCollisionTimeReal > 0.0f ? status.mCollisionTimeReal : 0.0f;
   const bool srcActive = status.mSrcPhysicsActive;
   const bool dstActive = status.mDstPhysicsActive;
   if (!srcActive && !dstActive)
      return;
   const U32 srcMode = status.mSrcPhysics->getCollisionResponseMode();
   const U32 dstMode = status.mDstPhysics->getCollisionResponseMode();
   if (srcMode == dstMode || !srcActive || !dstActive)
   {
      applyResponse(srcActive ? srcMode : dstMode, status, srcActive, dstActive);
      return;
   }
   // With different modes the source goes first, so the destination's pass sees any velocity the
   // source's pass has changed.
   applyResponse(srcMode, status, true, false);
   applyResponse(dstMode, status, false, true);
}

void h2dPhysics::resolveOverlap(h2dCollisionStatus& status)
{
   PROFILE_SCOPE(H2D_h2dPhysics_resolveOverlap);
   h2dVector separation = status.mDstContacts[0] - status.mSrcContacts[0];
   // Coinciding contacts give no direction, so the unit normal supplies both direction and
   // distance.
   if (separation.isZero())
      separation = status.mCollisionNormal;
   h2dVector margin = separation;
   // A little extra in the same direction keeps the shapes from still touching: contacts 0.5 apart
   // move the source by 0.51.
   margin.normalise(0.01f);
   if (status.mSrcPhysicsActive)
   {
      h2dPhysics& src = *status.mSrcPhysics;
      src.setPosition(src.getPosition() + separation + margin);
   }
   status.mHandled = true;
}

void h2dPhysics::resolveCollision(h2dCollisionStatus& status)
{
   if (!status.mCollided || !status.mSrcPhysics || !status.mDstPhysics)
      return;
   h2dPhysics& src = *status.mSrcPhysics;
   if (status.mSrcPhysicsActive)
   {
      src.clearPositionTarget();
      src.clearRotationTarget();
   }
   // Recorded before the contacts are merged and the time clamped, so the history keeps both
   // contacts and the penetration.
   if (src.getContactHistoryEnabled() && h2dCollisionPreferences::contactHistorySolvedOnly)
      src.addContactHistory(status);

   if (status.mOverlapped)
   {
      // A trigger may stay inside the other body: it is neither pushed out nor given a response.
      if (status.mSrcObject && status.mSrcObject->getIsTrigger())
         return;
      resolveOverlap(status);
   }
   else if (status.mCollisionTimeReal > 0.0f)
   {
      // To the contact, stopping just short of it.
      h2dVector displacement = src.getLinearVelocity() * status.mCollisionTimeReal;
      // A path of length 1 is cut to 0.998; one of 0.002 or less becomes no movement rather than a
      // step backwards.
      const F32 length = displacement.len();
      displacement.normalise(length > 0.002f ? length - 0.002f : 0.0f);
      src.setPosition(src.getPosition() + displacement);
   }
   resolveForwardCollision(status);
}

void h2dPhysics::addContactHistory(const h2dCollisionStatus& status)
{
   const S32 most = h2dCollisionPreferences::contactHistoryMax;
   // A preference of 0 or below counts as 1. A limit of 0 would keep the loop below running on an
   // empty history.
   const U32 limit = most > 1 ? U32(most) : 1u;
   while (mContactHistory.size() >= limit)
      mContactHistory.erase(U32(0));
   mContactHistory.push_back(status);
}
