// TSSkinMesh: a mesh whose vertices are blended from bone transforms each time it is drawn:
// per weight entry a vertex, a bone and a weight; per bone the shape node it follows and the
// transform it had when the initial vertices were taken.
#pragma once

#include "ts/tsMesh.h"

class TSSkinMesh : public TSMesh
{
public:
   TSSkinMesh() { meshType = SkinMeshType; }

   void assemble(bool skip) override;
   void disassemble() const override;
   void computeBounds(const MatrixF& transform, Box3F& bounds, S32 frame = 0, Point3F* center = nullptr,
                      F32* radius = nullptr) const override;
   // Blends the vertices first, from the node transforms set with setNodeTransforms.
   void renderShadow(S32 frame, const MatrixF& projection, S32 dim, U32* bits, const TSMaterialList* materials) override;
   bool checkIndices(const TSMeshLimits& limits) const override;

   // The instance's node transforms the next skin updates use (one per shape node).
   static void setNodeTransforms(const MatrixF* transforms, S32 count);
   // Points the vertex and normal arrays at process-wide scratch arrays and fills them: each
   // vertex is the weighted sum of its bones' transforms (node transform x initial transform) of
   // its initial position, each normal likewise with the rotations, renormalised when its
   // squared length exceeds 0.01.
   void updateSkin(const MatrixF* nodeTransforms, S32 nodeTransformCount);

   // 1 / sqrt(s) by the bit-pattern estimate and one Newton step.
   static F32 fastInverseSqrt(F32 s);

   TSBlockArray<F32> weight;
   TSBlockArray<S32> boneIndex;
   TSBlockArray<S32> vertexIndex;
   TSBlockArray<S32> nodeIndex;
   TSBlockArray<MatrixF> initialTransforms;
   TSBlockArray<Point3F> initialVerts;
   TSBlockArray<Point3F> initialNorms;

protected:
   const TSBlockArray<Point3F>& boundsVerts() const override { return initialVerts; }
   void fillShare(TSMeshShare& share) const override;
};
