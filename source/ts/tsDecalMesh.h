// TSDecalMesh: texture-projected primitives over an object's mesh, one texture-generation
// plane pair per decal frame. Read and kept with the shape; not drawn.
#pragma once

#include "math/mPoint4.h"
#include "ts/tsMesh.h"

class TSDecalMesh
{
public:
   // Decal meshes of files before this version carry words no longer used.
   static constexpr S32 TexGenVersion = 19;
   static constexpr S32 CompactVersion = 20;
   static constexpr S32 OldLeadingWords = 15;
   static constexpr S32 OldTrailingWords = 3;

   // Builds a decal mesh from the assembly streams, in place in the copying pass, else into a
   // placeholder.
   static TSDecalMesh* assembleDecal(bool skip);

   void assemble(bool skip);
   void disassemble() const;
   bool checkIndices(const TSMeshLimits& limits) const;

   TSMesh* targetMesh = nullptr;
   TSBlockArray<TSDrawPrimitive> primitives;
   TSBlockArray<U16> indices;
   TSBlockArray<S32> startPrimitive;
   TSBlockArray<Point4F> texgenS;
   TSBlockArray<Point4F> texgenT;
   S32 materialIndex = 0;
};
