// Rasterisation and the per-pixel pipeline of the software device: triangles and lines in
// screen space with Direct3D's pixel centres on integer coordinates and its top-left fill rule,
// then texture stages, specular, vertex fog, alpha test, depth test, blending and the colour
// write mask.
#pragma once

#include "d3d9/softTexture.h"

// Attributes carried by every vertex: diffuse RGBA, specular RGBA (alpha is the vertex fog
// factor), then u and v for each sampled texture stage.
constexpr U32 rasterTextureStages = 2;
constexpr U32 rasterDiffuse = 0;
constexpr U32 rasterSpecular = 4;
constexpr U32 rasterTexture = 8;
constexpr U32 rasterAttributes = rasterTexture + 2 * rasterTextureStages;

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

// Draws one triangle, culled by D3DRS_CULLMODE (clockwise on screen is D3DCULL_CW).
void rasterTriangle(const RasterState& state, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
// Draws one line; its last pixel is drawn when D3DRS_LASTPIXEL is set.
void rasterLine(const RasterState& state, const RasterVertex& a, const RasterVertex& b);
// Draws one point as the single pixel that holds it.
void rasterPoint(const RasterState& state, const RasterVertex& a);
