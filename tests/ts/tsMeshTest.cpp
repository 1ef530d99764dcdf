// TSMesh and its kinds: primitives as loaded, bounds, polygon counts, skin blending, the sorted
// walk, merge morphing, billboard orientation, shadow masks and the encoded normals written out.
#include <gtest/gtest.h>

#include <cmath>

#include "support/engineStart.h"
#include "ts/shapeWriter.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMeshNormalTable.h"
#include "ts/tsShapeTestSupport.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsSortedMesh.h"

namespace
{
using ShapeTestSupport::load;

// Googletest builds a fresh fixture for each test and runs SetUp before its body, so the console
// is started before any shape is loaded. The shapes are locals of the tests and are not shared
// between them.
class TSMeshTest : public testing::Test
{
protected:
   void SetUp() override { EngineStart::startConsole(); }
};

// Compares axis by axis, so a failure names the component that is off. The tolerance is absolute;
// checks on normals that went through the fast inverse square root pass a wider one, 2e-3.
void expectNear(const Point3F& a, const Point3F& b, F32 tolerance = 1e-5f)
{
   EXPECT_NEAR(a.x, b.x, tolerance);
   EXPECT_NEAR(a.y, b.y, tolerance);
   EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(TSMeshTest, ShortStripsDisappearAtLoad)
{
   // One primitive added to the cube, and what the loaded mesh must hold afterwards.
   struct Case
   {
      S16 count;
      U32 kind;
      // Primitives left after loading: 1 when the added one is dropped, 2 when it is kept.
      S32 primitives;
      // Polygons over the whole mesh. A strip or fan of n indices adds n - 2, so a fan of 4 gives
      // 12 + 2 = 14. A triangle list adds n / 3 rounded down, so 7 indices also give 14, and 2
      // indices give none although that primitive is kept.
      S32 polys;
   };
   // The cube's twelve triangles, and a second primitive over its first indices.
   const Case cases[] = {{2, TSDrawPrimitive::Strip, 1, 12},
                         {3, TSDrawPrimitive::Strip, 2, 13},
                         {2, TSDrawPrimitive::Fan, 1, 12},
                         {4, TSDrawPrimitive::Fan, 2, 14},
                         {2, TSDrawPrimitive::Triangles, 2, 12},
                         {7, TSDrawPrimitive::Triangles, 2, 14}};
   for (const Case& c : cases)
   {
      // The kind sits in the top bits of its word; shifting by 30 prints a small number in the
      // trace.
      SCOPED_TRACE(testing::Message() << c.count << " indices of kind " << (c.kind >> 30));
      ShapeWriter::ShapeModel model = ShapeWriter::cube();
      // The added primitive starts at index 0 and has at most 7 indices, so it stays inside the
      // cube's 36.
      model.meshes[0].primitives.push_back({0, c.count, c.kind | TSDrawPrimitive::Indexed});
      auto shape = load(ShapeWriter::write(model, 24));
      ASSERT_TRUE(shape);
      TSMesh* mesh = shape->meshes[0];
      ASSERT_EQ(mesh->primitives.size(), c.primitives);
      EXPECT_EQ(mesh->getNumPolys(), c.polys);
      // A dropped strip takes its indices with it: 2 strip indices leave the list at 36, while 3
      // bring it to 39.
      EXPECT_EQ(mesh->indices.size(), 36 + (c.primitives == 2 ? c.count : 0));
      // Kept primitives start at their place in the copied index list.
      if (c.primitives == 2)
      {
         EXPECT_EQ(mesh->primitives[1].start, 36);
      }
   }
}

TEST_F(TSMeshTest, RadiusIsStoredAsAWholeNumber)
{
   ShapeWriter::ShapeModel model = ShapeWriter::cube();
   // 3.9 tells cutting off from rounding: the mesh must come back with 3, where rounding would
   // give 4.
   model.meshes[0].radius = 3.9f;
   auto shape = load(ShapeWriter::write(model, 24));
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->meshes[0]->mRadius, 3.0f);
}

TEST_F(TSMeshTest, BoundsOfAFrameUnderATransform)
{
   auto shape = load(ShapeWriter::write(ShapeWriter::cube(), 24));
   ASSERT_TRUE(shape);
   MatrixF transform;
   transform.setPosition(Point3F(10, 0, 0));
   Box3F box;
   Point3F center;
   F32 radius = 0;
   // The cube reaches from -1 to 1 on each axis, so a shift of 10 along x gives 9 to 11 there and
   // leaves y and z alone. The radius is the distance from the centre to a corner, the square root
   // of 1 + 1 + 1.
   shape->meshes[0]->computeBounds(transform, box, 0, &center, &radius);
   EXPECT_EQ(box, Box3F(9, -1, -1, 11, 1, 1));
   EXPECT_EQ(center, Point3F(10, 0, 0));
   EXPECT_NEAR(radius, std::sqrt(3.0f), 1e-5f);

   TSMesh empty;
   // box, center and radius still hold the cube's results here, so the zeros checked below show
   // that a mesh without vertices overwrites all three outputs instead of leaving them as they
   // were.
   empty.computeBounds(transform, box, -1, &center, &radius);
   EXPECT_EQ(box, Box3F(0, 0, 0, 0, 0, 0));
   EXPECT_EQ(center, Point3F(0, 0, 0));
   EXPECT_EQ(radius, 0.0f);
}

TEST_F(TSMeshTest, SkinVerticesAreTheWeightedSumOfTheirBones)
{
   auto shape = load(ShapeWriter::write(ShapeWriter::skin(), 24));
   ASSERT_TRUE(shape);
   auto* skin = static_cast<TSSkinMesh*>(shape->meshes[0]);
   // Each node moves along x by its number; the bones' initial transforms lift by theirs.
   MatrixF nodes[3];
   // Node 0 stands at x = 1, node 1 at x = 2 and node 2 at x = 3, so the x of a vertex with one
   // bone tells which node moved it.
   for (S32 n = 0; n < 3; n++)
      nodes[n].setPosition(Point3F(F32(n + 1), 0, 0));
   skin->updateSkin(nodes, 3);
   ASSERT_EQ(skin->verts.size(), 4);
   expectNear(skin->verts[0], Point3F(1, 0, 0));
   expectNear(skin->verts[1], Point3F(2, 0, 0));
   // Vertex 2 (0.5, 0, -1.5) hangs from bones 0, 1 and 2 with weights 0.2, 0.3 and 0.5.
   Point3F expected = Point3F(1.5f, 0, -1.5f) * 0.2f + Point3F(2.5f, 0, -0.5f) * 0.3f + Point3F(3.5f, 0, 0.5f) * 0.5f;
   // Worked out, x is 0.3 + 0.75 + 1.75 = 2.8 and z is -0.3 - 0.15 + 0.25 = -0.2. The weights add
   // up to 1, so the vertex is a true average of its three placements.
   expectNear(skin->verts[2], expected);
   expectNear(skin->verts[3], Point3F(3, 0, 0));
   // The nodes only translate, so the normal keeps its direction. The tolerance is wider because
   // renormalising uses the approximate inverse square root tested below.
   expectNear(skin->norms[2], Point3F(0, 1, 0), 2e-3f);

   // The bounds of a skin come from its initial vertices.
   Box3F box;
   // This runs after updateSkin has moved vertex 3 to x = 3, so a box that ends at x = 0.5 cannot
   // have been taken from the posed vertices.
   skin->computeBounds(MatrixF(), box);
   EXPECT_EQ(box, Box3F(0, 0, -2, 0.5f, 0, 0));
}

TEST_F(TSMeshTest, SkinNormalsAreRenormalisedOnlyAboveATenthOfALength)
{
   auto model = ShapeWriter::skin();
   // Vertex 0's normal is short enough to stay as it is, vertex 1's is lengthened to one.
   model.meshes[0].initialNorms[0] = Point3F(0.05f, 0, 0);
   // The lengths 0.05 and 0.2 lie on either side of the limit of 0.1.
   model.meshes[0].initialNorms[1] = Point3F(0.2f, 0, 0);
   auto shape = load(ShapeWriter::write(model, 24));
   ASSERT_TRUE(shape);
   auto* skin = static_cast<TSSkinMesh*>(shape->meshes[0]);
   // The nodes stay at their default transforms, so any change in a normal's length comes from the
   // renormalising step.
   MatrixF nodes[3];
   skin->updateSkin(nodes, 3);
   expectNear(skin->norms[0], Point3F(0.05f, 0, 0));
   expectNear(skin->norms[1], Point3F(1, 0, 0), 2e-3f);
   // The tolerance shrinks and grows with the result, which makes this a relative bound of 0.2
   // percent. For s = 0.02 the exact value is about 7.07 and the allowed error about 0.014.
   for (F32 s : {0.02f, 1.0f, 7.0f, 1000.0f})
      EXPECT_NEAR(TSSkinMesh::fastInverseSqrt(s), 1.0f / std::sqrt(s), 2e-3f / std::sqrt(s));
}

TEST_F(TSMeshTest, SortedWalkTakesTheBackClusterBehindThePlane)
{
   auto shape = load(ShapeWriter::write(ShapeWriter::sorted(), 24));
   ASSERT_TRUE(shape);
   auto* sorted = static_cast<TSSortedMesh*>(shape->meshes[1]);
   Vector<S32> order;
   // The viewer's position in the mesh's space decides the walk: from y = 2 it goes to primitive 1
   // after primitive 0, from y = 0.5 to primitive 2, so the dividing plane lies between the two
   // positions.
   sorted->sortPrimitives(0, Point3F(0, 2, 0), order);
   ASSERT_EQ(order.size(), 2u);
   EXPECT_EQ(order[0], 0);
   EXPECT_EQ(order[1], 1);
   // The same vector is passed again without clearing. Its size must still be 2, so the walk
   // replaces the old order and does not append to it.
   sorted->sortPrimitives(0, Point3F(0, 0.5f, 0), order);
   ASSERT_EQ(order.size(), 2u);
   EXPECT_EQ(order[1], 2);
   EXPECT_TRUE(sorted->alwaysWriteDepth);

   MatrixF modelview;
   modelview.setPosition(Point3F(0, -3, 0));
   // The viewer is the origin of camera space taken back into object space. A modelview that moves
   // the object by -3 along y therefore puts the viewer at +3.
   expectNear(TSSortedMesh::viewerPosition(modelview), Point3F(0, 3, 0));
   EXPECT_EQ(sorted->getFirstTVert(0, 0), 0);

   TSSortedMesh bare;
   EXPECT_EQ(bare.getNumPolys(), 0);
}

TEST_F(TSMeshTest, MergeMorphMovesTheLastVerticesTowardTheirTargets)
{
   auto shape = load(ShapeWriter::write(ShapeWriter::detailsWithBillboard(), 24));
   ASSERT_TRUE(shape);
   TSMesh* high = shape->meshes[0];
   // The caller supplies the save buffers, sized by the shape's mMergeBufferSize. The morph calls
   // fill them and the restore calls read them back, so they must live, unchanged, from one to the
   // other.
   std::vector<Point3F> savedVerts(size_t(shape->mMergeBufferSize)), savedNorms(size_t(shape->mMergeBufferSize));
   std::vector<Point2F> savedTVerts(size_t(shape->mMergeBufferSize));
   // Copies are needed because the morph writes its results over the mesh's own vertices.
   Point3F before4 = high->verts[4], before5 = high->verts[5];
   Point2F tbefore5 = high->tverts[5];

   // The factor is the share a vertex keeps of itself: at 0.25 vertex 4 goes three quarters of the
   // way to vertex 0, and vertex 5 to vertex 1. Texture coordinates blend by the same shares.
   high->morphMergeVerts(0.25f, savedVerts.data(), savedTVerts.data());
   expectNear(high->verts[4], before4 * 0.25f + high->verts[0] * 0.75f);
   expectNear(high->verts[5], before5 * 0.25f + high->verts[1] * 0.75f);
   EXPECT_NEAR(high->tverts[5].x, tbefore5.x * 0.25f + high->tverts[1].x * 0.75f, 1e-6f);
   // At factor 0 nothing of the old normal remains, so it equals its target's.
   high->morphMergeNormals(0.0f, savedNorms.data());
   expectNear(high->norms[4], high->norms[0]);

   high->restoreMergeNormals(savedNorms.data());
   high->restoreMergeVerts(savedVerts.data(), savedTVerts.data());
   // Exact equality is asked for, as the saved values are put back instead of the blend being
   // undone by arithmetic.
   EXPECT_EQ(high->verts[4], before4);
   EXPECT_EQ(high->verts[5], before5);
   EXPECT_EQ(high->tverts[5].x, tbefore5.x);
}

TEST_F(TSMeshTest, MergeTargetAmongTheMovedVerticesUsesItsSavedValue)
{
   TSMesh mesh;
   std::vector<Point3F> verts = {Point3F(0, 0, 0), Point3F(4, 0, 0), Point3F(8, 0, 0)};
   std::vector<Point2F> tverts(3);
   std::vector<U16> merge = {0, 1};
   // The mesh works directly on these local arrays, which is why the results can be read from
   // verts below. The vectors must therefore outlive the mesh's use of them and must not be
   // resized meanwhile.
   mesh.verts.set(verts.data(), 3);
   mesh.tverts.set(tverts.data(), 3);
   // Two merge indices for three vertices belong to the last two: vertex 1 merges into 0 and
   // vertex 2 into 1.
   mesh.mergeIndices.set(merge.data(), 2);
   mesh.vertsPerFrame = 3;
   Point3F saved[2];
   Point2F savedT[2];
   mesh.morphMergeVerts(0.5f, saved, savedT);
   // Vertex 2 merges into vertex 1, itself moving: the target is vertex 1 as it was.
   EXPECT_EQ(verts[2], Point3F(6, 0, 0));
   // Vertex 1 goes from 4 halfway to 0, which is 2. Vertex 2 goes from 8 halfway to the old 4,
   // which is 6; had it used the moved vertex 1, it would have ended at 5.
   EXPECT_EQ(verts[1], Point3F(2, 0, 0));
}

TEST_F(TSMeshTest, BillboardsFaceTheViewer)
{
   MatrixF modelview(Point3F(0.3f, 0.2f, 0.9f), Point3F(1, 2, 3));
   MatrixF full = modelview;
   // Without the z-only flag the whole rotation is dropped and the position stays, so the result
   // is a plain translation.
   TSMesh::forceFaceCamera(full, false, nullptr);
   MatrixF identity;
   identity.setPosition(Point3F(1, 2, 3));
   EXPECT_EQ(full, identity);

   MatrixF zOnly = modelview;
   Point3F scale(2, 2, 2);
   // With the flag set, the z axis keeps its direction and x and y are turned about it. The scale
   // is applied to the axes and not to the position.
   TSMesh::forceFaceCamera(zOnly, true, &scale);
   // The axes are the matrix's columns, and its 16 values are stored row by row, so one column is
   // found at steps of four: 0, 4, 8 for x.
   Point3F x(zOnly.m[0], zOnly.m[4], zOnly.m[8]), y(zOnly.m[1], zOnly.m[5], zOnly.m[9]),
      z(zOnly.m[2], zOnly.m[6], zOnly.m[10]);
   Point3F zBefore(modelview.m[2], modelview.m[6], modelview.m[10]);
   expectNear(z, zBefore * 2.0f);
   EXPECT_NEAR(x.len(), 2.0f, 1e-5f);
   EXPECT_NEAR(y.len(), 2.0f, 1e-5f);
   // Lengths of 2 and three zero dot products together show that the result is still a uniformly
   // scaled rotation, without shear.
   EXPECT_NEAR(mDot(x, y), 0.0f, 1e-5f);
   EXPECT_NEAR(mDot(x, z), 0.0f, 1e-5f);
   EXPECT_NEAR(mDot(y, z), 0.0f, 1e-5f);
   expectNear(zOnly.getPosition(), Point3F(1, 2, 3));
}

// Bit x of row y of a dim-wide mask.
bool maskBit(const std::vector<U32>& bits, S32 dim, S32 x, S32 y)
{
   // A row takes dim / 32 words and x / 32 picks the word within it. With dim 32, pixel (6, 26) is
   // bit 6 of word 26. The dimension has to be a multiple of 32 for the rows to start on whole
   // words.
   return (bits[size_t(y * (dim / 32) + x / 32)] >> (x & 31)) & 1;
}

TEST_F(TSMeshTest, ShadowMaskHoldsTheSilhouette)
{
   const S32 dim = 32;
   // x and z of [-1, 1] onto pixels 4 .. 28.
   MatrixF projection;
   // Pixel x is 12x + 16, so -1 lands on 4 and 1 on 28. The third row of the matrix does the same
   // for z, which gives the pixel row; y plays no part in it.
   projection.m[0] = 12;
   projection.m[3] = 16;
   projection.m[8] = 0, projection.m[10] = 12;
   projection.m[11] = 16;
   for (bool translucent : {false, true})
   {
      ShapeWriter::ShapeModel model = ShapeWriter::cube();
      model.materials[0].flags = translucent ? U32(TSMaterialList::Translucent) : 0u;
      auto shape = load(ShapeWriter::write(model, 24));
      ASSERT_TRUE(shape);
      // Each pass gets a zeroed mask of its own, so bits from the opaque cube cannot show up in
      // the translucent pass.
      std::vector<U32> bits(size_t(dim * dim / 32), 0);
      shape->meshes[0]->renderShadow(0, projection, dim, bits.data(), shape->materialList);
      // (16, 16) is the centre and (6, 26) lies near a corner, both within 4 .. 28, while (1, 1)
      // and (30, 16) lie outside. A translucent cube casts nothing, so its mask stays empty at all
      // four.
      EXPECT_EQ(maskBit(bits, dim, 16, 16), !translucent);
      EXPECT_EQ(maskBit(bits, dim, 6, 26), !translucent);
      EXPECT_FALSE(maskBit(bits, dim, 1, 1));
      EXPECT_FALSE(maskBit(bits, dim, 30, 16));
   }
}

TEST_F(TSMeshTest, EncodedNormalsAreWrittenFromVersion22)
{
   for (U32 i = 0; i < TSMeshNormalTable::Size; i++)
   {
      EXPECT_NEAR(TSMeshNormalTable::normal(U8(i)).len(), 1.0f, 1e-5f);
      // Encoding a table normal must give back its own index. Two equal entries would break this,
      // as both would encode to the same one.
      EXPECT_EQ(TSMeshNormalTable::closest(TSMeshNormalTable::normal(U8(i))), i);
   }
   // The two versions on either side of the change in layout.
   for (S32 version : {21, 22})
   {
      TSShapeAlloc& alloc = TSShape::smAlloc;
      std::string bytes = ShapeWriter::write(ShapeWriter::cube(), version);
      auto shape = load(bytes);
      ASSERT_TRUE(shape);
      // The version to write is static state that disassemble reads, so it is saved, set for this
      // one call and put back for later loads.
      S32 saved = TSShape::smVersion;
      TSShape::smVersion = version;
      // The write buffers are static too; bytes left by an earlier writer would spoil the counts
      // below.
      alloc.clearWrite();
      shape->meshes[0]->disassemble();
      TSShape::smVersion = saved;
      // The two checkpoint bytes, and one byte per normal from version 22.
      ASSERT_EQ(alloc.written8().size(), version >= 22 ? 2u + 8u : 2u);
      if (version >= 22)
      {
         // Byte 0 is a checkpoint, so the first encoded normal is byte 1.
         EXPECT_EQ(U8(alloc.written8()[1]), TSMeshNormalTable::closest(shape->meshes[0]->norms[0]));
      }
      alloc.clearWrite();
   }
}
} // namespace
