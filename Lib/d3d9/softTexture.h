// Textures of the software device: a chain of levels stored in their Direct3D formats, and the
// sampler that reads them as colours.
#pragma once

#include "d3d9/d3d9.h"
#include "d3d9/softObject.h"

#include <vector>

struct SoftColor
{
   F32 r, g, b, a;
};

class SoftTexture : public SoftObject<IDirect3DTexture9>, public SoftChild
{
public:
   // Bytes per texel of the formats textures may have; 0 for any other format.
   static U32 bytesPerTexel(D3DFORMAT format);

   SoftTexture(SoftDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

   DWORD GetLevelCount() override;
   HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
   HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
   HRESULT UnlockRect(UINT level) override;

   // Colour at texture coordinates (u, v) of level 0, with Direct3D's texel centres at
   // (i + 0.5) / width; samplerStates is indexed by D3DSAMPLERSTATETYPE.
   SoftColor sample(F32 u, F32 v, const DWORD* samplerStates, bool magnified) const;

   UINT width() const
   {
      return mLevels[0].width;
   }
   UINT height() const
   {
      return mLevels[0].height;
   }

private:
   struct Level
   {
      UINT width, height;
      std::vector<U8> texels;
      bool locked;
   };

   SoftColor texel(S32 x, S32 y) const;

   std::vector<Level> mLevels;
   DWORD mUsage;
   D3DFORMAT mFormat;
   D3DPOOL mPool;
};
