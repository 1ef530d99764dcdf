// Triangle rasterisation into bit masks: edges walked row by row with integer steps, spans
// set word by word, everything clipped to the mask.
#include "util/triRaster.h"

#include <cstring>

#include "console/console.h"

namespace
{
// Bit n and every higher bit.
constexpr U32 startMask(U32 n)
{
   return 0xFFFFFFFFu << n;
}
// Bits 0 to n.
constexpr U32 endMask(U32 n)
{
   return 0xFFFFFFFFu >> (31 - n);
}

// One edge walked from (x0, y0) towards (x1, y1), one row per step: x moves by the truncated
// quotient each row and by one more whenever the remainder adds up to a whole row count.
struct Edge
{
   S64 x = 0;
   S64 quotient = 0;
   S64 remainder = 0;
   S64 rows = 1; // dy, or 1 for a flat edge (which never moves)
   S64 error = 0;
   S64 sign = 0;

   Edge(const Point2I& from, const Point2I& to)
   {
      x = from.x;
      S64 dy = S64(to.y) - from.y;
      if (dy <= 0)
         return;
      S64 dx = S64(to.x) - from.x;
      rows = dy;
      quotient = dx / dy;
      remainder = dx - quotient * dy;
      if (remainder < 0)
         remainder = -remainder;
      sign = to.x > from.x ? 1 : -1;
   }

   void step()
   {
      x += quotient;
      error += remainder;
      if (error >= rows)
      {
         x += sign;
         error -= rows;
      }
   }

   // The same as count calls of step.
   void skip(S64 count)
   {
      if (count <= 0)
         return;
      __int128 total = __int128(error) + __int128(remainder) * count;
      x += quotient * count + sign * S64(total / rows);
      error = S64(total % rows);
   }
};

class Rasteriser
{
public:
   Rasteriser(const TriRasterInput& input, S32 dim, U32* bits)
      : mInput(input), mDim(dim), mWordsPerRow(U32(dim) / 32), mBits(bits)
   {
   }

   // Draws every primitive as strips or as triangle lists.
   void drawPrimitives(bool strips, const char* caller)
   {
      const U8* record = static_cast<const U8*>(mInput.primitives);
      for (S32 i = 0; i < mInput.primitiveCount; i++, record += mInput.stride)
      {
         TriRasterPrimitive primitive;
         std::memcpy(&primitive, record, sizeof(primitive));
         if (primitive.start < 0 || primitive.numElements < 0 ||
             U32(primitive.start) + U32(primitive.numElements) > mInput.indexCount)
         {
            Con::errorf("%s - primitive %d reaches outside the index list.", caller, i);
            continue;
         }
         const U16* indices = mInput.indices + primitive.start;
         mBadIndex = false;
         if (strips)
            drawStrip(indices, primitive.numElements);
         else
            drawList(indices, primitive.numElements);
         if (mBadIndex)
            Con::errorf("%s - primitive %d names a point that does not exist.", caller, i);
      }
   }

private:
   void drawStrip(const U16* indices, S32 count)
   {
      for (S32 k = 0; k + 2 < count; k++)
      {
         U16 a = indices[k];
         U16 b = indices[k + 1];
         if (k & 1)
         {
            U16 swap = a;
            a = b;
            b = swap;
         }
         U16 c = indices[k + 2];
         if (a == b || b == c || a == c)
            continue;
         drawTriangle(a, b, c);
      }
   }

   void drawList(const U16* indices, S32 count)
   {
      for (S32 k = 0; k + 2 < count; k += 3)
         drawTriangle(indices[k], indices[k + 1], indices[k + 2]);
   }

   void drawTriangle(U16 a, U16 b, U16 c)
   {
      if (a >= mInput.pointCount || b >= mInput.pointCount || c >= mInput.pointCount)
      {
         mBadIndex = true;
         return;
      }
      const Point2I& p0 = mInput.points[a];
      const Point2I& p1 = mInput.points[b];
      const Point2I& p2 = mInput.points[c];
      // Back-facing when (P0 - P1) x (P2 - P1) turns the other way; wide products so that
      // far-off points cannot overflow.
      typedef __int128 Wide;
      if (Wide(S64(p0.x) - p1.x) * (S64(p2.y) - p1.y) > Wide(S64(p2.x) - p1.x) * (S64(p0.y) - p1.y))
         return;
      fillTriangle(p0, p1, p2);
   }

   // Fills a front-facing triangle, rotated (keeping its winding) to start at its top vertex.
   void fillTriangle(const Point2I& p0, const Point2I& p1, const Point2I& p2)
   {
      const Point2I* v0 = &p0;
      const Point2I* v1 = &p1;
      const Point2I* v2 = &p2;
      if (p1.y < p0.y && p1.y <= p2.y)
      {
         v0 = &p1;
         v1 = &p2;
         v2 = &p0;
      }
      else if (p2.y < p1.y && p2.y <= p0.y)
      {
         v0 = &p2;
         v1 = &p0;
         v2 = &p1;
      }

      if (v0->y == v1->y)
      {
         if (v2->y == v0->y)
         {
            S32 low = v0->x < v1->x ? v0->x : v1->x;
            S32 high = v0->x > v1->x ? v0->x : v1->x;
            fillSpan(v0->y, v2->x < low ? v2->x : low, v2->x > high ? v2->x : high);
            return;
         }
         Edge left(*v0, *v2);
         Edge right(*v1, *v2);
         fillRows(left, right, v0->y, v2->y);
         return;
      }

      Edge left(*v0, *v2);
      Edge right(*v0, *v1);
      if (v1->y < v2->y)
      {
         fillRows(left, right, v0->y, S64(v1->y) - 1);
         Edge rest(*v1, *v2);
         fillRows(left, rest, v1->y, v2->y);
      }
      else
      {
         fillRows(left, right, v0->y, S64(v2->y) - 1);
         Edge rest(*v2, *v1);
         fillRows(rest, right, v2->y, v1->y);
      }
   }

   // Fills rows first to last (inclusive) between the edges and leaves both edges stepped past
   // last, whether or not the rows lie inside the mask.
   void fillRows(Edge& left, Edge& right, S64 first, S64 last)
   {
      if (last < first)
         return;
      S64 drawFirst = first > 0 ? first : 0;
      S64 drawLast = last < mDim - 1 ? last : mDim - 1;
      if (drawFirst > drawLast)
      {
         left.skip(last - first + 1);
         right.skip(last - first + 1);
         return;
      }
      left.skip(drawFirst - first);
      right.skip(drawFirst - first);
      for (S64 y = drawFirst; y <= drawLast; y++)
      {
         fillSpan(y, left.x, right.x);
         left.step();
         right.step();
      }
      left.skip(last - drawLast);
      right.skip(last - drawLast);
   }

   // Sets the pixels from x = from to x = to (both inclusive) of row y, clipped to the mask.
   void fillSpan(S64 y, S64 from, S64 to)
   {
      if (y < 0 || y >= mDim || from > to)
         return;
      if (from < 0)
         from = 0;
      if (to > mDim - 1)
         to = mDim - 1;
      if (from > to)
         return;
      U32* row = mBits + U64(y) * mWordsPerRow;
      U32 firstWord = U32(from) >> 5;
      U32 lastWord = U32(to) >> 5;
      if (firstWord == lastWord)
      {
         row[firstWord] |= startMask(U32(from) & 31) & endMask(U32(to) & 31);
         return;
      }
      row[firstWord] |= startMask(U32(from) & 31);
      for (U32 word = firstWord + 1; word < lastWord; word++)
         row[word] = 0xFFFFFFFFu;
      row[lastWord] |= endMask(U32(to) & 31);
   }

   const TriRasterInput& mInput;
   S64 mDim;
   U32 mWordsPerRow;
   U32* mBits;
   bool mBadIndex = false;
};

void raster(const TriRasterInput& input, S32 dim, U32* bits, bool strips, const char* caller)
{
   if (dim <= 0 || dim % 32 != 0 || !bits)
   {
      Con::errorf("%s - the mask size %d is not a positive multiple of 32.", caller, dim);
      return;
   }
   if (input.primitiveCount > 0 &&
       (!input.primitives || input.stride < S32(sizeof(TriRasterPrimitive)) || !input.indices || !input.points))
   {
      Con::errorf("%s - the primitive list is incomplete.", caller);
      return;
   }
   Rasteriser(input, dim, bits).drawPrimitives(strips, caller);
}
} // namespace

void rasterStripsToBits(const TriRasterInput& input, S32 dim, U32* bits)
{
   raster(input, dim, bits, true, "rasterStripsToBits");
}

void rasterTrianglesToBits(const TriRasterInput& input, S32 dim, U32* bits)
{
   raster(input, dim, bits, false, "rasterTrianglesToBits");
}
