// The 3D shape object's animation thread, trigger reports, detail level and tick: the thread
// advances every tick, the triggers it passes are reported in number order, and the shape
// spins by its angular velocity.
#include "H2D/shape3d/h2dShape3D.h"

#include "H2D/scene/h2dSceneGraph.h"
#include "console/console.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

namespace
{
// The highest start position of a cyclic sequence: position 1 is its start again.
constexpr F32 CyclicStartLimit = 0.9999f;
// Triggers are numbered from 1, so reportTriggers walks 1 to 32 with both ends included.
constexpr U32 TriggerCount = 32;
} // namespace

// Checks the shape, then the thread, then the name, and leaves the running animation and its
// triggers untouched if one of them fails. The sequence starts in playSequence, which corrects an
// out-of-range start instead of refusing it.
bool h2dShape3D::playAnimation(const char* name, F32 start, F32 transition)
{
   if (!mShapeInstance)
   {
      Con::printf("h2dShape3D::playAnimation() - Cannot play animation without valid shape!");
      return false;
   }
   if (!mAnimationThread)
   {
      Con::printf("h2dShape3D::playAnimation() - Cannot play animation; shape has no animations!");
      return false;
   }
   const TSShape* shape = mShapeInstance->getShape();
   // Two lookups: the text becomes an index into the shape's names, and that index a sequence. An
   // unknown name stops at the first with -1, so findSequence is not called with a negative index.
   // A name that belongs to no sequence fails at the second.
   const S32 nameIndex = shape->findName(name);
   const S32 sequence = nameIndex < 0 ? -1 : shape->findSequence(nameIndex);
   if (sequence < 0)
   {
      Con::warnf("h2dShape3D::playAnimationName() - Attempt to play invalid sequence name '%s'.", name);
      return false;
   }
   playSequence(sequence, start, transition);
   // The string table keeps its own copy, so the stored name does not depend on the caller's
   // buffer.
   mAnimationName = StringTable::insert(name);
   return true;
}

bool h2dShape3D::playAnimationSequence(S32 sequence, F32 start, F32 transition)
{
   if (!mShapeInstance)
   {
      Con::printf("h2dShape3D::playAnimationSequence() - Cannot play animation sequence without valid shape!");
      return false;
   }
   if (!mAnimationThread)
   {
      Con::printf("h2dShape3D::playAnimationSequence() - Cannot play animation; shape has no animations!");
      return false;
   }
   // The valid indices are 0 to count - 1. playSequence indexes the list without a check of its
   // own, so the range has to be settled here.
   const S32 count = S32(mShapeInstance->getShape()->sequences.size());
   if (sequence < 0 || sequence >= count)
   {
      Con::warnf("h2dShape3D::playAnimationSequence() - Attempt to play animation sequence %d; object only has %d "
                 "animation sequences!",
                 sequence, count);
      return false;
   }
   return playSequence(sequence, start, transition);
}

// Expects a live instance, a thread and a valid sequence index, which both callers have checked. A
// start of 1.0 becomes 0.9999 on a cyclic sequence but stays 1.0 on a one-shot, where it is the
// end. A start of -0.5 becomes 0 on either.
bool h2dShape3D::playSequence(S32 sequence, F32 start, F32 transition)
{
   const bool cyclic = mShapeInstance->getShape()->sequences[sequence].testFlags(TSShape::Sequence::Cyclic);
   if (start > CyclicStartLimit && cyclic)
   {
      Con::printf("h2dShape3D::playAnimation() - Cannot set start-time to >1 on cyclic animations!");
      start = CyclicStartLimit;
   }
   else if (start < 0.0f)
   {
      Con::printf("h2dShape3D::playAnimation() - Cannot set start-time to <0!");
      start = 0.0f;
   }
   // Cleared before the switch, so that triggers left by the old sequence are not reported as the
   // new one's.
   clearTriggerStates();
   // A transition of zero or less switches at once; a positive one blends over from the current
   // pose.
   if (transition > 0.0f)
      mShapeInstance->transitionToSequence(mAnimationThread, sequence, start, transition, true);
   else
      mShapeInstance->setSequence(mAnimationThread, sequence, start);
   return true;
}

bool h2dShape3D::setTimeScale(F32 scale)
{
   if (!mShapeInstance)
   {
      Con::printf("h2dShape3D::setTimeScale() - Cannot set time-scale without valid shape!");
      return false;
   }
   if (!mAnimationThread)
   {
      Con::printf("h2dShape3D::setTimeScale() - Cannot set time-scale; shape has no animations!");
      return false;
   }
   // The scale goes to the thread alone: no field of this class holds it, and the record
   // saveStream writes has no place for it.
   mShapeInstance->setTimeScale(mAnimationThread, scale);
   return true;
}

// Needs a shape, which is why loadStream calls setShape first. The states are cleared on switching
// either way: the thread advances while reporting is off, and what it passed then must not be
// reported once reporting is on.
bool h2dShape3D::setTriggerActive(bool active)
{
   if (!mShapeInstance)
   {
      Con::printf("h2dShape3D::setTriggerActive() - Cannot set trigger status without valid shape!");
      return false;
   }
   mTriggerActive = active;
   clearTriggerStates();
   return true;
}

bool h2dShape3D::setDetailLevel(S32 level, F32 intraDetail)
{
   if (!mShapeInstance)
   {
      Con::printf("h2dShape3D::setDetailLevel() - Cannot set current detail-level without valid shape!");
      return false;
   }
   const S32 count = mShapeInstance->getNumDetails();
   // Compared unsigned, so a negative level is refused too.
   if (U32(level) >= U32(count))
   {
      Con::printf("h2dShape3D::setDetailLevel() - Cannot set detail (%d); valid detail levels are 0 to %d!", level,
                  count - 1);
      return false;
   }
   // Written so that a NaN is refused as well.
   if (!(intraDetail >= 0.0f && intraDetail <= 1.0f))
   {
      Con::printf("h2dShape3D::setDetailLevel() - Cannot set intra-detail (%f); must be in the range 0.0 to 1.0!",
                  intraDetail);
      return false;
   }
   // Both values are stored only after both have passed, so a refused call changes neither.
   // renderShape hands them to the instance.
   mDetailLevel = level;
   mIntraDetail = intraDetail;
   return true;
}

S32 h2dShape3D::getDetailLevelCount() const
{
   if (!mShapeInstance)
   {
      Con::printf("h2dShape3D::getDetailLevelCount() - Cannot retrieve detail-level count without valid shape!");
      return 0;
   }
   return mShapeInstance->getNumDetails();
}

// Reads the instance, not the stored level: straight after setDetailLevel(2, 0) it still gives the
// level of the last draw. Without a shape it gives 0, which is also a valid level.
S32 h2dShape3D::getDetailLevel() const
{
   if (!mShapeInstance)
   {
      Con::printf("h2dShape3D::getDetailLevel() - Cannot retrieve detail-level without valid shape!");
      return 0;
   }
   return mShapeInstance->getCurrentDetail();
}

F32 h2dShape3D::getDetailIntraLevel() const
{
   if (!mShapeInstance)
   {
      Con::printf("h2dShape3D::getDetailIntraLevel() - Cannot retrieve detail intra-level without valid shape!");
      return 0.0f;
   }
   return mShapeInstance->getCurrentIntraDetail();
}

void h2dShape3D::integrateObject(F32 sceneTime, F32 elapsed, h2dDebugStats& stats)
{
   // The scene object's own step comes first, then the animation, its triggers and the spin.
   // Without a shape the tick ends early, so the orientation does not turn either.
   Parent::integrateObject(sceneTime, elapsed, stats);
   PROFILE_SCOPE(H2D_h2dShape3D_integrateObject);
   // The 2D rotation plays no part in drawing the shape.
   mPhysics.setRotationValue(0.0f);
   if (!mShapeInstance)
      return;
   if (mAnimationThread)
   {
      // The order matters: advancing sets the triggers that reportTriggers reads afterwards.
      mShapeInstance->advanceTime(elapsed, mAnimationThread);
      mShapeInstance->animate();
      if (mTriggerActive && !reportTriggers())
         return;
   }
   if (mSpinning)
      spin(elapsed);
}

bool h2dShape3D::reportTriggers()
{
   // The callback may delete the shape, this object's shape instance or the object itself.
   for (U32 trigger = 1; trigger <= TriggerCount; trigger++)
   {
      // The instance is tested again for each number, since a callback run for an earlier trigger
      // may have dropped it. The remaining numbers are then passed over and the result is still
      // true, because the object itself lives on.
      if (!mShapeInstance || !mShapeInstance->getTriggerState(trigger, true))
         continue;
      char number[16];
      strFormat(number, sizeof(number), "%d", trigger);
      if (!h2dSceneGraph::callScript(this, "onAnimationTrigger", number))
         return false;
   }
   return true;
}

// Uses no shape instance, so it can still run after a trigger callback has dropped the shape.
// mShapeRotation is left alone: getShapeRotation keeps the angles last set, while getOrientation
// follows the spin.
void h2dShape3D::spin(F32 elapsed)
{
   Quaternion step;
   // The turn for this tick alone: pi/2 radians per second over 0.1 seconds gives a step of about
   // 0.157 radians.
   step.setEuler(mAngularVelocity * elapsed);
   mOrientation.mul(step);
   // Rounding in each multiplication moves the quaternion slightly off unit length; without this
   // the error would build up tick by tick and distort the drawn rotation.
   mOrientation.normalize();
}
