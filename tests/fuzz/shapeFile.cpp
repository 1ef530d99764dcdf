// Fuzzes the shape file reader: the header, the three-stream buffer, the sequences and the
// material list, assembled in two passes and checked index by index. A shape that loads is then
// used the way instances use it, so that the sanitizers see every index the reader let through
// stay inside its array: links, look-ups, bounds, polygon counts, skin blending, the sorted
// walk, merge morphing and the shadow mask of every mesh.
#include <cstdint>
#include <vector>

#include "core/memStream.h"
#include "ts/tsDecalMesh.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsSortedMesh.h"

#include "fuzzSupport.h"

namespace
{
void useMesh(TSShape& shape, TSMesh& mesh, std::vector<Point3F>& savedVerts, std::vector<Point2F>& savedTVerts,
             std::vector<MatrixF>& nodeTransforms)
{
   Box3F box;
   Point3F center;
   F32 radius;
   mesh.computeBounds(MatrixF(), box, 0, &center, &radius);
   mesh.getNumPolys();
   if (mesh.getMeshType() == TSMesh::SkinMeshType)
   {
      auto& skin = static_cast<TSSkinMesh&>(mesh);
      skin.updateSkin(nodeTransforms.data(), S32(nodeTransforms.size()));
   }
   if (mesh.getMeshType() == TSMesh::SortedMeshType)
   {
      Vector<S32> order;
      auto& sorted = static_cast<TSSortedMesh&>(mesh);
      for (S32 frame = 0; frame < sorted.getNumFrames() && frame < 4; frame++)
         sorted.sortPrimitives(frame, Point3F(0, 1, 0), order);
   }
   FuzzSupport::check(mesh.mergeBufferStart + mesh.mergeIndices.size() <= shape.mMergeBufferSize);
   mesh.morphMergeVerts(0.5f, savedVerts.data(), savedTVerts.data());
   mesh.restoreMergeVerts(savedVerts.data(), savedTVerts.data());
   const S32 dim = 32;
   U32 bits[dim * dim / 32] = {};
   mesh.renderShadow(0, MatrixF(), dim, bits, shape.materialList);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startConsole();
   if (size > 1 << 18)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   TSShape shape;
   if (!shape.read(stream))
      return 0;

   for (U32 i = 0; i < shape.names.size(); i++)
      FuzzSupport::check(shape.findName(shape.getName(S32(i))) <= S32(i));
   for (const TSShape::Sequence& sequence : shape.sequences)
      FuzzSupport::check(shape.findSequence(sequence.nameIndex) >= 0);
   // Every chain of links ends, within the table it runs through.
   for (const TSShape::Node& node : shape.nodes)
   {
      S32 steps = 0;
      for (S32 child = node.firstChild; child >= 0; child = shape.nodes[child].nextSibling)
         FuzzSupport::check(++steps <= shape.nodes.size());
      for (S32 object = node.firstObject; object >= 0; object = shape.objects[object].nextSibling)
         FuzzSupport::check(++steps <= shape.nodes.size() + shape.objects.size());
   }
   FuzzSupport::check(shape.alphaIn.size() == shape.details.size());

   std::vector<Point3F> savedVerts(size_t(shape.mMergeBufferSize));
   std::vector<Point2F> savedTVerts(size_t(shape.mMergeBufferSize));
   std::vector<MatrixF> nodeTransforms(size_t(shape.nodes.size()));
   for (const TSShape::Object& object : shape.objects)
      for (S32 k = 0; k < object.numMeshes; k++)
         if (TSMesh* mesh = shape.meshes[object.startMeshIndex + k])
            useMesh(shape, *mesh, savedVerts, savedTVerts, nodeTransforms);
   for (S32 i = 0; i < shape.meshes.size(); i++)
      if (TSDecalMesh* decal = shape.getDecalMesh(i))
         for (const TSDrawPrimitive& prim : decal->primitives)
            for (S32 k = 0; k < prim.numElements; k++)
               (void)decal->indices[prim.start + k];
   return 0;
}
