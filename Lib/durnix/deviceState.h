// The device's state across a reset: a reset returns the device to its defaults, so the state
// the library set is read before and sent again after, and the frame after a reset draws as
// the frame before it.
#pragma once

#include "d3d9/d3d9.h"

struct DeviceState
{
   DWORD renderStates[D3DRS_COUNT];
   bool haveRenderState[D3DRS_COUNT];
   DWORD stageStates[2][D3DTSS_COUNT];
   bool haveStageState[2][D3DTSS_COUNT];
   D3DMATRIX view, world, projection, texture[2];
   D3DVIEWPORT9 viewport;
   D3DMATERIAL9 material;
   D3DLIGHT9 lights[8];
   BOOL lightEnabled[8];
};

// Reads everything the library sets from the device.
void captureDeviceState(IDirect3DDevice9* device, DeviceState& state);
// Sends it all again and has the next draw put the textures back on their stages.
void restoreDeviceState(IDirect3DDevice9* device, const DeviceState& state);
