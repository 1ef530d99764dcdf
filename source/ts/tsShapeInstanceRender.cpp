// TSShapeInstance drawing: the detail cross-fade, the draw of one detail level with its merge
// morph, IFL frames and object transforms, and the choice of the texturing methods.
#include <algorithm>

#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "platform/profiler.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsSkinMesh.h"

namespace
{
// The merge vertices the instance blends before a draw, put back after it.
struct MergeScratch
{
   Vector<Point3F> verts;
   Vector<Point2F> tverts;
};
// One scratch pair serves every instance and is resized at each draw, so its contents hold only
// from the morph to the restore inside one renderDetail call; a draw nested between the two would
// overwrite them.
MergeScratch gMerge;
} // namespace

void TSShapeInstance::render(const Point3F* objectScale)
{
   const S32 d = mCurrentDetailLevel;
   if (d < 0 || d >= mShape->details.size())
      return;
   const F32 alphaIn = mShape->alphaIn[d];
   const F32 alphaOut = mShape->alphaOut[d];
   // mAlpha counts only while mAlphaTranslucent is set. Both fades scale this value, so an
   // instance that is already translucent cross-fades within its own alpha.
   const F32 saved = mAlphaTranslucent ? mAlpha : 1.0f;
   const F32 t = mCurrentIntraDetailLevel;
   const bool nextExists = d + 1 < mShape->details.size() && mShape->details[d + 1].size > 0;
   if (t > alphaIn + alphaOut)
      renderDetail(d, t, objectScale);
   else if (t > alphaOut)
   {
      if (nextExists)
      {
         // The divisor is above zero here, because t is greater than alphaOut yet no greater than
         // alphaIn + alphaOut.
         setAlpha(saved * (alphaIn + alphaOut - t) / alphaIn);
         renderDetail(d + 1, 0, objectScale);
      }
      setAlpha(saved);
      renderDetail(d, t, objectScale);
   }
   else
   {
      // Without a next detail the current one still fades, leaving nothing in its place as t nears
      // zero.
      if (nextExists)
         renderDetail(d + 1, 0, objectScale);
      setAlpha(saved * t / alphaOut);
      renderDetail(d, t, objectScale);
      setAlpha(saved);
   }
}

// Also called directly by the snapshot code, so it checks the detail number itself. The order
// matters: vertices are morphed and materials remapped before anything is drawn, and the vertices
// are put back only after the last pass.
void TSShapeInstance::renderDetail(S32 detail, F32 intraDetail, const Point3F* objectScale)
{
   if (detail < 0 || detail >= mShape->details.size())
      return;
   const TSShape::Detail& info = mShape->details[detail];
   const S32 subShape = info.subShapeNum;
   TSRenderState::Data& state = TSRenderState::data();
   // Billboard details are drawn by their pictures; they have no objects of their own.
   if (subShape < 0)
   {
      PROFILE_SCOPE(TSShapeInstanceRenderBillboards);
      state.objectScale = objectScale;
      // A detail past the end of the list, or one with an empty entry, draws nothing.
      if (TSLastDetail* billboard = detail < S32(mShape->billboardDetails.size()) ? mShape->billboardDetails[detail] : nullptr)
         billboard->render(mAlphaTranslucent ? mAlpha : 1.0f);
      return;
   }
   const S32 objectDetail = info.objectDetailNum;
   const S32 first = mShape->subShapeFirstObject[subShape];
   const S32 end = first + mShape->subShapeNumObjects[subShape];

   state.nodeTransforms = mNodeTransforms.address();
   state.detail = detail;
   state.intraDetail = intraDetail;
   state.objectScale = objectScale;
   state.alwaysTranslucent = mAlphaTranslucent;
   // Null stands for no node matrix in force, so the first object that has a node pushes its own.
   state.lastTransform = nullptr;
   TSSkinMesh::setNodeTransforms(mNodeTransforms.address(), mNodeTransforms.size());
   gMerge.verts.setSize(std::max(mShape->mMergeBufferSize, 1));
   gMerge.tverts.setSize(std::max(mShape->mMergeBufferSize, 1));
   for (S32 i = first; i < end; i++)
      if (TSMesh* mesh = mMeshObjects[i].getMesh(objectDetail); mesh && !mesh->mergeIndices.empty())
         mesh->morphMergeVerts(intraDetail, gMerge.verts.address(), gMerge.tverts.address());

   if (mMaterialList)
      for (const IflMaterialInstance& ifl : mIflMaterialInstances)
      {
         // The unsigned casts turn a negative index into a huge one, which the size test then
         // rejects. A frame below zero counts as frame 0; with firstFrame 12, frame 3 selects
         // material 15.
         const U32 slot = U32(ifl.iflMaterial->materialSlot);
         const U32 source = U32(ifl.iflMaterial->firstFrame + std::max(ifl.frame, 0));
         if (slot < mMaterialList->size() && source < mMaterialList->size())
            mMaterialList->remap(slot, source);
      }

   setupTexturing(detail, intraDetail);
   TSRenderState::beginDetailDraw(mAlphaTranslucent ? mAlpha : 1.0f);
   // A false result comes before the buffer path has drawn anything, so drawing every object here
   // cannot draw one twice. On true, that path has also drawn the objects whose meshes the buffer
   // does not hold.
   if (!renderVertexBuffer(subShape, objectDetail))
      for (S32 i = first; i < end; i++)
         mMeshObjects[i].render(objectDetail, mMaterialList);
   // applyTransform leaves the last object's matrix on the stack for the next object to reuse, so
   // it has to be taken off after each loop.
   TSRenderState::popTransform();
   TSRenderState::endDetailDraw();
   if (state.detailMapMethod == TSRenderState::DetailMapTwoPass)
   {
      TSRenderState::beginDetailPass();
      for (S32 i = first; i < end; i++)
         mMeshObjects[i].renderDetailMap(objectDetail, mMaterialList);
      TSRenderState::popTransform();
      TSRenderState::endDetailPass();
   }

   // Tests the same condition as the morph loop, so each morphed mesh is restored. It waits until
   // after the detail pass, which draws these meshes again.
   for (S32 i = first; i < end; i++)
      if (TSMesh* mesh = mMeshObjects[i].getMesh(objectDetail); mesh && !mesh->mergeIndices.empty())
         mesh->restoreMergeVerts(gMerge.verts.address(), gMerge.tverts.address());
   state.nodeTransforms = nullptr;
}

void TSShapeInstance::setupTexturing(S32 detail, F32 intraDetail) const
{
   TSRenderState::Data& state = TSRenderState::data();
   const bool detailMapAllowed = detail <= mMaxDetailMapDL;
   // Below mMaxDetailMapDL the detail map has full strength. At that level it fades with
   // intraDetail: 0.25 gives 0.5, and anything above 0.5 gives 1.
   state.detailFade = detail < mMaxDetailMapDL || intraDetail > 0.5f ? 1.0f : 2 * intraDetail;
   const bool multitexture = gGLExtensionState.arbMultitexture && gGLExtensionState.extTextureEnvCombine;
   // Stays at one unit unless multitexturing and the detail map are both possible, which spares
   // the driver query.
   GLint units = 1;
   if (multitexture && detailMapAllowed)
      glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
   const TSRenderState::DetailMethod method =
      TSRenderState::chooseDetailMethod(detailMapAllowed, state.detailFade, multitexture, units);
   state.detailMapMethod = method.method;
   state.baseTextureUnit = method.baseUnit;
   state.detailTextureUnit = method.detailUnit;
   // Made on first need and then kept, so later calls reuse it even though this method is const.
   if (method.method == TSRenderState::DetailMapTwoUnits && mLightingTexture.isNull())
   {
      // Kept with its bitmap, so that it is uploaded again when the textures come back.
      auto* white = new GBitmap(1, 1, false, RGBA);
      std::fill_n(white->getWritableBits(), 4, U8(255));
      mLightingTexture = TextureHandle(nullptr, white, TextureKindKeepBitmap);
   }
   state.lightingTexture = mLightingTexture.isNull() ? 0 : mLightingTexture.getGLName();
}

void TSShapeInstance::MeshObjectInstance::renderDetailMap(S32 objectDetail, TSMaterialList* materials)
{
   TSMesh* mesh = getMesh(objectDetail);
   // Uses the same visibility limit as render, so an object skipped in the first pass gets no
   // detail map either.
   if (visible <= 0.01f || !mesh || !(mesh->getFlags() & TSMesh::HasDetailTexture))
      return;
   applyTransform();
   mesh->renderDetailMap(frame, matFrame, materials);
}

// Compares node pointers, so neighbouring objects on one node share a single push. An object
// without a node drops the previous matrix and pushes none.
void TSShapeInstance::MeshObjectInstance::applyTransform() const
{
   TSRenderState::Data& state = TSRenderState::data();
   const MatrixF* node = transform(*owner);
   if (node == state.lastTransform)
      return;
   TSRenderState::popTransform();
   if (node)
   {
      glPushMatrix();
      dgl::multMatrix(*node);
   }
   state.lastTransform = node;
}

void TSShapeInstance::MeshObjectInstance::render(S32 objectDetail, TSMaterialList* materials)
{
   TSMesh* mesh = getMesh(objectDetail);
   if (visible <= 0.01f || !mesh)
      return;
   // The vertex buffer path passes its own draw call to drawFaded too, so a change there affects
   // both paths.
   drawFaded([&] { mesh->render(frame, matFrame, materials); });
}
