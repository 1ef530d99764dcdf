// Point and box geometry of the 2D engine; the segment test is the slab test, axis by axis.
#include "H2D/base/h2dGeometry.h"

h2dVector h2dTransformPoint(const h2dMatrix& matrix, const h2dVector& point, const h2dVector& position)
{
   return point.transform(matrix) + position;
}

h2dVector h2dInverseTransformPoint(const h2dMatrix& matrix, const h2dVector& point, const h2dVector& position)
{
   return (point - position).transform(matrix);
}

h2dVector h2dRotatePointAround(const h2dMatrix& matrix, const h2dVector& point, const h2dVector& centre)
{
   return (point - centre).transform(matrix) + centre;
}

void h2dTransformRectPoints(const h2dMatrix& matrix, const h2dVector points[4], const h2dVector& position,
                            h2dVector out[4])
{
   for (U32 i = 0; i < 4; i++)
      out[i] = h2dTransformPoint(matrix, points[i], position);
}

bool h2dPointInBox(const h2dVector& point, const h2dVector& a, const h2dVector& b)
{
   return point.x >= mMinF(a.x, b.x) && point.x <= mMaxF(a.x, b.x) && point.y >= mMinF(a.y, b.y) &&
          point.y <= mMaxF(a.y, b.y);
}

namespace
{
// Narrows [entry, exit] to the part of the segment inside one slab; false when it misses.
bool clipSlab(F32 start, F32 end, F32 boxMin, F32 boxMax, F32& entry, F32& exit)
{
   const F32 d = end - start;
   F32 in = 0.0f;
   F32 out = 1.0f;
   if (end > start)
   {
      if (boxMax < start || boxMin > end)
         return false;
      if (start < boxMin)
         in = (boxMin - start) / d;
      if (end > boxMax)
         out = (boxMax - start) / d;
   }
   else
   {
      if (boxMax < end || boxMin > start)
         return false;
      // A segment standing still on this axis is inside the slab here: nothing to divide.
      if (start > boxMax)
         in = (boxMax - start) / d;
      if (end < boxMin)
         out = (boxMin - start) / d;
   }
   entry = mMaxF(entry, in);
   exit = mMinF(exit, out);
   return true;
}
} // namespace

bool h2dLineRectIntersect(const h2dVector& start, const h2dVector& end, const h2dVector& boxMin,
                          const h2dVector& boxMax, F32* entry)
{
   F32 in = 0.0f;
   F32 out = 1.0f;
   if (!clipSlab(start.x, end.x, boxMin.x, boxMax.x, in, out) || !clipSlab(start.y, end.y, boxMin.y, boxMax.y, in, out))
      return false;
   if (in > out)
      return false;
   if (entry)
      *entry = in;
   return true;
}
