// The state a draw needs that the GL calls only kept: viewport, texture stages and the
// object-linear texture transform.
#include "durnix/preDrawSetup.h"

#include "d3d9/d3dx9.h"
#include "durnix/d3dGLContext.h"
#include "durnix/textureStages.h"
#include "durnix/viewportState.h"

namespace
{
// Multiplies the device's matrix on the right by m.
void multiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& m)
{
   IDirect3DDevice9* device = gContext.device;
   D3DMATRIX current, product;
   device->GetTransform(state, &current);
   D3DXMatrixMultiply(&product, &current, &m);
   device->SetTransform(state, &product);
}

// Object-linear generation: the planes map object positions to coordinates, but the device
// generates from camera-space positions, so the texture transform first undoes the world matrix.
void buildObjectLinearTransform()
{
   D3DGLContext& c = gContext;
   if (c.worldChanged || !c.inverseWorldValid)
   {
      D3DMATRIX world;
      c.device->GetTransform(D3DTS_WORLD, &world);
      c.inverseWorldValid = D3DXMatrixInverse(&c.inverseWorld, nullptr, &world) != nullptr;
      if (!c.inverseWorldValid)
         c.inverseWorld = d3dIdentityMatrix();
   }
   if (!c.worldChanged && !c.textureMatrixChanged)
      return;
   D3DMATRIX planes = {};
   for (U32 i = 0; i < 4; i++)
   {
      planes.m[i][0] = c.texGenS[0][i];
      planes.m[i][1] = c.texGenT[0][i];
   }
   c.device->SetTransform(D3DTS_TEXTURE0, &planes);
   multiplyTransform(D3DTS_TEXTURE0, c.glTextureMatrix);
   multiplyTransform(D3DTS_TEXTURE0, c.inverseWorld);
   c.worldChanged = c.textureMatrixChanged = false;
}
} // namespace

void preDrawSetup()
{
   D3DGLContext& c = gContext;
   if (c.viewportDirty)
      applyViewport();
   if (!c.texturing[0])
      return;
   if (!c.textureStateApplied)
   {
      prepareTextureStage(0);
      if (c.texturing[1] && c.multitexture)
         prepareTextureStage(1);
      c.textureStateApplied = true;
   }
   if (c.texGenEnabled[0] && c.texGenMode[0] == GL_OBJECT_LINEAR)
      buildObjectLinearTransform();
}
