// TSShape: the loaded, shared, read-only form of a 3D shape file (".dts"): the node hierarchy,
// the objects and decals with their meshes, the detail levels, the animation sequences with
// their key data, the names and the material list. Any number of shape instances animate and
// draw one shape. Every block array and mesh lives in the shape's single memory block.
#pragma once

#include <vector>

#include "core/resManager.h"
#include "core/stringTable.h"
#include "core/vector.h"
#include "math/mBox.h"
#include "math/mPoint3.h"
#include "ts/tsBlockArray.h"
#include "ts/tsIndexSet.h"
#include "ts/tsShapeAlloc.h"

class Stream;
class TSMesh;
class TSDecalMesh;
class TSMaterialList;
class TSLastDetail;
class TSShapeInstance;

// A rotation as four S16, each component times 32767.
struct Quat16
{
   static constexpr F32 Scale = 32767.0f;
   S16 x, y, z, w;
};

class TSShape : public ResourceInstance
{
public:
   struct Node
   {
      S32 nameIndex;
      S32 parentIndex;
      S32 firstObject;
      S32 firstChild;
      S32 nextSibling;
   };
   struct Object
   {
      S32 nameIndex;
      S32 numMeshes;
      S32 startMeshIndex;
      S32 nodeIndex;
      S32 nextSibling;
      S32 firstDecal;
   };
   struct Decal
   {
      S32 nameIndex;
      S32 numMeshes;
      S32 startMeshIndex;
      S32 objectIndex;
      S32 nextSibling;
   };
   struct IflMaterial
   {
      S32 nameIndex;
      S32 materialSlot;
      S32 firstFrame;
      S32 firstFrameOffTimeIndex;
      S32 numFrames;
   };
   struct ObjectState
   {
      F32 vis;
      S32 frameIndex;
      S32 matFrameIndex;
   };
   struct DecalState
   {
      S32 frameIndex;
   };
   struct Detail
   {
      S32 nameIndex;
      S32 subShapeNum;
      S32 objectDetailNum;
      F32 size;
      F32 averageError;
      F32 maxError;
      S32 polyCount;
   };
   struct Trigger
   {
      enum : U32
      {
         StateOn = 1u << 31,
         InvertOnReverse = 1u << 30,
         StateMask = (1u << 30) - 1,
      };
      U32 state;
      F32 pos;
   };
   struct Sequence
   {
      enum : U32
      {
         UniformScale = 0x1,
         AlignedScale = 0x2,
         ArbitraryScale = 0x4,
         Blend = 0x8,
         Cyclic = 0x10,
         MakePath = 0x20,
         AnyScale = UniformScale | AlignedScale | ArbitraryScale,
      };
      enum : U32
      {
         TransformDirty = 0x1,
         VisDirty = 0x2,
         FrameDirty = 0x4,
         MatFrameDirty = 0x8,
         DecalDirty = 0x10,
         IflDirty = 0x20,
      };
      S32 nameIndex = -1;
      S32 numKeyframes = 0;
      F32 duration = 0;
      S32 baseRotation = 0;
      S32 baseTranslation = 0;
      S32 baseScale = 0;
      S32 baseObjectState = 0;
      S32 baseDecalState = 0;
      S32 firstGroundFrame = 0;
      S32 numGroundFrames = 0;
      S32 firstTrigger = 0;
      S32 numTriggers = 0;
      F32 toolBegin = 0;
      TSIndexSet rotationMatters;
      TSIndexSet translationMatters;
      TSIndexSet scaleMatters;
      TSIndexSet visMatters;
      TSIndexSet frameMatters;
      TSIndexSet matFrameMatters;
      TSIndexSet decalMatters;
      TSIndexSet iflMatters;
      S32 priority = 0;
      U32 flags = 0;
      U32 dirtyFlags = 0;
      // The start key frame of versions that store a start and an end.
      S32 startKeyframe = 0;

      // Reads the record in the layout of the version; the name only when asked. False when the
      // stream fails or an index set is malformed.
      bool read(Stream& stream, S32 version, bool readNameIndex = true);

      bool testFlags(U32 mask) const { return (flags & mask) != 0; }
   };

   // Shape flags.
   enum : U32
   {
      IflInit = 0x40,
      HasTranslucency = 0x80,
   };

   // The highest file version read; versions below the lowest are the older layout's.
   static constexpr S32 MaxVersion = 24;
   static constexpr S32 MinVersion = 19;
   // The first versions storing sequence flags, scales and encoded normals; skins as ordinary
   // meshes; ground frames of their own.
   static constexpr S32 ScaleVersion = 22;
   static constexpr S32 SkinAsMeshVersion = 23;
   static constexpr S32 GroundFrameVersion = 24;
   // The first versions storing, in a sequence record, the IFL set; tool begin; triggers; the
   // decal set; the key frame count (older ones a range of the old key-frame list, with their
   // keys per key frame); the file's meshes without an index list; decal states for every decal.
   static constexpr S32 IflSetVersion = 6;
   static constexpr S32 ToolBeginVersion = 8;
   static constexpr S32 TriggerVersion = 9;
   static constexpr S32 DecalSetVersion = 11;
   static constexpr S32 KeyframeCountVersion = 17;
   static constexpr S32 MeshListVersion = 16;
   static constexpr S32 DefaultDecalStateVersion = 14;
   // Cross-fade constants of the detail set-up; a negative alpha means no cross-fade.
   static constexpr F32 AlphaOutLastDetail = -1.0f;
   static constexpr F32 AlphaInBillboard = 0.15f;
   static constexpr F32 AlphaOutBillboard = 0.1f;
   static constexpr F32 AlphaInDefault = -1.0f;
   static constexpr F32 AlphaOutDefault = -1.0f;
   // The number of 1/30 s frames a second of IFL animation holds.
   static constexpr F32 IflFrameRate = 30.0f;

   // The version layouts are written in; the read version of the file being read (-1 before).
   static S32 smVersion;
   static S32 smReadVersion;
   static bool smInitOnRead;
   // The one assembly buffer.
   static TSShapeAlloc smAlloc;

   TSShape();
   ~TSShape() override;

   // Reads a shape file; on success runs init. False (with a console error) for a newer or
   // malformed file.
   bool read(Stream& stream);
   // Derives the links, flags, alphas, polygon counts, merge offsets and translucency table.
   void init();
   void initMaterialList();
   // Reads the ".ifl" files of the IFL materials once, from the shape's folder.
   void readIflMaterials(const char* shapePath);

   // Appends the sequences of a sequence file (".dsq"), their nodes mapped by name onto the
   // shape's; on success runs init. On failure (with a console error) the shape is left exactly
   // as it was, so a later import never duplicates what a failed one had read.
   bool importSequences(Stream& stream);
   // Reads a name (a U32 length, then its bytes) and returns its index; -1 for an empty name,
   // and when the name is not there and add is false. False when the stream fails or the
   // length is above 255.
   bool readName(Stream& stream, bool add, S32& nameIndex);

   // A record of the key-frame list of files before version 17: where one key frame's node,
   // object and decal states start.
   struct OldKeyframe
   {
      S32 nodeState;
      S32 objectState;
      S32 decalState;
   };
   // The key-frame list of the shape file being read (empty unless it is older than version 17).
   static Vector<OldKeyframe> smOldKeyframes;
   // Reads a key-frame list of files before version 17 (a U32 count, three words each).
   static bool readOldKeyframes(Stream& stream, Vector<OldKeyframe>& list);

   // The sizes of every growable array; rolling back to a mark drops what was appended since.
   struct AppendMark
   {
      U32 sizes[12];
      U32 flags;
   };
   AppendMark markAppended() const;
   void rollBackTo(const AppendMark& mark);

   const char* getName(S32 nameIndex) const;
   S32 findName(const char* name) const;
   S32 findSequence(S32 nameIndex) const;
   S32 findNode(S32 nameIndex) const;
   S32 findDetail(S32 nameIndex) const;

   // The decal mesh recorded at a mesh index, or null.
   TSDecalMesh* getDecalMesh(S32 meshIndex) const;

   TSBlockArray<Node> nodes;
   TSBlockArray<Object> objects;
   TSBlockArray<Decal> decals;
   TSBlockArray<IflMaterial> iflMaterials;
   TSBlockArray<ObjectState> objectStates;
   TSBlockArray<DecalState> decalStates;
   TSBlockArray<S32> subShapeFirstNode;
   TSBlockArray<S32> subShapeFirstObject;
   TSBlockArray<S32> subShapeFirstDecal;
   TSBlockArray<S32> subShapeNumNodes;
   TSBlockArray<S32> subShapeNumObjects;
   TSBlockArray<S32> subShapeNumDecals;
   TSBlockArray<Detail> details;
   TSBlockArray<Quat16> defaultRotations;
   TSBlockArray<Point3F> defaultTranslations;
   TSBlockArray<S32> subShapeFirstTranslucentObject;
   TSBlockArray<TSMesh*> meshes;
   // Decal meshes are plain records beside the meshes: the entry of a decal mesh is null in
   // meshes and set here.
   TSBlockArray<TSDecalMesh*> decalMeshes;
   TSBlockArray<F32> alphaIn;
   TSBlockArray<F32> alphaOut;

   Vector<Sequence> sequences;
   Vector<Quat16> nodeRotations;
   Vector<Point3F> nodeTranslations;
   Vector<F32> nodeUniformScales;
   Vector<Point3F> nodeAlignedScales;
   Vector<Quat16> nodeArbitraryScaleRots;
   Vector<Point3F> nodeArbitraryScaleFactors;
   Vector<Quat16> groundRotations;
   Vector<Point3F> groundTranslations;
   Vector<Trigger> triggers;
   Vector<F32> iflFrameOffTimes;
   Vector<StringTableEntry> names;
   // The pictures of each billboard detail (null for the other details), made once with the
   // first instance that loads its materials.
   Vector<TSLastDetail*> billboardDetails;

   U8* mMemoryBlock = nullptr;
   TSMaterialList* materialList = nullptr;
   F32 radius = 0;
   F32 tubeRadius = 0;
   Point3F center;
   Box3F bounds;
   S32 mExporterVersion = 0;
   F32 mSmallestVisibleSize = 0;
   S32 mSmallestVisibleDL = 0;
   S32 mReadVersion = -1;
   U32 mFlags = 0;
   bool mSequencesConstructed = false;
   bool mExporterVersionAbove22 = false;
   bool mMergeBufferIndices = false;
   Vector<S32> mPreviousMerge;
   S32 mMergeBufferSize = 0;
   // The vertex buffer sub-shape 0's detail-0 meshes are drawn from (-1 when there is none), and
   // the texture-manager callback that drops it when the textures are killed (registered once,
   // with the first buffer).
   S32 mVertexBuffer = -1;
   bool mVertexBufferCallbackSet = false;
   U32 mVertexBufferCallback = 0;

   // Makes the pictures of every billboard detail from the instance, when none were made yet.
   void setupBillboardDetails(TSShapeInstance* instance);

   // Frees the vertex buffer and forgets every object's merge refill.
   void dropVertexBuffer();

private:
   // Converts a file of a version below the oldest read into the current streams (in the write
   // buffers of smAlloc), then assembles the shape from them.
   bool readOldShape(Stream& stream);
   // Assembles the shape in two passes from a buffer of the three streams (when ok), checks its
   // indices and runs init. False, with the bad-file error, when that fails or ok is false.
   bool assembleFromBuffer(bool ok, const std::vector<S32>& buffer, U32 start16, U32 start8);
   // One pass of the assembly over the streams set up in smAlloc.
   void assembleShape();
   void assembleHeader(S32 counts[]);
   // The meshes, or with a list (files before version 16) one entry per list entry.
   void assembleMeshes(S32 meshCount, const S32* meshList = nullptr);
   void assembleNames(S32 nameCount);
   void assembleOldSkins(S32 numSkins, S32 numMeshes);
   void buildGroundFramesFromNodes();
   // Rewrites every sequence of a file before version 17 to the current key layout.
   void rewriteOldSequences();
   // Appends, per sequence from first on, its ground frames taken from the node keys at its first
   // ground frame plus keyOffset, and points the sequence at them. False when a frame lies
   // outside the node keys.
   bool appendGroundFramesFromNodes(U32 firstSequence, S64 keyOffset);
   bool importKeyData(Stream& stream, S32 version);
   // Moves the keys of a sequence of a file before version 17 from per key frame for all
   // members to per member for all key frames, and places it at the states its start record in
   // list names. Node states are found at the record's index plus nodeStateOffset. Object and
   // decal states are rewritten only when withStates is set: a sequence file brings none, and
   // the shape's own must not be reordered. False when the record or the keys lie outside the
   // shape's arrays.
   bool rewriteOldKeyLayout(Sequence& sequence, const Vector<OldKeyframe>& list, S64 nodeStateOffset,
                            bool withStates);
   bool readSequences(Stream& stream);
   // False when an index anywhere in the shape names something that does not exist.
   bool checkIndices() const;
   bool checkSequence(const Sequence& sequence) const;
   void initNodeLinks();
   void initAlphas();
   void initPolyCounts();
   void initMergeBuffer();
};

// Registers the ".dts" resource type.
void registerShapeResourceTypes();
