// TSSortedMesh: a mesh whose primitives are grouped in clusters visited in an order that
// depends on where the viewer is, so that translucent surfaces are drawn back to front.
#pragma once

#include "core/vector.h"
#include "ts/tsMesh.h"

class TSSortedMesh : public TSMesh
{
public:
   struct Cluster
   {
      S32 startPrimitive;
      S32 endPrimitive;
      Point3F normal;
      F32 k;
      S32 frontCluster;
      S32 backCluster;
   };

   TSSortedMesh() { meshType = SortedMeshType; }

   void assemble(bool skip) override;
   void disassemble() const override;
   // Counts every primitive met on the walk from cluster 0 along the front links as a strip.
   S32 getNumPolys() const override;
   // Draws the frame's primitives in the order of the walk for the viewer of the current
   // modelview matrix; with always-write-depth, depth writes stay on through translucent
   // materials until the end.
   void render(S32 frame, S32 matFrame, TSMaterialList* materials) override;
   bool checkIndices(const TSMeshLimits& limits) const override;

   // The primitives drawn, in order, for the viewer at the given place in mesh space: from the
   // frame's start cluster, each cluster's primitives, then its front cluster, or its back
   // cluster when the two differ and the viewer is not in front of the cluster's plane.
   void sortPrimitives(S32 frame, const Point3F& viewer, Vector<S32>& drawOrder) const;
   // The viewer in mesh space: the translation of the inverted modelview matrix.
   static Point3F viewerPosition(const MatrixF& modelview);
   // The first texture coordinate the material frame draws from.
   S32 getFirstTVert(S32 frame, S32 matFrame) const;

   TSBlockArray<Cluster> clusters;
   TSBlockArray<S32> startCluster;
   TSBlockArray<S32> firstVerts;
   TSBlockArray<S32> numVerts;
   TSBlockArray<S32> firstTVerts;
   bool alwaysWriteDepth = false;
};
