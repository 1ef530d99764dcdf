// The software device's pixel pipeline after rasterisation: texture stages, specular, vertex
// fog, alpha test, depth test, blending and the colour write mask. The device's states are
// read once per draw into a PixelShading, which then shades runs of pixels without looking
// them up again.
#pragma once

#include "d3d9/softTexture.h"

// Attributes carried by every vertex: diffuse RGBA, specular RGBA (alpha is the vertex fog
// factor), then u and v for each sampled texture stage; four to a group.
constexpr U32 rasterTextureStages = 2;
constexpr U32 rasterDiffuse = 0;
constexpr U32 rasterSpecular = 4;
constexpr U32 rasterTexture = 8;
constexpr U32 rasterAttributes = rasterTexture + 2 * rasterTextureStages;
constexpr U32 rasterGroups = rasterAttributes / 4;

struct RasterVertex
{
   F32 x, y, z, rhw;
   F32 attr[rasterAttributes];
};

// What the pipeline reads of the device and where it writes.
struct RasterState
{
   const DWORD* renderStates;                     // indexed by D3DRENDERSTATETYPE
   const DWORD (*stageStates)[D3DTSS_COUNT];       // per stage, by D3DTEXTURESTAGESTATETYPE
   const DWORD (*samplerStates)[D3DSAMP_COUNT];    // per sampler, by D3DSAMPLERSTATETYPE
   const SoftTexture* textures[rasterTextureStages];
   U32* color;                                     // X8R8G8B8 target
   F32* depth;                                     // depth buffer, or null
   S32 pitch;                                      // pixels per row of both
   S32 left, top, right, bottom;                   // drawable rectangle, right and bottom exclusive
};

// One rasterised pixel: screen-linear depth and the perspective-correct attributes, the texture
// coordinates u0, v0, u1, v1.
struct RasterPixel
{
   SoftColor diffuse, specular;
   F32 texture[4];
   F32 z;
};

class PixelShading
{
public:
   explicit PixelShading(const RasterState& state);

   // Which attributes a pixel needs: the rasteriser leaves the others unset.
   bool needsSpecular() const
   {
      return mNeedsSpecular;
   }
   bool needsTexture() const
   {
      return mNeedsTexture;
   }
   bool needsDepth() const
   {
      return mDepthTest;
   }
   // Flat shading takes diffuse and specular from the first vertex.
   bool flat() const
   {
      return mFlat;
   }

   // The most pixels shadeSpan takes at once.
   static constexpr U32 maximumSpan = 64;

   // Shades and writes count pixels of row y from column x on; magnified tells, per texture
   // stage, whether the primitive shows fewer texels than pixels.
   void shadeSpan(S32 x, S32 y, const RasterPixel* pixels, U32 count, const bool magnified[rasterTextureStages]) const;

private:
   struct Stage
   {
      DWORD colorOp, alphaOp;
      DWORD colorArg1, colorArg2, alphaArg1, alphaArg2;
      bool sampled;       // a texture is bound and something reads it
      bool alphaAsColor;  // the alpha operation is the colour operation on the same arguments
   };

   // Where the colour or the alpha of a stage that only selects or modulates its texture and
   // the diffuse colour comes from.
   enum class Source : U8
   {
      Texture,
      Diffuse,
      Product
   };
   static bool simpleSource(const Stage& stage, DWORD op, DWORD arg1, DWORD arg2, Source& source);

   // The stages' colour for pixel i of a span whose sampled stages' texels are texels[stage].
   SoftColor runStages(const RasterPixel& pixel, const SoftColor (*texels)[maximumSpan], U32 i) const;
   void shadeRun(S32 x, S32 y, const RasterPixel* pixels, U32 count, const bool magnified[rasterTextureStages]) const;

   U32* mColor;
   F32* mDepth;
   S32 mPitch;
   U32 mStageCount;
   Stage mStages[D3DMAX_STAGES];
   SoftSampler mSamplers[rasterTextureStages];
   SoftColor mFactor, mFogColor;
   bool mNeedsSpecular, mNeedsTexture, mFlat;
   // At most one stage that only selects or modulates: the lanes (colour, alpha) in which the
   // texture and the diffuse colour are factors of what it makes.
   bool mSimpleStages, mSimpleSampled;
   SoftLanes mTextureLanes, mDiffuseLanes;
   bool mSourceOver;   // blending is source alpha over the target
   bool mSpecularAdd, mFog, mAlphaTest, mDepthTest, mDepthWrite, mBlend;
   DWORD mAlphaFunc, mDepthFunc, mSourceBlend, mDestBlend, mBlendOp, mWriteMask;
   F32 mAlphaReference;
};
