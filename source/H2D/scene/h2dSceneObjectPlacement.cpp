// Where a scene object is, how big, turned and flipped it is: the placement operations over its
// body, local and world points, and the motion targets.
#include "H2D/base/h2dGeometry.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"

// Places, sizes, turns and flips a scene object by writing to its physics body, and converts
// points between world and local units. A new position also goes to the mount, which places the
// link points and carries the rigid children. The motion methods set a target on the body first
// and then the velocity that leads to it.
void h2dSceneObject::setArea(const h2dVector& cornerA, const h2dVector& cornerB)
{
   const h2dVector min(mMinF(cornerA.x, cornerB.x), mMinF(cornerA.y, cornerB.y));
   const h2dVector max(mMaxF(cornerA.x, cornerB.x), mMaxF(cornerA.y, cornerB.y));
   // With the turn cleared, the size lies along the world axes. Corners (10, 20) and (0, 0) give
   // position (5, 10) and size (10, 20), in whichever order they come.
   setRotation(0.0f);
   setPosition(min + (max - min) * 0.5f);
   setSize(max - min);
}

void h2dSceneObject::setPosition(const h2dVector& position)
{
   mPhysics.setPosition(position);
   mPhysics.resetTickPosition();
   mMount.placeLinkPoints();
   // Rigid children are carried along in the same call.
   mMount.carryRigidChildren();
}

void h2dSceneObject::setRotation(F32 rotation)
{
   mPhysics.setRotation(rotation);
   mPhysics.resetTickRotation();
}

void h2dSceneObject::setFlip(bool flipX, bool flipY)
{
   // Unchanged flips return early, so the body is not marked dirty for nothing.
   if (flipX == mFlipX && flipY == mFlipY)
      return;
   mFlipX = flipX;
   mFlipY = flipY;
   mPhysics.setFlip(flipX, flipY);
   mPhysics.setSpatialDirty(true);
}

void h2dSceneObject::setSize(const h2dVector& size)
{
   mPhysics.setSize(size);
}

void h2dSceneObject::setForwardSpeed(F32 speed)
{
   if (speed < 0.0f)
   {
      Con::warnf("h2dSceneObject::setForwardSpeed() - Negative speed is not allowed!");
      return;
   }
   // An object that is not forward-only keeps its velocity, without a warning.
   if (mPhysics.getForwardOnly())
      mPhysics.setLinearVelocity(h2dVector(0.0f, speed));
}

h2dVector h2dSceneObject::getLocalPoint(const h2dVector& worldPoint) const
{
   // Undoes the move and the turn, then scales so that the edges lie at -1 and 1. For an unturned
   // object at (10, 0) sized (4, 2), world (12, 1) becomes (1, 1).
   const h2dVector turned =
      h2dInverseTransformPoint(mPhysics.getInverseRotationMatrix(), worldPoint, mPhysics.getPosition());
   const h2dVector& half = mPhysics.getHalfSize();
   return h2dVector(turned.x / half.x, turned.y / half.y);
}

h2dVector h2dSceneObject::getWorldPoint(const h2dVector& localPoint) const
{
   const h2dVector& half = mPhysics.getHalfSize();
   // Scaling comes before the turn, the reverse of getLocalPoint.
   return h2dTransformPoint(mPhysics.getRotationMatrix(), h2dVector(localPoint.x * half.x, localPoint.y * half.y),
                            mPhysics.getPosition());
}

void h2dSceneObject::moveTo(const h2dVector& target, F32 linearSpeed, bool autoStop, bool callback, bool snap,
                            F32 margin)
{
   mPhysics.setPositionTarget(target, autoStop, callback, snap, margin);
   // Stopping must come before the new velocity is set, or it would cancel it. From (0, 0) to (30,
   // 40) at speed 10 the velocity is (6, 8).
   mPhysics.stopLinear();
   h2dVector velocity = target - mPhysics.getPosition();
   velocity.normalise(linearSpeed);
   mPhysics.setLinearVelocity(velocity);
}

namespace
{
// The angle in [0, 360).
F32 positiveAngle(F32 angle)
{
   // The remainder keeps the sign of the angle, so -90 stays -90 and becomes 270.
   const F32 wrapped = mFmodF(angle, 360.0f);
   return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

// +1 to turn clockwise from current to goal, -1 anticlockwise: whichever way is shorter.
F32 shorterTurn(F32 current, F32 goal)
{
   // From 350 to 10 the ways are 340 and 20, so the answer is 1. An exact half turn gives 1 here
   // and -1 below.
   if (current >= goal)
      return current - goal < goal + 360.0f - current ? -1.0f : 1.0f;
   return goal - current < current + 360.0f - goal ? 1.0f : -1.0f;
}
} // namespace

void h2dSceneObject::rotateTo(F32 rotation, F32 angularSpeed, bool autoStop, bool callback, bool snap, F32 margin)
{
   if (angularSpeed <= 0.0f)
      Con::warnf("h2dSceneObject::rotateTo() - 'angularSpeed' must be greater than zero!");
   // The warning does not end the call: -30 turns at 30.
   const F32 speed = mFabsF(angularSpeed);
   mPhysics.setRotationTarget(rotation, autoStop, callback, snap, margin);
   mPhysics.setAutoRotation(0.0f);
   mPhysics.stopAngular();
   const F32 current = positiveAngle(mPhysics.getRotation());
   const F32 goal = positiveAngle(rotation);
   // Already there: the target stays set and the spin stays stopped.
   if (current == goal)
      return;
   mPhysics.setAngularVelocity(speed * shorterTurn(current, goal));
}

bool h2dSceneObject::getIsPointInObject(const h2dVector& worldPoint) const
{
   // A line of no length from the point: it hits only when the point lies inside the shape.
   h2dVector normal;
   F32 time = 0.0f;
   return mPhysics.castLine(worldPoint, worldPoint, normal, time);
}
