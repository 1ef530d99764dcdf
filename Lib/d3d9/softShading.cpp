// The pixel pipeline: the draw's states decoded once, then every pixel shaded with four-lane
// colours. Each lane computes what one channel did on its own, in the same order, so pixels
// come out exactly as channel-by-channel shading makes them.
#include "d3d9/softShading.h"

#include <algorithm>

namespace
{
// The new value stands on the left of the test and the stored one on the right. D3DCMP_ALWAYS and
// values outside the list reach the default and pass. A NaN on either side passes only
// D3DCMP_NOTEQUAL and the default.
inline bool compare(DWORD func, F32 value, F32 reference)
{
   switch (func)
   {
   case D3DCMP_NEVER:
      return false;
   case D3DCMP_LESS:
      return value < reference;
   case D3DCMP_EQUAL:
      return value == reference;
   case D3DCMP_LESSEQUAL:
      return value <= reference;
   case D3DCMP_GREATER:
      return value > reference;
   case D3DCMP_NOTEQUAL:
      return value != reference;
   case D3DCMP_GREATEREQUAL:
      return value >= reference;
   default:
      return true;
   }
}

// Clamping comes first so that the conversion to an integer stays in range; adding 0.5 then rounds
// to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
U32 toByte(F32 value)
{
   return U32(clamp01(value) * 255.0f + 0.5f);
}

// The modifier bits are masked off first, so a complemented or alpha-replicated argument still
// counts as a read of its source.
bool readsArgument(const DWORD args[4], DWORD select)
{
   return std::any_of(args, args + 4, [select](DWORD arg) { return (arg & D3DTA_SELECTMASK) == select; });
}

// The colours a stage's arguments choose from.
struct StageInputs
{
   // runStages fills these once per pixel; between stages only current and texture change.
   SoftColor diffuse, current, texture, specular, factor;
};

// One texture-stage argument, with its complement and alpha-replicate modifiers.
SoftColor stageArgument(DWORD arg, const StageInputs& in)
{
   SoftColor value;
   switch (arg & D3DTA_SELECTMASK)
   {
   case D3DTA_CURRENT:
      value = in.current;
      break;
   case D3DTA_TEXTURE:
      value = in.texture;
      break;
   case D3DTA_TFACTOR:
      value = in.factor;
      break;
   case D3DTA_SPECULAR:
      value = in.specular;
      break;
   default:
      value = in.diffuse;
      break;
   }
   // The complement covers the alpha lane too, so a replicate after it spreads the complemented
   // alpha: alpha 0.25 with both modifiers gives 0.75 in every lane.
   if (arg & D3DTA_COMPLEMENT)
      value = 1 - value;
   if (arg & D3DTA_ALPHAREPLICATE)
      value = softSplat(value[softAlpha]);
   return value;
}

// A texture-stage operation on every lane; blendAlpha is the alpha the blending ops use.
SoftColor stageOperation(DWORD op, SoftColor arg1, SoftColor arg2, F32 blendAlpha)
{
   // Sums, differences and scaled products can leave [0, 1] and are clamped here. A plain product
   // or a weighted mix of arguments within [0, 1] stays there by itself. In the blending
   // operations blendAlpha weights arg1: 0.25 takes a quarter of arg1 and three quarters of arg2.
   switch (op)
   {
   case D3DTOP_SELECTARG1:
      return arg1;
   case D3DTOP_SELECTARG2:
      return arg2;
   case D3DTOP_MODULATE:
      return arg1 * arg2;
   case D3DTOP_MODULATE2X:
      return clamp01(2 * arg1 * arg2);
   case D3DTOP_MODULATE4X:
      return clamp01(4 * arg1 * arg2);
   case D3DTOP_ADD:
      return clamp01(arg1 + arg2);
   case D3DTOP_ADDSIGNED:
      return clamp01(arg1 + arg2 - 0.5f);
   case D3DTOP_SUBTRACT:
      return clamp01(arg1 - arg2);
   case D3DTOP_BLENDDIFFUSEALPHA:
   case D3DTOP_BLENDTEXTUREALPHA:
   case D3DTOP_BLENDFACTORALPHA:
   case D3DTOP_BLENDCURRENTALPHA:
      return arg1 * blendAlpha + arg2 * (1 - blendAlpha);
   default:
      return arg1;
   }
}

// The four blending operations share one formula and differ only in whose alpha they use. The
// other operations ignore the value, so 0 will do for them.
F32 blendAlphaFor(DWORD op, const StageInputs& in)
{
   switch (op)
   {
   case D3DTOP_BLENDDIFFUSEALPHA:
      return in.diffuse[softAlpha];
   case D3DTOP_BLENDTEXTUREALPHA:
      return in.texture[softAlpha];
   case D3DTOP_BLENDFACTORALPHA:
      return in.factor[softAlpha];
   case D3DTOP_BLENDCURRENTALPHA:
      return in.current[softAlpha];
   default:
      return 0;
   }
}

// Both factors of a blend are worked out from the same unblended source and target colours. The
// callers pass dst with alpha 1, so D3DBLEND_DESTALPHA comes out as 1 and D3DBLEND_INVDESTALPHA as
// 0.
SoftColor blendFactor(DWORD factor, const SoftColor& src, const SoftColor& dst)
{
   switch (factor)
   {
   case D3DBLEND_ZERO:
      return softSplat(0);
   case D3DBLEND_ONE:
      return softSplat(1);
   case D3DBLEND_SRCCOLOR:
      return src;
   case D3DBLEND_INVSRCCOLOR:
      return 1 - src;
   case D3DBLEND_SRCALPHA:
      return softSplat(src[softAlpha]);
   case D3DBLEND_INVSRCALPHA:
      return softSplat(1 - src[softAlpha]);
   case D3DBLEND_DESTALPHA:
      return softSplat(dst[softAlpha]);
   case D3DBLEND_INVDESTALPHA:
      return softSplat(1 - dst[softAlpha]);
   case D3DBLEND_DESTCOLOR:
      return dst;
   case D3DBLEND_INVDESTCOLOR:
      return 1 - dst;
   case D3DBLEND_SRCALPHASAT:
   {
      // The alpha lane's factor is 1, unlike the colour lanes'. With a target alpha of 1 and a
      // source alpha of 0.6 the colour factor is min(0.6, 0) = 0.
      return withAlpha(softSplat(std::min(src[softAlpha], 1 - dst[softAlpha])), softSplat(1));
   }
   default:
      return softSplat(0);
   }
}

SoftColor blendOperation(DWORD op, SoftColor src, SoftColor dst)
{
   switch (op)
   {
   case D3DBLENDOP_SUBTRACT:
      return src - dst;
   case D3DBLENDOP_REVSUBTRACT:
      return dst - src;
   case D3DBLENDOP_MIN:
      return dst < src ? dst : src;
   case D3DBLENDOP_MAX:
      return src < dst ? dst : src;
   default:
      return src + dst;
   }
}
} // namespace

// The target and depth pointers are kept, not the pixels, so both buffers must outlive the shading
// object. The states are copied, and a later change to them has no effect on it.
PixelShading::PixelShading(const RasterState& state)
   : mColor(state.color), mDepth(state.depth), mPitch(state.pitch), mStageCount(0), mNeedsSpecular(false),
     mNeedsTexture(false)
{
   const DWORD* rs = state.renderStates;
   // The stages in use are the ones before the first whose colour operation is D3DTOP_DISABLE;
   // whatever later stages hold is ignored.
   for (U32 stage = 0; stage < D3DMAX_STAGES; stage++)
   {
      const DWORD* ts = state.stageStates[stage];
      if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE)
         break;
      Stage& s = mStages[mStageCount++];
      s.colorOp = ts[D3DTSS_COLOROP];
      s.alphaOp = ts[D3DTSS_ALPHAOP];
      s.colorArg1 = ts[D3DTSS_COLORARG1];
      s.colorArg2 = ts[D3DTSS_COLORARG2];
      s.alphaArg1 = ts[D3DTSS_ALPHAARG1];
      s.alphaArg2 = ts[D3DTSS_ALPHAARG2];
      // When this holds, the alpha lane of the colour operation's result is already the stage's
      // alpha, and runStages skips the second operation.
      s.alphaAsColor = s.alphaOp == s.colorOp && s.alphaArg1 == s.colorArg1 && s.alphaArg2 == s.colorArg2;
      const DWORD args[4] = {s.colorArg1, s.colorArg2, s.alphaArg1, s.alphaArg2};
      // A stage without a texture reads it as opaque white, so untextured drawing shows the
      // vertex colours under the default stage states.
      const bool bound = stage < rasterTextureStages && state.textures[stage];
      // D3DTOP_BLENDTEXTUREALPHA reads the texture's alpha without naming it in an argument, so it
      // has to be checked apart. Stages from rasterTextureStages on have no texture slot and are
      // not sampled.
      s.sampled = bound && (readsArgument(args, D3DTA_TEXTURE) || s.colorOp == D3DTOP_BLENDTEXTUREALPHA ||
                            s.alphaOp == D3DTOP_BLENDTEXTUREALPHA);
      if (s.sampled)
      {
         mSamplers[stage] = state.textures[stage]->sampler(state.samplerStates[stage]);
         mNeedsTexture = true;
      }
      mNeedsSpecular = mNeedsSpecular || readsArgument(args, D3DTA_SPECULAR);
   }
   mFactor = unpackColor(rs[D3DRS_TEXTUREFACTOR]);
   mFogColor = unpackColor(rs[D3DRS_FOGCOLOR]);
   mFlat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
   mSpecularAdd = rs[D3DRS_SPECULARENABLE] != 0;
   mFog = rs[D3DRS_FOGENABLE] != 0;
   // The fog factor travels in the specular alpha, so fog needs the specular colour interpolated
   // even when nothing adds it.
   mNeedsSpecular = mNeedsSpecular || mSpecularAdd || mFog;
   mAlphaTest = rs[D3DRS_ALPHATESTENABLE] != 0;
   mAlphaFunc = rs[D3DRS_ALPHAFUNC];
   // Kept on the 0 to 255 scale, because the alpha test compares it with the result of toByte.
   mAlphaReference = F32(rs[D3DRS_ALPHAREF] & 255);
   // Without a depth buffer the test is off whatever D3DRS_ZENABLE says, which also keeps shadeRun
   // from touching the null pointer.
   mDepthTest = state.depth && rs[D3DRS_ZENABLE];
   mDepthWrite = rs[D3DRS_ZWRITEENABLE] != 0;
   mDepthFunc = rs[D3DRS_ZFUNC];
   mBlend = rs[D3DRS_ALPHABLENDENABLE] != 0;
   mSourceBlend = rs[D3DRS_SRCBLEND];
   mDestBlend = rs[D3DRS_DESTBLEND];
   mBlendOp = rs[D3DRS_BLENDOP];
   mWriteMask = rs[D3DRS_COLORWRITEENABLE];
   // This combination gets its own branch in shadeRun, with the same arithmetic as the general
   // blend but without choosing factors per pixel. The two must stay in step.
   mSourceOver = mBlend && mSourceBlend == D3DBLEND_SRCALPHA && mDestBlend == D3DBLEND_INVSRCALPHA &&
                 mBlendOp == D3DBLENDOP_ADD;
   // Diffuse is the right start for both: with no stages the result is the diffuse colour, and a
   // single stage with its alpha operation disabled passes the diffuse alpha on.
   Source color = Source::Diffuse, alpha = Source::Diffuse;
   mSimpleStages = mStageCount == 0;
   mSimpleSampled = false;
   if (mStageCount == 1)
   {
      const Stage& s = mStages[0];
      mSimpleStages = simpleSource(s, s.colorOp, s.colorArg1, s.colorArg2, color) &&
                      (s.alphaOp == D3DTOP_DISABLE || simpleSource(s, s.alphaOp, s.alphaArg1, s.alphaArg2, alpha));
      mSimpleSampled = s.sampled;
   }
   // Makes a mask with all bits set in the lanes whose source is not the one given. For a colour
   // of Product and an alpha of Diffuse, mTextureLanes is {-1, -1, -1, 0} and mDiffuseLanes is -1
   // throughout, so the alpha is the diffuse alpha alone.
   auto lanes = [color, alpha](Source without) {
      const S32 c = color != without ? -1 : 0, a = alpha != without ? -1 : 0;
      return SoftLanes{c, c, c, a};
   };
   mTextureLanes = lanes(Source::Diffuse);
   mDiffuseLanes = lanes(Source::Texture);
}

// Succeeds only when the result is the texture, the diffuse colour or their product; anything else
// goes through the general stage loop.
bool PixelShading::simpleSource(const Stage& stage, DWORD op, DWORD arg1, DWORD arg2, Source& source)
{
   // In the first stage the current colour is the diffuse colour.
   auto plain = [&stage](DWORD arg, Source& from) {
      // The whole argument is compared, modifiers included, so a complemented texture is refused.
      // So is a texture argument in a stage that samples none, which the general loop reads as
      // white.
      if (arg == D3DTA_TEXTURE && stage.sampled)
         from = Source::Texture;
      else if (arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT)
         from = Source::Diffuse;
      else
         return false;
      return true;
   };
   Source first, second;
   switch (op)
   {
   case D3DTOP_SELECTARG1:
      return plain(arg1, source);
   case D3DTOP_SELECTARG2:
      return plain(arg2, source);
   case D3DTOP_MODULATE:
      // Products are the same either way round.
      if (!plain(arg1, first) || !plain(arg2, second) || first == second)
         return false;
      // The earlier test has turned away equal sources, since diffuse times diffuse cannot be
      // written as texture times diffuse.
      source = Source::Product;
      return true;
   default:
      return false;
   }
}

// The texture stages: each stage combines its arguments into the current colour.
__attribute__((always_inline)) inline SoftColor PixelShading::runStages(const RasterPixel& pixel, const SoftColor (*texels)[maximumSpan], U32 i) const
{
   StageInputs in;
   in.diffuse = pixel.diffuse;
   // The first stage finds the diffuse colour as its current colour, and with no stages that is
   // also the result.
   in.current = pixel.diffuse;
   in.specular = pixel.specular;
   in.factor = mFactor;
   if (mSimpleStages)
   {
      // Each lane is texture x diffuse with the factor its source leaves out read as 1 (x times
      // 1 is x exactly).
      const SoftLanes one = SoftLanes(softSplat(1));
      // Picks by bits, lane by lane: the value where the mask is set, 1 where it is clear.
      auto factor = [&one](SoftColor value, SoftLanes lanes) { return SoftColor((SoftLanes(value) & lanes) | (one & ~lanes)); };
      const SoftColor texture = mSimpleSampled ? texels[0][i] : softSplat(1);
      in.current = factor(texture, mTextureLanes) * factor(pixel.diffuse, mDiffuseLanes);
   }
   for (U32 stage = 0; stage < mStageCount && !mSimpleStages; stage++)
   {
      const Stage& s = mStages[stage];
      in.texture = s.sampled ? texels[stage][i] : softSplat(1);
      const SoftColor c1 = stageArgument(s.colorArg1, in), c2 = stageArgument(s.colorArg2, in);
      SoftColor next = stageOperation(s.colorOp, c1, c2, blendAlphaFor(s.colorOp, in));
      // The colour operation ran on all four lanes, so its alpha lane has to be replaced unless
      // alphaAsColor holds. A disabled alpha operation keeps the alpha that came into the stage.
      if (s.alphaOp == D3DTOP_DISABLE)
         next = withAlpha(next, in.current);
      else if (!s.alphaAsColor)
      {
         const SoftColor a1 = stageArgument(s.alphaArg1, in), a2 = stageArgument(s.alphaArg2, in);
         next = withAlpha(next, stageOperation(s.alphaOp, a1, a2, blendAlphaFor(s.alphaOp, in)));
      }
      // Set only after both operations, since the alpha arguments must see the same current colour
      // as the colour arguments did.
      in.current = next;
   }
   if (mSpecularAdd)
   {
      // The specular alpha is the fog factor and not a colour, so the sum's alpha lane is dropped
      // and the earlier alpha kept.
      in.current = withAlpha(clamp01(in.current + pixel.specular), in.current);
   }
   return in.current;
}

// The count must not exceed maximumSpan, the size of the texel arrays, and the span must lie
// inside the target, as nothing here clips it.
void PixelShading::shadeSpan(S32 x, S32 y, const RasterPixel* pixels, U32 count, const bool magnified[rasterTextureStages]) const
{
   // Shaded from a copy on the stack: the pixels written cannot be the states read, so the
   // states stay in registers across the run instead of being read again after every write.
   const PixelShading local = *this;
   local.shadeRun(x, y, pixels, count, magnified);
}

// Works in a fixed order: stages, fog, alpha test, depth test, blend, write mask. A pixel that
// fails either test leaves both its colour and its depth as they were.
__attribute__((always_inline)) inline void PixelShading::shadeRun(S32 x, S32 y, const RasterPixel* pixels, U32 count,
                                                                  const bool magnified[rasterTextureStages]) const
{
   const size_t row = size_t(y) * size_t(mPitch);
   // The span's texels first, each stage's in one run.
   SoftColor sampled[rasterTextureStages][maximumSpan];
   // The coordinates of stage n start at texture[2n], and the stride is one whole RasterPixel
   // counted in floats. Stages that sample nothing leave their row unset; runStages does not read
   // it.
   for (U32 stage = 0; stage < rasterTextureStages && stage < mStageCount; stage++)
      if (mStages[stage].sampled)
         mSamplers[stage].sample(pixels[0].texture + 2 * stage, sizeof(RasterPixel) / sizeof(F32), count,
                                 magnified[stage], sampled[stage]);
   for (U32 i = 0; i < count; i++)
   {
      const RasterPixel& pixel = pixels[i];
      SoftColor color = runStages(pixel, sampled, i);
      if (mFog)
      {
         // A factor of 1 leaves the colour alone and 0 gives pure fog colour; 0.25 mixes a quarter
         // of the colour with three quarters of fog. Alpha is not fogged.
         const F32 fog = clamp01(pixel.specular[softAlpha]);
         color = withAlpha(color * fog + mFogColor * (1 - fog), color);
      }
      // Alpha is rounded to a byte before the test, so equality is exact: 0.5 becomes 128 and
      // passes D3DCMP_EQUAL against a reference of 128.
      if (mAlphaTest && !compare(mAlphaFunc, F32(toByte(color[softAlpha])), mAlphaReference))
         continue;

      const size_t at = row + size_t(x) + i;
      if (mDepthTest)
      {
         if (!compare(mDepthFunc, pixel.z, mDepth[at]))
            continue;
         // Depth is written only under an enabled depth test; with the test off,
         // D3DRS_ZWRITEENABLE has no effect.
         if (mDepthWrite)
            mDepth[at] = pixel.z;
      }

      const U32 old = mColor[at];
      if (mSourceOver)
      {
         const SoftColor dst = withAlpha(unpackColor(old), softSplat(1));
         // Taken out before color is overwritten. With alpha 0.25, a source channel of 1 over a
         // target of 0.5 gives 0.25 + 0.375 = 0.625.
         const F32 alpha = color[softAlpha];
         color = clamp01(color * alpha + dst * (1 - alpha));
      }
      else if (mBlend)
      {
         // The target has no alpha channel, so its alpha reads as 1.
         const SoftColor dst = withAlpha(unpackColor(old), softSplat(1));
         color = clamp01(blendOperation(mBlendOp, color * blendFactor(mSourceBlend, color, dst),
                                        dst * blendFactor(mDestBlend, color, dst)));
      }

      // toByte on every lane at once: a lane's truncation is the channel's (a NaN gives 0 in
      // its low byte either way). A blended colour is held to [0, 1] already.
      const SoftColor held = mBlend ? color : clamp01(color);
      const SoftLanes bytes = __builtin_convertvector(held * 255.0f + 0.5f, SoftLanes) & 255;
      // Packs the channels as X8R8G8B8 with the top byte 0: the colour (1, 0.5, 0) becomes
      // 0x00FF8000.
      const U32 red = U32(bytes[softRed]) << 16, green = U32(bytes[softGreen]) << 8, blue = U32(bytes[softBlue]);
      // Mask bits 1, 2 and 4 are red, green and blue. The alpha bit is ignored, as the target
      // stores no alpha.
      if ((mWriteMask & 7) == 7)
         mColor[at] = red | green | blue;
      else
      {
         // Starts from the old pixel and replaces the enabled channels: full red with mask 1 over
         // 0x00123456 gives 0x00FF3456.
         U32 written = old & 0x00FFFFFF;
         if (mWriteMask & 1)
            written = (written & 0x0000FFFF) | red;
         if (mWriteMask & 2)
            written = (written & 0x00FF00FF) | green;
         if (mWriteMask & 4)
            written = (written & 0x00FFFF00) | blue;
         mColor[at] = written;
      }
   }
}
