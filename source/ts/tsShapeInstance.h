// TSShapeInstance: one drawable, animatable copy of a shared shape: node transforms, object
// visibilities and frames, IFL frames, threads, the detail level drawn, the instance alpha and
// the trigger states. Animation lives in tsShapeInstanceAnimate.cpp, drawing in
// tsShapeInstanceRender.cpp.
#pragma once

#include "core/resManager.h"
#include <vector>

#include "core/vector.h"
#include "dgl/textureHandle.h"
#include "math/mMatrix.h"
#include "ts/tsIndexSet.h"
#include "ts/tsRenderState.h"
#include "ts/tsShape.h"

class TSMesh;
class TSThread;
class TSMaterialList;
class TSDecalMesh;
class GBitmap;

class TSShapeInstance
{
public:
   // Per-sub-shape dirty flags; the first six are the sequence's own.
   enum : U32
   {
      TransformDirty = 0x1,
      VisDirty = 0x2,
      FrameDirty = 0x4,
      MatFrameDirty = 0x8,
      DecalDirty = 0x10,
      IflDirty = 0x20,
      ThreadDirty = 0x40,
      AllDirtyMask = 0x7F,
   };

   struct ObjectInstance
   {
      virtual ~ObjectInstance() = default;
      virtual void render(S32 objectDetail, TSMaterialList* materials) = 0;
      virtual void renderEnvironmentMap(S32, TSMaterialList*) {}
      virtual void renderDetailMap(S32, TSMaterialList*) {}
      virtual void renderFog(S32) {}

      S32 nodeIndex = -1;
      F32 visible = 1;
      S32 frame = 0;
      S32 matFrame = 0;
      // The node transforms of the instance (null when the object has no node).
      const MatrixF* transform(const TSShapeInstance& instance) const;
   };

   struct MeshObjectInstance : ObjectInstance
   {
      void render(S32 objectDetail, TSMaterialList* materials) override;
      void renderDetailMap(S32 objectDetail, TSMaterialList* materials) override;
      // The object's mesh of an object detail, or null.
      TSMesh* getMesh(S32 objectDetail) const;
      // Pushes this object's node transform unless it is the one last multiplied.
      void applyTransform() const;
      // Applies the node transform and runs the draw, faded by the object's visibility when that
      // is 0.99 or less.
      template <class Draw>
      void drawFaded(const Draw& draw) const
      {
         applyTransform();
         if (visible > 0.99f)
         {
            draw();
            return;
         }
         TSRenderState::setFade(visible);
         draw();
         TSRenderState::clearFade();
      }

      TSMesh* const* meshList = nullptr;
      const TSShape::Object* object = nullptr;
      const TSShapeInstance* owner = nullptr;
   };

   struct DecalObjectInstance : ObjectInstance
   {
      void render(S32, TSMaterialList*) override {}

      TSDecalMesh* const* decalList = nullptr;
      MeshObjectInstance* targetObject = nullptr;
      const TSShape::Decal* decalObject = nullptr;
      S32 decalFrame = 0;
   };

   struct IflMaterialInstance
   {
      const TSShape::IflMaterial* iflMaterial = nullptr;
      S32 frame = -1;
   };

   TSShapeInstance(const Resource<TSShape>& shape, bool loadMaterials);
   ~TSShapeInstance();
   TSShapeInstance(const TSShapeInstance&) = delete;
   TSShapeInstance& operator=(const TSShapeInstance&) = delete;

   // Draws one detail level (intra-detail fraction for the merge morph); the object scale is
   // used by billboard meshes.
   virtual void renderDetail(S32 detail, F32 intraDetail, const Point3F* objectScale = nullptr);
   // Draws the current detail, cross-faded with the next one where the detail's alphas ask.
   virtual void render(const Point3F* objectScale = nullptr);

   // The instance drawn at the detail from the camera (looking along its y axis, 10 radii back
   // from the shape center, orthographic over the shape's radius), as an RGBA bitmap of
   // width x height whose alpha is the shape's coverage; null without a window to draw in. High
   // quality draws at twice the size where the window holds it and averages the pixels down.
   GBitmap* snapshot(U32 width, U32 height, bool mip, const MatrixF& cameraMatrix, S32 detail, F32 intraDetail,
                     bool highQuality);
   // The supersampling of a snapshot: 2 when high quality asks for it and the window holds the
   // picture at twice its size, else 1.
   static U32 snapshotFactor(U32 width, U32 height, S32 windowWidth, S32 windowHeight, bool highQuality);
   // The RGBA pixels of a snapshot from the same picture drawn over black and over white, each
   // result pixel from a factor x factor block of them.
   static void combineSnapshots(const GBitmap& black, const GBitmap& white, U32 factor, GBitmap& result);

   TSShape* getShape() const { return mShape; }
   TSMaterialList* getMaterialList() const { return mMaterialList; }
   void setMaterialList(TSMaterialList* list);
   // Replaces the list in use by a copy this instance owns, once.
   void cloneMaterialList();
   bool ownMaterialList() const { return mOwnMaterialList; }

   S32 setCurrentDetail(S32 detail, F32 intraDetail);
   S32 getCurrentDetail() const { return mCurrentDetailLevel; }
   F32 getCurrentIntraDetail() const { return mCurrentIntraDetailLevel; }
   S32 getNumDetails() const { return mShape ? mShape->details.size() : 0; }
   void setAlpha(F32 alpha);
   F32 getAlpha() const { return mAlpha; }
   bool isAlphaTranslucent() const { return mAlphaTranslucent; }
   S32 getMaxDetailMapDetail() const { return mMaxDetailMapDL; }

   // Threads.
   TSThread* addThread();
   void destroyThread(TSThread* thread);
   S32 threadCount() const { return mThreadList.size(); }
   void setSequence(TSThread* thread, S32 sequence, F32 pos);
   void transitionToSequence(TSThread* thread, S32 sequence, F32 pos, F32 duration, bool continuePlay);
   void advanceTime(F32 seconds, TSThread* thread);
   void setTimeScale(TSThread* thread, F32 scale);
   void setTriggerStateBit(U32 mask, bool on);
   bool getTriggerState(U32 stateNum, bool clearState = true);
   U32 getTriggerStates() const { return mTriggerStates; }

   void animate() { animate(mCurrentDetailLevel); }
   void animate(S32 detail);
   // Brings the node transforms of every sub-shape marked (all of them when forced) up to date.
   void animateNodeSubtrees(bool forceFull = false);
   void setDirty(U32 mask);

   const Vector<MatrixF>& getNodeTransforms() const { return mNodeTransforms; }
   std::vector<MeshObjectInstance>& getMeshObjects() { return mMeshObjects; }
   const Vector<IflMaterialInstance>& getIflMaterials() const { return mIflMaterialInstances; }
   const std::vector<DecalObjectInstance>& getDecalObjects() const { return mDecalObjects; }

private:
   friend class TSThread;

   void buildObjectInstances();
   void buildDecalInstances();
   void markDetailTextureMeshes();
   void checkCollisionNames() const;
   // Chooses the detail-map method of a draw of the detail into the render state.
   void setupTexturing(S32 detail, F32 intraDetail) const;

   // The vertex-buffer draw of a sub-shape at an object detail; false when the detail is to be
   // drawn the plain way (no device buffer, not sub-shape 0's detail 0, a translucent instance).
   bool renderVertexBuffer(S32 subShape, S32 objectDetail);
   // Makes the shape's buffer and fills it; false when the device has none to give.
   bool buildVertexBuffer();

   // Animation.
   void sortThreads();
   void animateNodes(S32 subShape);
   void animateVisibility(S32 subShape);
   void animateFrames(S32 subShape);
   void animateMatFrames(S32 subShape);
   void animateDecals(S32 subShape);
   void animateIfls();
   void clearTransition(TSThread* thread);
   void updateTransitions();
   void setScaleAnimated();
   void rebuildTransitionNodes();


   Resource<TSShape> mShapeResource;
   TSShape* mShape = nullptr;
   std::vector<MeshObjectInstance> mMeshObjects;
   std::vector<DecalObjectInstance> mDecalObjects;
   Vector<IflMaterialInstance> mIflMaterialInstances;
   Vector<MatrixF> mNodeTransforms;
   // The rotation, translation and scale a node had when the transitions started.
   Vector<Quat16> mNodeReferenceRotations;
   Vector<Point3F> mNodeReferenceTranslations;
   Vector<F32> mNodeReferenceUniformScales;
   Vector<Point3F> mNodeReferenceScaleFactors;
   Vector<Quat16> mNodeReferenceArbitraryScaleRots;

   S32 mCurrentDetailLevel = 0;
   F32 mCurrentIntraDetailLevel = 1.0f;
   TSMaterialList* mMaterialList = nullptr;
   bool mOwnMaterialList = false;
   S32 mMaxDetailMapDL = -1;
   // The white texture of the lighting unit of detail method 6, made with its first use.
   mutable TextureHandle mLightingTexture;
   bool mAlphaTranslucent = false;
   F32 mAlpha = 1.0f;

   Vector<TSThread*> mThreadList;
   Vector<TSThread*> mTransitionThreads;
   TSIndexSet mTransitionRotationNodes;
   TSIndexSet mTransitionTranslationNodes;
   TSIndexSet mTransitionScaleNodes;
   U32 mTriggerStates = 0;
   Vector<U32> mDirtyFlags;
   bool mScaleCurrentlyAnimated = false;
};
