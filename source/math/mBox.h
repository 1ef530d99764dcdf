// Axis-aligned float box given by its minimum and maximum corners.
#pragma once

#include "math/mPoint3.h"

// Stores two corners exactly as given; no constructor sorts them, so callers must pass them in
// order.
class Box3F
{
public:
   Point3F min;
   Point3F max;

   Box3F() {}
   Box3F(const Point3F& inMin, const Point3F& inMax) : min(inMin), max(inMax) {}
   Box3F(F32 xMin, F32 yMin, F32 zMin, F32 xMax, F32 yMax, F32 zMax)
      : min(xMin, yMin, zMin), max(xMax, yMax, zMax)
   {
   }

   // Corners (0, 0, 0) and (2, 4, 6) give (1, 2, 3).
   Point3F getCenter() const { return (min + max) * 0.5f; }

   bool operator==(const Box3F& b) const { return min == b.min && max == b.max; }
   bool operator!=(const Box3F& b) const { return !(*this == b); }
};
