// TSDecalMesh: its arrays in the assembly streams.
#include "ts/tsDecalMesh.h"

#include <new>

#include "ts/tsShape.h"

// Moves decal meshes between memory and the 16-bit and 32-bit streams of TSShape::smAlloc.
// assembleDecal chooses where a mesh lives and has assemble fill it; disassemble writes the same
// values back, and checkIndices tests the ranges of a mesh already read. The streams carry no
// field names, so assemble and disassemble must keep the same order and the same version tests, or
// everything after the difference is misread. Reading goes by smReadVersion, writing by smVersion.
TSDecalMesh* TSDecalMesh::assembleDecal(bool skip)
{
   // One object serves every call that gets no room of its own, so its fields hold only what the
   // latest such call left there.
   static TSDecalMesh placeholder;
   TSShapeAlloc& alloc = TSShape::smAlloc;
   TSDecalMesh* room = alloc.reserve<TSDecalMesh>(skip ? 0 : 1);
   TSDecalMesh* mesh = room && !skip ? new (room) TSDecalMesh : &placeholder;
   // assemble ignores its own parameter; skipping works through this allocator state. A skipped
   // mesh still runs through assemble so that the streams move past its data, and the state is
   // reset afterwards for whatever is read next.
   alloc.setSkip(skip);
   mesh->assemble(skip);
   alloc.setSkip(false);
   return mesh;
}

void TSDecalMesh::assemble(bool)
{
   TSShapeAlloc& alloc = TSShape::smAlloc;
   bool old = TSShape::smReadVersion < CompactVersion;
   if (old)
   {
      alloc.checkGuard();
      alloc.getPointer32(OldLeadingWords);
   }
   S32 numPrims = alloc.get32();
   // Each primitive has two 16-bit values, and 0x3FFFFFFF is the largest count whose double
   // (0x7FFFFFFE) still fits an S32. Counts outside the range become -1 instead of overflowing.
   const S16* runs = alloc.getPointer16(numPrims < 0 || numPrims > 0x3FFFFFFF ? -1 : numPrims * 2);
   const S32* words = alloc.getPointer32(numPrims);
   TSDrawPrimitive* prims = alloc.reserve<TSDrawPrimitive>(runs && words ? numPrims : 0);
   if (prims)
      for (S32 i = 0; i < numPrims; i++)
         prims[i] = {runs[i * 2], runs[i * 2 + 1], U32(words[i])};
   // set() turns a null pointer into a count of 0, so when no room was given the array is empty
   // rather than null with a length.
   primitives.set(prims, numPrims);
   alloc.align32();
   S32 numIndices = alloc.get32();
   indices.set(reinterpret_cast<U16*>(alloc.copyToShape16(numIndices)), numIndices);
   alloc.align32();
   if (old)
   {
      alloc.getPointer32(OldTrailingWords);
      alloc.checkGuard();
   }
   S32 numStarts = alloc.get32();
   startPrimitive.set(alloc.copyToShape32(numStarts), numStarts);
   bool texGen = TSShape::smReadVersion >= TexGenVersion;
   // A plane is four floats, so 3 starts need 12 words for S and then 12 for T. The stream stores
   // no plane count of its own.
   S32 planeWords = numStarts < 0 || numStarts > 0x07FFFFFF ? -1 : numStarts * 4;
   texgenS.set(texGen ? reinterpret_cast<Point4F*>(alloc.copyToShape32(planeWords)) : nullptr, numStarts);
   texgenT.set(texGen ? reinterpret_cast<Point4F*>(alloc.copyToShape32(planeWords)) : nullptr, numStarts);
   materialIndex = alloc.get32();
   alloc.checkGuard();
}

void TSDecalMesh::disassemble() const
{
   TSShapeAlloc& alloc = TSShape::smAlloc;
   bool old = TSShape::smVersion < CompactVersion;
   if (old)
   {
      alloc.setGuard();
      for (S32 i = 0; i < OldLeadingWords; i++)
         alloc.set32(0);
   }
   alloc.set32(primitives.size());
   // The calls alternate, but each stream collects only its own width: primitives (0, 6) and (6,
   // 3) leave 0, 6, 6, 3 in the 16-bit stream and their two matIndex words side by side in the
   // other.
   for (const TSDrawPrimitive& prim : primitives)
   {
      alloc.set16(prim.start);
      alloc.set16(prim.numElements);
      alloc.set32(S32(prim.matIndex));
   }
   alloc.set32(indices.size());
   alloc.copyToBuffer16(reinterpret_cast<const S16*>(indices.begin()), indices.size());
   if (old)
   {
      for (S32 i = 0; i < OldTrailingWords; i++)
         alloc.set32(0);
      alloc.setGuard();
   }
   alloc.set32(startPrimitive.size());
   alloc.copyToBuffer32(startPrimitive.begin(), startPrimitive.size());
   if (TSShape::smVersion >= TexGenVersion)
   {
      alloc.copyToBuffer32(reinterpret_cast<const S32*>(texgenS.begin()), texgenS.size() * 4);
      alloc.copyToBuffer32(reinterpret_cast<const S32*>(texgenT.begin()), texgenT.size() * 4);
   }
   alloc.set32(materialIndex);
   alloc.setGuard();
}

bool TSDecalMesh::checkIndices(const TSMeshLimits& limits) const
{
   for (const TSDrawPrimitive& prim : primitives)
      if (prim.start < 0 || prim.numElements < 0 || prim.start + prim.numElements > indices.size())
         return false;
   // A start equal to the number of primitives is accepted: it points just past the last one.
   for (S32 start : startPrimitive)
      if (start < 0 || start > primitives.size())
         return false;
   return materialIndex < 0 || materialIndex < limits.materialCount;
}
