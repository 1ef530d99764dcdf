// TSSortedMesh: its cluster arrays in the assembly streams and the walk over the clusters.
#include "ts/tsSortedMesh.h"

#include "dgl/dgl.h"
#include "gl/glEntryPoints.h"
#include "ts/tsMaterialList.h"
#include "ts/tsRenderState.h"
#include "ts/tsShape.h"

namespace
{
// Loads and saves the clusters of a view-sorted mesh and draws its primitives in the order a walk
// over those clusters gives. render finds the viewer in mesh space, has sortPrimitives list the
// primitives, and draws them from the arrays of the chosen frame. The arrays pass through the
// shared assembly stream as a count followed by raw words, in the same order both ways. Both walks
// end at a link outside the cluster array, or after as many steps as there are clusters.
template <class T>
void readWordArray(TSBlockArray<T>& array)
{
   TSShapeAlloc& alloc = TSShape::smAlloc;
   S32 count = alloc.get32();
   // The size is worked out in 64 bits. A Cluster takes 8 words, so a count of 0x10000000 needs
   // 0x80000000 words, which does not fit S32, and -1 is passed instead.
   S64 words = S64(count) * S64(sizeof(T) / 4);
   array.set(reinterpret_cast<T*>(alloc.copyToShape32(words > 0x7FFFFFFF ? -1 : S32(words), true)), count);
}

template <class T>
void writeWordArray(const TSBlockArray<T>& array)
{
   TSShapeAlloc& alloc = TSShape::smAlloc;
   alloc.set32(array.size());
   alloc.copyToBuffer32(reinterpret_cast<const S32*>(array.begin()), array.size() * S32(sizeof(T) / 4));
}

bool inRange(S32 value, S32 end) { return value >= 0 && value < end; }
} // namespace

void TSSortedMesh::assemble(bool skip)
{
   TSMesh::assemble(skip);
   readWordArray(clusters);
   readWordArray(startCluster);
   readWordArray(firstVerts);
   readWordArray(numVerts);
   readWordArray(firstTVerts);
   alwaysWriteDepth = TSShape::smAlloc.get32() != 0;
   TSShape::smAlloc.checkGuard();
}

void TSSortedMesh::disassemble() const
{
   TSMesh::disassemble();
   writeWordArray(clusters);
   writeWordArray(startCluster);
   writeWordArray(firstVerts);
   writeWordArray(numVerts);
   writeWordArray(firstTVerts);
   TSShape::smAlloc.set32(alwaysWriteDepth ? 1 : 0);
   TSShape::smAlloc.setGuard();
}

S32 TSSortedMesh::getNumPolys() const
{
   S32 count = 0;
   // A walk never visits more clusters than there are, so a loop in the links ends.
   S32 steps = clusters.size();
   // Only front links are followed, so the count does not depend on the viewer. A primitive of 6
   // elements adds 4.
   for (S32 c = 0; inRange(c, clusters.size()) && steps-- > 0; c = clusters[c].frontCluster)
      for (S32 p = clusters[c].startPrimitive; p < clusters[c].endPrimitive; p++)
         count += primitives[p].numElements - 2;
   return count;
}

void TSSortedMesh::sortPrimitives(S32 frame, const Point3F& viewer, Vector<S32>& drawOrder) const
{
   drawOrder.clear();
   // A frame without a start cluster leaves the list empty, so nothing is drawn for it.
   if (!inRange(frame, startCluster.size()))
      return;
   S32 steps = clusters.size();
   S32 c = startCluster[frame];
   while (inRange(c, clusters.size()) && steps-- > 0)
   {
      const Cluster& cluster = clusters[c];
      for (S32 p = cluster.startPrimitive; p < cluster.endPrimitive; p++)
         drawOrder.push_back(p);
      c = cluster.frontCluster;
      // Equal links skip the plane test. With normal (0, 0, 1) and k = 2, a viewer at z = 5 goes
      // on to the front cluster, while one at z = 2, exactly on the plane, goes to the back.
      if (cluster.frontCluster != cluster.backCluster && mDot(cluster.normal, viewer) <= cluster.k)
         c = cluster.backCluster;
   }
}

void TSSortedMesh::render(S32 frame, S32 matFrame, TSMaterialList* materials)
{
   // checkIndices lets an empty frame start at the very end of verts, so such a frame has to
   // return before its first vertex is addressed.
   if (!inRange(frame, firstVerts.size()) || numVerts[frame] <= 0)
      return;
   MatrixF modelview;
   dgl::getModelview(&modelview);
   Vector<S32> drawOrder;
   sortPrimitives(frame, viewerPosition(modelview), drawOrder);
   const S32 firstVert = firstVerts[frame];
   pointArrays(&verts[firstVert], &norms[firstVert], &tverts[getFirstTVert(frame, matFrame)]);
   // Held by reference, so the test after the loop sees the flags as the draws left them.
   const TSRenderState::Data& state = TSRenderState::data();
   if (alwaysWriteDepth)
      glDepthMask(GL_TRUE);
   // A translucent material turns depth writes off; a mesh that always writes depth keeps them on.
   for (S32 p : drawOrder)
      drawPrimitive(primitives[p], materials, alwaysWriteDepth);
   // Depth writes were kept on through a translucent material, so they are turned off here to
   // agree with the material flags still in force.
   if (alwaysWriteDepth && (state.materialFlags & TSMaterialList::Translucent))
      glDepthMask(GL_FALSE);
}

Point3F TSSortedMesh::viewerPosition(const MatrixF& modelview)
{
   MatrixF inverted = modelview;
   inverted.inverse();
   // The eye sits at the origin of eye space, which the inverse maps to its own translation. A
   // modelview that only moves the mesh by (0, 0, -10) puts the viewer at (0, 0, 10).
   return inverted.getPosition();
}

S32 TSSortedMesh::getFirstTVert(S32 frame, S32 matFrame) const
{
   // Material frame 0 uses the entry of the geometry frame; any other uses its own. Frame 3 with
   // matFrame 0 reads entry 3, with matFrame 2 entry 2.
   S32 index = matFrame == 0 ? frame : matFrame;
   return inRange(index, firstTVerts.size()) ? firstTVerts[index] : 0;
}

bool TSSortedMesh::checkIndices(const TSMeshLimits& limits) const
{
   if (!TSMesh::checkIndices(limits))
      return false;
   for (const Cluster& cluster : clusters)
   {
      if (cluster.startPrimitive < 0 || cluster.startPrimitive > cluster.endPrimitive ||
          cluster.endPrimitive > primitives.size())
         return false;
      // Only the upper end is tested, because a negative link is a valid way to end the walk.
      if (cluster.frontCluster >= clusters.size() || cluster.backCluster >= clusters.size())
         return false;
   }
   for (S32 c : startCluster)
      if (c >= clusters.size())
         return false;
   if (firstVerts.size() != numVerts.size())
      return false;
   for (S32 f = 0; f < firstVerts.size(); f++)
      if (firstVerts[f] < 0 || numVerts[f] < 0 || S64(firstVerts[f]) + numVerts[f] > verts.size())
         return false;
   for (S32 first : firstTVerts)
      if (first < 0 || first > tverts.size())
         return false;
   return true;
}
