// TSThread: key-frame choice, advancing with wrap and clamp, triggers and transitions.
#include "ts/tsThread.h"

#include <cmath>

#include "ts/tsShapeInstance.h"

// Plays one sequence on a shape instance by moving a position between 0 and 1, choosing the key
// frames around it and setting the owner's trigger bits. advanceTime turns seconds into a fraction
// for advancePos, which moves any running transition first, then the position, then fires triggers
// if the sequence makes a path, and chooses key frames last. Changes of sequence go through
// takeSequence, which resets the position and path. Construction takes sequence 0, so the owner's
// shape must already be there and have one.
TSThread::TSThread(TSShapeInstance* owner) : mOwner(owner)
{
   setSequence(0, 0);
}

TSKeyframes TSThread::chooseKeyframes(F32 pos, S32 keyCount, bool cyclic)
{
   TSKeyframes keys;
   if (keyCount <= 0)
      return keys;
   if (cyclic)
   {
      // A cyclic sequence has as many intervals as keys, the last leading back to key 0: 4 keys at
      // 0.9 give x = 3.6, keys 3 and 0, fraction 0.6. pos must stay below 1, or key1 would pass
      // the last key.
      const F32 x = pos * keyCount;
      keys.key1 = S32(x);
      keys.fraction = x - F32(keys.key1);
      keys.key2 = keys.key1 + 1 == keyCount ? 0 : keys.key1 + 1;
      return keys;
   }
   if (pos >= 1.0f)
   {
      keys.key1 = keys.key2 = keyCount - 1;
      return keys;
   }
   // Without wrapping there is one interval fewer than keys: 5 keys at 0.6 give x = 2.4, keys 2
   // and 3, fraction 0.4.
   const F32 x = pos * F32(keyCount - 1);
   keys.key1 = S32(x);
   keys.key2 = keys.key1 + 1 < keyCount ? keys.key1 + 1 : keys.key1;
   keys.fraction = x - F32(keys.key1);
   return keys;
}

const TSShape::Sequence& TSThread::getSequence() const
{
   return mOwner->getShape()->sequences[mSequence];
}

F32 TSThread::getDuration() const
{
   // During a transition time is measured against the transition's length, so its position covers
   // 0 to 1 in that time.
   return mTransition.inTransition ? mTransition.duration : getSequence().duration;
}

void TSThread::setSequence(S32 sequence, F32 pos)
{
   mOwner->clearTransition(this);
   takeSequence(sequence, pos);
}

void TSThread::takeSequence(S32 sequence, F32 pos)
{
   mSequence = sequence;
   const TSShape::Sequence& seq = getSequence();
   mPriority = seq.priority;
   mMakePath = seq.testFlags(TSShape::Sequence::MakePath);
   mPos = pos;
   if (seq.testFlags(TSShape::Sequence::Cyclic) && mPos > 0.9999f)
      mPos = 0.9999f;
   // An empty path means that jumping to a position fires no triggers.
   mPathStart = mPathEnd = mPos;
   mPathLoops = 0;
   selectKeyframes();
}

void TSThread::startTransition(S32 sequence, F32 pos, F32 duration, bool continuePlay)
{
   const TSShape::Sequence& current = getSequence();
   // A transition begun during another keeps the nodes already gathered; only a fresh one starts
   // with empty sets.
   if (!mTransition.inTransition)
   {
      mTransition.rotationNodes.clearAll();
      mTransition.translationNodes.clearAll();
      mTransition.scaleNodes.clearAll();
   }
   mTransition.rotationNodes.overlap(current.rotationMatters);
   mTransition.translationNodes.overlap(current.translationMatters);
   mTransition.scaleNodes.overlap(current.scaleMatters);
   // The old sequence and position must be saved before takeSequence overwrites them, as
   // advancePos may return to them.
   mTransition.oldSequence = mSequence;
   mTransition.oldPos = mPos;
   mTransition.duration = duration;
   mTransition.pos = 0;
   // The sign cancels that of the time scale, so the transition moves forward even in reverse
   // play. Flipping the time scale later makes it run backwards.
   mTransition.direction = mTimeScale > 0 ? 1.0f : -1.0f;
   mTransition.continuePlay = continuePlay ? 1.0f : 0.0f;
   mTransition.inTransition = true;
   // setSequence would clear the transition just set up.
   takeSequence(sequence, pos);
}

void TSThread::advanceTime(F32 seconds)
{
   advancePos(mTimeScale * seconds / getDuration());
}

void TSThread::advancePos(F32 delta)
{
   const TSShape::Sequence& seq = getSequence();
   if (std::fabs(delta) > 0.00001f)
      mOwner->setDirty(seq.dirtyFlags | (mTransition.inTransition ? U32(TSShapeInstance::TransformDirty) : 0u));
   if (mTransition.inTransition)
   {
      mTransition.pos += delta * mTransition.direction;
      if (mTransition.pos < 0 || mTransition.pos >= 1.0f)
      {
         // Falling below 0 returns to the old sequence where it was left; reaching 1 stays with
         // the new one.
         const bool backOut = mTransition.pos < 0;
         mOwner->clearTransition(this);
         if (backOut)
            setSequence(mTransition.oldSequence, mTransition.oldPos);
      }
      // delta was a fraction of the transition and becomes one of the sequence: 0.1 of a 0.5
      // second transition is 0.05 seconds, or 0.025 of a 2 second sequence. Without continuePlay
      // it becomes 0 and the pose holds.
      delta *= mTransition.continuePlay * mTransition.duration / getSequence().duration;
   }
   // The sequence is fetched again because backing out of a transition may have changed it.
   const bool cyclic = getSequence().testFlags(TSShape::Sequence::Cyclic);
   if (mMakePath)
   {
      mPathStart = mPos;
      mPos += delta;
      if (cyclic)
      {
         // Whole laps are split off: 2.3 gives 2 loops and position 0.3, and -0.2 gives -1 loop
         // and position 0.8.
         mPathLoops = S32(mPos);
         if (mPos < 0)
            mPathLoops--;
         mPos -= F32(mPathLoops);
         if (mPos < 0)
            mPos += 1.0f;
         // Adding 1 to a tiny negative position can round to exactly 1, which chooseKeyframes
         // cannot take for a cyclic sequence.
         if (mPos >= 1.0f)
            mPos -= 1.0f;
      }
      else
      {
         mPos = mPos < 0 ? 0 : (mPos > 1.0f ? 1.0f : mPos);
         mPathLoops = 0;
      }
      mPathEnd = mPos;
      animateTriggers();
   }
   else
   {
      mPos += delta;
      if (cyclic)
      {
         mPos -= F32(S32(mPos));
         if (mPos < 0)
            mPos += 1.0f;
         if (mPos >= 1.0f)
            mPos -= 1.0f;
      }
      else
         mPos = mPos < 0 ? 0 : (mPos > 1.0f ? 1.0f : mPos);
   }
   selectKeyframes();
}

void TSThread::selectKeyframes()
{
   const TSShape::Sequence& seq = getSequence();
   mKeys = chooseKeyframes(mPos, seq.numKeyframes, seq.testFlags(TSShape::Sequence::Cyclic));
}

void TSThread::animateTriggers()
{
   const TSShape::Sequence& seq = getSequence();
   if (seq.numTriggers == 0)
      return;
   const F32 s = mPathStart;
   const F32 e = mPathEnd;
   const S32 loops = mPathLoops;
   if (loops == 0)
      fireTriggers(s, e);
   else if (loops == -1)
   {
      fireTriggers(s, 0);
      fireTriggers(1, e);
   }
   else if (loops == 1)
   {
      fireTriggers(s, 1);
      fireTriggers(0, e);
   }
   else if (loops > 1)
   {
      // After several laps only the last full cycle matters, since triggers set states. Going from
      // 0.2 by 2.3 ends at 0.5 with 2 loops and fires 0.5 to 1, then 0 to 0.5.
      fireTriggers(e, 1);
      fireTriggers(0, e);
   }
   else
   {
      fireTriggers(e, 0);
      fireTriggers(1, e);
   }
}

void TSThread::fireTriggers(F32 from, F32 to)
{
   const TSShape* shape = mOwner->getShape();
   const TSShape::Sequence& seq = getSequence();
   const S32 first = seq.firstTrigger;
   const S32 count = seq.numTriggers;
   // The first trigger whose span (previous trigger position, its position] holds the value.
   auto indexOf = [&](F32 value) {
      F32 previous = -1.0f;
      for (S32 i = 0; i < count; i++)
      {
         const F32 at = shape->triggers[first + i].pos;
         if (value > previous && value <= at)
            return i;
         previous = at;
      }
      return count;
   };
   // With triggers at 0.25 and 0.75, moving from 0.1 to 0.5 gives a = 0 and b = 1 and fires the
   // first; moving back fires it reversed. Stopping exactly on 0.25 going forward leaves it for
   // the next advance. Triggers must be sorted by position.
   const S32 a = indexOf(from);
   const S32 b = indexOf(to);
   auto apply = [&](S32 i, bool reverse) {
      const TSShape::Trigger& trigger = shape->triggers[first + i];
      bool on = (trigger.state & TSShape::Trigger::StateOn) != 0;
      if (reverse && (trigger.state & TSShape::Trigger::InvertOnReverse))
         on = !on;
      mOwner->setTriggerStateBit(trigger.state & TSShape::Trigger::StateMask, on);
   };
   if (a <= b)
      for (S32 i = a; i < b; i++)
         apply(i, false);
   else
      for (S32 i = a - 1; i >= b; i--)
         apply(i, true);
}
