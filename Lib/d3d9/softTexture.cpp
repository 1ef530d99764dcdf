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
U32 readTexel16(const U8* at)
{
   return U32(at[0]) | U32(at[1]) << 8;
}

U32 readTexel32(const U8* at)
{
   return U32(at[0]) | U32(at[1]) << 8 | U32(at[2]) << 16 | U32(at[3]) << 24;
}

// One reader per texel format, chosen once per texture.
SoftColor texelA8(const U8* at)
{
   return SoftColor{0, 0, 0, softChannels.bits8[at[0]]};
}

SoftColor texelL8(const U8* at)
{
   const F32 l = softChannels.bits8[at[0]];
   return SoftColor{l, l, l, 1};
}

SoftColor texelR5G6B5(const U8* at)
{
   const SoftChannelTables& t = softChannels;
   const U32 value = readTexel16(at);
   return SoftColor{t.bits5[value >> 11], t.bits6[(value >> 5) & 63], t.bits5[value & 31], 1};
}

template <bool hasAlpha>
SoftColor texel1555(const U8* at)
{
   const SoftChannelTables& t = softChannels;
   const U32 value = readTexel16(at);
   return SoftColor{t.bits5[(value >> 10) & 31], t.bits5[(value >> 5) & 31], t.bits5[value & 31],
                    hasAlpha ? F32(value >> 15) : 1.0f};
}

SoftColor texelA4R4G4B4(const U8* at)
{
   const SoftChannelTables& t = softChannels;
   const U32 value = readTexel16(at);
   return SoftColor{t.bits4[(value >> 8) & 15], t.bits4[(value >> 4) & 15], t.bits4[value & 15], t.bits4[value >> 12]};
}

template <bool hasAlpha>
SoftColor texel8888(const U8* at)
{
   const F32* byte = softChannels.bits8;
   const U32 value = readTexel32(at);
   return SoftColor{byte[(value >> 16) & 255], byte[(value >> 8) & 255], byte[value & 255], hasAlpha ? byte[value >> 24] : 1.0f};
}

SoftColor texelUnknown(const U8*)
{
   return SoftColor{0, 0, 0, 1};
}

// Texel index along one axis under an address mode.
inline S32 addressTexel(S32 index, S32 size, DWORD mode)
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
   // Wrapping a power-of-two size is a mask, which gives the remainder's positive value too.
   if ((size & (size - 1)) == 0)
      return index & (size - 1);
   S32 wrapped = index % size;
   return wrapped < 0 ? wrapped + size : wrapped;
}

// Coordinates far outside the texture are held to a range whose texel indices fit in S32.
inline F32 bounded(F32 t)
{
   return std::isfinite(t) ? (t < -1.0e6f ? -1.0e6f : (t > 1.0e6f ? 1.0e6f : t)) : 0.0f;
}

template <U32 bytes, SoftColor (*texel)(const U8*)>
inline SoftColor texelAt(const SoftSampler& s, S32 x, S32 y)
{
   return texel(s.texels + (size_t(y) * size_t(s.width) + size_t(x)) * bytes);
}

template <U32 bytes, SoftColor (*texel)(const U8*)>
SoftColor samplePoint(const SoftSampler& s, F32 u, F32 v)
{
   const F32 x = bounded(u) * F32(s.width), y = bounded(v) * F32(s.height);
   return texelAt<bytes, texel>(s, addressTexel(S32(std::floor(x)), s.width, s.modeU),
                                addressTexel(S32(std::floor(y)), s.height, s.modeV));
}

template <U32 bytes, SoftColor (*texel)(const U8*)>
SoftColor sampleLinear(const SoftSampler& s, F32 u, F32 v)
{
   const F32 x = bounded(u) * F32(s.width), y = bounded(v) * F32(s.height);
   const F32 fx = x - 0.5f, fy = y - 0.5f;
   const F32 x0f = std::floor(fx), y0f = std::floor(fy);
   const F32 ax = fx - x0f, ay = fy - y0f;
   const S32 x0 = S32(x0f), y0 = S32(y0f);
   const S32 left = addressTexel(x0, s.width, s.modeU), right = addressTexel(x0 + 1, s.width, s.modeU);
   const S32 top = addressTexel(y0, s.height, s.modeV), bottom = addressTexel(y0 + 1, s.height, s.modeV);
   const SoftColor c00 = texelAt<bytes, texel>(s, left, top), c10 = texelAt<bytes, texel>(s, right, top);
   const SoftColor c01 = texelAt<bytes, texel>(s, left, bottom), c11 = texelAt<bytes, texel>(s, right, bottom);
   return (c00 * (1 - ax) + c10 * ax) * (1 - ay) + (c01 * (1 - ax) + c11 * ax) * ay;
}

template <U32 bytes, SoftColor (*texel)(const U8*)>
void chooseSampling(SoftSampler& s, bool linearWhenMagnified, bool linearWhenMinified)
{
   s.whenMagnified = linearWhenMagnified ? sampleLinear<bytes, texel> : samplePoint<bytes, texel>;
   s.whenMinified = linearWhenMinified ? sampleLinear<bytes, texel> : samplePoint<bytes, texel>;
}
} // namespace

SoftSampler SoftTexture::sampler(const DWORD* samplerStates) const
{
   SoftSampler made;
   made.texels = mLevels[0].texels.data();
   made.width = S32(width());
   made.height = S32(height());
   made.modeU = samplerStates[D3DSAMP_ADDRESSU];
   made.modeV = samplerStates[D3DSAMP_ADDRESSV];
   const bool magnified = samplerStates[D3DSAMP_MAGFILTER] == D3DTEXF_LINEAR;
   const bool minified = samplerStates[D3DSAMP_MINFILTER] == D3DTEXF_LINEAR;
   switch (mFormat)
   {
   case D3DFMT_A8:
      chooseSampling<1, texelA8>(made, magnified, minified);
      break;
   case D3DFMT_L8:
      chooseSampling<1, texelL8>(made, magnified, minified);
      break;
   case D3DFMT_R5G6B5:
      chooseSampling<2, texelR5G6B5>(made, magnified, minified);
      break;
   case D3DFMT_X1R5G5B5:
      chooseSampling<2, texel1555<false>>(made, magnified, minified);
      break;
   case D3DFMT_A1R5G5B5:
      chooseSampling<2, texel1555<true>>(made, magnified, minified);
      break;
   case D3DFMT_A4R4G4B4:
      chooseSampling<2, texelA4R4G4B4>(made, magnified, minified);
      break;
   case D3DFMT_A8R8G8B8:
      chooseSampling<4, texel8888<true>>(made, magnified, minified);
      break;
   case D3DFMT_X8R8G8B8:
      chooseSampling<4, texel8888<false>>(made, magnified, minified);
      break;
   default:
      chooseSampling<4, texelUnknown>(made, magnified, minified);
      break;
   }
   return made;
}
