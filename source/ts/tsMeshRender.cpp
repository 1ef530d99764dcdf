// TSMesh drawing: the frame's arrays as GL vertex arrays and one glDrawElements per primitive,
// with material switches through the shape render state; and the same primitives drawn from a
// vertex buffer that the mesh's frames were filled into.
#include "dgl/dgl.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsRenderState.h"

// Draws a mesh either straight from its own arrays or from a vertex buffer filled beforehand. In
// both cases the GL array pointers are first set to one frame and one material frame, and the
// 16-bit indices then count from that frame's start. The buffer path needs a fill before its draw,
// and a refill after vertices have been morphed. Material switches go through the shared render
// state, whose current material word lets consecutive primitives of the same material skip the
// switch.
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

void TSMesh::pointArrays(const Point3F* vertices, const Point3F* normals, const Point2F* texCoords)
{
   // GL keeps these addresses and reads through them later, so the arrays must stay in place until
   // the draw or the buffer fill is done.
   glVertexPointer(3, GL_FLOAT, 0, vertices);
   glNormalPointer(GL_FLOAT, 0, normals);
   glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
   const TSRenderState::Data& state = TSRenderState::data();
   if (state.detailMapMethod != TSRenderState::DetailMapOneUnit &&
       state.detailMapMethod != TSRenderState::DetailMapTwoUnits)
      return;
   // The texture-coordinate pointer belongs to the active client unit, so the detail unit needs
   // its own call. The base unit is made active again for the code that follows.
   glClientActiveTextureARB(GL_TEXTURE0_ARB + GLenum(state.detailTextureUnit));
   glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
   glClientActiveTextureARB(GL_TEXTURE0_ARB + GLenum(state.baseTextureUnit));
}

void TSMesh::setArrays(S32 frame, S32 matFrame, S32 first)
{
   const S32 firstVert = vertsPerFrame * frame + first;
   pointArrays(&verts[firstVert], &norms[firstVert], &tverts[vertsPerFrame * matFrame + first]);
}

void TSMesh::drawPrimitive(const TSDrawPrimitive& primitive, TSMaterialList* materials, bool keepDepthWrites) const
{
   // The material word without the kind and indexed bits.
   const U32 word = primitive.matIndex & (TSDrawPrimitive::NoMaterial | TSDrawPrimitive::MaterialMask);
   // The kind and indexed bits are masked out, so a strip and a list of one material do not cause
   // a switch.
   if (word != TSRenderState::data().materialIndex)
   {
      TSRenderState::setMaterial(word, materials);
      if (keepDepthWrites)
         glDepthMask(GL_TRUE);
   }
   // The top two bits pick the GL mode by addition: GL_TRIANGLES is 4, so a strip gives 5
   // (GL_TRIANGLE_STRIP) and a fan 6 (GL_TRIANGLE_FAN).
   glDrawElements(GL_TRIANGLES + (primitive.matIndex >> 30), primitive.numElements, GL_UNSIGNED_SHORT,
                  &indices[primitive.start]);
}

void TSMesh::drawPrimitives(TSMaterialList* materials)
{
   for (const TSDrawPrimitive& primitive : primitives)
      drawPrimitive(primitive, materials);
}

void TSMesh::renderDetailMap(S32 frame, S32 matFrame, TSMaterialList* materials)
{
   if (vertsPerFrame <= 0 || !materials)
      return;
   setArrays(frame, matFrame, 0);
   for (const TSDrawPrimitive& primitive : primitives)
   {
      if (primitive.matIndex & TSDrawPrimitive::NoMaterial)
         continue;
      const U32 material = primitive.matIndex & TSDrawPrimitive::MaterialMask;
      // A material index beyond the list is treated like a material without a detail map, and the
      // primitive is passed over.
      const TextureHandle* detailMap = material < materials->size() ? materials->getDetailMap(material) : nullptr;
      if (!detailMap || detailMap->isNull())
         continue;
      glBindTexture(GL_TEXTURE_2D, detailMap->getGLName());
      TSRenderState::setDetailTextureScale(materials->getDetailScale(material));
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
   // The call is given no addresses: its source is the arrays set above.
   glFillVertexBufferEXT(buffer, at, vertsPerFrame);
}

void TSMesh::refillVertexBuffer(S32 buffer, S32 at, S32 frame, S32 matFrame, S32 start)
{
   // A start equal to vertsPerFrame means no vertices to refresh. With 100 vertices per frame,
   // start 90 and at 500, the 10 vertices from 590 on are rewritten.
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
   // Moving the buffer's origin to this mesh's first vertex lets the same frame-relative indices
   // be used unchanged.
   glOffsetVertexBufferEXT(buffer, GLuint(at));
   drawPrimitives(materials);
}
