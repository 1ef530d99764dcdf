// Triangle and line rasterisation and the pixel pipeline.
#include "d3d9/softRaster.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr S64 subpixel = 256;          // positions are snapped to 1/256 of a pixel
constexpr F32 largestCoordinate = 1.0e6f;

struct Pixel
{
   F32 z;
   F32 attr[rasterAttributes];
};

F32 clamp01(F32 value)
{
   return value < 0 ? 0 : (value > 1 ? 1 : value);
}

bool compare(DWORD func, F32 value, F32 reference)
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

SoftColor unpackColor(D3DCOLOR color)
{
   return {F32((color >> 16) & 255) / 255, F32((color >> 8) & 255) / 255, F32(color & 255) / 255, F32(color >> 24) / 255};
}

U32 toByte(F32 value)
{
   return U32(clamp01(value) * 255.0f + 0.5f);
}

// One texture-stage argument, with its complement and alpha-replicate modifiers.
SoftColor stageArgument(DWORD arg, const SoftColor& diffuse, const SoftColor& current, const SoftColor& texture,
                        const SoftColor& specular, const SoftColor& factor)
{
   SoftColor value;
   switch (arg & D3DTA_SELECTMASK)
   {
   case D3DTA_CURRENT:
      value = current;
      break;
   case D3DTA_TEXTURE:
      value = texture;
      break;
   case D3DTA_TFACTOR:
      value = factor;
      break;
   case D3DTA_SPECULAR:
      value = specular;
      break;
   default:
      value = diffuse;
      break;
   }
   if (arg & D3DTA_COMPLEMENT)
      value = {1 - value.r, 1 - value.g, 1 - value.b, 1 - value.a};
   if (arg & D3DTA_ALPHAREPLICATE)
      value = {value.a, value.a, value.a, value.a};
   return value;
}

// One channel of a texture-stage operation; blendAlpha is the alpha the blending ops use.
F32 stageOperation(DWORD op, F32 arg1, F32 arg2, F32 blendAlpha)
{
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

F32 blendAlphaFor(DWORD op, const SoftColor& diffuse, const SoftColor& current, const SoftColor& texture, const SoftColor& factor)
{
   switch (op)
   {
   case D3DTOP_BLENDDIFFUSEALPHA:
      return diffuse.a;
   case D3DTOP_BLENDTEXTUREALPHA:
      return texture.a;
   case D3DTOP_BLENDFACTORALPHA:
      return factor.a;
   case D3DTOP_BLENDCURRENTALPHA:
      return current.a;
   default:
      return 0;
   }
}

// The texture stages: each stage combines its arguments into the current colour, up to the
// first stage whose colour operation is D3DTOP_DISABLE.
SoftColor runStages(const RasterState& state, const Pixel& pixel, const bool magnified[rasterTextureStages])
{
   const SoftColor diffuse = {pixel.attr[rasterDiffuse], pixel.attr[rasterDiffuse + 1], pixel.attr[rasterDiffuse + 2],
                              pixel.attr[rasterDiffuse + 3]};
   const SoftColor specular = {pixel.attr[rasterSpecular], pixel.attr[rasterSpecular + 1], pixel.attr[rasterSpecular + 2],
                               pixel.attr[rasterSpecular + 3]};
   const SoftColor factor = unpackColor(state.renderStates[D3DRS_TEXTUREFACTOR]);
   SoftColor current = diffuse;
   for (U32 stage = 0; stage < D3DMAX_STAGES; stage++)
   {
      const DWORD* states = state.stageStates[stage];
      if (states[D3DTSS_COLOROP] == D3DTOP_DISABLE)
         break;
      // A stage without a texture reads it as opaque white, so untextured drawing shows the
      // vertex colours under the default stage states.
      SoftColor texture = {1, 1, 1, 1};
      if (stage < rasterTextureStages && state.textures[stage])
      {
         const F32* uv = pixel.attr + rasterTexture + 2 * stage;
         texture = state.textures[stage]->sample(uv[0], uv[1], state.samplerStates[stage], magnified[stage]);
      }
      SoftColor c1 = stageArgument(states[D3DTSS_COLORARG1], diffuse, current, texture, specular, factor);
      SoftColor c2 = stageArgument(states[D3DTSS_COLORARG2], diffuse, current, texture, specular, factor);
      SoftColor a1 = stageArgument(states[D3DTSS_ALPHAARG1], diffuse, current, texture, specular, factor);
      SoftColor a2 = stageArgument(states[D3DTSS_ALPHAARG2], diffuse, current, texture, specular, factor);
      const DWORD colorOp = states[D3DTSS_COLOROP], alphaOp = states[D3DTSS_ALPHAOP];
      const F32 colorBlend = blendAlphaFor(colorOp, diffuse, current, texture, factor);
      const F32 alphaBlend = blendAlphaFor(alphaOp, diffuse, current, texture, factor);
      SoftColor next;
      next.r = stageOperation(colorOp, c1.r, c2.r, colorBlend);
      next.g = stageOperation(colorOp, c1.g, c2.g, colorBlend);
      next.b = stageOperation(colorOp, c1.b, c2.b, colorBlend);
      next.a = alphaOp == D3DTOP_DISABLE ? current.a : stageOperation(alphaOp, a1.a, a2.a, alphaBlend);
      current = next;
   }
   if (state.renderStates[D3DRS_SPECULARENABLE])
      current = {clamp01(current.r + specular.r), clamp01(current.g + specular.g), clamp01(current.b + specular.b), current.a};
   return current;
}

F32 blendFactor(DWORD factor, const SoftColor& src, const SoftColor& dst, U32 index)
{
   const F32 srcChannel = index == 0 ? src.r : (index == 1 ? src.g : (index == 2 ? src.b : src.a));
   const F32 dstChannel = index == 0 ? dst.r : (index == 1 ? dst.g : (index == 2 ? dst.b : dst.a));
   switch (factor)
   {
   case D3DBLEND_ZERO:
      return 0;
   case D3DBLEND_ONE:
      return 1;
   case D3DBLEND_SRCCOLOR:
      return srcChannel;
   case D3DBLEND_INVSRCCOLOR:
      return 1 - srcChannel;
   case D3DBLEND_SRCALPHA:
      return src.a;
   case D3DBLEND_INVSRCALPHA:
      return 1 - src.a;
   case D3DBLEND_DESTALPHA:
      return dst.a;
   case D3DBLEND_INVDESTALPHA:
      return 1 - dst.a;
   case D3DBLEND_DESTCOLOR:
      return dstChannel;
   case D3DBLEND_INVDESTCOLOR:
      return 1 - dstChannel;
   case D3DBLEND_SRCALPHASAT:
      return index == 3 ? 1 : std::min(src.a, 1 - dst.a);
   default:
      return 0;
   }
}

F32 blendOperation(DWORD op, F32 src, F32 dst)
{
   switch (op)
   {
   case D3DBLENDOP_SUBTRACT:
      return src - dst;
   case D3DBLENDOP_REVSUBTRACT:
      return dst - src;
   case D3DBLENDOP_MIN:
      return std::min(src, dst);
   case D3DBLENDOP_MAX:
      return std::max(src, dst);
   default:
      return src + dst;
   }
}

// Everything after rasterisation for the pixel at (x, y).
void shadePixel(const RasterState& state, S32 x, S32 y, const Pixel& pixel, const bool magnified[rasterTextureStages])
{
   const DWORD* rs = state.renderStates;
   SoftColor color = runStages(state, pixel, magnified);

   if (rs[D3DRS_FOGENABLE])
   {
      const F32 fog = clamp01(pixel.attr[rasterSpecular + 3]);
      const SoftColor fogColor = unpackColor(rs[D3DRS_FOGCOLOR]);
      color.r = color.r * fog + fogColor.r * (1 - fog);
      color.g = color.g * fog + fogColor.g * (1 - fog);
      color.b = color.b * fog + fogColor.b * (1 - fog);
   }

   if (rs[D3DRS_ALPHATESTENABLE] && !compare(rs[D3DRS_ALPHAFUNC], F32(toByte(color.a)), F32(rs[D3DRS_ALPHAREF] & 255)))
      return;

   const size_t at = size_t(y) * state.pitch + x;
   if (state.depth && rs[D3DRS_ZENABLE])
   {
      if (!compare(rs[D3DRS_ZFUNC], pixel.z, state.depth[at]))
         return;
      if (rs[D3DRS_ZWRITEENABLE])
         state.depth[at] = pixel.z;
   }

   const U32 old = state.color[at];
   if (rs[D3DRS_ALPHABLENDENABLE])
   {
      // The target has no alpha channel, so its alpha reads as 1.
      const SoftColor dst = {F32((old >> 16) & 255) / 255, F32((old >> 8) & 255) / 255, F32(old & 255) / 255, 1};
      const SoftColor src = color;
      F32 out[4];
      const F32 srcChannels[4] = {src.r, src.g, src.b, src.a}, dstChannels[4] = {dst.r, dst.g, dst.b, dst.a};
      for (U32 i = 0; i < 4; i++)
         out[i] = clamp01(blendOperation(rs[D3DRS_BLENDOP], srcChannels[i] * blendFactor(rs[D3DRS_SRCBLEND], src, dst, i),
                                         dstChannels[i] * blendFactor(rs[D3DRS_DESTBLEND], src, dst, i)));
      color = {out[0], out[1], out[2], out[3]};
   }

   const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
   U32 written = old & 0x00FFFFFF;
   if (mask & 1)
      written = (written & 0x0000FFFF) | toByte(color.r) << 16;
   if (mask & 2)
      written = (written & 0x00FF00FF) | toByte(color.g) << 8;
   if (mask & 4)
      written = (written & 0x00FFFF00) | toByte(color.b);
   state.color[at] = written;
}

bool usable(const RasterVertex& v)
{
   return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.rhw) &&
          std::fabs(v.x) < largestCoordinate && std::fabs(v.y) < largestCoordinate;
}

// Perspective-correct attributes and screen-linear depth from barycentric weights.
void interpolate(const RasterVertex* const v[], const F32* weights, U32 count, bool flat, Pixel& pixel)
{
   F32 perspective[3];
   F32 sum = 0;
   pixel.z = 0;
   for (U32 i = 0; i < count; i++)
   {
      pixel.z += weights[i] * v[i]->z;
      perspective[i] = weights[i] * v[i]->rhw;
      sum += perspective[i];
   }
   for (U32 a = 0; a < rasterAttributes; a++)
   {
      if (flat && a < rasterTexture)
      {
         pixel.attr[a] = v[0]->attr[a];
         continue;
      }
      F32 value = 0;
      for (U32 i = 0; i < count; i++)
         value += (sum != 0 ? perspective[i] / sum : weights[i]) * v[i]->attr[a];
      pixel.attr[a] = value;
   }
}

// Whether a stage's texture is magnified over the primitive: fewer texels than pixels.
void magnification(const RasterState& state, const RasterVertex* const v[], F32 screenArea, bool magnified[rasterTextureStages])
{
   for (U32 stage = 0; stage < rasterTextureStages; stage++)
   {
      magnified[stage] = true;
      const SoftTexture* texture = state.textures[stage];
      if (!texture || screenArea <= 0)
         continue;
      const U32 t = rasterTexture + 2 * stage;
      const F32 du1 = (v[1]->attr[t] - v[0]->attr[t]) * texture->width(), dv1 = (v[1]->attr[t + 1] - v[0]->attr[t + 1]) * texture->height();
      const F32 du2 = (v[2]->attr[t] - v[0]->attr[t]) * texture->width(), dv2 = (v[2]->attr[t + 1] - v[0]->attr[t + 1]) * texture->height();
      magnified[stage] = std::fabs(du1 * dv2 - du2 * dv1) <= screenArea;
   }
}
} // namespace

void rasterTriangle(const RasterState& state, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c)
{
   if (!usable(a) || !usable(b) || !usable(c))
      return;
   const S64 ax = std::llround(a.x * subpixel), ay = std::llround(a.y * subpixel);
   S64 bx = std::llround(b.x * subpixel), by = std::llround(b.y * subpixel);
   S64 cx = std::llround(c.x * subpixel), cy = std::llround(c.y * subpixel);
   S64 area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
   if (area == 0)
      return;
   // With y growing downwards a positive area is clockwise on screen.
   const DWORD cull = state.renderStates[D3DRS_CULLMODE];
   if ((cull == D3DCULL_CW && area > 0) || (cull == D3DCULL_CCW && area < 0))
      return;
   const RasterVertex* v[3] = {&a, &b, &c};
   if (area < 0)
   {
      std::swap(bx, cx);
      std::swap(by, cy);
      std::swap(v[1], v[2]);
      area = -area;
   }
   const S64 xs[3] = {ax, bx, cx}, ys[3] = {ay, by, cy};

   const S64 minX = std::min({ax, bx, cx}), maxX = std::max({ax, bx, cx});
   const S64 minY = std::min({ay, by, cy}), maxY = std::max({ay, by, cy});
   const S32 x0 = S32(std::max<S64>(state.left, (minX + subpixel - 1) / subpixel - 1));
   const S32 x1 = S32(std::min<S64>(state.right - 1, maxX / subpixel + 1));
   const S32 y0 = S32(std::max<S64>(state.top, (minY + subpixel - 1) / subpixel - 1));
   const S32 y1 = S32(std::min<S64>(state.bottom - 1, maxY / subpixel + 1));

   // Edge i runs from vertex i+1 to vertex i+2; samples on a top or left edge belong to it.
   bool topLeft[3];
   for (U32 i = 0; i < 3; i++)
   {
      const S64 dx = xs[(i + 2) % 3] - xs[(i + 1) % 3], dy = ys[(i + 2) % 3] - ys[(i + 1) % 3];
      topLeft[i] = dy < 0 || (dy == 0 && dx > 0);
   }
   const bool flat = state.renderStates[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
   bool magnified[rasterTextureStages];
   magnification(state, v, F32(area) / F32(subpixel * subpixel), magnified);

   for (S32 y = y0; y <= y1; y++)
   {
      const S64 py = S64(y) * subpixel;
      for (S32 x = x0; x <= x1; x++)
      {
         const S64 px = S64(x) * subpixel;
         S64 edge[3];
         bool inside = true;
         for (U32 i = 0; i < 3 && inside; i++)
         {
            const U32 from = (i + 1) % 3, to = (i + 2) % 3;
            edge[i] = (xs[to] - xs[from]) * (py - ys[from]) - (ys[to] - ys[from]) * (px - xs[from]);
            inside = edge[i] > 0 || (edge[i] == 0 && topLeft[i]);
         }
         if (!inside)
            continue;
         const F32 weights[3] = {F32(edge[0]) / F32(area), F32(edge[1]) / F32(area), F32(edge[2]) / F32(area)};
         Pixel pixel;
         interpolate(v, weights, 3, flat, pixel);
         shadePixel(state, x, y, pixel, magnified);
      }
   }
}

void rasterLine(const RasterState& state, const RasterVertex& a, const RasterVertex& b)
{
   if (!usable(a) || !usable(b))
      return;
   const F32 dx = b.x - a.x, dy = b.y - a.y;
   const bool xMajor = std::fabs(dx) >= std::fabs(dy);
   const F32 start = xMajor ? a.x : a.y, end = xMajor ? b.x : b.y;
   const F32 length = end - start;
   const S32 first = S32(std::floor(start + 0.5f)), last = S32(std::floor(end + 0.5f));
   const S32 step = last >= first ? 1 : -1;
   const S32 stop = state.renderStates[D3DRS_LASTPIXEL] ? last + step : last;
   const RasterVertex* v[2] = {&a, &b};
   const bool flat = state.renderStates[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
   bool magnified[rasterTextureStages] = {true, true};
   for (S32 major = first; major != stop; major += step)
   {
      const F32 t = length != 0 ? clamp01((F32(major) - start) / length) : 0.0f;
      const F32 minor = xMajor ? a.y + dy * t : a.x + dx * t;
      const S32 x = xMajor ? major : S32(std::floor(minor + 0.5f));
      const S32 y = xMajor ? S32(std::floor(minor + 0.5f)) : major;
      if (x < state.left || x >= state.right || y < state.top || y >= state.bottom)
         continue;
      const F32 weights[2] = {1 - t, t};
      Pixel pixel;
      interpolate(v, weights, 2, flat, pixel);
      shadePixel(state, x, y, pixel, magnified);
   }
}

void rasterPoint(const RasterState& state, const RasterVertex& a)
{
   if (!usable(a))
      return;
   const S32 x = S32(std::floor(a.x + 0.5f)), y = S32(std::floor(a.y + 0.5f));
   if (x < state.left || x >= state.right || y < state.top || y >= state.bottom)
      return;
   const RasterVertex* v[1] = {&a};
   const F32 weights[1] = {1};
   bool magnified[rasterTextureStages] = {true, true};
   Pixel pixel;
   interpolate(v, weights, 1, false, pixel);
   shadePixel(state, x, y, pixel, magnified);
}
