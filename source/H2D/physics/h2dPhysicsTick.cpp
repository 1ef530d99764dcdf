// The physics body's per-tick work: forces into velocities, damping, movement by the
// velocities, the position and rotation targets, and the interpolation records for drawing
// between ticks.
#include "H2D/physics/h2dPhysics.h"

#include "H2D/scene/h2dSceneGraph.h"
#include "sim/simObject.h"
#include "platform/profiler.h"

// Pending forces change the velocities, damping shrinks them, and updateSpatials then turns and
// moves the body. While a target is active, updateSpatials hands the turn to rotationTargetStep
// and ordinary movement to positionTargetStep, which move the body and test whether the step met
// the target. The tick records work apart from this: a step method shifts the last tick's result
// into the pre-tick value, and the interpolate methods blend the two for drawing.
void h2dPhysics::updateNetVelocity(F32 elapsed)
{
   PROFILE_SCOPE(H2D_h2dPhysics_updateNetVelocity);
   if ((mNetForcePending || mNetAngularForcePending) && !mPhysicsSuppress)
   {
      setLinearVelocity(mLinearVelocity + mNetForce * (mInverseMass * elapsed));
      setAngularVelocity(mAngularVelocity + mNetAngularForce * mInverseInertia * elapsed);
   }
   // Cleared even when physics is suppressed, so forces gathered during suppression are dropped
   // instead of acting later.
   setNetForce(h2dVector(0.0f, 0.0f));
   setNetAngularForce(0.0f);
}

void h2dPhysics::updateGrossVelocity(F32 elapsed)
{
   PROFILE_SCOPE(H2D_h2dPhysics_updateGrossVelocity);
   if (!mDampingActive)
      return;
   const F32 d = mDamping * elapsed;
   if (mMoving)
   {
      h2dVector v = mLinearVelocity;
      const F32 speed = v.len();
      // The new length is floored at zero because a large damping or a long tick can make d exceed
      // 1, which would turn the velocity round. With speed 100 and d 0.25 the body keeps 75.
      v.normalise(mMaxF(speed - speed * d, 0.0f));
      setLinearVelocity(v);
   }
   if (mRotating)
   {
      // Damping slows the turn down to a stop but never reverses it.
      const F32 w = mAngularVelocity;
      const F32 damped = w - w * d;
      setAngularVelocity(w > 0.0f ? mMaxF(damped, 0.0f) : mMinF(damped, 0.0f));
   }
}

void h2dPhysics::updateSpatials(F32 elapsed, bool rotationOnly)
{
   PROFILE_SCOPE(H2D_h2dPhysics_updateSpatials);
   if (isStatic())
      return;

   if (mRotating || mAutoRotationActive)
   {
      // Auto-rotation replaces the angular velocity as the turning rate; the two are not added.
      const F32 rate = mAutoRotationActive ? mAutoRotation : mAngularVelocity;
      if (mRotationTargetActive)
         rotationTargetStep(rate, elapsed);
      else
         setRotation(mRotation + rate * elapsed);
   }

   if (rotationOnly || !mMoving)
      return;
   // The turn above comes first, so the forward direction already uses this tick's rotation. The
   // speed is kept and only its direction changes.
   if (mForwardOnly)
   {
      setLinearVelocity(getForwardDirection() * mLinearVelocity.len());
      setPosition(mPosition + mLinearVelocity * elapsed);
   }
   else if (mPositionTargetActive)
      positionTargetStep(elapsed);
   else
      setPosition(mPosition + mLinearVelocity * elapsed);
}

// ---- Position target --------------------------------------------------------------------------

void h2dPhysics::setPositionTarget(const h2dVector& target, bool autoStop, bool callback, bool snap, F32 margin)
{
   mPositionTarget = target;
   mPositionTargetAutoStop = autoStop;
   mPositionTargetCallback = callback;
   mPositionTargetSnap = snap;
   // The floor leaves a little room for rounding, since a computed distance is seldom exactly
   // zero.
   mPositionTargetMargin = mMaxF(mFabsF(margin), 0.001f);
   mPositionTargetActive = true;
}

// Projects the target onto the move and gives the nearest point as a fraction of it. From (0, 0)
// to (10, 0) with the target at (4, 3), the fraction is 40 / 100 = 0.4. It returns false when that
// point lies before the start or past the end.
bool h2dPhysics::positionTargetClosest(const h2dVector& start, const h2dVector& end, F32& fraction) const
{
   const h2dVector move = end - start;
   const F32 moveSquared = move.lenSquared();
   // A move of no length must stop here, before the division; fraction is then left unwritten.
   if (!(moveSquared > 0.0f))
      return false;
   fraction = ((mPositionTarget - start) * move) / moveSquared;
   return fraction >= 0.0f && fraction <= 1.0f;
}

void h2dPhysics::positionTargetStep(F32 elapsed)
{
   if (!mPositionTargetActive || mPositionTargetBusy)
      return;
   // Keeps a nested call from stepping the target again while setPosition runs.
   mPositionTargetBusy = true;

   F32 distance;
   bool measured = true;
   // With no time to move, only the present distance counts.
   if (mIsZero(elapsed))
      distance = (mPosition - mPositionTarget).len();
   else
   {
      const h2dVector start = mPosition;
      const h2dVector end = start + mLinearVelocity * elapsed;
      setPosition(end);
      F32 t = 0.0f;
      measured = positionTargetClosest(start, end, t);
      // Measuring at the nearest point of the path catches a fast body that passes the target
      // between two ticks. The 0 is only a filler, as the test below needs measured as well.
      distance = measured ? (start.lerp(end, t) - mPositionTarget).len() : 0.0f;
   }

   mPositionTargetBusy = false;
   if (measured && distance <= mPositionTargetMargin)
      positionTargetReached();
}

void h2dPhysics::positionTargetReached()
{
   // Cleared first and the script called last, so the script finds the body already stopped and
   // snapped, and a new target it sets is not undone here.
   mPositionTargetActive = false;
   if (mPositionTargetAutoStop)
      setLinearVelocity(h2dVector(0.0f, 0.0f));
   if (mPositionTargetSnap)
      setPosition(mPositionTarget);
   if (mPositionTargetCallback)
      h2dSceneGraph::callScript(mpOwner, "onPositionTarget");
}

// Predicts, without moving the body, how far into the step the target is met: a fraction of 0.4 in
// a step of 0.03 gives 0.012. The whole step is returned when the target is not met.
F32 h2dPhysics::getPositionTargetTime(F32 elapsed)
{
   if (!mPositionTargetActive || mPositionTargetBusy || !mMoving)
      return elapsed;
   const h2dVector start = mPosition;
   const h2dVector end = start + mLinearVelocity * elapsed;
   F32 t = 0.0f;
   if (positionTargetClosest(start, end, t) && (start.lerp(end, t) - mPositionTarget).len() <= mPositionTargetMargin)
      return t * elapsed;
   return elapsed;
}

// ---- Rotation target --------------------------------------------------------------------------

void h2dPhysics::setRotationTarget(F32 angle, bool autoStop, bool callback, bool snap, F32 margin)
{
   // The remainder keeps the sign of the angle, so -450 becomes -90 and then 270.
   F32 target = mFmodF(angle, 360.0f);
   if (target < 0.0f)
      target += 360.0f;
   // A tiny negative angle rounds up to 360 when turned positive; that is 0.
   if (target >= 360.0f)
      target = 0.0f;
   mRotationTarget = target;
   mRotationTargetAutoStop = autoStop;
   mRotationTargetCallback = callback;
   mRotationTargetSnap = snap;
   mRotationTargetMargin = margin;
   mRotationTargetActive = true;
}

void h2dPhysics::rotationTargetStep(F32 rate, F32 elapsed)
{
   if (!mRotationTargetActive || mRotationTargetBusy)
      return;
   mRotationTargetBusy = true;

   const F32 target = mRotationTarget;
   const F32 margin = mRotationTargetMargin;
   bool reached;
   if (mIsZero(rate) || mIsZero(elapsed))
      reached = mFabsF(mRotation - target) <= margin;
   else
   {
      // r1 is the new rotation before it wraps: a step over 0 or 360 is tested on both sides.
      const F32 r0 = mRotation;
      const F32 delta = rate * elapsed;
      const F32 r1 = r0 + delta;
      setRotation(r1);
      if (mFabsF(delta + margin) >= 360.0f)
         reached = true;
      else if (r1 < 0.0f)
         reached = target <= r0 + margin || target >= r1 - margin + 360.0f;
      else if (r1 > 360.0f)
         reached = target >= r0 - margin || target <= r1 + margin - 360.0f;
      else
         reached = mMinF(r0, r1) - margin <= target && target <= mMaxF(r0, r1) + margin;
   }

   mRotationTargetBusy = false;
   if (reached)
      rotationTargetReached();
}

void h2dPhysics::rotationTargetReached()
{
   mRotationTargetActive = false;
   if (mRotationTargetAutoStop)
   {
      // Both are stopped because updateSpatials may take its rate from either one.
      setAngularVelocity(0.0f);
      setAutoRotation(0.0f);
   }
   if (mRotationTargetSnap)
      setRotation(mRotationTarget);
   if (mRotationTargetCallback)
      h2dSceneGraph::callScript(mpOwner, "onRotationTarget");
}

// ---- Interpolation between ticks ------------------------------------------------------------------

void h2dPhysics::stepTickPosition(const h2dVector& position)
{
   mPreTickPosition = mPostTickPosition;
   mPostTickPosition = position;
   mRenderTickPosition = mPreTickPosition;
}

void h2dPhysics::stepTickRotation(F32 rotation)
{
   mPreTickRotation = mPostTickRotation;
   mPostTickRotation = rotation;
   mRenderTickRotation = mPreTickRotation;
   // Moves the pre-tick angle by a full turn so that blending takes the short way round. From 350
   // to 10 it becomes -10, a turn of 20 instead of 340. The next tick overwrites it, so the shift
   // does not build up.
   if (mPreTickRotation - mPostTickRotation > 180.0f)
      mPreTickRotation -= 360.0f;
   else if (mPostTickRotation - mPreTickRotation > 180.0f)
      mPreTickRotation += 360.0f;
}

void h2dPhysics::updateTickPosition()
{
   stepTickPosition(mPosition);
}

void h2dPhysics::updateTickRotation()
{
   stepTickRotation(mRotation);
}

void h2dPhysics::interpolatePosition(F32 delta)
{
   // delta is the share of the tick still to come: 1 draws the pre-tick position, 0 the post-tick
   // one, and 0.25 a point three quarters of the way.
   mRenderTickPosition = mPreTickPosition * delta + mPostTickPosition * (1.0f - delta);
}

void h2dPhysics::interpolateRotation(F32 delta)
{
   mRenderTickRotation = mFmodF((1.0f - delta) * mPostTickRotation + delta * mPreTickRotation, 360.0f);
   rebuildRotationMatrices(mRenderTickRotation);
}

void h2dPhysics::resetTickPosition()
{
   // With all three equal there is nothing to blend, so a body placed elsewhere appears there at
   // once instead of sliding across.
   mPreTickPosition = mPostTickPosition = mRenderTickPosition = mPosition;
}

void h2dPhysics::resetTickRotation()
{
   mPreTickRotation = mPostTickRotation = mRenderTickRotation = mRotation;
}

// Unlike a reset, this keeps the old post-tick position as the start, so drawing glides to the new
// one.
void h2dPhysics::moveTickPosition(const h2dVector& position)
{
   stepTickPosition(position);
   setPosition(position);
}

void h2dPhysics::moveTickRotation(F32 rotation)
{
   stepTickRotation(rotation);
   setRotation(rotation);
}
