// TSShape: shapes of every version from 19 to 24 written by the test writer load with their
// counts, links, alphas, polygon counts, sequences and name look-ups; version words and IFL
// materials behave as set out.
#include <gtest/gtest.h>

#include <cstring>

#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "ts/shapeWriter.h"
#include "ts/tsDecalMesh.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeTestSupport.h"
#include "ts/tsSkinMesh.h"

namespace
{
using ShapeTestSupport::load;
typedef TSShape::Sequence Seq;

class TSShapeTest : public testing::Test
{
protected:
   // The console is started before each test because loading a shape can report through it;
   // VersionWord reads such a report back.
   void SetUp() override { EngineStart::startConsole(); }
};

// Tests that loop over this list work out version-dependent results from the TSShape constants,
// not from a position here, so an added version runs through the same checks.
constexpr S32 Versions[] = {19, 20, 21, 22, 23, 24};

TEST_F(TSShapeTest, CubeLoadsInEveryVersion)
{
   for (S32 version : Versions)
   {
      SCOPED_TRACE("version " + std::to_string(version));
      auto shape = load(ShapeWriter::write(ShapeWriter::cube(), version));
      // load gives null when the read refuses the bytes, so this must come before the first
      // dereference. An ASSERT leaves the whole test, so the versions after a refused one are not
      // tried; the trace names the one that failed.
      ASSERT_TRUE(shape);
      EXPECT_EQ(shape->mReadVersion, version);
      EXPECT_EQ(shape->nodes.size(), 1);
      EXPECT_EQ(shape->objects.size(), 1);
      EXPECT_EQ(shape->meshes.size(), 1);
      EXPECT_EQ(shape->details.size(), 1);
      EXPECT_EQ(shape->names.size(), 3u);
      EXPECT_EQ(shape->sequences.size(), 0u);
      // Six faces of two triangles each give 12.
      EXPECT_EQ(shape->details[0].polyCount, 12);
      // A lone detail has nothing to fade into and gets 0 and -1, the same pair that the last
      // detail gets in the billboard shape.
      EXPECT_FLOAT_EQ(shape->alphaIn[0], 0.0f);
      EXPECT_FLOAT_EQ(shape->alphaOut[0], -1.0f);
      EXPECT_FLOAT_EQ(shape->mSmallestVisibleSize, 2.0f);
      // This is the distance from the centre to a corner of the box from -1 to 1: sqrt(1 + 1 + 1)
      // = 1.7320508. The shape keeps the fraction that the mesh's own radius below loses.
      EXPECT_FLOAT_EQ(shape->radius, 1.7320508f);
      EXPECT_EQ(shape->nodes[0].firstObject, 0);
      ASSERT_EQ(shape->materialList->size(), 1u);
      EXPECT_STREQ(shape->materialList->getMaterialName(0), "stone");
      TSMesh* mesh = shape->meshes[0];
      ASSERT_TRUE(mesh);
      EXPECT_EQ(mesh->getMeshType(), TSMesh::StandardMeshType);
      EXPECT_EQ(mesh->verts.size(), 8);
      EXPECT_EQ(mesh->getVertsPerFrame(), 8);
      // The radius is stored as a whole number.
      EXPECT_FLOAT_EQ(mesh->mRadius, 1.0f);
      EXPECT_EQ(mesh->mBounds, Box3F(-1, -1, -1, 1, 1, 1));
   }
}

TEST_F(TSShapeTest, NamesAreFoundWhateverTheirCase)
{
   auto shape = load(ShapeWriter::write(ShapeWriter::chain(), 24));
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->findName("MID"), 1);
   EXPECT_EQ(shape->findName("Wave"), shape->findName("wave"));
   EXPECT_EQ(shape->findName("absent"), -1);
   EXPECT_STREQ(shape->getName(2), "tip");
   // The look-ups by kind take a name index, not a string, so a name goes through findName first.
   // They answer -1 when no item of that kind carries the name, as with "root", which belongs to
   // no sequence.
   EXPECT_EQ(shape->findNode(shape->findName("tip")), 2);
   EXPECT_EQ(shape->findDetail(shape->findName("detail1")), 0);
   EXPECT_EQ(shape->findSequence(shape->findName("grow")), 1);
   EXPECT_EQ(shape->findSequence(shape->findName("root")), -1);
}

TEST_F(TSShapeTest, ChainLinksKeysAndSequencesInEveryVersion)
{
   for (S32 version : Versions)
   {
      SCOPED_TRACE("version " + std::to_string(version));
      auto shape = load(ShapeWriter::write(ShapeWriter::chain(), version));
      ASSERT_TRUE(shape);
      const auto& nodes = shape->nodes;
      // The nodes form a single line, 0 to 1 to 2, so each firstChild is the next index and the
      // last one ends in -1. No node has a sibling.
      EXPECT_EQ(nodes[0].firstChild, 1);
      EXPECT_EQ(nodes[1].firstChild, 2);
      EXPECT_EQ(nodes[2].firstChild, -1);
      EXPECT_EQ(nodes[1].nextSibling, -1);
      EXPECT_EQ(nodes[0].firstObject, 0);
      EXPECT_EQ(nodes[2].firstObject, 1);
      EXPECT_EQ(shape->objects[1].nextSibling, 2);
      EXPECT_EQ(shape->objects[2].nextSibling, -1);
      EXPECT_EQ(shape->details[0].polyCount, 3);

      ASSERT_EQ(shape->sequences.size(), 2u);
      const Seq& wave = shape->sequences[0];
      EXPECT_EQ(wave.numKeyframes, 4);
      EXPECT_TRUE(wave.testFlags(Seq::Cyclic));
      EXPECT_EQ(wave.dirtyFlags, U32(Seq::TransformDirty | Seq::VisDirty));
      EXPECT_EQ(wave.baseRotation, 0);
      EXPECT_EQ(wave.baseTranslation, 0);
      // The default states of the objects come first, at 0 to 2, and wave's four keyframes follow
      // at 3 to 6. That makes the seven states counted below, and state 4 is wave's second
      // keyframe.
      EXPECT_EQ(wave.baseObjectState, 3);
      EXPECT_EQ(wave.numTriggers, 2);
      ASSERT_EQ(shape->triggers.size(), 2u);
      EXPECT_EQ(shape->triggers[0].state, U32(TSShape::Trigger::StateOn | 1));
      EXPECT_FLOAT_EQ(shape->triggers[1].pos, 0.75f);
      EXPECT_EQ(shape->objectStates.size(), 7);
      EXPECT_FLOAT_EQ(shape->objectStates[4].vis, 0.75f);

      // Ground frames exist where the version keeps them: as their own arrays from 24, as node
      // states past the defaults before 22, not at all in between.
      bool ground = version >= TSShape::GroundFrameVersion || version < TSShape::ScaleVersion;
      // Versions 19, 20, 21 and 24 give two ground frames, 22 and 23 none. Both checks are ASSERTs
      // because index 1 is read next.
      ASSERT_EQ(wave.numGroundFrames, ground ? 2 : 0);
      ASSERT_EQ(shape->groundTranslations.size(), ground ? 2u : 0u);
      if (ground)
      {
         EXPECT_EQ(wave.firstGroundFrame, 0);
         EXPECT_EQ(shape->groundTranslations[1], Point3F(0, 2, 0));
         // Rotations are kept as 16-bit whole numbers scaled by 32767, so 32767 stands for a w of
         // 1, which is no rotation.
         EXPECT_EQ(shape->groundRotations[1].w, 32767);
      }
      // Wave starts at 0 with four keyframes, so index 5 is the second entry of the second run of
      // four. The cast drops the fraction: 0.1 * 32767 = 3276.7 becomes 3276.
      EXPECT_EQ(shape->nodeRotations[5].z, S16(0.1f * 1 * 32767));
      EXPECT_EQ(shape->nodeTranslations[5], Point3F(1, 1, 0));

      // Scales exist from version 22; the shape's flags take the most general scale used.
      bool scales = version >= TSShape::ScaleVersion;
      const Seq& grow = shape->sequences[1];
      EXPECT_EQ(grow.testFlags(Seq::UniformScale), scales);
      EXPECT_EQ(shape->nodeUniformScales.size(), scales ? 2u : 0u);
      EXPECT_EQ(shape->mFlags & Seq::AnyScale, scales ? U32(Seq::UniformScale) : 0u);
      // Scale is all that grow animates. In a version without scales the sequence is still there
      // and can be found, but it has nothing left to mark dirty.
      EXPECT_EQ(grow.dirtyFlags, scales ? U32(Seq::TransformDirty) : 0u);
   }
}

TEST_F(TSShapeTest, DetailsBeforeABillboardFadeAndShareMergeScratch)
{
   for (S32 version : Versions)
   {
      SCOPED_TRACE("version " + std::to_string(version));
      auto shape = load(ShapeWriter::write(ShapeWriter::detailsWithBillboard(), version));
      ASSERT_TRUE(shape);
      ASSERT_EQ(shape->details.size(), 3);
      EXPECT_FLOAT_EQ(shape->alphaIn[0], -1.0f);
      EXPECT_FLOAT_EQ(shape->alphaOut[0], -1.0f);
      // The detail just before the billboard gets real fade limits, while the one before it gets
      // -1 for both and the billboard itself gets 0 and -1.
      EXPECT_FLOAT_EQ(shape->alphaIn[1], 0.15f);
      EXPECT_FLOAT_EQ(shape->alphaOut[1], 0.1f);
      EXPECT_FLOAT_EQ(shape->alphaIn[2], 0.0f);
      EXPECT_FLOAT_EQ(shape->alphaOut[2], -1.0f);
      EXPECT_EQ(shape->details[0].polyCount, 5);
      EXPECT_EQ(shape->details[1].polyCount, 2);
      EXPECT_EQ(shape->details[2].polyCount, 0);
      EXPECT_EQ(shape->details[2].subShapeNum, -1);

      // The low detail shares the high detail's vertex arrays.
      TSMesh* high = shape->meshes[0];
      TSMesh* low = shape->meshes[1];
      ASSERT_TRUE(high && low);
      EXPECT_EQ(low->parentMesh, 0);
      // These compare addresses, not contents: the low mesh points into the high mesh's arrays, so
      // a change to those vertices shows in both. Only the indices are its own.
      EXPECT_EQ(low->verts.begin(), high->verts.begin());
      EXPECT_EQ(low->tverts.begin(), high->tverts.begin());
      EXPECT_EQ(low->norms.begin(), high->norms.begin());
      EXPECT_NE(low->indices.begin(), high->indices.begin());

      EXPECT_EQ(high->mergeBufferStart, 0);
      EXPECT_EQ(low->mergeBufferStart, 0);
      // The high and low meshes both start at 0 and so use the same stretch of the buffer. Mesh 2
      // starts after it at 2, and the buffer ends at 3.
      EXPECT_EQ(shape->meshes[2]->mergeBufferStart, 2);
      EXPECT_EQ(shape->mMergeBufferSize, 3);
      EXPECT_TRUE(shape->mMergeBufferIndices);

      // The decal lies on the tower; its mesh is kept apart from the object meshes.
      EXPECT_EQ(shape->objects[0].firstDecal, 0);
      // The decal keeps its number in the mesh list, but the entry there is null and getDecalMesh
      // takes the same number. A walk over meshes must therefore expect null entries.
      EXPECT_EQ(shape->meshes[3], nullptr);
      TSDecalMesh* decal = shape->getDecalMesh(3);
      ASSERT_TRUE(decal);
      EXPECT_EQ(decal->indices.size(), 3);
      EXPECT_EQ(decal->startPrimitive.size(), 1);
      EXPECT_EQ(decal->texgenT.size(), 1);
      EXPECT_EQ(decal->texgenT[0].y, 1.0f);
   }
}

TEST_F(TSShapeTest, MissingIflFileLeavesTheMaterialOnItsOwnSlot)
{
   auto shape = load(ShapeWriter::write(ShapeWriter::detailsWithBillboard(), 24));
   ASSERT_TRUE(shape);
   ASSERT_EQ(shape->iflMaterials.size(), 1);
   shape->readIflMaterials("no/such/folder");
   const TSShape::IflMaterial& ifl = shape->iflMaterials[0];
   // With no file to read, the first frame falls back to the material's own slot, 2, and no frames
   // are added, so the list keeps its three materials.
   EXPECT_EQ(ifl.firstFrame, ifl.materialSlot);
   EXPECT_EQ(ifl.firstFrame, 2);
   EXPECT_EQ(ifl.numFrames, 0);
   EXPECT_EQ(shape->materialList->size(), 3u);
   EXPECT_EQ(shape->materialList->getMaterialName(2), nullptr);
   // The flag is set although no file was found, so it records that the reading was tried, not
   // that it gave frames.
   EXPECT_TRUE(shape->mFlags & TSShape::IflInit);
}

TEST_F(TSShapeTest, SortedMeshMakesItsObjectTheFirstTranslucentOne)
{
   for (S32 version : Versions)
   {
      SCOPED_TRACE("version " + std::to_string(version));
      auto shape = load(ShapeWriter::write(ShapeWriter::sorted(), version));
      ASSERT_TRUE(shape);
      EXPECT_EQ(shape->meshes[1]->getMeshType(), TSMesh::SortedMeshType);
      EXPECT_EQ(shape->subShapeFirstTranslucentObject[0], 1);
      EXPECT_TRUE(shape->mFlags & TSShape::HasTranslucency);
      // 12 triangles of the frame, and the walk along the front links meets two strips.
      EXPECT_EQ(shape->details[0].polyCount, 12 + 2);
   }
   auto opaque = ShapeWriter::sorted();
   // This replaces the flags instead of adding to them. A material marked DetailMapOnly does not
   // count as translucent, so the first translucent index moves past object 1 to 2 and the shape's
   // flag stays clear.
   opaque.materials[1].flags = TSMaterialList::Translucent | TSMaterialList::DetailMapOnly;
   auto shape = load(ShapeWriter::write(opaque, 24));
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->subShapeFirstTranslucentObject[0], 2);
   EXPECT_FALSE(shape->mFlags & TSShape::HasTranslucency);
}

TEST_F(TSShapeTest, SkinLoadsAsAMeshAndFromTheOldSkinList)
{
   for (S32 version : Versions)
   {
      for (bool oldList : {false, true})
      {
         SCOPED_TRACE("version " + std::to_string(version) + (oldList ? " old list" : ""));
         ShapeWriter::ShapeModel model = ShapeWriter::skin();
         model.oldSkinList = oldList;
         auto shape = load(ShapeWriter::write(model, version));
         ASSERT_TRUE(shape);
         ASSERT_EQ(shape->objects.size(), 1);
         // The old list matters only below SkinAsMeshVersion. From that version on, both settings
         // must give the same named object on node 0.
         bool converted = oldList && version < TSShape::SkinAsMeshVersion;
         // A skin of the old list becomes an object of its own, without a name or node.
         EXPECT_EQ(shape->objects[0].nameIndex, converted ? 0 : shape->findName("leg"));
         EXPECT_EQ(shape->objects[0].nodeIndex, converted ? -1 : 0);
         EXPECT_EQ(shape->subShapeNumObjects[0], 1);
         // A converted skin needs a default state too, fully visible, just as an object read from
         // the file has one.
         EXPECT_EQ(shape->objectStates.size(), 1);
         EXPECT_FLOAT_EQ(shape->objectStates[0].vis, 1.0f);
         TSMesh* mesh = shape->meshes[shape->objects[0].startMeshIndex];
         ASSERT_TRUE(mesh);
         ASSERT_EQ(mesh->getMeshType(), TSMesh::SkinMeshType);
         // The cast is unchecked and relies on the mesh type asserted just above.
         auto* skin = static_cast<TSSkinMesh*>(mesh);
         EXPECT_EQ(skin->initialVerts.size(), 4);
         // Six weights over four vertices mean that some vertex is moved by more than one bone.
         EXPECT_EQ(skin->weight.size(), 6);
         EXPECT_EQ(skin->initialTransforms.size(), 3);
         EXPECT_EQ(shape->details[0].polyCount, 2);
      }
   }
}

TEST_F(TSShapeTest, VersionWord)
{
   struct Case
   {
      U32 word;
      bool loads;
      S32 exporter;
   };
   // The lowest byte is the version, 0x18 = 24, and the upper 16 bits are the exporter version,
   // read as signed, so 0xFFFF gives -1. The second byte is ignored: 0x0118 still loads as 24.
   // 0x19 = 25 is refused.
   const Case cases[] = {{0x00010018, true, 1}, {0x00000118, true, 0}, {0xFFFF0018, true, -1}, {0x00000019, false, 0}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.word);
      std::string bytes = ShapeWriter::write(ShapeWriter::cube(), 24);
      // The version word is the first four bytes of the file, so overwriting it leaves the rest a
      // valid version 24 cube.
      std::memcpy(bytes.data(), &c.word, 4);
      startConsoleCapture();
      auto shape = load(bytes);
      // The capture is taken before the first ASSERT, which would leave the test with it still
      // running.
      std::string log = takeConsoleCapture();
      ASSERT_EQ(bool(shape), c.loads);
      if (c.loads)
      {
         EXPECT_EQ(shape->mReadVersion, 24);
         EXPECT_EQ(shape->mExporterVersion, c.exporter);
      }
      else
         EXPECT_NE(log.find("Error: attempt to load a version 25 dts-shape, can currently only load version 24 "
                            "and before."),
                   std::string::npos)
            << log;
   }
}

TEST_F(TSShapeTest, ShapeWithoutSequencesLoads)
{
   auto shape = load(ShapeWriter::write(ShapeWriter::cube(), 24));
   ASSERT_TRUE(shape);
   EXPECT_TRUE(shape->sequences.empty());
   // The shape's scale flags are gathered from its sequences, so without any they must all stay
   // clear.
   EXPECT_EQ(shape->mFlags & Seq::AnyScale, 0u);
}

TEST_F(TSShapeTest, LastDetailBeforeANegativeSizeStopsFading)
{
   auto model = ShapeWriter::detailsWithBillboard();
   // A negative size takes the last detail out of the fading. Detail 1 then gets the last detail's
   // 0 and -1 in place of 0.15 and 0.1, and the negative one gets 0 for both.
   model.details[2].size = -1.0f;
   auto shape = load(ShapeWriter::write(model, 24));
   ASSERT_TRUE(shape);
   EXPECT_FLOAT_EQ(shape->alphaIn[1], 0.0f);
   EXPECT_FLOAT_EQ(shape->alphaOut[1], -1.0f);
   EXPECT_FLOAT_EQ(shape->alphaIn[2], 0.0f);
   EXPECT_FLOAT_EQ(shape->alphaOut[2], 0.0f);
}
} // namespace

namespace
{
// The material list is not checked: a shape whose list ends inside its names still loads, and
// every material it got has its flags.
TEST_F(TSShapeTest, ShortMaterialListStillLoads)
{
   ShapeWriter::ShapeModel model = ShapeWriter::cube();
   model.materials.push_back({"extra", TSMaterialList::Translucent});
   std::string bytes = ShapeWriter::write(model, 24);
   // The cut keeps only "ex" of the last name. The flags, which follow the names, are lost with
   // it, so the Translucent set above never reaches the shape and the loop below expects the wrap
   // flags instead.
   size_t cut = bytes.rfind("extra") + 2;
   auto shape = load(bytes.substr(0, cut));
   ASSERT_TRUE(shape);
   // Whether the half-read name still makes a material is left open; only the first one is
   // required.
   ASSERT_GE(shape->materialList->size(), 1u);
   for (U32 i = 0; i < shape->materialList->size(); i++)
      EXPECT_EQ(shape->materialList->getFlags(i), U32(TSMaterialList::S_Wrap | TSMaterialList::T_Wrap));
   EXPECT_FALSE(shape->mFlags & TSShape::HasTranslucency);
}
} // namespace

namespace
{
// Old skins of two details become one object with a skin for each detail.
TEST_F(TSShapeTest, OldSkinsOfSeveralDetailsJoinOneObject)
{
   ShapeWriter::ShapeModel model = ShapeWriter::skin();
   model.addDetail("detail1", 0, 1, 1.0f);
   model.meshes.push_back(model.meshes[0]);
   // The mesh count of the object has to grow along with the added detail and mesh, one mesh for
   // each detail.
   model.objects[0].numMeshes = 2;
   model.oldSkinList = true;
   for (S32 version : {20, 24})
   {
      SCOPED_TRACE(version);
      auto shape = load(ShapeWriter::write(model, version));
      ASSERT_TRUE(shape);
      ASSERT_EQ(shape->objects.size(), 1);
      EXPECT_EQ(shape->objects[0].numMeshes, 2);
      ASSERT_EQ(shape->meshes.size(), 2);
      // Each detail must get a mesh of its own; the first skin used twice would also pass the
      // polygon counts below, since the second is a copy.
      EXPECT_NE(shape->meshes[0], shape->meshes[1]);
      EXPECT_EQ(shape->details[0].polyCount, 2);
      EXPECT_EQ(shape->details[1].polyCount, 2);
   }
}
} // namespace
