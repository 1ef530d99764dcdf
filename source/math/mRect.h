// Axis-aligned rectangles: RectI (integer, inclusive edges x .. x+width-1) and RectF (float,
// exclusive right and bottom edges).
#pragma once

#include "math/mPoint2.h"

class RectI
{
public:
   Point2I point;
   Point2I extent;

   RectI() {}
   RectI(const Point2I& inPoint, const Point2I& inExtent) : point(inPoint), extent(inExtent) {}
   RectI(S32 x, S32 y, S32 width, S32 height) : point(x, y), extent(width, height) {}

   void set(S32 x, S32 y, S32 width, S32 height)
   {
      point.set(x, y);
      extent.set(width, height);
   }

   bool isValidRect() const { return extent.x > 0 && extent.y > 0; }

   // x <= p.x < x + width and y <= p.y < y + height (edges summed without overflow).
   bool pointInRect(const Point2I& p) const
   {
      return point.x <= p.x && S64(p.x) < S64(point.x) + extent.x && point.y <= p.y &&
             S64(p.y) < S64(point.y) + extent.y;
   }

   // Makes this rectangle the overlap of both; true when the overlap has width and height of at
   // least 1.
   bool intersect(const RectI& other)
   {
      const S64 left = point.x > other.point.x ? point.x : other.point.x;
      const S64 top = point.y > other.point.y ? point.y : other.point.y;
      const S64 right = lastEdge(point.x, extent.x) < lastEdge(other.point.x, other.extent.x)
                           ? lastEdge(point.x, extent.x)
                           : lastEdge(other.point.x, other.extent.x);
      const S64 bottom = lastEdge(point.y, extent.y) < lastEdge(other.point.y, other.extent.y)
                            ? lastEdge(point.y, extent.y)
                            : lastEdge(other.point.y, other.extent.y);
      point.set(S32(left), S32(top));
      extent.set(clampToS32(right - left + 1), clampToS32(bottom - top + 1));
      return right - left + 1 >= 1 && bottom - top + 1 >= 1;
   }

   bool operator==(const RectI& r) const { return point == r.point && extent == r.extent; }
   bool operator!=(const RectI& r) const { return !(*this == r); }

private:
   // The last covered column or row, computed wide so that no edge overflows.
   static S64 lastEdge(S32 start, S32 size) { return S64(start) + size - 1; }
   static S32 clampToS32(S64 v) { return v > S32_MAX ? S32_MAX : (v < S32_MIN ? S32_MIN : S32(v)); }
};

class RectF
{
public:
   Point2F point;
   Point2F extent;

   RectF() {}
   RectF(const Point2F& inPoint, const Point2F& inExtent) : point(inPoint), extent(inExtent) {}
   RectF(F32 x, F32 y, F32 width, F32 height) : point(x, y), extent(width, height) {}

   void set(F32 x, F32 y, F32 width, F32 height)
   {
      point.set(x, y);
      extent.set(width, height);
   }

   bool isValidRect() const { return extent.x > 0 && extent.y > 0; }

   // Makes this rectangle the overlap of both; true when the overlap is a valid rectangle.
   bool intersect(const RectF& other)
   {
      const F32 left = mMaxF(point.x, other.point.x);
      const F32 top = mMaxF(point.y, other.point.y);
      const F32 right = mMinF(point.x + extent.x, other.point.x + other.extent.x);
      const F32 bottom = mMinF(point.y + extent.y, other.point.y + other.extent.y);
      set(left, top, right - left, bottom - top);
      return isValidRect();
   }

   bool operator==(const RectF& r) const { return point == r.point && extent == r.extent; }
   bool operator!=(const RectF& r) const { return !(*this == r); }
};
