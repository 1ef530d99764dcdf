// TSMesh drawing: the frame's arrays as GL vertex arrays and one glDrawElements per primitive,
// with material switches through the shape render state; and the same primitives drawn from a
// vertex buffer that the mesh's frames were filled into.
#include "dgl/dgl.h"
#include "platformWin32/glEntryPoints.h"
#include "platformWin32/glExtensions.h"
#include "ts/tsMesh.h"
#include "ts/tsRenderState.h"

void TSMesh::render(S32 frame, S32 matFrame, TSMaterialList* materials)
{
   if (vertsPerFrame <= 0)
      return;
   if (getFlags() & Billboard)
   {
      MatrixF modelview;
      dgl::getModelview(&modelview);
      forceFaceCamera(modelview, (getFlags() & BillboardZAxis) != 0, TSRenderState::data().objectScale);
      dgl::loadMatrix(modelview);
   }
   setArrays(frame, matFrame, 0);
   const bool lockArrays = gGLExtensionState.extCompiledVertexArray;
   if (lockArrays)
      glLockArraysEXT(0, vertsPerFrame);
   drawPrimitives(materials);
   if (lockArrays)
      glUnlockArraysEXT();
}

void TSMesh::setArrays(S32 frame, S32 matFrame, S32 first)
{
   const S32 firstVert = vertsPerFrame * frame + first;
   const S32 firstTVert = vertsPerFrame * matFrame + first;
   glVertexPointer(3, GL_FLOAT, 0, &verts[firstVert]);
   glNormalPointer(GL_FLOAT, 0, &norms[firstVert]);
   glTexCoordPointer(2, GL_FLOAT, 0, &tverts[firstTVert]);
}

void TSMesh::drawPrimitives(TSMaterialList* materials)
{
   TSRenderState::Data& state = TSRenderState::data();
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
}

void TSMesh::fillVertexBuffer(S32 buffer, S32 at, S32 frame, S32 matFrame, TSMaterialList* materials)
{
   if (vertsPerFrame <= 0)
      return;
   setArrays(frame, matFrame, 0);
   if (!primitives.empty())
   {
      const U32 word = primitives[0].matIndex & (TSDrawPrimitive::NoMaterial | TSDrawPrimitive::MaterialMask);
      if (word != TSRenderState::data().materialIndex)
         TSRenderState::setMaterial(word, materials);
   }
   glFillVertexBufferEXT(buffer, at, vertsPerFrame);
}

void TSMesh::refillVertexBuffer(S32 buffer, S32 at, S32 frame, S32 matFrame, S32 start)
{
   if (start < 0 || start >= vertsPerFrame)
      return;
   setArrays(frame, matFrame, start);
   glFillVertexBufferEXT(buffer, at + start, vertsPerFrame - start);
}

void TSMesh::renderVertexBuffer(S32 buffer, S32 at, TSMaterialList* materials)
{
   if (vertsPerFrame <= 0)
      return;
   glSetVertexBufferEXT(buffer);
   glOffsetVertexBufferEXT(buffer, GLuint(at));
   drawPrimitives(materials);
}
