// The collision tests that involve a collision circle: circle against circle with both moving,
// and a moving circle against a polygon held still (in either role).
#include "H2D/physics/h2dCollisionTests.h"

#include "H2D/physics/h2dPhysics.h"

#include <cmath>

namespace
{
// The earliest contact of a circle swept from centre by motion (over t in [0, 1]) with a polygon,
// all relative to the polygon's position.
struct SweptContact
{
   F32 time = 1.0f;
   h2dVector point;
   h2dVector normal;
   bool found = false;
};

// The normal at a touched vertex from its two edges: the outward perpendicular of the one edge
// the circle lies beyond, or of their sum when it lies beyond both; for a segment, its
// perpendicular on the circle's side.
h2dVector vertexNormal(const Vector<h2dVector>& polygon, F32 winding, U32 i, const h2dVector& centre)
{
   const U32 n = polygon.size();
   const h2dVector& vertex = polygon[i];
   const h2dVector away = centre - vertex;
   if (n == 1)
      return away;
   if (n == 2)
   {
      const h2dVector perp = (polygon[1] - polygon[0]).perp();
      return perp * away < 0.0f ? -perp : perp;
   }
   const h2dVector incoming = vertex - polygon[(i + n - 1) % n];
   const h2dVector outgoing = polygon[(i + 1) % n] - vertex;
   const h2dVector inNormal = h2dOutwardPerp(incoming, winding);
   const h2dVector outNormal = h2dOutwardPerp(outgoing, winding);
   const bool beyondIn = inNormal * away > 0.0f;
   const bool beyondOut = outNormal * away > 0.0f;
   if (beyondIn && !beyondOut)
      return inNormal;
   if (beyondOut && !beyondIn)
      return outNormal;
   return h2dOutwardPerp(incoming + outgoing, winding);
}

SweptContact sweepCircle(const Vector<h2dVector>& polygon, const h2dVector& centre, F32 radius,
                         const h2dVector& motion)
{
   SweptContact best;
   const U32 n = polygon.size();
   const F32 winding = h2dPolygonWinding(polygon);
   const F32 motionSquared = motion * motion;
   for (U32 i = 0; i < n; ++i)
   {
      const h2dVector toCentre = centre - polygon[i];
      F32 t;
      if (h2dSmallestRoot(motionSquared, 2.0f * (motion * toCentre), toCentre * toCentre - radius * radius,
                          best.time, t))
      {
         best.time = t;
         best.point = polygon[i];
         best.normal = vertexNormal(polygon, winding, i, centre + motion * t);
         best.found = true;
      }
   }
   for (U32 i = 0; n > 1 && i < n; ++i)
   {
      const h2dVector& a = polygon[i];
      const h2dVector edge = polygon[(i + 1) % n] - a;
      const F32 edgeLength = edge.len();
      if (edgeLength <= 0.0f)
         continue;
      const h2dVector unitPerp = edge.perp() / edgeLength;
      // The circle touches the edge's line when its centre's distance to it is the radius.
      const F32 approach = motion * unitPerp;
      const F32 distance = (centre - a) * unitPerp;
      F32 t;
      if (!h2dSmallestRoot(approach * approach, 2.0f * approach * distance, distance * distance - radius * radius,
                           best.time, t))
         continue;
      const h2dVector moved = centre + motion * t;
      const F32 along = ((moved - a) * edge) / (edgeLength * edgeLength);
      if (along < 0.0f || along > 1.0f)
         continue;
      const h2dVector touch = a + edge * along;
      best.time = t;
      best.point = touch;
      // The edge's perpendicular on the circle's side: the side it arrives from.
      best.normal = unitPerp * (moved - touch) < 0.0f ? -unitPerp : unitPerp;
      best.found = true;
   }
   return best;
}

// Whether p lies on the inner side of every edge.
bool insidePolygon(const Vector<h2dVector>& polygon, const h2dVector& p)
{
   const U32 n = polygon.size();
   const F32 winding = h2dPolygonWinding(polygon);
   for (U32 i = 0; i < n; ++i)
      if ((polygon[(i + 1) % n] - polygon[i]).cross(p - polygon[i]) * winding < 0.0f)
         return false;
   return true;
}

// A moving circle against a still polygon; the status is filled with the circle as source.
bool circleAgainstPolygon(const h2dPhysics& circleBody, const h2dVector& circleVelocity,
                          const h2dPhysics& polygonBody, F32 elapsed, h2dCollisionStatus& status)
{
   status.mFullTimeStep = elapsed;
   status.mCollided = false;
   static Vector<h2dVector> polygon;
   h2dTurnedPolygon(polygonBody, polygon);
   if (polygon.empty())
      return false;
   const h2dVector& origin = polygonBody.getPosition();
   const h2dVector centre = circleBody.getPosition() - origin;
   const F32 radius = circleBody.getCollisionCircleRadii();

   // Already overlapping at the start: the edge point nearest the centre within the radius.
   F32 nearestSquared = radius * radius;
   h2dVector nearest;
   bool overlapping = false;
   for (U32 i = 0; i < polygon.size(); ++i)
   {
      const h2dVector closest = h2dClosestOnSegment(polygon[i], polygon[(i + 1) % polygon.size()], centre);
      const h2dVector offset = closest - centre;
      if (offset * offset < nearestSquared)
      {
         nearestSquared = offset * offset;
         nearest = closest;
         overlapping = true;
      }
   }
   if (overlapping)
   {
      h2dVector reach = nearest - centre;
      reach.normalise(radius);
      const h2dVector circlePoint = insidePolygon(polygon, centre) ? centre - reach : centre + reach;
      const h2dVector srcContact = circlePoint + origin;
      const h2dVector dstContact = nearest + origin;
      h2dSetSingleContact(status, srcContact, dstContact, dstContact - srcContact, 0.0f,
                          -(dstContact - srcContact).len(), true);
      return true;
   }

   const SweptContact hit = sweepCircle(polygon, centre, radius, circleVelocity * elapsed);
   if (!hit.found)
      return false;
   const h2dVector contact = hit.point + origin;
   h2dSetSingleContact(status, contact, contact, hit.normal, hit.time, elapsed * hit.time, false);
   return true;
}
} // namespace

bool h2dCollideCircleCircle(F32 elapsed, h2dCollisionStatus& status)
{
   status.mFullTimeStep = elapsed;
   status.mCollided = false;
   const h2dPhysics& src = *status.mSrcPhysics;
   const h2dPhysics& dst = *status.mDstPhysics;
   const F32 srcRadius = src.getCollisionCircleRadii();
   const F32 dstRadius = dst.getCollisionCircleRadii();
   const h2dVector d = dst.getPosition() - src.getPosition();
   const h2dVector w = src.getLinearVelocity() - dst.getLinearVelocity();
   const h2dVector m = w * elapsed;
   const F32 reach = srcRadius + dstRadius;
   const F32 distance = d.len();
   const F32 gap = distance - reach;

   if (gap < 0.0f)
   {
      if (mIsZero(distance))
      {
         // Concentric: push apart against the source's motion, or along y when it is still.
         const F32 half = reach * 0.5f;
         h2dVector offset(0.0f, -half);
         if (!src.getLinearVelocity().isZero())
         {
            offset = -src.getLinearVelocity();
            offset.normalise(half);
         }
         h2dSetSingleContact(status, src.getPosition() - offset, dst.getPosition() + offset, offset, 0.0f, reach,
                             true);
         return true;
      }
      h2dVector toSrcEdge = d;
      toSrcEdge.normalise(srcRadius);
      h2dVector toDstEdge = d;
      toDstEdge.normalise(dstRadius);
      h2dSetSingleContact(status, src.getPosition() + toSrcEdge, dst.getPosition() - toDstEdge, -d, 0.0f, -gap,
                          true);
      return true;
   }

   const F32 motion = m.len();
   if (motion < gap || w.isZero())
      return false;
   h2dVector direction = m;
   direction.normaliseUnit();
   const F32 along = direction * d;
   if (along <= 0.0f)
      return false;
   const F32 missSquared = d * d - along * along;
   if (missSquared >= reach * reach)
      return false;
   const F32 travel = along - std::sqrt(reach * reach - missSquared);
   if (travel > motion)
      return false;

   const F32 t = travel / w.len();
   const h2dVector srcCentre = src.getPosition() + src.getLinearVelocity() * t;
   const h2dVector dstCentre = dst.getPosition() + dst.getLinearVelocity() * t;
   h2dVector toDst = dstCentre - srcCentre;
   h2dVector srcReach = toDst;
   srcReach.normalise(srcRadius);
   toDst.normalise(dstRadius);
   h2dSetSingleContact(status, srcCentre + srcReach, dstCentre - toDst, srcCentre - dstCentre,
                       elapsed > 0.0f ? t / elapsed : 0.0f, t, false);
   return true;
}

bool h2dCollideCirclePolygon(F32 elapsed, h2dCollisionStatus& status)
{
   return circleAgainstPolygon(*status.mSrcPhysics, status.mSrcPhysics->getLinearVelocity(), *status.mDstPhysics,
                               elapsed, status);
}

bool h2dCollidePolygonCircle(F32 elapsed, h2dCollisionStatus& status)
{
   const h2dPhysics& src = *status.mSrcPhysics;
   const h2dPhysics& dst = *status.mDstPhysics;
   if (!circleAgainstPolygon(dst, dst.getLinearVelocity() - src.getLinearVelocity(), src, elapsed, status))
      return false;
   // Back into the source's terms.
   status.mCollisionNormal = -status.mCollisionNormal;
   for (U32 i = 0; i < status.mContactCount; ++i)
      status.mSrcContacts[i].swap(status.mDstContacts[i]);
   return true;
}
