// TSShape: the check that every index a read shape holds names something that exists, so that
// nothing built on the shape can reach outside its arrays.
#include "ts/tsDecalMesh.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"

namespace
{
// The 64-bit parameters take both signed and unsigned sizes without a sign change, and let the sum
// in rangeFits exceed 32 bits without wrapping.
bool inRange(S64 value, S64 end) { return value >= 0 && value < end; }
// The end is exclusive, and an empty range may start right at it: first 10, count 0 fits an array
// of 10, while first 9, count 2 does not.
bool rangeFits(S64 first, S64 count, S64 end) { return first >= 0 && count >= 0 && first + count <= end; }

// Keys of count members over the sequence's key frames, from base on, fit in size entries.
bool keysFit(S32 base, U32 members, S32 numKeyframes, U32 size)
{
   // Without members the base is never looked at, so it may hold anything. Otherwise 3 members
   // over 20 key frames from base 40 need 40 + 60 = 100 entries.
   return members == 0 || rangeFits(base, S64(members) * numKeyframes, size);
}
} // namespace

// Tests one sequence against the shape's arrays, which must already be filled. The duration test
// is written as a negated comparison so that a NaN fails as well.
bool TSShape::checkSequence(const Sequence& sequence) const
{
   // Playing a sequence picks key frames and divides by its duration: it needs both.
   if (!inRange(sequence.nameIndex, names.size()) || sequence.numKeyframes <= 0 || !(sequence.duration > 0))
      return false;
   // Each set is bounded by the array its members index: nodes for the transform sets, objects for
   // the three object sets, then decals and IFL materials.
   if (sequence.rotationMatters.end() > U32(nodes.size()) || sequence.translationMatters.end() > U32(nodes.size()) ||
       sequence.scaleMatters.end() > U32(nodes.size()) || sequence.visMatters.end() > U32(objects.size()) ||
       sequence.frameMatters.end() > U32(objects.size()) || sequence.matFrameMatters.end() > U32(objects.size()) ||
       sequence.decalMatters.end() > U32(decals.size()) || sequence.iflMatters.end() > U32(iflMaterials.size()))
      return false;
   // One ObjectState holds visibility, frame and material frame together, so the keys are counted
   // over the three sets combined rather than once per set.
   TSIndexSet objectMembers = sequence.visMatters;
   objectMembers.overlap(sequence.frameMatters);
   objectMembers.overlap(sequence.matFrameMatters);
   U32 scales = sequence.scaleMatters.count();
   // When several scale flags are set, arbitrary wins over aligned and aligned over uniform. With
   // no flag the size is 0, so any scale member makes the sequence fail.
   U32 scaleKeys = sequence.testFlags(Sequence::ArbitraryScale) ? nodeArbitraryScaleFactors.size()
                   : sequence.testFlags(Sequence::AlignedScale) ? nodeAlignedScales.size()
                   : sequence.testFlags(Sequence::UniformScale) ? nodeUniformScales.size()
                                                                : 0;
   // An arbitrary scale key needs a factor and a rotation at the same index, so the shorter array
   // sets the bound: 50 factors with 40 rotations allow 40 keys.
   if (sequence.testFlags(Sequence::ArbitraryScale) && nodeArbitraryScaleRots.size() < scaleKeys)
      scaleKeys = nodeArbitraryScaleRots.size();
   // Ground frames index translations and rotations alike. The first test has already ruled out
   // negative values, so the rotations need only the upper end compared.
   return keysFit(sequence.baseRotation, sequence.rotationMatters.count(), sequence.numKeyframes,
                  nodeRotations.size()) &&
          keysFit(sequence.baseTranslation, sequence.translationMatters.count(), sequence.numKeyframes,
                  nodeTranslations.size()) &&
          keysFit(sequence.baseScale, scales, sequence.numKeyframes, scaleKeys) &&
          keysFit(sequence.baseObjectState, objectMembers.count(), sequence.numKeyframes, objectStates.size()) &&
          keysFit(sequence.baseDecalState, sequence.decalMatters.count(), sequence.numKeyframes, decalStates.size()) &&
          rangeFits(sequence.firstGroundFrame, sequence.numGroundFrames, groundTranslations.size()) &&
          S64(sequence.firstGroundFrame) + sequence.numGroundFrames <= groundRotations.size() &&
          rangeFits(sequence.firstTrigger, sequence.numTriggers, triggers.size());
}

// Stops at the first bad index. Parent indices are range-checked before the walk up the hierarchy,
// because that walk uses them as subscripts unchecked.
bool TSShape::checkIndices() const
{
   const S32 nameCount = S32(names.size());
   const S32 meshCount = meshes.size();
   for (S32 i = 0; i < nodes.size(); i++)
      if (!inRange(nodes[i].nameIndex, nameCount) || nodes[i].parentIndex < -1 ||
          nodes[i].parentIndex >= nodes.size())
         return false;
   // With every parent index in range, the way up from every node reaches a root: no node is
   // its own ancestor.
   for (S32 i = 0; i < nodes.size(); i++)
   {
      // A path to a root visits fewer parents than there are nodes, so reaching nodes.size() steps
      // proves a loop. Two nodes that are each other's parent fail at step 2.
      S32 up = nodes[i].parentIndex;
      for (S32 steps = 0; up >= 0; steps++, up = nodes[up].parentIndex)
         if (steps >= nodes.size())
            return false;
   }
   // A node index of -1 is accepted here, meaning the object hangs on no node.
   for (const Object& object : objects)
      if (!inRange(object.nameIndex, nameCount) || object.nodeIndex < -1 || object.nodeIndex >= nodes.size() ||
          !rangeFits(object.startMeshIndex, object.numMeshes, meshCount))
         return false;
   // Unlike an object's node, a decal's object is required, so -1 fails.
   for (const Decal& decal : decals)
      if (!inRange(decal.nameIndex, nameCount) || !inRange(decal.objectIndex, objects.size()) ||
          !rangeFits(decal.startMeshIndex, decal.numMeshes, meshCount))
         return false;
   // Without a material list the count is 0, and any IFL material then fails the check.
   const S32 materialCount = materialList ? S32(materialList->size()) : 0;
   for (const IflMaterial& ifl : iflMaterials)
      if (!inRange(ifl.nameIndex, nameCount) || !inRange(ifl.materialSlot, materialCount))
         return false;
   for (S32 s = 0; s < subShapeFirstNode.size(); s++)
      if (!rangeFits(subShapeFirstNode[s], subShapeNumNodes[s], nodes.size()) ||
          !rangeFits(subShapeFirstObject[s], subShapeNumObjects[s], objects.size()) ||
          !rangeFits(subShapeFirstDecal[s], subShapeNumDecals[s], decals.size()))
         return false;
   // Only the upper end of subShapeNum is tested, so a detail with a negative one passes.
   for (const Detail& detail : details)
      if (!inRange(detail.nameIndex, nameCount) || detail.subShapeNum >= subShapeFirstNode.size())
         return false;
   for (const Sequence& sequence : sequences)
      if (!checkSequence(sequence))
         return false;

   // Meshes check their own contents; the shape only hands them the material and node counts they
   // may refer to.
   const TSMeshLimits limits = {materialCount, nodes.size()};
   for (S32 i = 0; i < meshCount; i++)
   {
      // The two mesh arrays share one index, and an entry may be null in either, as a decal mesh
      // is in meshes.
      if (meshes[i] && !meshes[i]->checkIndices(limits))
         return false;
      if (decalMeshes[i] && !decalMeshes[i]->checkIndices(limits))
         return false;
   }
   return true;
}
