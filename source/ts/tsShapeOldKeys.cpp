// TSShape: the key layout of files before version 17. Their sequences store the keys of every
// animated member key frame by key frame, and find them through a list of key-frame records;
// the current layout stores each member's keys for all key frames together, from the
// sequence's base index. Both the shape reader and the sequence import rewrite them here.
#include <vector>

#include "core/stream.h"
#include "ts/tsDeclaredCount.h"
#include "ts/tsShape.h"

Vector<TSShape::OldKeyframe> TSShape::smOldKeyframes;

namespace
{
// Rewrites the keys at base from frames x members (one row per key frame) to members x frames.
// False when the block does not lie inside the size keys.
template <class T>
bool transposeKeys(T* keys, S64 size, S64 base, U32 members, S32 frames)
{
   const S64 total = S64(members) * frames;
   if (members == 0)
      return true;
   if (base < 0 || base + total > size)
      return false;
   std::vector<T> rows(keys + base, keys + base + total);
   for (S32 frame = 0; frame < frames; frame++)
      for (U32 member = 0; member < members; member++)
         keys[base + S64(member) * frames + frame] = rows[size_t(S64(frame) * members + member)];
   return true;
}

// The state a sequence starts at: the record's index when the sequence animates members of
// that kind, 0 when it animates none.
S32 baseFor(U32 members, S32 index) { return members ? index : 0; }
} // namespace

bool TSShape::readOldKeyframes(Stream& stream, Vector<OldKeyframe>& list)
{
   list.clear();
   U32 count = 0;
   if (!stream.read(&count) || !TSDeclaredCount::fits(stream, count, 12, "TSShape: a count of key frames"))
      return false;
   for (U32 i = 0; i < count; i++)
   {
      OldKeyframe record;
      if (!stream.read(&record.nodeState) || !stream.read(&record.objectState) || !stream.read(&record.decalState))
         return false;
      list.push_back(record);
   }
   return true;
}

bool TSShape::rewriteOldKeyLayout(Sequence& sequence, const Vector<OldKeyframe>& list, S64 nodeStateOffset,
                                  bool withStates)
{
   if (sequence.numKeyframes <= 0)
      return true;
   if (sequence.startKeyframe < 0 || U32(sequence.startKeyframe) >= list.size())
      return false;
   const OldKeyframe& start = list[U32(sequence.startKeyframe)];
   const S32 frames = sequence.numKeyframes;

   // Rotations and translations animate the same nodes in these files.
   const U32 nodeMembers = sequence.rotationMatters.count();
   sequence.baseRotation = sequence.baseTranslation = baseFor(nodeMembers, start.nodeState);
   const S64 nodeBase = S64(sequence.baseRotation) + nodeStateOffset;
   if (!transposeKeys(nodeRotations.address(), nodeRotations.size(), nodeBase, nodeMembers, frames) ||
       !transposeKeys(nodeTranslations.address(), nodeTranslations.size(), nodeBase, nodeMembers, frames))
      return false;

   TSIndexSet objectMembers = sequence.visMatters;
   objectMembers.overlap(sequence.frameMatters);
   objectMembers.overlap(sequence.matFrameMatters);
   sequence.baseObjectState = baseFor(objectMembers.count(), start.objectState);
   sequence.baseDecalState = baseFor(sequence.decalMatters.count(), start.decalState);
   if (!withStates)
      return true;
   return transposeKeys(objectStates.address, objectStates.size(), sequence.baseObjectState, objectMembers.count(),
                        frames) &&
          transposeKeys(decalStates.address, decalStates.size(), sequence.baseDecalState,
                        sequence.decalMatters.count(), frames);
}
