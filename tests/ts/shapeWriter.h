// Shape files made by the tests: a small in-memory model of a shape (nodes, objects, meshes,
// details, sequences with their keys, names and materials) written in the layout of any version
// from 19 to 24, through the meshes' own write-out into the three assembly streams. The models
// the shape tests, the fuzz corpus and the benchmark use are built here too.
#pragma once

#include <string>
#include <vector>

#include "math/mPoint4.h"
#include "ts/tsShape.h"
#include "ts/tsSortedMesh.h"

namespace ShapeWriter
{
struct MeshModel
{
   U32 type = TSMesh::StandardMeshType;
   S32 numFrames = 1;
   S32 numMatFrames = 1;
   S32 parentMesh = -1;
   S32 vertsPerFrame = -1; // the vertex count (or initial-vertex count of a skin) when negative
   U32 flags = 0;
   F32 radius = 0;
   std::vector<Point3F> verts;
   std::vector<Point3F> norms;
   std::vector<Point2F> tverts;
   std::vector<TSDrawPrimitive> primitives;
   std::vector<U16> indices;
   std::vector<U16> mergeIndices;
   // Skin meshes.
   std::vector<Point3F> initialVerts;
   std::vector<Point3F> initialNorms;
   std::vector<MatrixF> initialTransforms;
   std::vector<S32> vertexIndex;
   std::vector<S32> boneIndex;
   std::vector<F32> weight;
   std::vector<S32> nodeIndex;
   // Sorted meshes.
   std::vector<TSSortedMesh::Cluster> clusters;
   std::vector<S32> startCluster;
   std::vector<S32> firstVerts;
   std::vector<S32> numVerts;
   std::vector<S32> firstTVerts;
   bool alwaysWriteDepth = false;
   // Decal meshes.
   std::vector<S32> startPrimitive;
   std::vector<Point4F> texgenS;
   std::vector<Point4F> texgenT;
   S32 materialIndex = 0;
   // Set for an empty detail (written as a mesh entry of no known type).
   bool null = false;
};

struct MaterialModel
{
   std::string name;
   U32 flags = 0;
   // The material serving as this one's detail map (none when negative) and its scale.
   S32 detailMap = -1;
   F32 detailScale = 1.0f;
};

struct ShapeModel
{
   std::vector<std::string> names;
   std::vector<TSShape::Node> nodes;
   std::vector<TSShape::Object> objects;
   std::vector<TSShape::Decal> decals;
   std::vector<TSShape::IflMaterial> iflMaterials;
   std::vector<S32> subShapeFirstNode, subShapeFirstObject, subShapeFirstDecal;
   std::vector<S32> subShapeNumNodes, subShapeNumObjects, subShapeNumDecals;
   std::vector<Quat16> defaultRotations;
   std::vector<Point3F> defaultTranslations;
   std::vector<Quat16> nodeRotations;
   std::vector<Point3F> nodeTranslations;
   std::vector<F32> uniformScales;
   std::vector<Point3F> alignedScales;
   std::vector<Point3F> arbitraryScaleFactors;
   std::vector<Quat16> arbitraryScaleRots;
   std::vector<Point3F> groundTranslations;
   std::vector<Quat16> groundRotations;
   std::vector<TSShape::ObjectState> objectStates;
   std::vector<TSShape::DecalState> decalStates;
   std::vector<TSShape::Trigger> triggers;
   std::vector<TSShape::Detail> details;
   std::vector<TSShape::Sequence> sequences;
   std::vector<MeshModel> meshes;
   std::vector<MaterialModel> materials;
   F32 radius = 1;
   F32 tubeRadius = 1;
   Point3F center;
   Box3F bounds = Box3F(-1, -1, -1, 1, 1, 1);
   S32 smallestVisibleSize = 0;
   S32 smallestVisibleDetail = 0;
   // Versions 19 to 22 keep skins in a list of their own; with this set, the skin meshes of the
   // model's meshes are written there for those versions (their object entries left out).
   bool oldSkinList = false;

   S32 addName(const std::string& name);
   // A node named name under parent, at the origin with no rotation.
   S32 addNode(const std::string& name, S32 parent);
   // An object on node with its meshes (one per detail) appended.
   S32 addObject(const std::string& name, S32 node, const std::vector<MeshModel>& objectMeshes);
   // One sub-shape over every node, object and decal.
   void addWholeSubShape();
   S32 addDetail(const std::string& name, S32 subShape, S32 objectDetail, F32 size);
};

// The shape file of the model in the layout of the version, with exporterBits in the high half of
// the version word.
std::string write(const ShapeModel& model, S32 version, U32 exporterBits = 0);

// The shape file of the model in the older layout of versions 18 and below, which stores its
// sections one after another (oldShapeWriter.cpp).
std::string writeOld(const ShapeModel& model, S32 version);

// The model as the version stores it: older versions keep ground frames as node states past
// the defaults, have no scales, and (when asked) a list of skins apart from the objects.
struct Layout
{
   ShapeModel model;
   std::vector<MeshModel> skins;
   std::vector<S32> detailFirstSkin;
   std::vector<S32> detailNumSkins;
   // Files before version 17: the key-frame list the sequences start in.
   std::vector<TSShape::OldKeyframe> oldKeyframes;
};
Layout layoutFor(const ShapeModel& source, S32 version);
// The material list as a shape file of the version stores it.
std::string materialList(const std::vector<MaterialModel>& materials, S32 version);
// A mesh holding the model's arrays (viewed in place) with its bounds computed.
void fillMesh(TSMesh& mesh, const MeshModel& model);

// Appends a sequence record in the layout of the version, its name index only when asked.
void putSequence(std::string& out, const TSShape::Sequence& sequence, S32 version, bool withName = true);

// The key arrays that files before version 17 store key frame by key frame.
struct OldKeyBlocks
{
   std::vector<Quat16>& rotations;
   std::vector<Point3F>& translations;
   // Left out (null) by sequence files, which carry no object or decal states.
   std::vector<TSShape::ObjectState>* objectStates;
   std::vector<TSShape::DecalState>* decalStates;
   // Where a node state of the sequence's base rotation lies in rotations and translations.
   S64 nodeStateOffset;
};
// Rewrites the sequence's keys in the blocks from per member to per key frame, points its start
// key frame at the end of the list and appends a record per key frame there.
void toKeyframeLayout(TSShape::Sequence& sequence, const OldKeyBlocks& blocks,
                      std::vector<TSShape::OldKeyframe>& list);
// Appends the old key-frame list: a count, then three words per record.
void putOldKeyframes(std::string& out, const std::vector<TSShape::OldKeyframe>& list);

// The models: a cube; a three-node chain with a keyed sequence, triggers and ground frames; a
// three-bone skin; a sorted mesh; two details with a billboard after them.
ShapeModel cube();
// The cube whose material "stone" has the detail map "grain" (material 1, used only as that map)
// at a scale of 4.
ShapeModel detailMappedCube();
ShapeModel chain();
ShapeModel skin();
ShapeModel sorted();
ShapeModel detailsWithBillboard();

// A mesh of the given vertices with one triangle list (or strip) over the indices.
MeshModel meshOf(const std::vector<Point3F>& verts, const std::vector<U16>& indices, U32 primitiveType,
                 U32 material);
// A quaternion stored as the file does.
Quat16 quat16(F32 x, F32 y, F32 z, F32 w);
} // namespace ShapeWriter
