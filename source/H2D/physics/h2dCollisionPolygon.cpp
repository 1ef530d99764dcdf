// Polygon against polygon: separating axes swept over the step give the time of impact (or the
// shallowest penetration when the polygons already overlap), then the touching features give up
// to two contact pairs.
#include "H2D/physics/h2dCollisionTests.h"

#include "H2D/physics/h2dPhysics.h"
#include "platform/profiler.h"

#include <algorithm>

namespace
{
constexpr F32 AxisTolerance = 0.0001f;
constexpr F32 FeatureTolerance = 0.001f;

struct AxisResult
{
   h2dVector axis;
   F32 value = 0.0f;
};

// The smallest and largest projection of the points on the axis.
void projectOn(const Vector<h2dVector>& points, const h2dVector& axis, F32& low, F32& high)
{
   low = high = points[0] * axis;
   for (U32 i = 1; i < points.size(); ++i)
   {
      const F32 p = points[i] * axis;
      low = p < low ? p : low;
      high = p > high ? p : high;
   }
}

// One axis of the swept test: false when it separates the polygons for the whole step; value is
// the time of entry along it, or the (negative) overlap when they already overlap on it.
bool testAxis(const Vector<h2dVector>& source, const Vector<h2dVector>& destination, const h2dVector& axis,
              const h2dVector& velocity, F32 elapsed, F32& value)
{
   F32 srcLow, srcHigh, dstLow, dstHigh;
   projectOn(source, axis, srcLow, srcHigh);
   projectOn(destination, axis, dstLow, dstHigh);
   const F32 gapA = srcLow - dstHigh;
   const F32 gapB = dstLow - srcHigh;
   if (gapA <= -AxisTolerance && gapB <= -AxisTolerance)
   {
      value = gapA > gapB ? gapA : gapB;
      return true;
   }
   const F32 speed = velocity * axis;
   if (mFabsF(speed) < AxisTolerance)
      return false;
   F32 t1 = -gapA / speed;
   F32 t2 = gapB / speed;
   if (t1 > t2)
   {
      const F32 held = t1;
      t1 = t2;
      t2 = held;
   }
   value = t1 > 0.0f ? t1 : t2;
   return value >= AxisTolerance && value <= elapsed;
}

// The edge perpendiculars of a polygon (and its direction when it is a segment) appended.
void addEdgeAxes(const Vector<h2dVector>& points, Vector<h2dVector>& axes)
{
   const U32 n = points.size();
   if (n < 2)
      return;
   for (U32 i = 0; i < n; ++i)
      axes.push_back((points[(i + 1) % n] - points[i]).perp());
   if (n == 2)
      axes.push_back(points[1] - points[0]);
}

h2dVector centreOf(const Vector<h2dVector>& points)
{
   h2dVector sum;
   for (const h2dVector& p : points)
      sum = sum + p;
   return sum / F32(points.size());
}

// The points (moved by offset) lying within the tolerance of the smallest projection on the
// normal, kept as the outermost two along the tangent, ordered along it.
U32 supportFeature(const Vector<h2dVector>& points, const h2dVector& offset, const h2dVector& normal,
                   const h2dVector& tangent, h2dVector feature[2])
{
   F32 lowest = (points[0] + offset) * normal;
   for (const h2dVector& p : points)
      lowest = std::min(lowest, (p + offset) * normal);
   U32 count = 0;
   for (const h2dVector& raw : points)
   {
      const h2dVector p = raw + offset;
      if (p * normal > lowest + FeatureTolerance)
         continue;
      if (count == 0)
         feature[0] = feature[1] = p;
      else if (p * tangent < feature[0] * tangent)
         feature[0] = p;
      else if (p * tangent > feature[1] * tangent)
         feature[1] = p;
      count = 1 + (feature[1] * tangent > feature[0] * tangent ? 1 : 0);
   }
   return count;
}

// The contact pairs between the touching features; false when their spans along the tangent miss
// each other on a future impact.
bool findContactPoints(const Vector<h2dVector>& source, const Vector<h2dVector>& destination, F32 time,
                       h2dCollisionStatus& status)
{
   PROFILE_SCOPE(H2D_h2dPhysics_findContactPoints);
   const h2dPhysics& src = *status.mSrcPhysics;
   const h2dPhysics& dst = *status.mDstPhysics;
   const F32 advance = time > 0.0f ? time : 0.0f;
   const h2dVector& normal = status.mCollisionNormal;
   const h2dVector tangent = normal.perp();
   h2dVector srcFeature[2], dstFeature[2];
   const U32 srcCount = supportFeature(source, src.getPosition() + src.getLinearVelocity() * advance, normal,
                                       tangent, srcFeature);
   const U32 dstCount = supportFeature(destination, dst.getPosition() + dst.getLinearVelocity() * advance,
                                       -normal, tangent, dstFeature);
   if (srcCount == 1 && dstCount == 1)
   {
      status.mSrcContacts[0] = srcFeature[0];
      status.mDstContacts[0] = dstFeature[0];
      status.mContactCount = 1;
      return true;
   }
   const F32 srcLow = srcFeature[0] * tangent, srcHigh = srcFeature[1] * tangent;
   const F32 dstLow = dstFeature[0] * tangent, dstHigh = dstFeature[1] * tangent;
   if ((srcHigh < dstLow || dstHigh < srcLow) && time > 0.0f)
      return false;
   // Each pair is the end that lies inside the other span and its partner on the other feature.
   const auto pairAt = [&](bool destinationEnd, U32 end, U32 slot) {
      if (destinationEnd)
      {
         status.mDstContacts[slot] = dstFeature[end];
         status.mSrcContacts[slot] = h2dClosestOnSegment(srcFeature[0], srcFeature[1], dstFeature[end]);
      }
      else
      {
         status.mSrcContacts[slot] = srcFeature[end];
         status.mDstContacts[slot] = h2dClosestOnSegment(dstFeature[0], dstFeature[1], srcFeature[end]);
      }
   };
   pairAt(srcLow <= dstLow, 0, 0);
   status.mContactCount = 1;
   if (srcCount == 1 || dstCount == 1)
      return true;
   pairAt(dstHigh <= srcHigh, 1, 1);
   status.mContactCount = 2;
   return true;
}
} // namespace

bool h2dCollidePolygonPolygon(F32 elapsed, h2dCollisionStatus& status)
{
   status.mFullTimeStep = elapsed;
   status.mCollided = false;
   const h2dPhysics& src = *status.mSrcPhysics;
   const h2dPhysics& dst = *status.mDstPhysics;
   static Vector<h2dVector> srcTurned, dstTurned, srcFramed, dstFramed, axes;
   h2dTurnedPolygon(src, srcTurned);
   h2dTurnedPolygon(dst, dstTurned);
   if (srcTurned.empty() || dstTurned.empty())
      return false;

   // Everything in the destination's frame: its own polygon unturned, the source relative to it.
   const h2dMatrix& frame = dst.getRotationMatrix();
   const h2dVector offset = src.getPosition() - dst.getPosition();
   srcFramed.setSize(srcTurned.size());
   for (U32 i = 0; i < srcTurned.size(); ++i)
      srcFramed[i] = (srcTurned[i] + offset).transformTranspose(frame);
   dstFramed.setSize(dstTurned.size());
   for (U32 i = 0; i < dstTurned.size(); ++i)
      dstFramed[i] = dstTurned[i].transformTranspose(frame);
   const h2dVector velocity = (src.getLinearVelocity() - dst.getLinearVelocity()).transformTranspose(frame);

   axes.clear();
   if (velocity * velocity > AxisTolerance)
      axes.push_back(velocity.perp());
   addEdgeAxes(srcFramed, axes);
   addEdgeAxes(dstFramed, axes);

   AxisResult latest, shallowest;
   bool anyPositive = false, anyOverlap = false;
   for (const h2dVector& axis : axes)
   {
      F32 value;
      if (!testAxis(srcFramed, dstFramed, axis, velocity, elapsed, value))
         return false;
      if (value > 0.0f)
      {
         if (!anyPositive || value > latest.value)
            latest = {axis, value};
         anyPositive = true;
         continue;
      }
      const F32 length = axis.len();
      const F32 depth = length > 0.0f ? value / length : value;
      if (!anyOverlap || depth > shallowest.value)
         shallowest = {axis, depth};
      anyOverlap = true;
   }
   if (!anyPositive && !anyOverlap)
      return false;
   const AxisResult& chosen = anyPositive ? latest : shallowest;

   // The normal in world space, pointing from the destination towards the source.
   h2dVector normal = chosen.axis.transform(frame);
   normal.normaliseUnit();
   if (normal * (centreOf(dstTurned) + dst.getPosition() - centreOf(srcTurned) - src.getPosition()) > 0.0f)
      normal = -normal;
   status.mCollisionNormal = normal;
   status.mCollisionTimeReal = chosen.value;
   status.mOverlapped = chosen.value < 0.0f;
   status.mCollisionTimeNorm = status.mOverlapped || elapsed <= 0.0f ? 0.0f : chosen.value / elapsed;
   if (!findContactPoints(srcTurned, dstTurned, chosen.value, status))
      return false;
   status.mCollided = true;
   return true;
}
