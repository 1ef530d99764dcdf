// TSShapeInstance animation: thread management, triggers, transitions and turning the threads'
// key frames into node transforms, object visibilities and frames, decal and IFL frames.
#include <algorithm>

#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"
#include "ts/tsTransform.h"

namespace
{
// The per-node scratch of one animate call, reused by every call on the main thread.
struct NodeScratch
{
   Vector<Quaternion> rotations;
   Vector<Point3F> translations;
   Vector<F32> uniformScales;
   Vector<Point3F> scaleFactors;
   Vector<Quaternion> scaleRotations;
   Vector<TSThread*> rotationThreads;
   Vector<TSThread*> translationThreads;
   Vector<TSThread*> scaleThreads;

   // Callers pass the larger of their node count and the present size, so the arrays grow to the
   // largest shape met and do not shrink. They share one length, which is why rotations.size() can
   // stand for the others.
   void resize(S32 count)
   {
      rotations.setSize(count);
      translations.setSize(count);
      uniformScales.setSize(count);
      scaleFactors.setSize(count);
      scaleRotations.setSize(count);
      rotationThreads.setSize(count);
      translationThreads.setSize(count);
      scaleThreads.setSize(count);
   }
};
// One scratch serves every instance, so its values belong to whichever animateNodes call ran last.
// setSequence and transitionToSequence therefore animate their own nodes in full before
// updateTransitions copies the pose out of it.
NodeScratch gScratch;

F32 lerp(F32 a, F32 b, F32 t) { return a + (b - a) * t; }
Point3F lerp(const Point3F& a, const Point3F& b, F32 t) { return a + (b - a) * t; }

enum class ScaleKind
{
   None,
   Uniform,
   Aligned,
   Arbitrary
};

// Tests the widest kind first, so flags gathered from several sequences give the kind that can
// hold them together: uniform plus arbitrary yields Arbitrary.
ScaleKind scaleKindOf(U32 flags)
{
   if (flags & TSShape::Sequence::ArbitraryScale)
      return ScaleKind::Arbitrary;
   if (flags & TSShape::Sequence::AlignedScale)
      return ScaleKind::Aligned;
   if (flags & TSShape::Sequence::UniformScale)
      return ScaleKind::Uniform;
   return ScaleKind::None;
}

// The interpolated key values of one node of a thread's sequence, member number ordinal.
struct NodeKey
{
   const TSShape& shape;
   const TSShape::Sequence& seq;
   const TSKeyframes& keys;

   // Keys are stored member by member, each with numKeyframes entries in a row. With base 40, 10
   // key frames, ordinal 2 and key 3 the index is 40 + 20 + 3 = 63. The ordinal is the node's
   // place within the sequence's mask, not its node number.
   S32 index(S32 base, S32 ordinal, S32 key) const { return base + ordinal * seq.numKeyframes + key; }
   Quaternion rotation(S32 ordinal) const
   {
      return TSTransform::interpolate(TSTransform::toQuat(shape.nodeRotations[index(seq.baseRotation, ordinal, keys.key1)]),
                                      TSTransform::toQuat(shape.nodeRotations[index(seq.baseRotation, ordinal, keys.key2)]),
                                      keys.fraction);
   }
   Point3F translation(S32 ordinal) const
   {
      return lerp(shape.nodeTranslations[index(seq.baseTranslation, ordinal, keys.key1)],
                  shape.nodeTranslations[index(seq.baseTranslation, ordinal, keys.key2)], keys.fraction);
   }
   // The scale as factors and a rotation (identity for uniform and aligned scales).
   void scale(S32 ordinal, Point3F& factors, Quaternion& rotation) const
   {
      const S32 i1 = index(seq.baseScale, ordinal, keys.key1);
      const S32 i2 = index(seq.baseScale, ordinal, keys.key2);
      // Set first so that just the arbitrary case has to replace it; the other kinds scale along
      // the node's own axes.
      rotation = Quaternion();
      // The sequence's own kind decides which key array is read, as baseScale indexes the array of
      // that kind. Results come back in one common form, so a uniform sequence also fits a shape
      // whose widest kind is aligned or arbitrary.
      switch (scaleKindOf(seq.flags))
      {
      case ScaleKind::Uniform:
      {
         const F32 s = lerp(shape.nodeUniformScales[i1], shape.nodeUniformScales[i2], keys.fraction);
         factors.set(s, s, s);
         break;
      }
      case ScaleKind::Aligned:
         factors = lerp(shape.nodeAlignedScales[i1], shape.nodeAlignedScales[i2], keys.fraction);
         break;
      case ScaleKind::Arbitrary:
         factors = lerp(shape.nodeArbitraryScaleFactors[i1], shape.nodeArbitraryScaleFactors[i2], keys.fraction);
         rotation = TSTransform::interpolate(TSTransform::toQuat(shape.nodeArbitraryScaleRots[i1]),
                                             TSTransform::toQuat(shape.nodeArbitraryScaleRots[i2]), keys.fraction);
         break;
      case ScaleKind::None:
         factors.set(1, 1, 1);
         break;
      }
   }
};

// The shape's kind of scale: the widest kind any of its sequences animates.
ScaleKind shapeScaleKind(const TSShape& shape)
{
   U32 flags = 0;
   for (const TSShape::Sequence& seq : shape.sequences)
      flags |= seq.flags;
   return scaleKindOf(flags);
}

void applyScale(MatrixF& local, ScaleKind kind, const Point3F& factors, const Quaternion& rotation)
{
   if (kind == ScaleKind::Arbitrary)
      local.mul(TSTransform::arbitraryScaleMatrix(rotation, factors));
   else
      local.scale(factors);
}
} // namespace

TSThread* TSShapeInstance::addThread()
{
   if (mShape->sequences.empty())
      return nullptr;
   TSThread* thread = new TSThread(this);
   // The thread must be in the list before setScaleAnimated runs, since that walks mThreadList.
   // The instance owns it from here until destroyThread deletes it.
   mThreadList.push_back(thread);
   setDirty(AllDirtyMask);
   setScaleAnimated();
   return thread;
}

void TSShapeInstance::destroyThread(TSThread* thread)
{
   if (!thread)
      return;
   // Comes before the thread leaves the list and is deleted, because clearing may animate the
   // nodes once more with this thread's pose still included.
   clearTransition(thread);
   for (S32 i = 0; i < S32(mThreadList.size()); i++)
      if (mThreadList[i] == thread)
      {
         mThreadList.erase(i);
         break;
      }
   delete thread;
   setDirty(AllDirtyMask);
   setScaleAnimated();
}

void TSShapeInstance::setSequence(TSThread* thread, S32 sequence, F32 pos)
{
   // Running transitions are about to restart from the current pose. It has to be computed before
   // the thread changes sequence, or the references would be taken from the new sequence.
   if (!mTransitionThreads.empty())
      animateNodeSubtrees(true);
   thread->setSequence(sequence, pos);
   setDirty(AllDirtyMask);
   // Must precede updateTransitions, which copies scale references just when this flag is set.
   setScaleAnimated();
   updateTransitions();
}

void TSShapeInstance::transitionToSequence(TSThread* thread, S32 sequence, F32 pos, F32 duration, bool continuePlay)
{
   // A transition that takes no time is the new sequence at once.
   if (duration <= 0)
   {
      setSequence(thread, sequence, pos);
      return;
   }
   // Puts the pose of the old sequence into the scratch, where updateTransitions picks it up as
   // the starting point. After startTransition it would be too late, as the thread then yields
   // keys of the new sequence.
   animateNodeSubtrees(true);
   thread->startTransition(sequence, pos, duration, continuePlay);
   setDirty(AllDirtyMask);
   setScaleAnimated();
   // A thread may start a new transition while one is running; it must stay in the list once,
   // because clearTransition erases a single entry.
   if (std::find(mTransitionThreads.begin(), mTransitionThreads.end(), thread) == mTransitionThreads.end())
      mTransitionThreads.push_back(thread);
   rebuildTransitionNodes();
   updateTransitions();
}

void TSShapeInstance::advanceTime(F32 seconds, TSThread* thread)
{
   thread->advanceTime(seconds);
}

void TSShapeInstance::setTimeScale(TSThread* thread, F32 scale)
{
   thread->setTimeScale(scale);
}

void TSShapeInstance::setTriggerStateBit(U32 mask, bool on)
{
   // The mask holds bits, while getTriggerState takes a state number from 1: state 3 is mask 4.
   if (on)
      mTriggerStates |= mask;
   else
      mTriggerStates &= ~mask;
}

bool TSShapeInstance::getTriggerState(U32 stateNum, bool clearState)
{
   if (stateNum < 1 || stateNum > 32)
      return false;
   // States 1 to 32 map to bits 0 to 31. The range check above also keeps the shift within the
   // width of the word.
   const U32 bit = 1u << (stateNum - 1);
   const bool on = (mTriggerStates & bit) != 0;
   // Reading consumes the trigger by default, so a second call returns false until the bit is set
   // again; pass false to look without clearing.
   if (clearState)
      mTriggerStates &= ~bit;
   return on;
}

void TSShapeInstance::setDirty(U32 mask)
{
   for (U32& flags : mDirtyFlags)
      flags |= mask;
}

// Recomputed from the whole list, so it has to run after each change of a thread or its sequence.
// While the flag is false, animateNodes leaves out scale for the non-blend threads and the
// transitions.
void TSShapeInstance::setScaleAnimated()
{
   mScaleCurrentlyAnimated = false;
   for (TSThread* thread : mThreadList)
      if (thread->getSequence().testFlags(TSShape::Sequence::AnyScale))
         mScaleCurrentlyAnimated = true;
}

void TSShapeInstance::clearTransition(TSThread* thread)
{
   if (!thread->mTransition.inTransition)
      return;
   // With other transitions still running, the nodes marked dirty are brought up to date while
   // this thread still takes part, since the others restart from that pose below. If it was the
   // last one, no reference is needed.
   if (mTransitionThreads.size() > 1)
      animateNodeSubtrees(false);
   thread->mTransition.inTransition = false;
   // Relies on inTransition being set just for threads in this list, as transitionToSequence
   // arranges.
   mTransitionThreads.erase(std::find(mTransitionThreads.begin(), mTransitionThreads.end(), thread));
   rebuildTransitionNodes();
   setDirty(ThreadDirty);
   updateTransitions();
}

void TSShapeInstance::rebuildTransitionNodes()
{
   mTransitionRotationNodes.clearAll();
   mTransitionTranslationNodes.clearAll();
   mTransitionScaleNodes.clearAll();
   for (TSThread* thread : mTransitionThreads)
   {
      const TSShape::Sequence& seq = thread->getSequence();
      // Both sets count: the nodes saved with the transition and those of the present sequence. A
      // node that the new sequence does not move must still travel from its old pose to its new
      // value instead of jumping.
      mTransitionRotationNodes.overlap(thread->mTransition.rotationNodes);
      mTransitionRotationNodes.overlap(seq.rotationMatters);
      mTransitionTranslationNodes.overlap(thread->mTransition.translationNodes);
      mTransitionTranslationNodes.overlap(seq.translationMatters);
      mTransitionScaleNodes.overlap(thread->mTransition.scaleNodes);
      mTransitionScaleNodes.overlap(seq.scaleMatters);
   }
}

void TSShapeInstance::updateTransitions()
{
   if (mTransitionThreads.empty())
      return;
   const S32 nodeCount = mShape->nodes.size();
   mNodeReferenceRotations.setSize(nodeCount);
   mNodeReferenceTranslations.setSize(nodeCount);
   mNodeReferenceUniformScales.setSize(nodeCount);
   mNodeReferenceScaleFactors.setSize(nodeCount);
   mNodeReferenceArbitraryScaleRots.setSize(nodeCount);
   // The current values are those of the last node animation (the scratch holds them).
   gScratch.resize(std::max(nodeCount, S32(gScratch.rotations.size())));
   // Just nodes taking part in a transition get a reference; other entries hold nothing meaningful
   // and are not read, because animateNodes walks the same sets.
   for (U32 i = mTransitionRotationNodes.start(); i < U32(nodeCount); mTransitionRotationNodes.next(i))
      mNodeReferenceRotations[i] = TSTransform::toQuat16(gScratch.rotations[i]);
   for (U32 i = mTransitionTranslationNodes.start(); i < U32(nodeCount); mTransitionTranslationNodes.next(i))
      mNodeReferenceTranslations[i] = gScratch.translations[i];
   if (mScaleCurrentlyAnimated)
      for (U32 i = mTransitionScaleNodes.start(); i < U32(nodeCount); mTransitionScaleNodes.next(i))
      {
         mNodeReferenceUniformScales[i] = gScratch.scaleFactors[i].x;
         mNodeReferenceScaleFactors[i] = gScratch.scaleFactors[i];
         mNodeReferenceArbitraryScaleRots[i] = TSTransform::toQuat16(gScratch.scaleRotations[i]);
      }
   for (TSThread* thread : mTransitionThreads)
   {
      // Progress moves into the reference pose, so the remaining time must shrink to match: 0.4 at
      // position 0.25 becomes 0.3 at position 0. A transition still at 0 keeps its duration.
      thread->mTransition.duration *= 1.0f - thread->mTransition.pos;
      thread->mTransition.pos = 0;
   }
}

void TSShapeInstance::sortThreads()
{
   // Non-blend threads come first, as animateNodes expects when it looks for firstBlend, and
   // within each group the higher priority leads. Since the first thread to claim a node or object
   // wins, this order is what gives priority its effect. Equal priorities have no guaranteed
   // order.
   auto order = [](TSThread* a, TSThread* b) {
      if (a->isBlend() != b->isBlend())
         return b->isBlend();
      return a->getPriority() > b->getPriority();
   };
   std::sort(mThreadList.begin(), mThreadList.end(), order);
   std::sort(mTransitionThreads.begin(), mTransitionThreads.end(), order);
}

void TSShapeInstance::animate(S32 detail)
{
   if (detail < 0 || detail >= mShape->details.size())
      return;
   // Dirty flags are kept per sub-shape, so when several details share one, the first call does
   // the work and the next finds nothing to do.
   const S32 subShape = mShape->details[detail].subShapeNum;
   if (subShape < 0)
      return;
   U32& dirty = mDirtyFlags[subShape];
   // Sorting goes first because the steps below give precedence by position in mThreadList.
   if (dirty & ThreadDirty)
      sortThreads();
   if (dirty & IflDirty)
      animateIfls();
   if (dirty & TransformDirty)
      animateNodes(subShape);
   if (dirty & VisDirty)
      animateVisibility(subShape);
   if (dirty & FrameDirty)
      animateFrames(subShape);
   if (dirty & MatFrameDirty)
      animateMatFrames(subShape);
   if (dirty & DecalDirty)
      animateDecals(subShape);
   dirty = 0;
}

void TSShapeInstance::animateNodeSubtrees(bool forceFull)
{
   if (forceFull)
      setDirty(TransformDirty);
   for (S32 subShape = 0; subShape < S32(mDirtyFlags.size()); subShape++)
      if (mDirtyFlags[subShape] & TransformDirty)
      {
         animateNodes(subShape);
         // Just the transform bit is cleared; visibility, frames and the rest wait for animate.
         mDirtyFlags[subShape] &= ~TransformDirty;
      }
}

void TSShapeInstance::animateNodes(S32 subShape)
{
   const S32 nodeCount = mShape->nodes.size();
   if (nodeCount == 0)
      return;
   const S32 first = mShape->subShapeFirstNode[subShape];
   const S32 end = first + mShape->subShapeNumNodes[subShape];
   gScratch.resize(std::max(nodeCount, S32(gScratch.rotations.size())));
   // The widest kind in the shape is used for the local transforms, since different nodes may take
   // their scale from sequences of different kinds.
   const ScaleKind kind = mScaleCurrentlyAnimated ? shapeScaleKind(*mShape) : ScaleKind::None;

   S32 firstBlend = 0;
   while (firstBlend < S32(mThreadList.size()) && !mThreadList[firstBlend]->isBlend())
      firstBlend++;

   // Defaults, then each non-blend thread claims the nodes of its masks no earlier one claimed.
   for (S32 i = first; i < end; i++)
   {
      gScratch.rotations[i] = TSTransform::toQuat(mShape->defaultRotations[i]);
      gScratch.translations[i] = mShape->defaultTranslations[i];
      // Scale defaults are written even when kind is None. If a new sequence is the first to
      // animate scale, updateTransitions copies these values as its starting point.
      gScratch.scaleFactors[i].set(1, 1, 1);
      gScratch.scaleRotations[i] = Quaternion();
      gScratch.rotationThreads[i] = gScratch.translationThreads[i] = gScratch.scaleThreads[i] = nullptr;
   }
   for (S32 t = 0; t < firstBlend; t++)
   {
      TSThread* thread = mThreadList[t];
      const TSShape::Sequence& seq = thread->getSequence();
      const NodeKey key{*mShape, seq, thread->getKeyframes()};
      S32 ordinal = 0;
      // The ordinal advances for each member of the mask, including nodes outside this sub-shape
      // or already claimed, because the keys are packed in mask order. With nodes 2, 5 and 7 in
      // the mask, node 7 reads ordinal 2 even if 2 and 5 are skipped. Rotation, translation and
      // scale are claimed separately, so one node can take them from different threads.
      for (U32 i = seq.rotationMatters.start(); i < TSIndexSet::MaxIndex; seq.rotationMatters.next(i), ordinal++)
         if (S32(i) >= first && S32(i) < end && !gScratch.rotationThreads[i])
         {
            gScratch.rotations[i] = key.rotation(ordinal);
            gScratch.rotationThreads[i] = thread;
         }
      ordinal = 0;
      for (U32 i = seq.translationMatters.start(); i < TSIndexSet::MaxIndex; seq.translationMatters.next(i), ordinal++)
         if (S32(i) >= first && S32(i) < end && !gScratch.translationThreads[i])
         {
            gScratch.translations[i] = key.translation(ordinal);
            gScratch.translationThreads[i] = thread;
         }
      if (kind == ScaleKind::None)
         continue;
      ordinal = 0;
      for (U32 i = seq.scaleMatters.start(); i < TSIndexSet::MaxIndex; seq.scaleMatters.next(i), ordinal++)
         if (S32(i) >= first && S32(i) < end && !gScratch.scaleThreads[i])
         {
            key.scale(ordinal, gScratch.scaleFactors[i], gScratch.scaleRotations[i]);
            gScratch.scaleThreads[i] = thread;
         }
   }

   // Running transitions move the nodes from their references toward the values just found.
   if (!mTransitionThreads.empty())
   {
      auto transitionPos = [&](TSThread* setter, U32 node, const TSIndexSet TSThread::Transition::*saved,
                               const TSIndexSet TSShape::Sequence::*mask) {
         // The thread that set the node decides if it is in transition itself. Otherwise the first
         // transitioning thread that covers the node, through its saved set or its sequence, gives
         // the position; this also serves a node that fell back to its default. With no such
         // thread, 1 keeps the value just found.
         if (setter && setter->isInTransition())
            return setter->getTransitionPos();
         for (TSThread* thread : mTransitionThreads)
            if ((thread->mTransition.*saved).test(node) || (thread->getSequence().*mask).test(node))
               return thread->getTransitionPos();
         return 1.0f;
      };
      for (U32 i = mTransitionRotationNodes.start(); S32(i) < end; mTransitionRotationNodes.next(i))
         if (S32(i) >= first)
         {
            const F32 pos = transitionPos(gScratch.rotationThreads[i], i, &TSThread::Transition::rotationNodes,
                                          &TSShape::Sequence::rotationMatters);
            gScratch.rotations[i] = TSTransform::interpolate(TSTransform::toQuat(mNodeReferenceRotations[i]),
                                                             gScratch.rotations[i], pos);
         }
      for (U32 i = mTransitionTranslationNodes.start(); S32(i) < end; mTransitionTranslationNodes.next(i))
         if (S32(i) >= first)
         {
            const F32 pos = transitionPos(gScratch.translationThreads[i], i, &TSThread::Transition::translationNodes,
                                          &TSShape::Sequence::translationMatters);
            // With a reference x of 2, a target x of 6 and position 0.25 the node stands at 3. The
            // blended value goes back into the scratch, so a transition interrupted now restarts
            // from what is shown.
            gScratch.translations[i] = lerp(mNodeReferenceTranslations[i], gScratch.translations[i], pos);
         }
      if (kind != ScaleKind::None)
         for (U32 i = mTransitionScaleNodes.start(); S32(i) < end; mTransitionScaleNodes.next(i))
            if (S32(i) >= first)
            {
               const F32 pos = transitionPos(gScratch.scaleThreads[i], i, &TSThread::Transition::scaleNodes,
                                             &TSShape::Sequence::scaleMatters);
               gScratch.scaleFactors[i] = lerp(mNodeReferenceScaleFactors[i], gScratch.scaleFactors[i], pos);
               gScratch.scaleRotations[i] = TSTransform::interpolate(
                  TSTransform::toQuat(mNodeReferenceArbitraryScaleRots[i]), gScratch.scaleRotations[i], pos);
            }
   }

   // These matrices are still relative to the parent. They stay so until the last loop, so that
   // blend poses are applied in the node's own space and carry on to its children.
   for (S32 i = first; i < end; i++)
   {
      TSTransform::setMatrix(gScratch.rotations[i], gScratch.translations[i], mNodeTransforms[i]);
      if (kind != ScaleKind::None)
         applyScale(mNodeTransforms[i], kind, gScratch.scaleFactors[i], gScratch.scaleRotations[i]);
   }

   // Blend threads add their pose on top of the local transforms.
   for (S32 t = firstBlend; t < S32(mThreadList.size()); t++)
   {
      TSThread* thread = mThreadList[t];
      const TSShape::Sequence& seq = thread->getSequence();
      const NodeKey key{*mShape, seq, thread->getKeyframes()};
      // One walk over the union of the three masks builds a single blend matrix per node. Each
      // channel counts its own ordinal, since a node may be in one mask and not in another.
      TSIndexSet nodes = seq.rotationMatters;
      nodes.overlap(seq.translationMatters);
      nodes.overlap(seq.scaleMatters);
      S32 rotationOrdinal = 0;
      S32 translationOrdinal = 0;
      S32 scaleOrdinal = 0;
      for (U32 i = nodes.start(); i < TSIndexSet::MaxIndex; nodes.next(i))
      {
         // A channel the sequence does not animate stays neutral: no rotation, zero offset,
         // factors of 1. A blend that just moves a node thus leaves its rotation alone.
         Quaternion rotation;
         Point3F translation(0, 0, 0);
         Point3F factors(1, 1, 1);
         Quaternion scaleRotation;
         if (seq.rotationMatters.test(i))
            rotation = key.rotation(rotationOrdinal++);
         if (seq.translationMatters.test(i))
            translation = key.translation(translationOrdinal++);
         const bool scaled = seq.scaleMatters.test(i);
         if (scaled)
            key.scale(scaleOrdinal++, factors, scaleRotation);
         // Tested after the keys are read because the ordinals have to advance for nodes of other
         // sub-shapes too; skipping earlier would give later nodes the wrong keys.
         if (S32(i) < first || S32(i) >= end)
            continue;
         MatrixF blend;
         TSTransform::setMatrix(rotation, translation, blend);
         if (scaled)
            applyScale(blend, scaleKindOf(seq.flags) == ScaleKind::Arbitrary ? ScaleKind::Arbitrary : ScaleKind::Aligned,
                       factors, scaleRotation);
         mNodeTransforms[i].mul(blend);
      }
   }

   for (S32 i = first; i < end; i++)
   {
      const S32 parent = mShape->nodes[i].parentIndex;
      // Going upward through the indices relies on a parent having a lower index than its
      // children, so its matrix is already complete here. The node's matrix is copied because it
      // is both an operand and the result.
      if (parent >= 0)
         mNodeTransforms[i].mul(mNodeTransforms[parent], MatrixF(mNodeTransforms[i]));
   }
}

namespace
{
// The visibility between two key states: snapped to one of them when they differ by almost 1.
F32 interpolateVisibility(F32 v1, F32 v2, F32 fraction)
{
   // The test is on the squared difference, so 0 to 1 switches at the halfway point: fraction 0.3
   // gives 0 and 0.5 gives 1. From 0.2 to 0.8 it blends, and fraction 0.5 gives 0.5.
   if ((v2 - v1) * (v2 - v1) > 0.99f)
      return fraction >= 0.5f ? v2 : v1;
   return v1 + (v2 - v1) * fraction;
}

// Calls set(object, state1, state2, fraction) for each object of the sub-shape range a thread
// animates through the member set, first thread first.
template <class Set>
void forEachAnimatedObject(const TSShape& shape, const Vector<TSThread*>& threads, S32 first, S32 end,
                           Vector<bool>& done, const TSIndexSet& (*members)(const TSShape::Sequence&),
                           const TSIndexSet TSShape::Sequence::*animates, Set set)
{
   for (TSThread* thread : threads)
   {
      const TSShape::Sequence& seq = thread->getSequence();
      const TSIndexSet& all = members(seq);
      const TSKeyframes& keys = thread->getKeyframes();
      S32 ordinal = 0;
      // Walks the union of the three object masks, because one stored state carries visibility,
      // frame and material frame together. With objects 1 and 4 in the union, object 4 has ordinal
      // 1 even when it is the only one whose visibility is animated.
      for (U32 i = all.start(); i < TSIndexSet::MaxIndex; all.next(i), ordinal++)
      {
         if (S32(i) < first || S32(i) >= end || done[i] || !(seq.*animates).test(i))
            continue;
         // With baseObjectState 20, ordinal 1 and 5 key frames the object's states begin at 25,
         // and key 2 is state 27.
         const S32 base = seq.baseObjectState + ordinal * seq.numKeyframes;
         set(i, shape.objectStates[base + keys.key1], shape.objectStates[base + keys.key2], keys.fraction);
         done[i] = true;
      }
   }
}

const TSIndexSet& objectMembers(const TSShape::Sequence& seq)
{
   // The returned reference is to one static set that the next call overwrites, so a caller must
   // finish with one sequence before asking for another, as forEachAnimatedObject does.
   static TSIndexSet set;
   set = seq.visMatters;
   set.overlap(seq.frameMatters);
   set.overlap(seq.matFrameMatters);
   return set;
}
} // namespace

void TSShapeInstance::animateVisibility(S32 subShape)
{
   const S32 first = mShape->subShapeFirstObject[subShape];
   const S32 end = first + mShape->subShapeNumObjects[subShape];
   Vector<bool> done;
   done.setSize(mShape->objects.size());
   std::fill(done.begin(), done.end(), false);
   forEachAnimatedObject(*mShape, mThreadList, first, end, done, objectMembers, &TSShape::Sequence::visMatters,
                         [&](U32 i, const TSShape::ObjectState& a, const TSShape::ObjectState& b, F32 f) {
                            mMeshObjects[i].visible = interpolateVisibility(a.vis, b.vis, f);
                         });
   // Objects no thread claimed go back to their default state, stored at the object's own index,
   // so one whose sequence has ended does not keep its last value. An object without a stored
   // state is fully visible.
   for (S32 i = first; i < end; i++)
      if (!done[i])
         mMeshObjects[i].visible = i < mShape->objectStates.size() ? mShape->objectStates[i].vis : 1.0f;
}

void TSShapeInstance::animateFrames(S32 subShape)
{
   const S32 first = mShape->subShapeFirstObject[subShape];
   const S32 end = first + mShape->subShapeNumObjects[subShape];
   Vector<bool> done;
   done.setSize(mShape->objects.size());
   std::fill(done.begin(), done.end(), false);
   forEachAnimatedObject(*mShape, mThreadList, first, end, done, objectMembers, &TSShape::Sequence::frameMatters,
                         [&](U32 i, const TSShape::ObjectState& a, const TSShape::ObjectState& b, F32 f) {
                            // Frame numbers cannot be mixed, so the nearer key is taken: fraction
                            // 0.4 gives the first and 0.5 the second.
                            mMeshObjects[i].frame = f < 0.5f ? a.frameIndex : b.frameIndex;
                         });
   for (S32 i = first; i < end; i++)
      if (!done[i])
         mMeshObjects[i].frame = i < mShape->objectStates.size() ? mShape->objectStates[i].frameIndex : 0;
}

void TSShapeInstance::animateMatFrames(S32 subShape)
{
   const S32 first = mShape->subShapeFirstObject[subShape];
   const S32 end = first + mShape->subShapeNumObjects[subShape];
   Vector<bool> done;
   done.setSize(mShape->objects.size());
   std::fill(done.begin(), done.end(), false);
   // The same claim rule as for frames, but through matFrameMatters, so an object's mesh frame and
   // material frame can come from different threads.
   forEachAnimatedObject(*mShape, mThreadList, first, end, done, objectMembers, &TSShape::Sequence::matFrameMatters,
                         [&](U32 i, const TSShape::ObjectState& a, const TSShape::ObjectState& b, F32 f) {
                            mMeshObjects[i].matFrame = f < 0.5f ? a.matFrameIndex : b.matFrameIndex;
                         });
   for (S32 i = first; i < end; i++)
      if (!done[i])
         mMeshObjects[i].matFrame = i < mShape->objectStates.size() ? mShape->objectStates[i].matFrameIndex : 0;
}

void TSShapeInstance::animateDecals(S32 subShape)
{
   const S32 first = mShape->subShapeFirstDecal[subShape];
   const S32 end = first + mShape->subShapeNumDecals[subShape];
   Vector<bool> done;
   done.setSize(mShape->decals.size());
   std::fill(done.begin(), done.end(), false);
   for (TSThread* thread : mThreadList)
   {
      const TSShape::Sequence& seq = thread->getSequence();
      const TSKeyframes& keys = thread->getKeyframes();
      S32 ordinal = 0;
      for (U32 i = seq.decalMatters.start(); i < TSIndexSet::MaxIndex; seq.decalMatters.next(i), ordinal++)
      {
         if (S32(i) < first || S32(i) >= end || done[i])
            continue;
         // Decals have a mask and a state array of their own, so the ordinal counts members of
         // decalMatters alone.
         const S32 base = seq.baseDecalState + ordinal * seq.numKeyframes;
         mDecalObjects[i].decalFrame = mShape->decalStates[base + (keys.fraction < 0.5f ? keys.key1 : keys.key2)].frameIndex;
         done[i] = true;
      }
   }
   for (S32 i = first; i < end; i++)
      if (!done[i])
         mDecalObjects[i].decalFrame = i < mShape->decalStates.size() ? mShape->decalStates[i].frameIndex : 0;
}

void TSShapeInstance::animateIfls()
{
   for (S32 m = 0; m < S32(mIflMaterialInstances.size()); m++)
   {
      IflMaterialInstance& instance = mIflMaterialInstances[m];
      instance.frame = 0;
      const TSShape::IflMaterial& ifl = *instance.iflMaterial;
      for (TSThread* thread : mThreadList)
      {
         const TSShape::Sequence& seq = thread->getSequence();
         if (!seq.iflMatters.test(U32(m)))
            continue;
         F32 time = seq.duration * thread->getPos() + seq.toolBegin;
         const F32 last = ifl.numFrames > 0 ? mShape->iflFrameOffTimes[ifl.firstFrameOffTimeIndex + ifl.numFrames - 1] : 0;
         // The off times rise through the list, so the last one is the length of the whole cycle
         // and longer times wrap round it. With off times 0.1, 0.3 and 0.6, time 0.8 becomes about
         // 0.2, and the scan below stops at frame 1. A length of 0 is left out, as it cannot be a
         // divisor.
         if (last > 0 && last < time)
            time = std::fmod(time, last);
         S32 frame = 0;
         // Stopping at numFrames - 1 keeps the result on the last frame when the time equals the
         // final off time.
         while (frame < ifl.numFrames - 1 && mShape->iflFrameOffTimes[ifl.firstFrameOffTimeIndex + frame] < time)
            frame++;
         instance.frame = frame;
         // The first thread in the sorted list that animates this material decides; without one
         // the frame stays 0.
         break;
      }
   }
   // IFL frames belong to the whole instance rather than to a sub-shape, so one pass settles the
   // flag for each sub-shape.
   for (U32& flags : mDirtyFlags)
      flags &= ~IflDirty;
}
