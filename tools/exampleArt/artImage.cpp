/*
 * Draws pictures in memory as rows of floating-point RGBA pixels and saves them as PNG. Filled
 * shapes are tests of whether a point lies inside; paint samples the test and hands the covered
 * share of each pixel to blend, where shading and drawing one picture onto another also end up.
 * Assembling a bitmap array bypasses blend and copies pixels outright. Colours stay unrounded and
 * unclamped until writePng turns them into bytes.
 */
#include "artImage.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "core/memStream.h"
#include "dgl/gBitmap.h"

namespace
{
// Sixteen samples a pixel, so coverage goes in steps of 1/16.
constexpr U32 SamplesPerSide = 4;
}

ArtImage::ArtImage(U32 width, U32 height, ArtColour fill) : mWidth(width), mHeight(height), mPixels(width * height, fill)
{
}

void ArtImage::blend(U32 x, U32 y, ArtColour colour, F32 coverage)
{
   ArtColour& pixel = mPixels[y * mWidth + x];
   const F32 alpha = colour.a * coverage;
   const F32 outAlpha = alpha + pixel.a * (1 - alpha);
   // Both layers are transparent here, and mix would divide by zero.
   if (outAlpha <= 0)
      return;
   const auto mix = [&](F32 source, F32 destination)
   { return (source * alpha + destination * pixel.a * (1 - alpha)) / outAlpha; };
   // All channels are computed before the pixel is assigned, so each mix still reads the old
   // alpha.
   pixel = {mix(colour.r, pixel.r), mix(colour.g, pixel.g), mix(colour.b, pixel.b), outAlpha};
}

void ArtImage::paint(const std::function<bool(F32, F32)>& inside, ArtColour colour)
{
   for (U32 y = 0; y < mHeight; y++)
      for (U32 x = 0; x < mWidth; x++)
      {
         U32 hits = 0;
         for (U32 sy = 0; sy < SamplesPerSide; sy++)
            for (U32 sx = 0; sx < SamplesPerSide; sx++)
               hits += inside(x + (sx + 0.5f) / SamplesPerSide, y + (sy + 0.5f) / SamplesPerSide) ? 1 : 0;
         if (hits)
            blend(x, y, colour, F32(hits) / (SamplesPerSide * SamplesPerSide));
      }
}

void ArtImage::shade(const std::function<ArtColour(F32, F32)>& colourAt)
{
   for (U32 y = 0; y < mHeight; y++)
      for (U32 x = 0; x < mWidth; x++)
         blend(x, y, colourAt(x + 0.5f, y + 0.5f), 1);
}

void ArtImage::fillRect(F32 left, F32 top, F32 right, F32 bottom, ArtColour colour)
{
   // Left and top are included, right and bottom are not, so rectangles sharing an edge never
   // claim the same sample.
   paint([=](F32 x, F32 y) { return x >= left && x < right && y >= top && y < bottom; }, colour);
}

void ArtImage::fillEllipse(F32 centreX, F32 centreY, F32 radiusX, F32 radiusY, ArtColour colour)
{
   paint(
      [=](F32 x, F32 y)
      {
         const F32 dx = (x - centreX) / radiusX;
         const F32 dy = (y - centreY) / radiusY;
         return dx * dx + dy * dy <= 1;
      },
      colour);
}

void ArtImage::fillRing(F32 centreX, F32 centreY, F32 outer, F32 inner, ArtColour colour)
{
   paint(
      [=](F32 x, F32 y)
      {
         // Squared distances are compared with squared radii, which saves the root.
         const F32 distance = (x - centreX) * (x - centreX) + (y - centreY) * (y - centreY);
         return distance <= outer * outer && distance >= inner * inner;
      },
      colour);
}

void ArtImage::fillPolygon(const std::vector<F32>& points, ArtColour colour)
{
   paint(
      [&points](F32 x, F32 y)
      {
         bool inside = false;
         const size_t count = points.size() / 2;
         // j trails i by one and starts at the last point, which closes the polygon. With no
         // points the loop does not run.
         for (size_t i = 0, j = count - 1; i < count; j = i++)
         {
            const F32 xi = points[2 * i], yi = points[2 * i + 1];
            const F32 xj = points[2 * j], yj = points[2 * j + 1];
            // Counts the edges crossed to the right of the point. The first test skips level
            // edges, so the division is never by zero, and counts a corner shared by two edges
            // consistently.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
               inside = !inside;
         }
         return inside;
      },
      colour);
}

void ArtImage::drawOnto(ArtImage& target, U32 left, U32 top) const
{
   for (U32 y = 0; y < mHeight; y++)
      for (U32 x = 0; x < mWidth; x++)
         if (left + x < target.mWidth && top + y < target.mHeight)
            target.blend(left + x, top + y, mPixels[y * mWidth + x], 1);
}

ArtImage ArtImage::bitmapArray(const std::vector<std::vector<ArtImage>>& rows, ArtColour separator)
{
   // Sizes are added up first: one row of two 10 x 8 cells needs 11 + 11 = 22 by 1 + 8 + 1 = 10.
   // Narrower rows leave separator colour at their right.
   U32 width = 0, height = 1;
   for (const std::vector<ArtImage>& row : rows)
   {
      U32 rowWidth = 0;
      for (const ArtImage& cell : row)
         rowWidth += cell.mWidth + 1;
      width = rowWidth > width ? rowWidth : width;
      // The first cell sets the row's height, so no other cell in the row may be taller.
      height += (row.empty() ? 0 : row[0].mHeight) + 1;
   }
   ArtImage array(width, height, separator);
   U32 top = 1;
   for (const std::vector<ArtImage>& row : rows)
   {
      U32 left = 0;
      for (const ArtImage& cell : row)
      {
         // The cell replaces the separator's pixels (a transparent pixel stays transparent).
         for (U32 y = 0; y < cell.mHeight; y++)
            for (U32 x = 0; x < cell.mWidth; x++)
               array.mPixels[(top + y) * width + left + x] = cell.mPixels[y * cell.mWidth + x];
         left += cell.mWidth + 1;
      }
      top += (row.empty() ? 0 : row[0].mHeight) + 1;
   }
   return array;
}

bool ArtImage::writePng(const std::string& path) const
{
   GBitmap bitmap(mWidth, mHeight, false, RGBA);
   for (U32 y = 0; y < mHeight; y++)
      for (U32 x = 0; x < mWidth; x++)
      {
         const ArtColour& pixel = mPixels[y * mWidth + x];
         U8* out = bitmap.getAddress(S32(x), S32(y));
         // Clamping keeps the value within a byte, and adding 0.5 rounds to nearest: 0.5 becomes
         // 128.
         const auto channel = [](F32 value) { return U8(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
         out[0] = channel(pixel.r);
         out[1] = channel(pixel.g);
         out[2] = channel(pixel.b);
         out[3] = channel(pixel.a);
      }
   // The stream writes into this fixed buffer, twice the raw pixel size plus 64 KiB: 78336 bytes
   // for a 40 x 40 picture.
   std::vector<U8> buffer(mWidth * mHeight * 4 * 2 + 65536);
   MemStream stream(U32(buffer.size()), buffer.data(), false, true);
   std::ofstream file(path, std::ios::binary);
   // Only the bytes up to the stream's position are saved, not the whole buffer. A file that did
   // not open fails at the write.
   if (!bitmap.writePNG(stream) || !file.write(reinterpret_cast<const char*>(buffer.data()), stream.getPosition()))
   {
      std::fprintf(stderr, "exampleArt: could not write %s\n", path.c_str());
      return false;
   }
   return true;
}
