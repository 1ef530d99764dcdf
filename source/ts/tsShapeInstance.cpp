// TSShapeInstance: construction of the object, decal and IFL instances, the material list in use,
// detail and alpha settings and the check of collision mesh names.
#include "ts/tsShapeInstance.h"

#include <cstdio>
#include <string>
#include <strings.h>

#include "console/console.h"
#include "ts/tsDecalMesh.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsThread.h"

// Builds one instance over a shared shape and keeps its materials, detail and alpha settings. The
// order of the steps matters: the material list comes first because the detail texture search
// reads it, mesh objects precede decals because decals point at them, and node transforms and
// dirty flags get their size before the first animate fills them. Instances keep pointers into the
// shape's arrays, and mShapeResource holds the shape for as long as they do. Some steps write to
// the shared shape itself, such as mesh flags and decal targets. Without loadMaterials the
// instance has no material list and no IFL instances.
TSShapeInstance::TSShapeInstance(const Resource<TSShape>& shape, bool loadMaterials)
   : mShapeResource(shape), mShape(static_cast<TSShape*>(shape))
{
   if (loadMaterials)
      setMaterialList(mShape->materialList);
   mNodeTransforms.setSize(mShape->nodes.size());
   buildObjectInstances();
   buildDecalInstances();
   if (loadMaterials)
   {
      mIflMaterialInstances.setSize(mShape->iflMaterials.size());
      for (S32 i = 0; i < mShape->iflMaterials.size(); i++)
         mIflMaterialInstances[i] = {&mShape->iflMaterials[i], -1};
      markDetailTextureMeshes();
   }
   mDirtyFlags.setSize(mShape->subShapeFirstNode.size());
   mCurrentDetailLevel = 0;
   setDirty(AllDirtyMask);
   for (S32 detail = 0; detail < mShape->details.size(); detail++)
      animate(detail);
   if (loadMaterials)
      mShape->setupBillboardDetails(this);
   checkCollisionNames();
}

TSShapeInstance::~TSShapeInstance()
{
   // destroyThread takes the thread out of mThreadList, which is what lets this loop end.
   while (!mThreadList.empty())
      destroyThread(mThreadList.last());
   // Just a list made by cloneMaterialList belongs to the instance; the shape's own list must
   // survive it.
   if (mOwnMaterialList)
      delete mMaterialList;
}

const MatrixF* TSShapeInstance::ObjectInstance::transform(const TSShapeInstance& instance) const
{
   return nodeIndex < 0 ? nullptr : &instance.mNodeTransforms[nodeIndex];
}

TSMesh* TSShapeInstance::MeshObjectInstance::getMesh(S32 objectDetail) const
{
   // Null covers an object without meshes, a detail outside 0 to numMeshes - 1 and an empty slot
   // in the shape's mesh array, so callers need a single test.
   return meshList && objectDetail >= 0 && objectDetail < object->numMeshes ? meshList[objectDetail] : nullptr;
}

void TSShapeInstance::buildObjectInstances()
{
   // buildDecalInstances stores the addresses of these elements, so the vector must not be resized
   // once the decals are built.
   mMeshObjects.resize(mShape->objects.size());
   for (S32 i = 0; i < mShape->objects.size(); i++)
   {
      const TSShape::Object& object = mShape->objects[i];
      MeshObjectInstance& instance = mMeshObjects[i];
      instance = MeshObjectInstance();
      instance.nodeIndex = object.nodeIndex;
      instance.meshList = object.numMeshes ? &mShape->meshes[object.startMeshIndex] : nullptr;
      instance.object = &object;
      instance.owner = this;
   }
}

void TSShapeInstance::buildDecalInstances()
{
   mDecalObjects.resize(mShape->decals.size());
   for (S32 i = 0; i < mShape->decals.size(); i++)
   {
      const TSShape::Decal& decal = mShape->decals[i];
      DecalObjectInstance& instance = mDecalObjects[i];
      instance = DecalObjectInstance();
      instance.decalObject = &decal;
      instance.targetObject = &mMeshObjects[decal.objectIndex];
      instance.nodeIndex = instance.targetObject->nodeIndex;
      instance.decalList = decal.numMeshes ? &mShape->decalMeshes[decal.startMeshIndex] : nullptr;
      for (S32 d = 0; d < decal.numMeshes; d++)
      {
         TSDecalMesh* mesh = mShape->decalMeshes[decal.startMeshIndex + d];
         if (!mesh)
            continue;
         TSMesh* target = instance.targetObject->getMesh(d);
         // The target is stored in the decal mesh of the shared shape, not in this instance. A
         // decal mesh whose object has no mesh at the same detail has its slot emptied there,
         // which other users of the shape see too.
         if (target)
            mesh->targetMesh = target;
         else
            mShape->decalMeshes[decal.startMeshIndex + d] = nullptr;
      }
      // The first decal states, one per decal, are the default frames; animateDecals falls back to
      // the same ones.
      instance.decalFrame = i < mShape->decalStates.size() ? mShape->decalStates[i].frameIndex : 0;
   }
}

void TSShapeInstance::markDetailTextureMeshes()
{
   mMaxDetailMapDL = -1;
   if (!mMaterialList)
      return;
   for (S32 d = 0; d < mShape->details.size(); d++)
   {
      const TSShape::Detail& detail = mShape->details[d];
      if (detail.subShapeNum < 0)
         continue;
      const S32 first = mShape->subShapeFirstObject[detail.subShapeNum];
      const S32 end = first + mShape->subShapeNumObjects[detail.subShapeNum];
      for (S32 i = first; i < end; i++)
      {
         TSMesh* mesh = mMeshObjects[i].getMesh(detail.objectDetailNum);
         if (!mesh)
            continue;
         for (S32 p = 0; p < mesh->primitives.size(); p++)
         {
            const U32 word = mesh->primitives[p].matIndex;
            // The word carries flags beside the material number, so the flag is tested first and
            // the number is masked out after.
            if (word & TSDrawPrimitive::NoMaterial)
               continue;
            const U32 material = word & TSDrawPrimitive::MaterialMask;
            if (material < mMaterialList->size() && mMaterialList->getDetailMapIndex(material) >= 0)
            {
               mesh->meshType |= TSMesh::HasDetailTexture;
               // d rises through the loop, so the last value stored is the highest detail with a
               // detail-mapped mesh: hits at 0 and 2 leave 2, and no hit leaves -1.
               mMaxDetailMapDL = d;
            }
         }
      }
   }
}

void TSShapeInstance::checkCollisionNames() const
{
   // The message names the shape file without its extension.
   std::string shapeName = mShapeResource.getFileName() ? mShapeResource.getFileName() : "";
   // Without a dot rfind gives npos, and substr then keeps the whole name.
   shapeName = shapeName.substr(0, shapeName.rfind('.'));
   for (S32 n = 1; n <= 16; n++)
   {
      char name[32];
      std::snprintf(name, sizeof(name), "Collision-%d", n);
      const S32 nameIndex = mShape->findName(name);
      const S32 detailIndex = nameIndex < 0 ? -1 : mShape->findDetail(nameIndex);
      if (detailIndex < 0)
         continue;
      const TSShape::Detail& detail = mShape->details[detailIndex];
      if (detail.subShapeNum < 0)
         continue;
      const S32 first = mShape->subShapeFirstObject[detail.subShapeNum];
      const S32 end = first + mShape->subShapeNumObjects[detail.subShapeNum];
      for (S32 i = first; i < end; i++)
      {
         if (!mMeshObjects[i].getMesh(detail.objectDetailNum))
            continue;
         const char* objectName = mShape->getName(mShape->objects[i].nameIndex);
         // The comparison ignores case and looks at the prefix alone, so "col3" and "LOSCOL-1"
         // pass. A mismatch is just logged; the mesh stays in use.
         if (strncasecmp(objectName, "Col", 3) != 0 && strncasecmp(objectName, "LOSCol", 6) != 0)
            Con::errorf("%s.dts - Collision mesh names should start with Col or LOSCol, encountered '%s' in detail level %d",
                        shapeName.c_str(), objectName, detailIndex);
      }
   }
}

void TSShapeInstance::setMaterialList(TSMaterialList* list)
{
   // A clone is freed before it is replaced. The incoming list is not taken over, so whoever
   // passed it keeps ownership.
   if (mOwnMaterialList)
      delete mMaterialList;
   mMaterialList = list;
   mOwnMaterialList = false;
   if (!list)
      return;
   const char* folder = mShapeResource.getFilePath() ? mShapeResource.getFilePath() : "";
   // IFL materials are read just for the shape's own list; a list from elsewhere skips this.
   if (list == mShape->materialList)
      mShape->readIflMaterials(folder);
   list->setTextureKind(TextureKindShape);
   list->setClampToEdge(true);
   list->load(folder);
}

void TSShapeInstance::cloneMaterialList()
{
   // A second call keeps the existing clone and whatever was changed in it; without a list there
   // is nothing to copy.
   if (mOwnMaterialList || !mMaterialList)
      return;
   mMaterialList = new TSMaterialList(*mMaterialList);
   mOwnMaterialList = true;
}

S32 TSShapeInstance::setCurrentDetail(S32 detail, F32 intraDetail)
{
   mCurrentDetailLevel = detail;
   // The fraction is held to 0 to 1, so -0.2 becomes 0 and 1.7 becomes 1. The detail number is
   // stored unchecked; animate ignores one that is out of range.
   mCurrentIntraDetailLevel = intraDetail < 0 ? 0 : (intraDetail > 1.0f ? 1.0f : intraDetail);
   return mShape->mSmallestVisibleDL < 0 ? mShape->mSmallestVisibleDL : 0;
}

void TSShapeInstance::setAlpha(F32 alpha)
{
   // From 0.99 upward the instance counts as opaque, though mAlpha keeps the exact value.
   mAlphaTranslucent = alpha < 0.99f;
   mAlpha = alpha;
}
