// State blocks of the software device: the states set while recording, captured again from the
// device on Capture and set on it by Apply.
#pragma once

#include "d3d9/d3d9.h"
#include "d3d9/softObject.h"

#include <vector>

// One piece of device state, as a state block keeps it.
struct SoftStateEntry
{
   enum Kind : U8
   {
      RenderState,
      StageState,
      SamplerState,
      Texture,
      Transform,
      Light,
      LightEnable,
      Material,
      Viewport,
   };

   Kind kind;
   U32 index;      // stage, sampler, light or transform
   U32 type;       // state type within the stage or sampler
   DWORD value;
   IDirect3DTexture9* texture;   // held by the block
   D3DMATRIX matrix;
   D3DLIGHT9 light;
   D3DMATERIAL9 material;
   D3DVIEWPORT9 viewport;
};

class SoftStateBlock : public SoftObject<IDirect3DStateBlock9>, public SoftChild
{
public:
   explicit SoftStateBlock(SoftDevice* device);
   ~SoftStateBlock() override;

   HRESULT Capture() override;
   HRESULT Apply() override;

   // Keeps an entry while recording, replacing an earlier one for the same state.
   void record(const SoftStateEntry& entry);

private:
   std::vector<SoftStateEntry> mEntries;
};
