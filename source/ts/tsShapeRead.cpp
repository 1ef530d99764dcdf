// TSShape: reading a shape file. The header words and the buffer of three streams come first,
// then the sequences and the material list; the shape is then assembled from the streams in two
// passes (counting, then copying into its block) and every index it holds is checked.
#include <cstring>
#include <vector>

#include "console/console.h"
#include "core/stream.h"
#include "ts/tsDecalMesh.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"
#include "ts/tsSkinMesh.h"

namespace
{
const char* const BadShapeMessage = "Error: bad shape file.";

// Multiplies in 64 bits so a large count from the file cannot wrap. 1000 records of 7 words give
// 7000, while 0x20000000 records of 4 words would be 0x80000000 and give -1, as a negative count
// does.
S32 scaled(S32 count, S32 size)
{
   S64 total = S64(count) * size;
   return count < 0 || total > 0x7FFFFFFF ? -1 : S32(total);
}

// Copies count records of T (whole words) from the 32-bit stream into the block.
template <class T>
void copyRecords(TSBlockArray<T>& array, S32 count, bool returnSomething = false)
{
   // T has to be a whole number of words: sizeof(T) / 4 would round any remainder away, and the
   // streams would be out of step for everything read afterwards.
   S32* words = TSShape::smAlloc.copyToShape32(scaled(count, S32(sizeof(T) / 4)), returnSomething);
   array.set(reinterpret_cast<T*>(words), count);
}

// Fills a vector with count values of T read as whole words.
template <class T>
void readWordVector(Vector<T>& values, S32 count)
{
   // Both assembly passes come through here, so the vector is emptied first. It also stays empty
   // when the stream gives no pointer or the count is 0.
   values.clear();
   const S32* words = TSShape::smAlloc.getPointer32(scaled(count, S32(sizeof(T) / 4)));
   if (!words || count == 0)
      return;
   values.setSize(U32(count));
   std::memcpy(static_cast<void*>(values.address()), words, size_t(count) * sizeof(T));
}

void readQuatVector(Vector<Quat16>& values, S32 count)
{
   values.clear();
   // A Quat16 takes four 16-bit values, so 3 rotations use 12 entries of the 16-bit stream.
   const S16* shorts = TSShape::smAlloc.getPointer16(scaled(count, 4));
   if (!shorts || count == 0)
      return;
   values.setSize(U32(count));
   std::memcpy(values.address(), shorts, size_t(count) * sizeof(Quat16));
}

// Moves the words as bit patterns, without converting numbers: the word 0x3F800000 arrives as
// 1.0f. count is in words, so a point of three floats passes 3.
void readFloats(void* dest, S32 count) { TSShape::smAlloc.get32(static_cast<S32*>(dest), count); }

// value + delta; -1 (which no count or index check lets through) when it leaves the S32 range.
S32 offsetBy(S32 value, S64 delta)
{
   S64 moved = S64(value) + delta;
   return moved < -0x7FFFFFFFLL || moved > 0x7FFFFFFFLL ? -1 : S32(moved);
}
} // namespace

// Reads one record in stream order, with the version deciding which fields are there. The
// single-value reads are not checked one by one; the stream status at the end covers them. With
// readNameIndex false, nameIndex is left as it was.
bool TSShape::Sequence::read(Stream& stream, S32 version, bool readNameIndex)
{
   if (readNameIndex)
      stream.read(&nameIndex);
   // Cleared first because files before ScaleVersion have no flags word; their bits are collected
   // from single bytes after the duration.
   flags = 0;
   if (version >= ScaleVersion)
      stream.read(&flags);
   if (version >= KeyframeCountVersion)
      stream.read(&numKeyframes);
   else
   {
      // Older files name a range of their key-frame list; its start places the keys.
      S32 endKeyframe = 0;
      stream.read(&startKeyframe);
      stream.read(&endKeyframe);
      // A range from 10 to 25 gives 15 keys. The subtraction is done in 64 bits, so extreme ends
      // give -1 instead of wrapping.
      numKeyframes = offsetBy(endKeyframe, -S64(startKeyframe));
   }
   stream.read(&duration);
   if (version < ScaleVersion)
   {
      // The order of this list is the order of the bytes in the file. All three bytes are
      // consumed, set or not, so that priority is read from the right place.
      static const U32 byteFlags[] = {Blend, Cyclic, MakePath};
      for (U32 flag : byteFlags)
      {
         U8 set = 0;
         stream.read(&set);
         if (set)
            flags |= flag;
      }
   }
   stream.read(&priority);
   stream.read(&firstGroundFrame);
   stream.read(&numGroundFrames);
   if (version >= ScaleVersion)
   {
      stream.read(&baseRotation);
      stream.read(&baseTranslation);
      stream.read(&baseScale);
   }
   else if (version >= KeyframeCountVersion)
   {
      stream.read(&baseRotation);
      // These versions store a single base for the node keys, so rotation and translation start at
      // the same index, and there is no scale track.
      baseTranslation = baseRotation;
      baseScale = 0;
   }
   else
      // Older files place the keys through the old key-frame list instead.
      baseRotation = baseTranslation = baseScale = baseObjectState = baseDecalState = 0;
   if (version >= KeyframeCountVersion)
   {
      stream.read(&baseObjectState);
      stream.read(&baseDecalState);
   }
   firstTrigger = numTriggers = 0;
   if (version >= TriggerVersion)
   {
      stream.read(&firstTrigger);
      stream.read(&numTriggers);
   }
   toolBegin = 0;
   if (version >= ToolBeginVersion)
      stream.read(&toolBegin);

   // Sets a version does not store stay empty; older files store two sets nothing uses.
   TSIndexSet unused;
   decalMatters.clearAll();
   iflMatters.clearAll();
   // From here on a failed set stops the reading of those after it, because ok is tested before
   // each read.
   bool ok = rotationMatters.read(stream);
   if (version >= ScaleVersion)
      ok = ok && translationMatters.read(stream) && scaleMatters.read(stream);
   else
   {
      // One stored set covers both rotation and translation here, matching the shared base above.
      translationMatters = rotationMatters;
      scaleMatters.clearAll();
   }
   const bool unusedSets = version < KeyframeCountVersion;
   // Each pair of the form "version below X, or read" counts a set the version lacks as read,
   // without touching the stream. The order of the terms is the file order, so they cannot be
   // rearranged; the two unused sets surround the others.
   ok = ok && (!unusedSets || unused.read(stream)) && (version < DecalSetVersion || decalMatters.read(stream)) &&
        (version < IflSetVersion || iflMatters.read(stream)) && visMatters.read(stream) &&
        frameMatters.read(stream) && matFrameMatters.read(stream) && (!unusedSets || unused.read(stream));

   // Derived from the sets and not stored, so this has to follow the last read and the copying of
   // rotationMatters into translationMatters.
   dirtyFlags = 0;
   if (rotationMatters.testAll() || translationMatters.testAll() || scaleMatters.testAll())
      dirtyFlags |= TransformDirty;
   if (visMatters.testAll())
      dirtyFlags |= VisDirty;
   if (frameMatters.testAll())
      dirtyFlags |= FrameDirty;
   if (matFrameMatters.testAll())
      dirtyFlags |= MatFrameDirty;
   if (decalMatters.testAll())
      dirtyFlags |= DecalDirty;
   if (iflMatters.testAll())
      dirtyFlags |= IflDirty;
   return ok && stream.getStatus() == Stream::Ok;
}

// Needs smReadVersion to be set, since it selects the fields of each record. On a false return the
// sequences read before the failure are still in the vector.
bool TSShape::readSequences(Stream& stream)
{
   U32 count = 0;
   if (!stream.read(&count))
      return false;
   sequences.clear();
   // Each record is read before it is kept, so a count beyond the stream ends at its end.
   for (U32 i = 0; i < count; i++)
   {
      Sequence sequence;
      if (!sequence.read(stream, smReadVersion))
         return false;
      sequences.push_back(sequence);
   }
   return true;
}

bool TSShape::read(Stream& stream)
{
   U32 versionWord = 0;
   stream.read(&versionWord);
   // The low byte is the file version and the upper 16 bits are the exporter version; bits 8 to 15
   // are ignored. The word 0x00740018 gives version 24 and exporter version 116.
   smReadVersion = S32(versionWord & 0xFF);
   mReadVersion = smReadVersion;
   mExporterVersion = S32(versionWord) >> 16;
   mExporterVersionAbove22 = smReadVersion > 22;
   if (smReadVersion > MaxVersion)
   {
      Con::errorf("Error: attempt to load a version %i dts-shape, can currently only load version %i and before.",
                  smReadVersion, MaxVersion);
      return false;
   }
   if (smReadVersion < MinVersion)
   {
      Con::printf("... Shape with old version.");
      // The older layout has no size words or stream buffer at this point, so it leaves before
      // they are read. The converter builds an equal buffer and also ends in assembleFromBuffer.
      return readOldShape(stream);
   }
   U32 sizeAll = 0, start16 = 0, start8 = 0;
   stream.read(&sizeAll);
   stream.read(&start16);
   stream.read(&start8);
   if (stream.getStatus() != Stream::Ok)
   {
      Con::errorf("%s", BadShapeMessage);
      return false;
   }
   U32 left = stream.getBytesLeft();
   // All three values count 32-bit words. Dividing the bytes left by 4 avoids the overflow that
   // sizeAll * 4 could have. The order start16 <= start8 <= sizeAll keeps the unsigned
   // subtractions in assembleFromBuffer from wrapping.
   if (sizeAll > left / 4 || start16 > start8 || start8 > sizeAll)
   {
      Con::errorf("TSShape::read: a buffer of %u words (16-bit values from word %u, 8-bit values from word %u) "
                  "does not fit in the %u bytes left",
                  sizeAll, start16, start8, left);
      Con::errorf("%s", BadShapeMessage);
      return false;
   }
   // An empty buffer still gets one word of storage. The resize after the read restores the true
   // size, from which the assembly works out the length of the 8-bit stream.
   std::vector<S32> buffer(sizeAll ? sizeAll : 1);
   stream.read(sizeAll * 4, buffer.data());
   buffer.resize(sizeAll);
   // The sequences and then the material list follow the buffer in the stream. When the sequences
   // fail, the position of the list is unknown, so it is not read.
   bool ok = stream.getStatus() == Stream::Ok && readSequences(stream);
   if (ok)
   {
      materialList = new TSMaterialList;
      // A short material list still leaves the shape loadable; its indices are checked below.
      materialList->read(stream, smReadVersion);
   }
   // Called even when ok is false, so that the error message and the reset of the mesh assembly
   // are handled in one place.
   return assembleFromBuffer(ok, buffer, start16, start8);
}

// ok carries the caller's result so far; when false, both passes are skipped. smAlloc is given
// pointers into buffer, so buffer has to stay unchanged until both passes are done.
bool TSShape::assembleFromBuffer(bool ok, const std::vector<S32>& buffer, U32 start16, U32 start8)
{
   const U32 sizeAll = U32(buffer.size());
   const S16* shorts = reinterpret_cast<const S16*>(buffer.data() + start16);
   const S8* bytes = reinterpret_cast<const S8*>(buffer.data() + start8);
   // With sizeAll 100, start16 60 and start8 90 there are 60 words, (90 - 60) * 2 = 60 shorts and
   // (100 - 90) * 4 = 40 bytes.
   U32 shortCount = (start8 - start16) * 2, byteCount = (sizeAll - start8) * 4;
   if (ok)
   {
      smAlloc.setRead(buffer.data(), start16, shorts, shortCount, bytes, byteCount, true);
      assembleShape();
      ok = !smAlloc.failed();
   }
   if (ok)
   {
      // The block is sized by what the first pass requested, so it is allocated only when that
      // pass succeeded. The second setRead returns to the start of the streams, and the same code
      // then fills the block.
      mMemoryBlock = smAlloc.doAlloc();
      smAlloc.setRead(buffer.data(), start16, shorts, shortCount, bytes, byteCount, false);
      assembleShape();
      // The indices are checked last, as they refer to arrays that are only complete after the
      // copying pass.
      ok = !smAlloc.failed() && checkIndices();
   }
   TSMesh::resetAssembly();
   if (!ok && smAlloc.getRefusedSize())
      Con::errorf("TSShape::read: the shape's counts ask for a block of %llu bytes; its %u-word buffer allows "
                  "at most %llu",
                  (unsigned long long)smAlloc.getRefusedSize(), sizeAll, (unsigned long long)smAlloc.getLimit());
   if (!ok)
   {
      Con::errorf("%s", BadShapeMessage);
      return false;
   }
   if (smInitOnRead)
      init();
   return true;
}

// Runs once to count and once to copy. Both runs have to make the same requests in the same order,
// or the block would not match what is placed in it. Errors are gathered in smAlloc and not
// returned, and the guards show whether reader and data are still in step.
void TSShape::assembleShape()
{
   TSShapeAlloc& alloc = smAlloc;
   const S32 version = smReadVersion;
   TSMesh::resetAssembly();

   // For a converted older file this order has to match HeaderSlot, whose words are copied to the
   // start of the buffer. Such a file has one node state count where newer ones have five counts.
   S32 numNodes = alloc.get32();
   S32 numObjects = alloc.get32();
   S32 numDecals = alloc.get32();
   S32 numSubShapes = alloc.get32();
   S32 numIflMaterials = alloc.get32();
   S32 numNodeRots, numNodeTrans, numUniformScales = 0, numAlignedScales = 0, numArbitraryScales = 0;
   // In the older branch the stored count includes one default state per node. With 10 nodes and
   // 30 states, 10 are read as defaults and 20 remain for the node vectors.
   if (version >= ScaleVersion)
   {
      numNodeRots = alloc.get32();
      numNodeTrans = alloc.get32();
      numUniformScales = alloc.get32();
      numAlignedScales = alloc.get32();
      numArbitraryScales = alloc.get32();
   }
   else
      numNodeRots = numNodeTrans = offsetBy(alloc.get32(), -S64(numNodes));
   S32 numGroundFrames = version >= GroundFrameVersion ? alloc.get32() : 0;
   S32 numObjectStates = alloc.get32();
   S32 numDecalStates = alloc.get32();
   S32 numTriggers = alloc.get32();
   S32 numDetails = alloc.get32();
   S32 numMeshes = alloc.get32();
   S32 numSkins = version < SkinAsMeshVersion ? alloc.get32() : 0;
   S32 numNames = alloc.get32();
   mSmallestVisibleSize = F32(alloc.get32());
   mSmallestVisibleDL = alloc.get32();
   alloc.checkGuard();

   radius = F32(0);
   readFloats(&radius, 1);
   readFloats(&tubeRadius, 1);
   readFloats(&center, 3);
   readFloats(&bounds, 6);
   alloc.checkGuard();

   copyRecords(nodes, numNodes);
   alloc.checkGuard();
   copyRecords(objects, numObjects, true);
   // Room for the objects that assembleOldSkins appends. It has to follow the object records
   // directly, because they are written past the end of the objects array. One per skin is enough,
   // since every new object places at least one skin.
   alloc.allocShape32(scaled(numSkins, S32(sizeof(Object) / 4)));
   alloc.checkGuard();
   copyRecords(decals, numDecals, true);
   alloc.checkGuard();
   copyRecords(iflMaterials, numIflMaterials);
   alloc.checkGuard();

   copyRecords(subShapeFirstNode, numSubShapes, true);
   copyRecords(subShapeFirstObject, numSubShapes, true);
   copyRecords(subShapeFirstDecal, numSubShapes, true);
   alloc.checkGuard();
   copyRecords(subShapeNumNodes, numSubShapes);
   copyRecords(subShapeNumObjects, numSubShapes);
   copyRecords(subShapeNumDecals, numSubShapes);
   alloc.checkGuard();
   subShapeFirstTranslucentObject.set(alloc.allocShape32(numSubShapes), numSubShapes);
   // Files before version 16 list their meshes: a negative entry is an empty one, not stored.
   S32 meshListCount = -1;
   const S32* meshList = nullptr;
   if (version < MeshListVersion)
   {
      meshListCount = alloc.get32();
      meshList = alloc.getPointer32(meshListCount);
      if (meshListCount < 0)
         alloc.fail();
   }

   // For older files the defaults are simply the first node states, so they have to be taken
   // before the vectors below read the rest.
   defaultRotations.set(reinterpret_cast<Quat16*>(alloc.copyToShape16(scaled(numNodes, 4))), numNodes);
   alloc.align32();
   copyRecords(defaultTranslations, numNodes);

   readWordVector(nodeTranslations, numNodeTrans);
   readQuatVector(nodeRotations, numNodeRots);
   alloc.align32();
   alloc.checkGuard();

   if (version >= ScaleVersion)
   {
      readWordVector(nodeUniformScales, numUniformScales);
      readWordVector(nodeAlignedScales, numAlignedScales);
      readWordVector(nodeArbitraryScaleFactors, numArbitraryScales);
      readQuatVector(nodeArbitraryScaleRots, numArbitraryScales);
      alloc.align32();
      alloc.checkGuard();
   }
   if (version >= GroundFrameVersion)
   {
      readWordVector(groundTranslations, numGroundFrames);
      readQuatVector(groundRotations, numGroundFrames);
      alloc.align32();
      alloc.checkGuard();
   }

   copyRecords(objectStates, numObjectStates);
   // Spare states directly behind the stored ones, into which assembleOldSkins shifts them. Like
   // the spare objects, nothing may be allocated in between.
   alloc.allocShape32(scaled(numSkins, S32(sizeof(ObjectState) / 4)));
   alloc.checkGuard();
   copyRecords(decalStates, numDecalStates);
   alloc.checkGuard();
   readWordVector(triggers, numTriggers);
   alloc.checkGuard();
   copyRecords(details, numDetails, true);
   alloc.checkGuard();

   // The steps below loop over counts and use the arrays set above, so they are not started after
   // a failure.
   if (alloc.failed())
      return;
   // With a mesh list, the number of meshes is the number of its entries, including the empty
   // ones.
   if (version < MeshListVersion)
      numMeshes = meshListCount;
   // Meshes, names and old skins are read in stream order, so these calls cannot change places.
   // The ground frames come last and use the node vectors and sequences prepared before.
   assembleMeshes(numMeshes, meshList);
   alloc.checkGuard();
   assembleNames(numNames);
   if (version < KeyframeCountVersion)
      rewriteOldSequences();
   if (version < SkinAsMeshVersion)
      assembleOldSkins(numSkins, numMeshes);
   if (version < ScaleVersion)
      buildGroundFramesFromNodes();

   alphaIn.set(reinterpret_cast<F32*>(alloc.allocShape32(numDetails)), numDetails);
   alphaOut.set(reinterpret_cast<F32*>(alloc.allocShape32(numDetails)), numDetails);
}

void TSShape::assembleMeshes(S32 numMeshes, const S32* meshList)
{
   TSShapeAlloc& alloc = smAlloc;
   // The two arrays run in parallel under one index: a decal mesh goes into decalMeshes and leaves
   // its entry in meshes null, and other types do the reverse.
   meshes.set(alloc.reserve<TSMesh*>(numMeshes), numMeshes);
   decalMeshes.set(alloc.reserve<TSDecalMesh*>(numMeshes), numMeshes);
   for (S32 i = 0; i < numMeshes && !alloc.failed(); i++)
   {
      // An empty entry has no type word in the stream, so it has to be skipped before the next
      // read.
      if (meshList && meshList[i] < 0)
      {
         // The entry stays null, as the block's reserved entries start.
         TSMesh::recordUnsharedEntry();
         continue;
      }
      U32 type = U32(alloc.get32());
      if (type == TSMesh::DecalMeshType)
      {
         TSDecalMesh* decal = TSDecalMesh::assembleDecal(false);
         if (!decalMeshes.empty())
            decalMeshes[i] = decal;
         TSMesh::recordUnsharedEntry();
         continue;
      }
      TSMesh* mesh = TSMesh::assembleMesh(type, false);
      if (!mesh)
         TSMesh::recordUnsharedEntry();
      if (!meshes.empty())
         meshes[i] = mesh;
   }
}

void TSShape::assembleNames(S32 numNames)
{
   TSShapeAlloc& alloc = smAlloc;
   // Both passes add names, so without this the second would append them again.
   names.clear();
   for (S32 i = 0; i < numNames && !alloc.failed(); i++)
   {
      S32 length = 0;
      const char* text = alloc.getString8(length);
      if (!text)
         break;
      if (StringTable::isCreated())
         names.push_back(StringTable::insertn(text, length, false));
      else
      {
         // Without a string table the text lives in the shape's block, ending zero included: a
         // name of 4 characters takes 5 bytes. A null copy is still pushed, which keeps the name
         // indices in step.
         S8* copy = alloc.allocShape8(length + 1);
         if (copy)
            std::memcpy(copy, text, size_t(length) + 1);
         names.push_back(reinterpret_cast<const char*>(copy));
      }
   }
   // A negative count skips the loop without any error, so it is turned into a failure here.
   if (numNames < 0)
      alloc.fail();
   alloc.align32();
   alloc.checkGuard();
}

void TSShape::rewriteOldSequences()
{
   // The rewrite changes the sequences in place, so it may happen only once, in the copying pass.
   if (smAlloc.isCounting())
      return;
   // The list's node states count the nodes' defaults first, which the node keys leave out.
   for (Sequence& sequence : sequences)
      if (!rewriteOldKeyLayout(sequence, smOldKeyframes, -S64(nodes.size()), true))
      {
         smAlloc.fail();
         return;
      }
}

void TSShape::buildGroundFramesFromNodes()
{
   // Before ground frames had arrays of their own they were node states past the defaults.
   groundTranslations.clear();
   groundRotations.clear();
   if (smAlloc.isCounting())
      return;
   S32 numNodes = nodes.size();
   // The stored frame numbers count the node defaults, while the node vectors start after them.
   // With 10 nodes, ground frame 40 is found at index 30.
   if (!appendGroundFramesFromNodes(0, -S64(numNodes)))
   {
      smAlloc.fail();
      return;
   }
   for (Sequence& sequence : sequences)
   {
      sequence.baseTranslation = offsetBy(sequence.baseTranslation, -S64(numNodes));
      sequence.baseRotation = offsetBy(sequence.baseRotation, -S64(numNodes));
      sequence.baseScale = 0;
   }
}

// Copies the ground frames of the sequences from firstSequence on and points each sequence at its
// copies. False when a frame lies outside the node vectors; frames appended before that stay.
bool TSShape::appendGroundFramesFromNodes(U32 firstSequence, S64 keyOffset)
{
   for (U32 i = firstSequence; i < sequences.size(); i++)
   {
      Sequence& sequence = sequences[i];
      // Taken before the copies are appended, so it is the index of this sequence's first one.
      // Without ground frames it is just the current end.
      S32 first = S32(groundTranslations.size());
      for (S32 k = 0; k < sequence.numGroundFrames; k++)
      {
         S64 at = S64(sequence.firstGroundFrame) + k + keyOffset;
         if (at < 0 || at >= nodeTranslations.size() || at >= nodeRotations.size())
            return false;
         groundTranslations.push_back(nodeTranslations[U32(at)]);
         groundRotations.push_back(nodeRotations[U32(at)]);
      }
      sequence.firstGroundFrame = first;
   }
   return true;
}

namespace
{
// The objects made from the skins of older files: per new object, for each detail in order,
// the first skin of that detail's range not yet placed (-1 for none), trailing -1s dropped.
// False when a detail's range reaches past the skins, or when the objects would take more
// detail slots than any shape of the old layout needs.
bool placeOldSkins(const S32* firstSkin, const S32* skinCounts, S32 numDetails, S32 numSkins,
                   std::vector<std::vector<S32>>& rows)
{
   constexpr S64 MaxSlots = 1 << 22;
   // Checked before anything is indexed: every range has to lie within the skins. The sum is made
   // in 64 bits so that it cannot wrap past the test.
   for (S32 d = 0; d < numDetails; d++)
      if (firstSkin[d] < 0 || skinCounts[d] < 0 || S64(firstSkin[d]) + skinCounts[d] > numSkins)
         return false;
   std::vector<bool> placed(size_t(numSkins), false);
   // Per detail, no skin before this one is still unplaced.
   std::vector<S32> cursor(firstSkin, firstSkin + numDetails);
   std::vector<S32> row(static_cast<size_t>(numDetails));
   S64 slots = 0;
   // Each round makes one object. With ranges 0-1 and 2-2 over 3 skins, the first round gives {0,
   // 2}, the second {1, -1}, kept as {1}, and the third finds nothing and ends. Every kept round
   // places a skin, so the loop terminates.
   for (;;)
   {
      S32 used = 0;
      for (S32 d = 0; d < numDetails; d++)
      {
         S32 end = firstSkin[d] + skinCounts[d];
         // Ranges may overlap, so a skin can already have been placed through another detail; it
         // is passed over here and used only once.
         while (cursor[size_t(d)] < end && placed[size_t(cursor[size_t(d)])])
            cursor[size_t(d)]++;
         row[size_t(d)] = cursor[size_t(d)] < end ? cursor[size_t(d)] : -1;
         if (row[size_t(d)] >= 0)
         {
            placed[size_t(row[size_t(d)])] = true;
            used = d + 1;
         }
      }
      if (used == 0)
         return true;
      // Counts the full width of the row, dropped entries included, which also limits the work
      // when there are many details and few skins.
      slots += numDetails;
      if (slots > MaxSlots)
         return false;
      rows.emplace_back(row.begin(), row.begin() + used);
   }
}
} // namespace

// Turns the separate skins into ordinary meshes with objects of their own. The two detail tables
// precede the skins in the stream, so they are fetched first.
void TSShape::assembleOldSkins(S32 numSkins, S32 numMeshes)
{
   TSShapeAlloc& alloc = smAlloc;
   S32 numDetails = details.size();
   const S32* firstSkin = alloc.getPointer32(numDetails);
   const S32* skinCounts = alloc.getPointer32(numDetails);
   alloc.checkGuard();
   if (numSkins < 0)
      alloc.fail();
   std::vector<TSMesh*> skins;
   for (S32 i = 0; i < numSkins && !alloc.failed(); i++)
      skins.push_back(TSMesh::assembleMesh(TSMesh::SkinMeshType, false));
   alloc.checkGuard();
   std::vector<std::vector<S32>> rows;
   // The failure test has to come first: placeOldSkins reads through the table pointers and sizes
   // a vector by numSkins, which was found not to be negative above.
   if (alloc.failed() || !placeOldSkins(firstSkin, skinCounts, numDetails, numSkins, rows))
   {
      alloc.fail();
      return;
   }
   S32 added = 0;
   for (const std::vector<S32>& row : rows)
      added += S32(row.size());
   // Requested before the early return so that both passes ask for the same space. These longer
   // arrays replace the ones set by assembleMeshes.
   TSMesh** allMeshes = alloc.reserve<TSMesh*>(numMeshes + added);
   TSDecalMesh** allDecals = alloc.reserve<TSDecalMesh*>(numMeshes + added);
   if (!allMeshes || !allDecals || rows.empty())
      return;

   // The skins' objects follow the existing ones, their meshes the existing meshes.
   for (S32 i = 0; i < numMeshes; i++)
   {
      allMeshes[i] = meshes[i];
      allDecals[i] = decalMeshes[i];
   }
   S32 oldObjects = objects.size();
   S32 next = numMeshes;
   for (const std::vector<S32>& row : rows)
   {
      // With 5 meshes and rows {0, 2} and {1}, the first object gets 2 meshes from index 5 and the
      // second 1 from index 7. A -1 in a row still takes a slot, as a null mesh, so that the slot
      // number remains the detail number.
      objects.address[objects.count++] = {0, S32(row.size()), next, -1, -1, -1};
      for (S32 skin : row)
         allMeshes[next++] = skin >= 0 ? skins[size_t(skin)] : nullptr;
   }
   meshes.set(allMeshes, next);
   decalMeshes.set(allDecals, next);
   if (subShapeNumObjects.size() == 1)
      subShapeNumObjects[0] += S32(rows.size());

   // One default state per new object, after the existing objects' default states.
   S32 newCount = S32(rows.size());
   S32 insertAt = oldObjects < objectStates.size() ? oldObjects : objectStates.size();
   // The ranges overlap, hence memmove. With 4 objects, 10 states and 2 new objects, states 4 to 9
   // move to 6 to 11, and the new defaults go to 4 and 5.
   std::memmove(objectStates.address + insertAt + newCount, objectStates.address + insertAt,
                size_t(objectStates.size() - insertAt) * sizeof(ObjectState));
   for (S32 i = 0; i < newCount; i++)
      objectStates[insertAt + i] = {1.0f, 0, 0};
   objectStates.count += newCount;
   // The states after the defaults have moved up by newCount, so the sequences' bases move with
   // them: 4 becomes 6 in the case above.
   for (Sequence& sequence : sequences)
      sequence.baseObjectState = offsetBy(sequence.baseObjectState, newCount);
}
