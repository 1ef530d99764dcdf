// TSMesh drawing: the frame's arrays as GL vertex arrays and one glDrawElements per primitive,
// with material switches through the shape render state.
#include "dgl/dgl.h"
#include "platformWin32/glEntryPoints.h"
#include "platformWin32/glExtensions.h"
#include "ts/tsMesh.h"
#include "ts/tsRenderState.h"

void TSMesh::render(S32 frame, S32 matFrame, TSMaterialList* materials)
{
   if (vertsPerFrame <= 0)
      return;
   TSRenderState::Data& state = TSRenderState::data();
   if (getFlags() & Billboard)
   {
      MatrixF modelview;
      dgl::getModelview(&modelview);
      forceFaceCamera(modelview, (getFlags() & BillboardZAxis) != 0, state.objectScale);
      dgl::loadMatrix(modelview);
   }
   const S32 firstVert = vertsPerFrame * frame;
   const S32 firstTVert = vertsPerFrame * matFrame;
   glVertexPointer(3, GL_FLOAT, 0, &verts[firstVert]);
   glNormalPointer(GL_FLOAT, 0, &norms[firstVert]);
   glTexCoordPointer(2, GL_FLOAT, 0, &tverts[firstTVert]);
   const bool lockArrays = gGLExtensionState.extCompiledVertexArray;
   if (lockArrays)
      glLockArraysEXT(0, vertsPerFrame);
   for (S32 p = 0; p < primitives.size(); p++)
   {
      const TSDrawPrimitive& primitive = primitives[p];
      // The material word without the kind and indexed bits.
      const U32 word = primitive.matIndex & (TSDrawPrimitive::NoMaterial | TSDrawPrimitive::MaterialMask);
      if (word != state.materialIndex)
         TSRenderState::setMaterial(word, materials);
      glDrawElements(GL_TRIANGLES + (primitive.matIndex >> 30), primitive.numElements, GL_UNSIGNED_SHORT,
                     &indices[primitive.start]);
   }
   if (lockArrays)
      glUnlockArraysEXT();
}
