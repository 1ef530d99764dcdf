// TSSkinMesh: its arrays in the assembly streams, and the blend of its vertices from bones.
#include "ts/tsSkinMesh.h"

#include <cstring>
#include <vector>

#include "ts/tsShape.h"

namespace
{
// Reads and writes a skinned mesh's arrays in the assembly streams and blends its vertices from
// bones before its shadow is drawn. renderShadow passes the node transforms last given to
// setNodeTransforms on to updateSkin, which fills scratch arrays and points verts and norms at
// them. Those arrays are shared by the whole process, so a mesh's blended vertices last only until
// updateSkin runs on another mesh. updateSkin indexes vertices and bones without testing them;
// checkIndices holds the matching range tests.
const MatrixF* gNodeTransforms = nullptr;
S32 gNodeTransformCount = 0;

std::vector<Point3F>& scratchVerts()
{
   static std::vector<Point3F> points;
   return points;
}

std::vector<Point3F>& scratchNorms()
{
   static std::vector<Point3F> points;
   return points;
}

// Squared normal lengths at or below this are left as they are.
constexpr F32 RenormaliseAbove = 0.01f;
} // namespace

void TSSkinMesh::assemble(bool skip)
{
   TSMesh::assemble(skip);
   TSShapeAlloc& alloc = TSShape::smAlloc;
   const TSMeshShare* parent = parentShare();

   // One count serves the vertices and normals, and a later one serves vertexIndex, boneIndex and
   // weight, so loops over weight can index the other two. The order of reads must match
   // disassemble.
   S32 count = alloc.get32();
   readShared(initialVerts, count, parent ? &parent->initialVerts : nullptr);
   readNormals(initialNorms, count, parent ? &parent->initialNorms : nullptr);
   count = alloc.get32();
   readShared(initialTransforms, count, parent ? &parent->initialTransforms : nullptr);
   count = alloc.get32();
   readShared(vertexIndex, count, parent ? &parent->vertexIndex : nullptr);
   readShared(boneIndex, count, parent ? &parent->boneIndex : nullptr);
   readShared(weight, count, parent ? &parent->weight : nullptr);
   count = alloc.get32();
   readShared(nodeIndex, count, parent ? &parent->nodeIndex : nullptr);
   alloc.checkGuard();
}

void TSSkinMesh::fillShare(TSMeshShare& share) const
{
   TSMesh::fillShare(share);
   share.initialVerts = initialVerts;
   share.initialNorms = initialNorms;
   share.initialTransforms = initialTransforms;
   share.vertexIndex = vertexIndex;
   share.boneIndex = boneIndex;
   share.weight = weight;
   share.nodeIndex = nodeIndex;
}

void TSSkinMesh::disassemble() const
{
   TSMesh::disassemble();
   TSShapeAlloc& alloc = TSShape::smAlloc;
   // A mesh with a parent still writes its counts, but words() leaves out the contents, which
   // assemble can take from the parent's share.
   bool owns = parentMesh < 0;
   auto words = [&](const void* values, S32 n) {
      if (owns)
         alloc.copyToBuffer32(static_cast<const S32*>(values), n);
   };
   alloc.set32(initialVerts.size());
   words(initialVerts.begin(), initialVerts.size() * 3);
   writeNormals(initialNorms);
   alloc.set32(initialTransforms.size());
   words(initialTransforms.begin(), initialTransforms.size() * 16);
   alloc.set32(vertexIndex.size());
   words(vertexIndex.begin(), vertexIndex.size());
   words(boneIndex.begin(), boneIndex.size());
   words(weight.begin(), weight.size());
   alloc.set32(nodeIndex.size());
   words(nodeIndex.begin(), nodeIndex.size());
   alloc.setGuard();
}

void TSSkinMesh::computeBounds(const MatrixF& transform, Box3F& box, S32, Point3F* center, F32* radius) const
{
   TSMesh::computeBounds(transform, box, -1, center, radius);
}

void TSSkinMesh::setNodeTransforms(const MatrixF* transforms, S32 count)
{
   // Only the pointer is kept, so the caller's array must stay alive until the last renderShadow
   // that uses it.
   gNodeTransforms = transforms;
   gNodeTransformCount = count;
}

F32 TSSkinMesh::fastInverseSqrt(F32 s)
{
   U32 bits;
   std::memcpy(&bits, &s, sizeof(bits));
   // Shifting halves the exponent and subtracting negates it, which gives a first guess at the
   // inverse root. For s = 4 the guess is about 0.4831, and the Newton step below brings it to
   // about 0.4992, against an exact 0.5. s must be positive.
   bits = 0x5F375A84u - (bits >> 1);
   F32 y;
   std::memcpy(&y, &bits, sizeof(y));
   return y * (1.5f - 0.5f * s * y * y);
}

void TSSkinMesh::updateSkin(const MatrixF* nodeTransforms, S32 nodeTransformCount)
{
   std::vector<MatrixF> bones(size_t(initialTransforms.size()));
   for (S32 b = 0; b < initialTransforms.size(); b++)
   {
      S32 node = b < nodeIndex.size() ? nodeIndex[b] : -1;
      // A bone without a usable node falls back to its initial transform alone. With a count of 0
      // every bone does so, and a null nodeTransforms is never read.
      if (node >= 0 && node < nodeTransformCount)
         bones[size_t(b)].mul(nodeTransforms[node], initialTransforms[b]);
      else
         bones[size_t(b)] = initialTransforms[b];
   }

   std::vector<Point3F>& outVerts = scratchVerts();
   std::vector<Point3F>& outNorms = scratchNorms();
   // The sizes are set before data() is taken, because assign can move the storage.
   outVerts.assign(size_t(initialVerts.size()), Point3F());
   outNorms.assign(size_t(initialNorms.size()), Point3F());
   verts.set(outVerts.data(), initialVerts.size());
   norms.set(outNorms.data(), initialNorms.size());

   for (S32 i = 0; i < weight.size(); i++)
   {
      S32 vertex = vertexIndex[i];
      const MatrixF& bone = bones[size_t(boneIndex[i])];
      // A change of vertex restarts the sum, so the entries of one vertex must be adjacent. In the
      // order 5, 5, 7, 5 the last entry would throw away what the first two added to vertex 5.
      if (i == 0 || vertexIndex[i - 1] != vertex)
      {
         outVerts[size_t(vertex)].set(0, 0, 0);
         outNorms[size_t(vertex)].set(0, 0, 0);
      }
      Point3F moved, turned;
      bone.mulP(initialVerts[vertex], moved);
      bone.mulVector(initialNorms[vertex], turned);
      outVerts[size_t(vertex)] += moved * weight[i];
      outNorms[size_t(vertex)] += turned * weight[i];
   }
   for (Point3F& normal : outNorms)
   {
      F32 squared = normal.lenSquared();
      // Blending bones that turn differently shortens a normal: two unit normals at right angles,
      // weighted 0.5 each, sum to a squared length of 0.5. A sum close to zero has no useful
      // direction to restore.
      if (squared > RenormaliseAbove)
         normal *= fastInverseSqrt(squared);
   }
}

void TSSkinMesh::renderShadow(S32 frame, const MatrixF& projection, S32 dim, U32* bits, const TSMaterialList* materials)
{
   updateSkin(gNodeTransforms, gNodeTransformCount);
   TSMesh::renderShadow(frame, projection, dim, bits, materials);
}

bool TSSkinMesh::checkIndices(const TSMeshLimits& limits) const
{
   S32 vertexCount = initialVerts.size();
   // The product is taken in 64 bits so that large counts cannot wrap past the test. Normals must
   // equal vertices in number because updateSkin uses one vertex index for both.
   if (vertsPerFrame < 0 || vertsPerFrame > vertexCount || numMatFrames < 0 ||
       S64(numMatFrames) * vertsPerFrame > tverts.size() || initialNorms.size() != vertexCount ||
       (!mergeIndices.empty() && numMatFrames < 1))
      return false;
   // A bone needs both a transform and a node: with 5 transforms and 3 nodes, bone index 3 is
   // refused.
   S32 boneCount = initialTransforms.size() < nodeIndex.size() ? initialTransforms.size() : nodeIndex.size();
   for (S32 i = 0; i < weight.size(); i++)
      if (vertexIndex[i] < 0 || vertexIndex[i] >= vertexCount || boneIndex[i] < 0 || boneIndex[i] >= boneCount)
         return false;
   for (S32 node : nodeIndex)
      if (node < 0 || node >= limits.nodeCount)
         return false;
   return checkPrimitives(limits, vertexCount);
}
