// Reading the device's state before a reset and sending it again after.
#include "durnix/deviceState.h"

#include "durnix/d3dGLContext.h"

namespace
{
// Copies the device's settings into a DeviceState and writes them back, so that deviceCheck can
// carry them across a reset. The capture must run before the reset and the restore after it, on
// the same structure. Sampler settings and textures are not copied; the restore clears a flag in
// gContext so that the next draw applies them again.
const D3DTRANSFORMSTATETYPE textureTransforms[2] = {D3DTS_TEXTURE0, D3DTS_TEXTURE1};
} // namespace

void captureDeviceState(IDirect3DDevice9* device, DeviceState& state)
{
   // Not every index below the count need be a state the device knows. A failed read is
   // remembered, so the restore does not send a value that was never filled in.
   for (U32 i = 0; i < D3DRS_COUNT; i++)
      state.haveRenderState[i] = SUCCEEDED(device->GetRenderState(D3DRENDERSTATETYPE(i), &state.renderStates[i]));
   for (U32 stage = 0; stage < 2; stage++)
      for (U32 i = 0; i < D3DTSS_COUNT; i++)
         state.haveStageState[stage][i] =
            SUCCEEDED(device->GetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(i), &state.stageStates[stage][i]));
   device->GetTransform(D3DTS_VIEW, &state.view);
   device->GetTransform(D3DTS_WORLD, &state.world);
   device->GetTransform(D3DTS_PROJECTION, &state.projection);
   for (U32 stage = 0; stage < 2; stage++)
      device->GetTransform(textureTransforms[stage], &state.texture[stage]);
   device->GetViewport(&state.viewport);
   device->GetMaterial(&state.material);
   // DeviceState holds eight lights by a literal size, so lightCount must not grow beyond that
   // without it.
   for (U32 i = 0; i < lightCount; i++)
   {
      device->GetLight(i, &state.lights[i]);
      device->GetLightEnable(i, &state.lightEnabled[i]);
   }
}

void restoreDeviceState(IDirect3DDevice9* device, const DeviceState& state)
{
   for (U32 i = 0; i < D3DRS_COUNT; i++)
      if (state.haveRenderState[i])
         device->SetRenderState(D3DRENDERSTATETYPE(i), state.renderStates[i]);
   // Covers the two stages that the library's two texture units use.
   for (U32 stage = 0; stage < 2; stage++)
      for (U32 i = 0; i < D3DTSS_COUNT; i++)
         if (state.haveStageState[stage][i])
            device->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(i), state.stageStates[stage][i]);
   device->SetTransform(D3DTS_VIEW, &state.view);
   device->SetTransform(D3DTS_WORLD, &state.world);
   device->SetTransform(D3DTS_PROJECTION, &state.projection);
   for (U32 stage = 0; stage < 2; stage++)
      device->SetTransform(textureTransforms[stage], &state.texture[stage]);
   device->SetViewport(&state.viewport);
   device->SetMaterial(&state.material);
   for (U32 i = 0; i < lightCount; i++)
   {
      device->SetLight(i, &state.lights[i]);
      device->LightEnable(i, state.lightEnabled[i]);
   }
   // Samplers and textures come back through each texture's state block at the next draw.
   gContext.textureStateApplied = false;
}
