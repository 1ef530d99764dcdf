// TSThread: one sequence of a shape played on a shape instance: its position between 0 and 1,
// the time scale, the two key frames around the position, the path of the last advance (which
// fires triggers) and a timed transition from the pose it had when the sequence changed.
#pragma once

#include "ts/tsIndexSet.h"
#include "ts/tsShape.h"

class TSShapeInstance;

// The two key frames around a position and the fraction between them.
struct TSKeyframes
{
   S32 key1 = 0;
   S32 key2 = 0;
   F32 fraction = 0;
};

class TSThread
{
public:
   explicit TSThread(TSShapeInstance* owner);

   // The key frames of position pos in a sequence of keyCount key frames.
   static TSKeyframes chooseKeyframes(F32 pos, S32 keyCount, bool cyclic);

   const TSShape::Sequence& getSequence() const;
   S32 getSequenceIndex() const { return mSequence; }
   F32 getPos() const { return mPos; }
   F32 getTimeScale() const { return mTimeScale; }
   void setTimeScale(F32 scale) { mTimeScale = scale; }
   const TSKeyframes& getKeyframes() const { return mKeys; }
   bool isInTransition() const { return mTransition.inTransition; }
   F32 getTransitionPos() const { return mTransition.pos; }
   F32 getDuration() const;
   // Whether the sequence is a blend sequence, drawn on top of the others.
   bool isBlend() const { return getSequence().testFlags(TSShape::Sequence::Blend); }
   S32 getPriority() const { return mPriority; }

private:
   friend class TSShapeInstance;

   struct Transition
   {
      bool inTransition = false;
      F32 duration = 0;
      F32 pos = 0;
      F32 direction = 1;
      F32 continuePlay = 1;
      S32 oldSequence = 0;
      F32 oldPos = 0;
      TSIndexSet rotationNodes;
      TSIndexSet translationNodes;
      TSIndexSet scaleNodes;
   };

   // Takes the sequence at the position (a cyclic one's position is kept below 1).
   void setSequence(S32 sequence, F32 pos);
   // setSequence without ending a transition.
   void takeSequence(S32 sequence, F32 pos);
   void startTransition(S32 sequence, F32 pos, F32 duration, bool continuePlay);
   // Moves the position by delta (a fraction of the sequence), through a running transition.
   void advancePos(F32 delta);
   void advanceTime(F32 seconds);
   void selectKeyframes();
   void fireTriggers(F32 from, F32 to);
   void animateTriggers();

   TSShapeInstance* mOwner;
   S32 mSequence = 0;
   S32 mPriority = 0;
   F32 mPos = 0;
   F32 mTimeScale = 1;
   TSKeyframes mKeys;
   bool mMakePath = false;
   F32 mPathStart = 0;
   F32 mPathEnd = 0;
   S32 mPathLoops = 0;
   Transition mTransition;
};
