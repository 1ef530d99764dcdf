// Triangle and line rasterisation: edge functions in exact integers stepped along each row,
// the row's covered run found from them at once, and the attributes of every covered pixel
// made perspective-correct with one division of the weights per pixel.
#include "d3d9/softRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// For example, x = 10.5 becomes 2688.
constexpr S64 subpixel = 256;          // positions are snapped to 1/256 of a pixel
// Keeps products of snapped coordinates well inside 64 bits: differences stay below about 5.2e8,
// so an area stays below about 6e17.
constexpr F32 largestCoordinate = 1.0e6f;

// The attributes of up to three vertices, grouped for four-lane interpolation.
struct VertexAttributes
{
   F32 z[3], rhw[3];
   SoftColor groups[rasterGroups][3];
};

// Rejects NaN and infinity before the conversions to integer, which have no defined result for
// them.
bool usable(const RasterVertex& v)
{
   return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.rhw) &&
          std::fabs(v.x) < largestCoordinate && std::fabs(v.y) < largestCoordinate;
}

// Always fills three lanes. Missing vertices repeat the first with a reciprocal w of 0, so they
// carry no perspective weight.
void gather(const RasterVertex* const v[], U32 count, F32* z, F32* rhw, SoftColor (*groups)[3])
{
   for (U32 i = 0; i < 3; i++)
   {
      const RasterVertex& vertex = *v[i < count ? i : 0];
      z[i] = vertex.z;
      rhw[i] = i < count ? vertex.rhw : 0;
      for (U32 g = 0; g < rasterGroups; g++)
         std::memcpy(&groups[g][i], vertex.attr + 4 * g, sizeof(SoftColor));
   }
}

// Perspective-correct attributes and screen-linear depth from the barycentric weights in the
// first count lanes of weights (the others zero); flat takes diffuse and specular from the
// first vertex.
template <U32 count>
inline void interpolate(const F32* z, const F32* rhw, const SoftColor (*groups)[3], SoftColor weights, bool flat,
                        const PixelShading& shading, RasterPixel& pixel)
{
   // Depth is linear on the screen and uses the plain weights. Values the shading does not need
   // are left unset in the pixel.
   if (shading.needsDepth())
   {
      F32 depth = 0;
      for (U32 i = 0; i < count; i++)
         depth += weights[i] * z[i];
      pixel.z = depth;
   }
   // Scales each weight by its vertex's reciprocal w and normalises. Weights 0.5 and 0.5 with
   // reciprocals 1 and 0.25 give 0.5 and 0.125, hence 0.8 and 0.2: the nearer vertex counts for
   // more. If the sum is 0, the plain weights serve.
   const SoftColor perspective = weights * SoftColor{rhw[0], rhw[1], rhw[2], 0};
   F32 sum = 0;
   for (U32 i = 0; i < count; i++)
      sum += perspective[i];
   const SoftColor q = sum != 0 ? perspective / softSplat(sum) : weights;
   auto group = [&](U32 g) {
      SoftColor value = softSplat(0);
      for (U32 i = 0; i < count; i++)
         value += softSplat(q[i]) * groups[g][i];
      return value;
   };
   pixel.diffuse = flat ? groups[0][0] : group(0);
   if (shading.needsSpecular())
      pixel.specular = flat ? groups[1][0] : group(1);
   if (shading.needsTexture())
   {
      // One group holds the coordinate pairs of both stages, so a single interpolation covers
      // them.
      const SoftColor texture = group(2);
      std::memcpy(pixel.texture, &texture, sizeof(pixel.texture));
   }
}

// Whether a stage's texture is magnified over the triangle: fewer texels than pixels.
void magnification(const RasterState& state, const RasterVertex* const v[], F32 screenArea, bool magnified[rasterTextureStages])
{
   for (U32 stage = 0; stage < rasterTextureStages; stage++)
   {
      // Stays true for a stage without a texture.
      magnified[stage] = true;
      const SoftTexture* texture = state.textures[stage];
      if (!texture || screenArea <= 0)
         continue;
      const U32 t = rasterTexture + 2 * stage;
      const F32 du1 = (v[1]->attr[t] - v[0]->attr[t]) * texture->width(), dv1 = (v[1]->attr[t + 1] - v[0]->attr[t + 1]) * texture->height();
      const F32 du2 = (v[2]->attr[t] - v[0]->attr[t]) * texture->width(), dv2 = (v[2]->attr[t + 1] - v[0]->attr[t + 1]) * texture->height();
      // Both sides are twice the triangle's area, one in texels and one in pixels, so the factor
      // cancels. Half of a 64 x 64 texture over half of a 128 x 128 square compares 4096 with
      // 16384: magnified.
      magnified[stage] = std::fabs(du1 * dv2 - du2 * dv1) <= screenArea;
   }
}

// Plain division rounds towards zero, which would misplace the ends of a run for negative values:
// -1 / 4 must give -1, not 0. The divisor must be positive.
S64 floorDivide(S64 a, S64 b)
{
   return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

// Returns false when there is nothing to draw; t may then be partly filled and must be discarded.
bool setUpTriangle(const RasterState& state, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                   RasterTriangle& t)
{
   if (!usable(a) || !usable(b) || !usable(c))
      return false;
   // Snapping first makes all later coverage arithmetic exact, so triangles sharing an edge agree
   // about every pixel on it.
   const S64 ax = std::llround(a.x * subpixel), ay = std::llround(a.y * subpixel);
   S64 bx = std::llround(b.x * subpixel), by = std::llround(b.y * subpixel);
   S64 cx = std::llround(c.x * subpixel), cy = std::llround(c.y * subpixel);
   // Twice the signed area, in squared subpixels.
   S64 area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
   if (area == 0)
      return false;
   // With y growing downwards a positive area is clockwise on screen.
   const DWORD cull = state.renderStates[D3DRS_CULLMODE];
   if ((cull == D3DCULL_CW && area > 0) || (cull == D3DCULL_CCW && area < 0))
      return false;
   const RasterVertex* v[3] = {&a, &b, &c};
   // Exchanging two corners makes the area positive, so that the inside is positive for all three
   // edges. The first corner stays first because flat shading takes its colours from it.
   if (area < 0)
   {
      std::swap(bx, cx);
      std::swap(by, cy);
      std::swap(v[1], v[2]);
      area = -area;
   }
   const S64 xs[3] = {ax, bx, cx}, ys[3] = {ay, by, cy};
   std::memcpy(t.xs, xs, sizeof(xs));
   std::memcpy(t.ys, ys, sizeof(ys));
   t.area = area;

   const S64 minX = std::min({ax, bx, cx}), maxX = std::max({ax, bx, cx});
   const S64 minY = std::min({ay, by, cy}), maxY = std::max({ay, by, cy});
   // A loose box with a spare pixel on each side, cut to the drawing rectangle; the edge tests
   // decide the exact coverage. These bounds are inclusive, while state.right and state.bottom are
   // not.
   t.left = S32(std::max<S64>(state.left, (minX + subpixel - 1) / subpixel - 1));
   t.right = S32(std::min<S64>(state.right - 1, maxX / subpixel + 1));
   t.top = S32(std::max<S64>(state.top, (minY + subpixel - 1) / subpixel - 1));
   t.bottom = S32(std::min<S64>(state.bottom - 1, maxY / subpixel + 1));
   if (t.left > t.right || t.top > t.bottom)
      return false;

   for (U32 i = 0; i < 3; i++)
   {
      const S64 dx = xs[(i + 2) % 3] - xs[(i + 1) % 3], dy = ys[(i + 2) % 3] - ys[(i + 1) % 3];
      // In clockwise order with y downwards, a left edge runs upwards and a top edge runs to the
      // right. Neighbours run a shared edge in opposite directions, so just one of them owns the
      // pixels exactly on it.
      t.topLeft[i] = dy < 0 || (dy == 0 && dx > 0);
   }
   magnification(state, v, F32(area) / F32(subpixel * subpixel), t.magnified);
   gather(v, 3, t.z, t.rhw, t.groups);
   return true;
}

// Draws the part inside the clip rectangle, whose right and bottom are exclusive. The triangle is
// only read, and edges are evaluated from absolute positions, so its coverage does not depend on
// how the screen is divided.
void drawTriangle(const PixelShading& shading, const RasterTriangle& t, S32 clipLeft, S32 clipTop, S32 clipRight, S32 clipBottom)
{
   const S64 first = std::max(t.left, clipLeft), last = std::min(t.right, clipRight - 1);
   const S32 top = std::max(t.top, clipTop), bottom = std::min(t.bottom, clipBottom - 1);
   if (first > last)
      return;
   // Edge i at pixel (x, y) is dx * (y - y_from) - dy * (x - x_from) in subpixels: it changes by
   // step[i] from one pixel of a row to the next.
   S64 dx[3], dy[3], step[3];
   for (U32 i = 0; i < 3; i++)
   {
      // Edge i lies opposite corner i, so its value divided by the area is that corner's weight.
      const U32 from = (i + 1) % 3, to = (i + 2) % 3;
      dx[i] = t.xs[to] - t.xs[from];
      dy[i] = t.ys[to] - t.ys[from];
      step[i] = -dy[i] * subpixel;
   }
   const SoftColor area = softSplat(F32(t.area));
   RasterPixel pixels[PixelShading::maximumSpan];
   for (S32 y = top; y <= bottom; y++)
   {
      const S64 py = S64(y) * subpixel, px = first * subpixel;
      S64 edge[3];
      S64 low = first, high = last;
      for (U32 i = 0; i < 3; i++)
      {
         const U32 from = (i + 1) % 3;
         edge[i] = dx[i] * (py - t.ys[from]) - dy[i] * (px - t.xs[from]);
         // Inside the edge is edge > 0, or edge == 0 on a top or left edge: edge + bias > 0.
         const S64 biased = edge[i] + (t.topLeft[i] ? 1 : 0);
         // Solves biased + n * step > 0 for whole n instead of testing pixels. For biased = -5 and
         // step = 4 the run starts at n = 2; for biased = 9 and step = -4 it ends at n = 2.
         if (step[i] == 0)
         {
            // An empty run stays empty, since later edges only raise low or lower high.
            if (biased <= 0)
               high = low - 1;
         }
         else if (step[i] > 0)
            low = std::max(low, first - floorDivide(biased - 1, step[i]));
         else
            high = std::min(high, first + floorDivide(biased - 1, -step[i]));
      }
      if (low > high)
         continue;
      // The values were taken at first and must move to where the run begins.
      for (U32 i = 0; i < 3; i++)
         edge[i] += (low - first) * step[i];
      for (S64 x = low; x <= high;)
      {
         // Longer runs are shaded in pieces that fit the pixel array.
         const U32 count = U32(std::min<S64>(PixelShading::maximumSpan, high - x + 1));
         for (U32 k = 0; k < count; k++)
         {
            // Converted to float only here; the stepping stays in integers, so no error builds up
            // along the row.
            const SoftColor weights = SoftColor{F32(edge[0]), F32(edge[1]), F32(edge[2]), 0} / area;
            interpolate<3>(t.z, t.rhw, t.groups, weights, shading.flat(), shading, pixels[k]);
            for (U32 i = 0; i < 3; i++)
               edge[i] += step[i];
         }
         shading.shadeSpan(S32(x), y, pixels, count, t.magnified);
         x += count;
      }
   }
}

void rasterLine(const RasterState& state, const PixelShading& shading, const RasterVertex& a, const RasterVertex& b)
{
   if (!usable(a) || !usable(b))
      return;
   const F32 dx = b.x - a.x, dy = b.y - a.y;
   // Stepping along the longer axis gives one pixel per step and leaves no gaps.
   const bool xMajor = std::fabs(dx) >= std::fabs(dy);
   const F32 start = xMajor ? a.x : a.y, end = xMajor ? b.x : b.y;
   const F32 length = end - start;
   const S32 first = S32(std::floor(start + 0.5f)), last = S32(std::floor(end + 0.5f));
   const S32 step = last >= first ? 1 : -1;
   // The loop ends before stop. A line from 2 to 5 covers 2, 3, 4 and 5 with the last pixel on,
   // and 2, 3 and 4 without it.
   const S32 stop = state.renderStates[D3DRS_LASTPIXEL] ? last + step : last;
   const RasterVertex* v[2] = {&a, &b};
   VertexAttributes attributes;
   gather(v, 2, attributes.z, attributes.rhw, attributes.groups);
   const bool magnified[rasterTextureStages] = {true, true};
   for (S32 major = first; major != stop; major += step)
   {
      // Rounding can put the first pixel before the start, as 2.4 goes to 2, so the parameter is
      // clamped. A line of no length uses its first end.
      const F32 t = length != 0 ? clamp01((F32(major) - start) / length) : 0.0f;
      const F32 minor = xMajor ? a.y + dy * t : a.x + dx * t;
      const S32 x = xMajor ? major : S32(std::floor(minor + 0.5f));
      const S32 y = xMajor ? S32(std::floor(minor + 0.5f)) : major;
      // Skips rather than stops, because the line may enter the rectangle further on.
      if (x < state.left || x >= state.right || y < state.top || y >= state.bottom)
         continue;
      RasterPixel pixel;
      interpolate<2>(attributes.z, attributes.rhw, attributes.groups, SoftColor{1 - t, t, 0, 0}, shading.flat(), shading, pixel);
      shading.shadeSpan(x, y, &pixel, 1, magnified);
   }
}

void rasterPoint(const RasterState& state, const PixelShading& shading, const RasterVertex& a)
{
   if (!usable(a))
      return;
   const S32 x = S32(std::floor(a.x + 0.5f)), y = S32(std::floor(a.y + 0.5f));
   if (x < state.left || x >= state.right || y < state.top || y >= state.bottom)
      return;
   const RasterVertex* v[1] = {&a};
   VertexAttributes attributes;
   gather(v, 1, attributes.z, attributes.rhw, attributes.groups);
   const bool magnified[rasterTextureStages] = {true, true};
   RasterPixel pixel;
   // A single vertex has the whole weight, so flat and smooth shading would give the same colours.
   interpolate<1>(attributes.z, attributes.rhw, attributes.groups, SoftColor{1, 0, 0, 0}, false, shading, pixel);
   shading.shadeSpan(x, y, &pixel, 1, magnified);
}
