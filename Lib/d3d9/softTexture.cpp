// Texture storage, locking and sampling.
#include "d3d9/softTexture.h"

#include "d3d9/softDevice.h"

#include <algorithm>
#include <cmath>

// A result of 0 marks a format without storage here: its levels hold no bytes, and sampler gives
// it a reader that touches none.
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
   // Each level halves the one before, rounding down but not below 1: 8x2 is followed by 4x1, 2x1
   // and 1x1. At least one level is needed, because sampler reads level 0.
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

// The wait has to happen in the destructor's body, as mLevels and its texels are destroyed right
// after it.
SoftTexture::~SoftTexture()
{
   // Queued triangles may still sample the texels.
   if (device())
      device()->finishDrawing();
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
   // The lock is kept per level, so different levels may be locked at the same time.
   if (target.locked)
      return D3DERR_INVALIDCALL;
   // Queued triangles may sample the texels about to change.
   if (device())
      device()->finishDrawing();
   RECT area = {0, 0, S32(target.width), S32(target.height)};
   if (rect)
   {
      // An empty rectangle or one reaching outside the level is refused before the level is marked
      // locked, so the caller has nothing to unlock.
      if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
          rect->right > area.right || rect->bottom > area.bottom)
         return D3DERR_INVALIDCALL;
      area = *rect;
   }
   U32 bytes = bytesPerTexel(mFormat);
   // The pitch is the level's full row, also for a smaller rectangle. In a 16-bit texture 64
   // texels wide it is 128, and a rectangle at column 3, row 2 starts 2 * 128 + 3 * 2 = 262 bytes
   // in.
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
// Puts the value together byte by byte, lowest first, so the address needs no alignment: bytes
// 0x34, 0x12 read as 0x1234.
inline U32 readTexel16(const U8* at)
{
   return U32(at[0]) | U32(at[1]) << 8;
}

inline U32 readTexel32(const U8* at)
{
   return U32(at[0]) | U32(at[1]) << 8 | U32(at[2]) << 16 | U32(at[3]) << 24;
}

// One reader per texel format, chosen once per texture.
inline SoftColor texelA8(const U8* at)
{
   // An alpha-only texel has black for its colour.
   return SoftColor{0, 0, 0, softChannels.bits8[at[0]]};
}

inline SoftColor texelL8(const U8* at)
{
   const F32 l = softChannels.bits8[at[0]];
   return SoftColor{l, l, l, 1};
}

inline SoftColor texelR5G6B5(const U8* at)
{
   const SoftChannelTables& t = softChannels;
   const U32 value = readTexel16(at);
   // Red is the top five bits, green the middle six and blue the low five: 0xF800 looks up 31, 0
   // and 0. The value has only 16 bits, so red needs no mask.
   return SoftColor{t.bits5[value >> 11], t.bits6[(value >> 5) & 63], t.bits5[value & 31], 1};
}

template <bool hasAlpha>
inline SoftColor texel1555(const U8* at)
{
   const SoftChannelTables& t = softChannels;
   const U32 value = readTexel16(at);
   // The single alpha bit becomes exactly 0 or 1. Without alpha the bit is ignored and the texel
   // is opaque.
   return SoftColor{t.bits5[(value >> 10) & 31], t.bits5[(value >> 5) & 31], t.bits5[value & 31],
                    hasAlpha ? F32(value >> 15) : 1.0f};
}

inline SoftColor texelA4R4G4B4(const U8* at)
{
   const SoftChannelTables& t = softChannels;
   const U32 value = readTexel16(at);
   // Alpha is stored in the top four bits but goes in the last lane: 0xF123 looks up red 1, green
   // 2, blue 3 and alpha 15.
   return SoftColor{t.bits4[(value >> 8) & 15], t.bits4[(value >> 4) & 15], t.bits4[value & 15], t.bits4[value >> 12]};
}

template <bool hasAlpha>
inline SoftColor texel8888(const U8* at)
{
   const SoftColor color = unpackColor(readTexel32(at));
   // In the X8 format the top byte carries no meaning, so whatever was stored there is replaced by
   // an alpha of 1.
   return hasAlpha ? color : withAlpha(color, softSplat(1));
}

inline SoftColor texelUnknown(const U8*)
{
   // Opaque black, without reading the address, since a texture of such a format has no texels to
   // read.
   return SoftColor{0, 0, 0, 1};
}

// Texel index along one axis under an address mode.
inline S32 addressTexel(S32 index, S32 size, DWORD mode)
{
   if (mode == D3DTADDRESS_CLAMP)
      return index < 0 ? 0 : (index >= size ? size - 1 : index);
   if (mode == D3DTADDRESS_MIRROR)
   {
      // The pattern repeats every two sizes, the second half running backwards. With size 4, index
      // 5 gives 8 - 1 - 5 = 2, and index -1 becomes 7 and gives 0.
      S32 period = index % (2 * size);
      if (period < 0)
         period += 2 * size;
      return period < size ? period : 2 * size - 1 - period;
   }
   // Wrapping a power-of-two size is a mask, which gives the remainder's positive value too.
   if ((size & (size - 1)) == 0)
      return index & (size - 1);
   // The remainder keeps the index's sign, so a negative one is moved up by a size: with size 3,
   // index -1 gives 2.
   S32 wrapped = index % size;
   return wrapped < 0 ? wrapped + size : wrapped;
}

// Four pixels are sampled at a time: their coordinates, texel indices and weights computed in
// four lanes, each lane as the one pixel's sampling would compute it.

// Coordinates far outside the texture are held to a range whose texel indices fit in S32
// (at most 1e6 times 2048 texels); a coordinate that is not finite reads as 0.
inline SoftColor bounded(SoftColor t)
{
   const SoftColor held = SoftColor(_mm_min_ps(_mm_set1_ps(1.0e6f), _mm_max_ps(_mm_set1_ps(-1.0e6f), __m128(t))));
   // A finite number minus itself is 0, while an infinity or a NaN gives NaN, which compares
   // unequal and selects 0.
   return (t - t) == softSplat(0) ? held : softSplat(0);
}

// floor, as integers, of lanes that fit in S32.
inline SoftLanes floorLanes(SoftColor value)
{
   // Conversion truncates towards zero, which is too high for negative fractions. The comparison
   // gives -1 in those lanes, and adding it corrects them: -1.25 truncates to -1 and ends as -2.
   const SoftLanes truncated = __builtin_convertvector(value, SoftLanes);
   return truncated + SoftLanes(__builtin_convertvector(truncated, SoftColor) > value);
}

// Texel indices along one axis under an address mode.
inline SoftLanes addressLanes(SoftLanes index, S32 size, DWORD mode)
{
   // Must agree with addressTexel in every lane. Clamping and power-of-two wrapping run on the
   // four lanes together; mirroring and other sizes go through addressTexel one lane at a time.
   const SoftLanes sizes = {size, size, size, size};
   if (mode == D3DTADDRESS_CLAMP)
      return index < 0 ? SoftLanes{} : (index >= sizes ? sizes - 1 : index);
   if (mode != D3DTADDRESS_MIRROR && (size & (size - 1)) == 0)
      return index & (sizes - 1);
   return SoftLanes{addressTexel(index[0], size, mode), addressTexel(index[1], size, mode), addressTexel(index[2], size, mode),
                    addressTexel(index[3], size, mode)};
}

template <U32 bytes, SoftColor (*texel)(const U8*)>
inline SoftColor texelAt(const SoftSampler& s, S32 x, S32 y)
{
   // Both indices must already have been through an address mode, as no bounds are checked here.
   return texel(s.texels + (size_t(y) * size_t(s.width) + size_t(x)) * bytes);
}

// Samples count pixels four at a time; a group of fewer repeats its first pixel in the lanes
// it lacks and keeps only its own.
template <U32 bytes, SoftColor (*texel)(const U8*), bool linear>
void sampleRun(const SoftSampler& s, const F32* uv, size_t stride, U32 count, SoftColor* out)
{
   const F32 width = F32(s.width), height = F32(s.height);
   for (U32 first = 0; first < count; first += 4)
   {
      const U32 lanes = std::min(4u, count - first);
      const F32* at = uv + first * stride;
      // An offset of 0 points a missing lane back at the group's first pixel, so nothing is read
      // past the end of the run. With a count of 6 the second group has two lanes, and o2 and o3
      // are 0.
      const size_t o1 = lanes > 1 ? stride : 0, o2 = lanes > 2 ? 2 * stride : 0, o3 = lanes > 3 ? 3 * stride : 0;
      const SoftColor u = {at[0], at[o1], at[o2], at[o3]}, v = {at[1], at[o1 + 1], at[o2 + 1], at[o3 + 1]};
      const SoftColor x = bounded(u) * width, y = bounded(v) * height;
      if (!linear)
      {
         // Point sampling takes the texel the coordinate falls in: 0.5 across a width of 4 is 2.0,
         // hence column 2.
         const SoftLanes column = addressLanes(floorLanes(x), s.width, s.modeU);
         const SoftLanes row = addressLanes(floorLanes(y), s.height, s.modeV);
         for (U32 k = 0; k < lanes; k++)
            out[first + k] = texelAt<bytes, texel>(s, column[k], row[k]);
         continue;
      }
      // Texel centres lie at half coordinates, so half a texel is taken off before the floor. At
      // 0.5 across a width of 4, fx is 1.5: texels 1 and 2 with a weight of 0.5 each.
      const SoftColor fx = x - 0.5f, fy = y - 0.5f;
      const SoftLanes x0 = floorLanes(fx), y0 = floorLanes(fy);
      // The weights come from the indices before addressing; a wrapped or clamped index would no
      // longer match the coordinate.
      const SoftColor ax = fx - __builtin_convertvector(x0, SoftColor), ay = fy - __builtin_convertvector(y0, SoftColor);
      // Each neighbour is addressed on its own, so filtering follows the mode across an edge:
      // right of column 3 in a width of 4 is column 0 when wrapping and column 3 when clamping.
      const SoftLanes left = addressLanes(x0, s.width, s.modeU), right = addressLanes(x0 + 1, s.width, s.modeU);
      const SoftLanes top = addressLanes(y0, s.height, s.modeV), bottom = addressLanes(y0 + 1, s.height, s.modeV);
      for (U32 k = 0; k < lanes; k++)
      {
         const SoftColor c00 = texelAt<bytes, texel>(s, left[k], top[k]), c10 = texelAt<bytes, texel>(s, right[k], top[k]);
         const SoftColor c01 = texelAt<bytes, texel>(s, left[k], bottom[k]);
         const SoftColor c11 = texelAt<bytes, texel>(s, right[k], bottom[k]);
         const F32 wx = ax[k], wy = ay[k];
         out[first + k] = (c00 * (1 - wx) + c10 * wx) * (1 - wy) + (c01 * (1 - wx) + c11 * wx) * wy;
      }
   }
}

// Settles format and filter here, so that neither is looked up again for each texel.
template <U32 bytes, SoftColor (*texel)(const U8*)>
void chooseSampling(SoftSampler& s, bool linearWhenMagnified, bool linearWhenMinified)
{
   s.whenMagnified = linearWhenMagnified ? sampleRun<bytes, texel, true> : sampleRun<bytes, texel, false>;
   s.whenMinified = linearWhenMinified ? sampleRun<bytes, texel, true> : sampleRun<bytes, texel, false>;
}
} // namespace

SoftSampler SoftTexture::sampler(const DWORD* samplerStates) const
{
   SoftSampler made;
   // The sampler points into level 0 without copying it or holding a reference. This is why
   // LockRect and the destructor finish queued drawing first.
   made.texels = mLevels[0].texels.data();
   made.width = S32(width());
   made.height = S32(height());
   made.modeU = samplerStates[D3DSAMP_ADDRESSU];
   made.modeV = samplerStates[D3DSAMP_ADDRESSV];
   // Filters other than D3DTEXF_LINEAR sample a single texel.
   const bool magnified = samplerStates[D3DSAMP_MAGFILTER] == D3DTEXF_LINEAR;
   const bool minified = samplerStates[D3DSAMP_MINFILTER] == D3DTEXF_LINEAR;
   // The byte count given for each format must match bytesPerTexel, or texelAt would step through
   // the storage wrongly.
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
      // With 0 bytes per texel the computed address stays at the start of the empty storage, and
      // texelUnknown does not read it.
      chooseSampling<0, texelUnknown>(made, magnified, minified);
      break;
   }
   return made;
}
