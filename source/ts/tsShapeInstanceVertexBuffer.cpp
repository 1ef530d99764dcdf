// TSShapeInstance drawing through a display device's vertex buffer: the shape's detail-0 meshes
// of sub-shape 0, every frame and material frame of each, are copied once into one buffer that
// every instance of the shape then draws from. Only detail 0 draws this way: the buffer holds
// detail 0's vertices, and a lower detail's primitives need not index them.
#include "dgl/textureManager.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "ts/tsMesh.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"

namespace
{
// The vertex format the buffer is made with: position, normal and one texture coordinate.
constexpr GLint VertexBufferFormat = 0x8703;

// The texture manager's kill event takes the device's buffers with it.
void dropOnKill(U32 eventCode, void* shape)
{
   if (eventCode == TextureEventKill)
      static_cast<TSShape*>(shape)->dropVertexBuffer();
}

// The detail-0 mesh of an object when it is a standard mesh with vertices: the meshes the
// buffer holds.
TSMesh* bufferedMesh(const TSShapeInstance::MeshObjectInstance& object)
{
   TSMesh* mesh = object.getMesh(0);
   return mesh && mesh->getMeshType() == TSMesh::StandardMeshType && mesh->getVertsPerFrame() > 0 ? mesh : nullptr;
}

// Where an object's current frame and material frame start in the buffer.
S32 bufferStart(const TSShapeInstance::MeshObjectInstance& object, const TSMesh& mesh)
{
   return mesh.vertexBufferOffset + (mesh.getNumMatFrames() * object.frame + object.matFrame) * mesh.getVertsPerFrame();
}
} // namespace

void TSShape::dropVertexBuffer()
{
   if (mVertexBuffer >= 0 && gGLExtensionState.vertexBuffer)
      glFreeVertexBufferEXT(mVertexBuffer);
   mVertexBuffer = -1;
   for (S32& previous : mPreviousMerge)
      previous = -1;
}

bool TSShapeInstance::buildVertexBuffer()
{
   if (!glAvailableVertexBufferEXT())
      return false;
   S32 total = 0;
   for (S32 i = 0; i < mShape->subShapeNumObjects[0]; i++)
      if (TSMesh* mesh = bufferedMesh(mMeshObjects[mShape->subShapeFirstObject[0] + i]))
      {
         mesh->vertexBufferOffset = total;
         total += mesh->getNumFrames() * mesh->getNumMatFrames() * mesh->getVertsPerFrame();
      }
   const S32 buffer = glAllocateVertexBufferEXT(total, VertexBufferFormat, 1);
   if (buffer < 0)
      return false;
   mShape->mVertexBuffer = buffer;
   if (!mShape->mVertexBufferCallbackSet)
   {
      mShape->mVertexBufferCallback = TextureManager::registerEventCallback(dropOnKill, mShape);
      mShape->mVertexBufferCallbackSet = true;
   }
   glLockVertexBufferEXT(buffer, 0);
   for (S32 i = 0; i < mShape->subShapeNumObjects[0]; i++)
      if (TSMesh* mesh = bufferedMesh(mMeshObjects[mShape->subShapeFirstObject[0] + i]))
         for (S32 frame = 0; frame < mesh->getNumFrames(); frame++)
            for (S32 matFrame = 0; matFrame < mesh->getNumMatFrames(); matFrame++)
               mesh->fillVertexBuffer(buffer, mesh->vertexBufferOffset +
                                                 (frame * mesh->getNumMatFrames() + matFrame) * mesh->getVertsPerFrame(),
                                      frame, matFrame, mMaterialList);
   glUnlockVertexBufferEXT(buffer);
   return true;
}

bool TSShapeInstance::renderVertexBuffer(S32 subShape, S32 objectDetail)
{
   if (!gGLExtensionState.vertexBuffer || subShape != 0 || objectDetail != 0 ||
       TSRenderState::data().alphaProduct < 1.0f)
      return false;
   if (mShape->mVertexBuffer < 0 && !buildVertexBuffer())
      return false;
   const S32 buffer = mShape->mVertexBuffer;
   const S32 first = mShape->subShapeFirstObject[0];
   const S32 end = first + mShape->subShapeNumObjects[0];

   // The merge vertices were blended toward their targets for this draw: the buffer takes them
   // from the first one blended (or from where the last refill started, when that is lower).
   if (mShape->mMergeBufferIndices)
   {
      glLockVertexBufferEXT(buffer, 0);
      for (S32 i = first; i < end; i++)
      {
         TSMesh* mesh = bufferedMesh(mMeshObjects[i]);
         if (mMeshObjects[i].visible <= 0.01f || !mesh || mesh->mergeIndices.empty())
            continue;
         const S32 mergeStart = mesh->getVertsPerFrame() - mesh->mergeIndices.size();
         S32& previous = mShape->mPreviousMerge[i];
         const S32 start = previous >= 0 && previous < mergeStart ? previous : mergeStart;
         mesh->refillVertexBuffer(buffer, bufferStart(mMeshObjects[i], *mesh), mMeshObjects[i].frame,
                                  mMeshObjects[i].matFrame, start);
         previous = mergeStart;
      }
      glUnlockVertexBufferEXT(buffer);
   }

   for (S32 i = first; i < end; i++)
   {
      MeshObjectInstance& object = mMeshObjects[i];
      TSMesh* mesh = bufferedMesh(object);
      if (!mesh)
      {
         object.render(objectDetail, mMaterialList);
         continue;
      }
      if (object.visible <= 0.01f)
         continue;
      object.drawFaded([&] { mesh->renderVertexBuffer(buffer, bufferStart(object, *mesh), mMaterialList); });
   }
   return true;
}
