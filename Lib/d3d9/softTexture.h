// Textures of the software device: a chain of levels stored in their Direct3D formats, and the
// sampler that reads them as colours.
#pragma once

#include "d3d9/d3d9.h"
#include "d3d9/softColor.h"
#include "d3d9/softObject.h"

#include <vector>

// How one draw reads one texture: level 0's texels, the address modes, and a sampling function
// for each filter made for the texture's format, all taken once per draw so that a pixel
// samples without looking any of them up.
struct SoftSampler
{
   // Samples count pixels: pixel i's u and v are uv[i * stride] and uv[i * stride + 1].
   typedef void (*SampleRun)(const SoftSampler& sampler, const F32* uv, size_t stride, U32 count, SoftColor* out);

   const U8* texels;
   S32 width, height;
   DWORD modeU, modeV;
   SampleRun whenMagnified, whenMinified;

   // Colours at texture coordinates (u, v), with Direct3D's texel centres at (i + 0.5) / width.
   void sample(const F32* uv, size_t stride, U32 count, bool magnified, SoftColor* out) const
   {
      (magnified ? whenMagnified : whenMinified)(*this, uv, stride, count, out);
   }
};

class SoftTexture : public SoftObject<IDirect3DTexture9>, public SoftChild
{
public:
   // Bytes per texel of the formats textures may have; 0 for any other format.
   static U32 bytesPerTexel(D3DFORMAT format);

   SoftTexture(SoftDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
   ~SoftTexture() override;

   DWORD GetLevelCount() override;
   HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
   HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
   HRESULT UnlockRect(UINT level) override;

   // How a draw samples level 0 under the sampler states (indexed by D3DSAMPLERSTATETYPE).
   SoftSampler sampler(const DWORD* samplerStates) const;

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

   std::vector<Level> mLevels;
   DWORD mUsage;
   D3DFORMAT mFormat;
   D3DPOOL mPool;
};
