// Texture storage, locking and sampling.
#include "d3d9/softTexture.h"

#include <cmath>

U32 SoftTexture::bytesPerTexel(D3DFORMAT format)
{
   switch (format)
   {
   case D3DFMT_A8:
   case D3DFMT_L8:
      return 1;
   case D3DFMT_R5G6B5:
   case D3DFMT_X1R5G5B5:
   case D3DFMT_A1R5G5B5:
   case D3DFMT_A4R4G4B4:
      return 2;
   case D3DFMT_A8R8G8B8:
   case D3DFMT_X8R8G8B8:
      return 4;
   default:
      return 0;
   }
}

SoftTexture::SoftTexture(SoftDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
   : SoftChild(device), mUsage(usage), mFormat(format), mPool(pool)
{
   for (UINT i = 0; i < levels; i++)
   {
      Level level;
      level.width = width;
      level.height = height;
      level.texels.assign(size_t(width) * height * bytesPerTexel(format), 0);
      level.locked = false;
      mLevels.push_back(std::move(level));
      width = width > 1 ? width / 2 : 1;
      height = height > 1 ? height / 2 : 1;
   }
}

DWORD SoftTexture::GetLevelCount()
{
   return DWORD(mLevels.size());
}

HRESULT SoftTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
   if (level >= mLevels.size() || !desc)
      return D3DERR_INVALIDCALL;
   *desc = D3DSURFACE_DESC{};
   desc->Format = mFormat;
   desc->Type = D3DRTYPE_SURFACE;
   desc->Usage = mUsage;
   desc->Pool = mPool;
   desc->Width = mLevels[level].width;
   desc->Height = mLevels[level].height;
   return D3D_OK;
}

HRESULT SoftTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
   softTrace("LockRect(%u, 0x%x)", level, flags);
   if (level >= mLevels.size() || !locked)
      return D3DERR_INVALIDCALL;
   Level& target = mLevels[level];
   if (target.locked)
      return D3DERR_INVALIDCALL;
   RECT area = {0, 0, S32(target.width), S32(target.height)};
   if (rect)
   {
      if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
          rect->right > area.right || rect->bottom > area.bottom)
         return D3DERR_INVALIDCALL;
      area = *rect;
   }
   U32 bytes = bytesPerTexel(mFormat);
   locked->Pitch = S32(target.width * bytes);
   locked->pBits = target.texels.data() + size_t(area.top) * locked->Pitch + size_t(area.left) * bytes;
   target.locked = true;
   return D3D_OK;
}

HRESULT SoftTexture::UnlockRect(UINT level)
{
   softTrace("UnlockRect(%u)", level);
   if (level >= mLevels.size() || !mLevels[level].locked)
      return D3DERR_INVALIDCALL;
   mLevels[level].locked = false;
   return D3D_OK;
}

namespace
{
F32 expandBits(U32 value, U32 bits)
{
   return F32(value) / F32((1u << bits) - 1);
}

// Texel index along one axis under an address mode.
S32 addressTexel(S32 index, S32 size, DWORD mode)
{
   if (mode == D3DTADDRESS_CLAMP)
      return index < 0 ? 0 : (index >= size ? size - 1 : index);
   if (mode == D3DTADDRESS_MIRROR)
   {
      S32 period = index % (2 * size);
      if (period < 0)
         period += 2 * size;
      return period < size ? period : 2 * size - 1 - period;
   }
   S32 wrapped = index % size;
   return wrapped < 0 ? wrapped + size : wrapped;
}
} // namespace

SoftColor SoftTexture::texel(S32 x, S32 y) const
{
   const Level& level = mLevels[0];
   const U8* at = level.texels.data() + (size_t(y) * level.width + x) * bytesPerTexel(mFormat);
   U32 value = 0;
   for (U32 i = 0; i < bytesPerTexel(mFormat); i++)
      value |= U32(at[i]) << (8 * i);
   switch (mFormat)
   {
   case D3DFMT_A8:
      return {0, 0, 0, expandBits(value, 8)};
   case D3DFMT_L8:
   {
      F32 l = expandBits(value, 8);
      return {l, l, l, 1};
   }
   case D3DFMT_R5G6B5:
      return {expandBits(value >> 11, 5), expandBits((value >> 5) & 63, 6), expandBits(value & 31, 5), 1};
   case D3DFMT_X1R5G5B5:
   case D3DFMT_A1R5G5B5:
      return {expandBits((value >> 10) & 31, 5), expandBits((value >> 5) & 31, 5), expandBits(value & 31, 5),
              mFormat == D3DFMT_A1R5G5B5 ? F32(value >> 15) : 1.0f};
   case D3DFMT_A4R4G4B4:
      return {expandBits((value >> 8) & 15, 4), expandBits((value >> 4) & 15, 4), expandBits(value & 15, 4),
              expandBits(value >> 12, 4)};
   case D3DFMT_A8R8G8B8:
   case D3DFMT_X8R8G8B8:
      return {expandBits((value >> 16) & 255, 8), expandBits((value >> 8) & 255, 8), expandBits(value & 255, 8),
              mFormat == D3DFMT_A8R8G8B8 ? expandBits(value >> 24, 8) : 1.0f};
   default:
      return {0, 0, 0, 1};
   }
}

SoftColor SoftTexture::sample(F32 u, F32 v, const DWORD* samplerStates, bool magnified) const
{
   const S32 w = S32(width()), h = S32(height());
   const DWORD modeU = samplerStates[D3DSAMP_ADDRESSU], modeV = samplerStates[D3DSAMP_ADDRESSV];
   const DWORD filter = samplerStates[magnified ? D3DSAMP_MAGFILTER : D3DSAMP_MINFILTER];
   // Coordinates far outside the texture are held to a range whose texel indices fit in S32.
   auto bounded = [](F32 t) { return std::isfinite(t) ? std::fmax(-1.0e6f, std::fmin(1.0e6f, t)) : 0.0f; };
   const F32 x = bounded(u) * F32(w), y = bounded(v) * F32(h);
   if (filter != D3DTEXF_LINEAR)
   {
      S32 tx = addressTexel(S32(std::floor(x)), w, modeU);
      S32 ty = addressTexel(S32(std::floor(y)), h, modeV);
      return texel(tx, ty);
   }
   const F32 fx = x - 0.5f, fy = y - 0.5f;
   const F32 x0f = std::floor(fx), y0f = std::floor(fy);
   const F32 ax = fx - x0f, ay = fy - y0f;
   const S32 x0 = S32(x0f), y0 = S32(y0f);
   SoftColor c00 = texel(addressTexel(x0, w, modeU), addressTexel(y0, h, modeV));
   SoftColor c10 = texel(addressTexel(x0 + 1, w, modeU), addressTexel(y0, h, modeV));
   SoftColor c01 = texel(addressTexel(x0, w, modeU), addressTexel(y0 + 1, h, modeV));
   SoftColor c11 = texel(addressTexel(x0 + 1, w, modeU), addressTexel(y0 + 1, h, modeV));
   auto mix = [&](F32 a, F32 b, F32 c, F32 d) { return (a * (1 - ax) + b * ax) * (1 - ay) + (c * (1 - ax) + d * ax) * ay; };
   return {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g), mix(c00.b, c10.b, c01.b, c11.b),
           mix(c00.a, c10.a, c01.a, c11.a)};
}
