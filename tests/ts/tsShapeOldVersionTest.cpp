// TSShape: shape files of the older layout (versions 18 and below) load to the same shape as the
// same model written in the current layout of version 21 (the newest without scales or skins as
// objects), and the older layout's own rules (smallest visible detail, default decal states,
// names, malformed files).
#include <gtest/gtest.h>

#include <cstring>

#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "ts/shapeWriter.h"
#include "ts/tsDecalMesh.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeTestSupport.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsSortedMesh.h"

namespace
{
using ShapeTestSupport::load;
using ShapeWriter::ShapeModel;

class TSShapeOldVersionTest : public testing::Test
{
protected:
   void SetUp() override { EngineStart::startConsole(); }
};

// Compares raw memory, so it suits plain element types, and floats must match bit for bit. The
// count is tested first because an empty array may have a null pointer, which memcmp must not be
// given.
template <class T>
bool sameBytes(const T* a, const T* b, S64 count)
{
   return count == 0 || std::memcmp(a, b, size_t(count) * sizeof(T)) == 0;
}

// Reports a difference under the array's name. The fatal size check keeps memcmp from reading past
// the shorter array; it leaves this helper alone, so the caller goes on to compare the remaining
// arrays.
template <class Array>
void expectSame(const Array& a, const Array& b, const char* what)
{
   SCOPED_TRACE(what);
   ASSERT_EQ(a.size(), b.size());
   EXPECT_TRUE(sameBytes(a.begin(), b.begin(), S64(a.size())));
}

void expectSameMesh(const TSMesh* a, const TSMesh* b)
{
   // Either both meshes are null or neither is. After this line, testing a alone is enough before
   // both are dereferenced.
   ASSERT_EQ(a == nullptr, b == nullptr);
   if (!a)
      return;
   EXPECT_EQ(a->meshType, b->meshType);
   EXPECT_EQ(a->numFrames, b->numFrames);
   EXPECT_EQ(a->vertsPerFrame, b->vertsPerFrame);
   EXPECT_EQ(a->mBounds, b->mBounds);
   EXPECT_FLOAT_EQ(a->mRadius, b->mRadius);
   expectSame(a->verts, b->verts, "verts");
   expectSame(a->tverts, b->tverts, "tverts");
   expectSame(a->norms, b->norms, "norms");
   expectSame(a->primitives, b->primitives, "primitives");
   expectSame(a->indices, b->indices, "indices");
   // The arrays a skin has beyond the plain mesh are compared here: its initial geometry, and the
   // lists that tie each vertex to bones, weights and nodes.
   if (a->getMeshType() == TSMesh::SkinMeshType)
   {
      auto* sa = static_cast<const TSSkinMesh*>(a);
      auto* sb = static_cast<const TSSkinMesh*>(b);
      expectSame(sa->initialVerts, sb->initialVerts, "initial verts");
      expectSame(sa->initialTransforms, sb->initialTransforms, "initial transforms");
      expectSame(sa->vertexIndex, sb->vertexIndex, "vertex index");
      expectSame(sa->boneIndex, sb->boneIndex, "bone index");
      expectSame(sa->weight, sb->weight, "weight");
      expectSame(sa->nodeIndex, sb->nodeIndex, "node index");
   }
   // A sorted mesh also carries its clusters and, for each frame, where they start; a difference
   // there would change the drawing order even with equal triangles.
   if (a->getMeshType() == TSMesh::SortedMeshType)
   {
      auto* sa = static_cast<const TSSortedMesh*>(a);
      auto* sb = static_cast<const TSSortedMesh*>(b);
      expectSame(sa->clusters, sb->clusters, "clusters");
      expectSame(sa->startCluster, sb->startCluster, "start cluster");
      expectSame(sa->firstVerts, sb->firstVerts, "first verts");
      EXPECT_EQ(sa->alwaysWriteDepth, sb->alwaysWriteDepth);
   }
}

// The order of the arguments matters: a is the shape from the older file and b its twin. The
// twin's sets decide which base indices are compared, and its material flags are adjusted to what
// the older file should give.
void expectSameShape(const TSShape& a, const TSShape& b)
{
   expectSame(a.nodes, b.nodes, "nodes");
   expectSame(a.objects, b.objects, "objects");
   expectSame(a.decals, b.decals, "decals");
   // The IFL frames are filled when the IFL files are read.
   ASSERT_EQ(a.iflMaterials.size(), b.iflMaterials.size());
   for (S32 i = 0; i < a.iflMaterials.size(); i++)
   {
      EXPECT_EQ(a.iflMaterials[i].nameIndex, b.iflMaterials[i].nameIndex);
      EXPECT_EQ(a.iflMaterials[i].materialSlot, b.iflMaterials[i].materialSlot);
   }
   expectSame(a.objectStates, b.objectStates, "object states");
   expectSame(a.decalStates, b.decalStates, "decal states");
   expectSame(a.subShapeFirstNode, b.subShapeFirstNode, "sub-shape first node");
   expectSame(a.subShapeNumObjects, b.subShapeNumObjects, "sub-shape object counts");
   expectSame(a.subShapeNumDecals, b.subShapeNumDecals, "sub-shape decal counts");
   expectSame(a.details, b.details, "details");
   expectSame(a.alphaIn, b.alphaIn, "alpha in");
   expectSame(a.alphaOut, b.alphaOut, "alpha out");
   expectSame(a.defaultRotations, b.defaultRotations, "default rotations");
   expectSame(a.defaultTranslations, b.defaultTranslations, "default translations");
   expectSame(a.nodeRotations, b.nodeRotations, "node rotations");
   expectSame(a.nodeTranslations, b.nodeTranslations, "node translations");
   expectSame(a.groundRotations, b.groundRotations, "ground rotations");
   expectSame(a.groundTranslations, b.groundTranslations, "ground translations");
   expectSame(a.triggers, b.triggers, "triggers");
   ASSERT_EQ(a.sequences.size(), b.sequences.size());
   // Sequences are compared field by field, because some of their base indices may differ without
   // meaning.
   for (U32 i = 0; i < a.sequences.size(); i++)
   {
      const TSShape::Sequence& sa = a.sequences[i];
      const TSShape::Sequence& sb = b.sequences[i];
      EXPECT_EQ(sa.nameIndex, sb.nameIndex);
      EXPECT_EQ(sa.numKeyframes, sb.numKeyframes);
      EXPECT_EQ(sa.flags, sb.flags);
      // A base index matters only where the sequence animates members of its kind.
      if (sb.rotationMatters.testAll())
      {
         EXPECT_EQ(sa.baseRotation, sb.baseRotation);
         EXPECT_EQ(sa.baseTranslation, sb.baseTranslation);
      }
      // Visibility, frame and material frame are animated through the same object states, so one
      // of the three sets being in use is enough to make the base index count.
      if (sb.visMatters.testAll() || sb.frameMatters.testAll() || sb.matFrameMatters.testAll())
      {
         EXPECT_EQ(sa.baseObjectState, sb.baseObjectState);
      }
      if (sb.decalMatters.testAll())
      {
         EXPECT_EQ(sa.baseDecalState, sb.baseDecalState);
      }
      EXPECT_EQ(sa.firstTrigger, sb.firstTrigger);
      EXPECT_EQ(sa.numTriggers, sb.numTriggers);
      EXPECT_EQ(sa.firstGroundFrame, sb.firstGroundFrame);
      EXPECT_EQ(sa.numGroundFrames, sb.numGroundFrames);
      // Compares all words of the sets, so a stray member beyond the shape's nodes would be
      // noticed too.
      EXPECT_TRUE(sameBytes(sa.rotationMatters.words(), sb.rotationMatters.words(), TSIndexSet::WordCount));
      EXPECT_TRUE(sameBytes(sa.visMatters.words(), sb.visMatters.words(), TSIndexSet::WordCount));
   }
   ASSERT_EQ(a.names.size(), b.names.size());
   // Each shape has its own copy of the text, so the strings are compared and not their pointers.
   for (U32 i = 0; i < a.names.size(); i++)
      EXPECT_STREQ(a.names[i], b.names[i]);
   ASSERT_EQ(a.meshes.size(), b.meshes.size());
   for (S32 i = 0; i < a.meshes.size(); i++)
   {
      SCOPED_TRACE("mesh " + std::to_string(i));
      expectSameMesh(a.meshes[i], b.meshes[i]);
      // getDecalMesh gives null for a slot without a decal mesh. Both shapes must agree on that
      // before b's is dereferenced below.
      ASSERT_EQ(a.getDecalMesh(i) == nullptr, b.getDecalMesh(i) == nullptr);
      if (const TSDecalMesh* decal = a.getDecalMesh(i))
      {
         expectSame(decal->primitives, b.getDecalMesh(i)->primitives, "decal primitives");
         expectSame(decal->startPrimitive, b.getDecalMesh(i)->startPrimitive, "decal starts");
         EXPECT_EQ(decal->materialIndex, b.getDecalMesh(i)->materialIndex);
      }
   }
   EXPECT_FLOAT_EQ(a.radius, b.radius);
   EXPECT_EQ(a.bounds, b.bounds);
   EXPECT_EQ(a.mFlags, b.mFlags);
   EXPECT_EQ(a.mMergeBufferSize, b.mMergeBufferSize);
   ASSERT_EQ(a.materialList == nullptr, b.materialList == nullptr);
   if (a.materialList)
   {
      ASSERT_EQ(a.materialList->size(), b.materialList->size());
      for (U32 i = 0; i < a.materialList->size(); i++)
      {
         // The flags expected are those of the twin with up to two bits added. An opaque material
         // must match the twin exactly, while a translucent one that wraps in neither direction
         // gains the zero-border bit.
         EXPECT_STREQ(a.materialList->getMaterialName(i), b.materialList->getMaterialName(i));
         // Older exporters' translucent materials that do not wrap get zero-border mip maps.
         U32 flags = b.materialList->getFlags(i);
         if ((flags & TSMaterialList::Translucent) && !(flags & (TSMaterialList::S_Wrap | TSMaterialList::T_Wrap)))
            flags |= TSMaterialList::MipMap_ZeroBorder;
         // Files that store no environment-map flag never map translucent materials.
         if ((flags & TSMaterialList::Translucent) && a.mReadVersion < TSMaterialList::EnvMapFlagStoredVersion)
            flags |= TSMaterialList::NeverEnvMap;
         EXPECT_EQ(a.materialList->getFlags(i), flags);
      }
   }
}

// The chain with an empty mesh for a second detail of its last object.
ShapeModel chainWithEmptyMesh()
{
   ShapeModel model = ShapeWriter::chain();
   // The new mesh is marked null, so the file has a slot for it without geometry. Raising the
   // object's mesh count makes the slot belong to that object.
   model.meshes.emplace_back();
   model.meshes.back().null = true;
   model.objects.back().numMeshes++;
   return model;
}

struct Model
{
   const char* name;
   // A function and not a finished model, because the test changes what it gets; each version
   // starts from a newly made one.
   ShapeModel (*make)();
   // Chooses how skins are written: true puts them in the older layout's separate skin list
   // instead of among the objects.
   bool oldSkinList;
};

// Seven models cover the kinds of mesh compared above. The skin stands twice, once for each way of
// writing it, and both must load to the same shape.
const Model Models[] = {
   {"cube", ShapeWriter::cube, false},
   {"chain", ShapeWriter::chain, false},
   {"chain with an empty mesh", chainWithEmptyMesh, false},
   {"skin", ShapeWriter::skin, false},
   {"skin in the skin list", ShapeWriter::skin, true},
   {"sorted", ShapeWriter::sorted, false},
   {"details with a billboard and a decal", ShapeWriter::detailsWithBillboard, false},
};

TEST_F(TSShapeOldVersionTest, OldFilesLoadToTheSameShapeAsTheirCurrentTwin)
{
   // Seven models in five versions make 35 pairs of files, each compared in full.
   for (const Model& model : Models)
      for (S32 version : {13, 15, 16, 17, 18})
      {
         SCOPED_TRACE(std::string(model.name) + " version " + std::to_string(version));
         ShapeModel shapeModel = model.make();
         shapeModel.oldSkinList = model.oldSkinList;
         // The older layout has no merge indices.
         for (ShapeWriter::MeshModel& mesh : shapeModel.meshes)
            mesh.mergeIndices.clear();
         // Files before version 14 store no default decal states; the reader makes them -1.
         for (size_t decal = 0; decal < shapeModel.decals.size(); decal++)
            shapeModel.decalStates[decal].frameIndex = -1;
         // Written after the changes to the model, so that both files come from the same data.
         auto twin = load(ShapeWriter::write(shapeModel, 21));
         ASSERT_TRUE(twin);
         // The capture starts once the twin has been loaded, so the message looked for can only
         // come from the older file.
         startConsoleCapture();
         auto old = load(ShapeWriter::writeOld(shapeModel, version));
         EXPECT_NE(takeConsoleCapture().find("... Shape with old version."), std::string::npos);
         ASSERT_TRUE(old);
         EXPECT_EQ(old->mReadVersion, version);
         // The older shape goes first, as expectSameShape adjusts its second argument's material
         // flags to match the first.
         expectSameShape(*old, *twin);
      }
}
} // namespace

namespace
{
TEST_F(TSShapeOldVersionTest, SmallestVisibleDetailIsTheLastWithASize)
{
   ShapeModel model = ShapeWriter::cube();
   model.details[0].size = 10.5f;
   // A detail of negative size is never chosen by size on screen, so it must not count as the
   // smallest visible one although it comes last.
   model.addDetail("collision", 0, 0, -1.0f);
   auto shape = load(ShapeWriter::writeOld(model, 18));
   ASSERT_TRUE(shape);
   // 10.5 comes back as 10: the older layout keeps the size as a whole number.
   EXPECT_FLOAT_EQ(shape->mSmallestVisibleSize, 10.0f);
   EXPECT_EQ(shape->mSmallestVisibleDL, 0);
   // The older file leads to -1 for the error of the detail.
   EXPECT_FLOAT_EQ(shape->details[1].averageError, -1.0f);
}

TEST_F(TSShapeOldVersionTest, RefusedOldFiles)
{
   ShapeModel longName = ShapeWriter::cube();
   // 256 bytes, where the reader of names must refuse the file.
   longName.addName(std::string(256, 'n'));
   const std::string good = ShapeWriter::writeOld(ShapeWriter::chain(), 18);
   // A version-13 cube claiming 2^31 - 1 decals: the version word, 11 words of bounds, the node
   // count and its node (two words and a byte), the object count and its object come first.
   std::string manyDecals = ShapeWriter::writeOld(ShapeWriter::cube(), 13);
   const S32 decalCount = 0x7FFFFFFF;
   // The offsets add up to 81, the first byte of the decal count. It is not a multiple of four, so
   // the value is copied in with memcpy and not stored through an S32 pointer. The file keeps its
   // length; just the count changes.
   std::memcpy(&manyDecals[4 + 44 + 4 + 9 + 4 + 16], &decalCount, 4);
   // Pairs each unusable file with the console text expected. All three give the same message, so
   // the trace is what tells them apart.
   const struct
   {
      const char* what;
      std::string bytes;
      const char* message;
   } cases[] = {
      {"name of 256 bytes", ShapeWriter::writeOld(longName, 18), "Error: bad shape file."},
      {"cut short", good.substr(0, good.size() / 2), "Error: bad shape file."},
      {"decal count past the file's end", manyDecals, "Error: bad shape file."},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      startConsoleCapture();
      // A refused file gives an empty result and not a partly filled shape, so callers can test it
      // like a pointer.
      EXPECT_FALSE(load(c.bytes));
      EXPECT_NE(takeConsoleCapture().find(c.message), std::string::npos);
   }
}
} // namespace
