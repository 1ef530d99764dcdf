// h2dPhysics's collision entry points: the pair tests chosen by the two detection modes, the
// line casts by the body's detection mode, and the destination's view of a status.
#include "H2D/physics/h2dCollisionTests.h"
#include "H2D/physics/h2dPhysics.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"

namespace
{
using PairTest = bool (*)(F32, h2dCollisionStatus&);

// The tests of each (source mode, destination mode) pair; every one must hit, in order, and the
// last fills the status. FULL lets the cheap circle test reject most pairs first.
struct PairTests
{
   PairTest tests[4];
   // How many entries of tests are filled. The rest are null pointers, so a loop must stop here,
   // and the number has to be kept in step with the list beside it.
   U32 count;
};

// The modes index the table directly, so its rows and columns must keep the order of the mode
// values. There is no range check here: calculateCollision turns away modes above POLYGON before
// it calls.
const PairTests& pairTestsFor(U32 srcMode, U32 dstMode)
{
   static const PairTests table[3][3] = {
      // source FULL
      {{{h2dCollideCircleCircle, h2dCollideCirclePolygon, h2dCollidePolygonCircle, h2dCollidePolygonPolygon}, 4},
       {{h2dCollideCircleCircle, h2dCollidePolygonCircle}, 2},
       {{h2dCollideCirclePolygon, h2dCollidePolygonPolygon}, 2}},
      // source CIRCLE
      {{{h2dCollideCircleCircle, h2dCollideCirclePolygon}, 2},
       {{h2dCollideCircleCircle}, 1},
       {{h2dCollideCirclePolygon}, 1}},
      // source POLYGON
      {{{h2dCollidePolygonCircle, h2dCollidePolygonPolygon}, 2},
       {{h2dCollidePolygonCircle}, 1},
       {{h2dCollidePolygonPolygon}, 1}},
   };
   return table[srcMode][dstMode];
}

bool castCircle(const h2dPhysics& body, const h2dVector& start, const h2dVector& end, h2dVector& normal, F32& time)
{
   const h2dVector line = end - start;
   const h2dVector toCentre = body.getPosition() - start;
   const F32 radius = body.getCollisionCircleRadii();
   h2dVector across = line.perp();
   across.normaliseUnit();
   // A start within the circle counts as a hit at time 0, whatever the line's direction or length.
   if (toCentre.len() <= radius)
   {
      normal = across;
      time = 0.0f;
      return true;
   }
   // A line without length would divide by zero below; having failed the test above, it starts
   // outside and misses.
   const F32 lengthSquared = line * line;
   if (lengthSquared <= 0.0f)
      return false;
   // This projects the centre onto the line. From (0, 0) to (10, 0) with the centre at (4, 1), t
   // is 40 / 100 = 0.4; the distance there is 1, so a radius of 2 is hit and the time is 0.4.
   const F32 t = (toCentre * line) / lengthSquared;
   if (t < 0.0f || t > 1.0f)
      return false;
   if ((start + line * t - body.getPosition()).len() > radius)
      return false;
   normal = across;
   time = t;
   return true;
}

// The line clipped against every edge of the polygon in the body's own frame; the hit is where
// it enters.
bool castPolygon(const h2dPhysics& body, const h2dVector& start, const h2dVector& end, h2dVector& normal, F32& time)
{
   const Vector<h2dVector>& polygon = body.getCollisionPolyLocal();
   const U32 n = polygon.size();
   if (n == 0)
      return false;
   const h2dMatrix& rotation = body.getRotationMatrix();
   // Turning the two end points back by the transposed rotation is cheaper than turning every
   // corner, and lets the polygon be used as stored. Times are the same in both frames; only the
   // normal has to be turned forward again at the end.
   const h2dVector localStart = (start - body.getPosition()).transformTranspose(rotation);
   const h2dVector line = (end - body.getPosition()).transformTranspose(rotation) - localStart;
   const F32 winding = h2dPolygonWinding(polygon);
   // The part of the line still inside every edge seen so far. It starts as the whole line and
   // only shrinks, which finds the right hit for convex polygons only.
   F32 entry = 0.0f, exit = 1.0f;
   h2dVector entryNormal;
   for (U32 i = 0; i < n; ++i)
   {
      const h2dVector edgeNormal = h2dOutwardPerp(polygon[(i + 1) % n] - polygon[i], winding);
      const F32 den = edgeNormal * line;
      const F32 num = edgeNormal * (polygon[i] - localStart);
      // A line parallel to the edge never crosses it: it misses if it starts on the outer side,
      // otherwise this edge sets no limit.
      if (mIsZero(den))
      {
         if (num < 0.0f)
            return false;
         continue;
      }
      // A negative den means the line runs inward through the edge, a positive one outward. For a
      // square from -1 to 1 and a line from (-3, 0) to (1, 0), the left edge gives t = 2 / 4 =
      // 0.5, so the line enters at x = -1. The length of the normal cancels out.
      const F32 t = num / den;
      if (den < 0.0f && t > entry)
      {
         entry = t;
         entryNormal = edgeNormal;
      }
      else if (den > 0.0f && t < exit)
         exit = t;
      if (entry > exit)
         return false;
   }
   // Reaching the polygon only at the very end of the line counts as a miss.
   if (entry >= 1.0f)
      return false;
   // A line starting inside enters through no edge and answers a zero normal.
   normal = entryNormal.transform(rotation);
   normal.normaliseUnit();
   time = entry;
   return true;
}
} // namespace

// The caller sets both physics pointers in the status first. The result fields are reset before
// the checks, so an early return leaves mCollided false.
bool h2dPhysics::calculateCollision(F32 elapsed, h2dCollisionStatus& status)
{
   status.mHandled = false;
   status.mCollided = false;
   status.mFullTimeStep = elapsed;
   // Zero is allowed: bodies that already overlap are found without any motion.
   if (elapsed < 0.0f)
   {
      Con::warnf("h2dPhysics::calculateCollision() - Cannot process negative elapsed time! (%f)", elapsed);
      return false;
   }
   const h2dPhysics* src = status.mSrcPhysics;
   const h2dPhysics* dst = status.mDstPhysics;
   if (!src || !dst || !src->isInitialised() || !dst->isInitialised())
   {
      Con::warnf("h2dPhysics::calculateCollision() - Cannot proceed without initialisation!");
      return false;
   }
   const U32 srcMode = src->getCollisionDetectionMode();
   const U32 dstMode = dst->getCollisionDetectionMode();
   // Only the source's mode can choose the custom test, and it is checked first, so the
   // destination's mode does not matter then.
   if (srcMode == H2D_DETECTION_CUSTOM)
      return status.mSrcObject && status.mSrcObject->calculateCustomCollision(elapsed, status);
   if (srcMode > H2D_DETECTION_POLYGON || dstMode > H2D_DETECTION_POLYGON)
      return false;
   const PairTests& tests = pairTestsFor(srcMode, dstMode);
   // The tests share one status, so a later hit replaces the contacts of an earlier one, and the
   // first miss ends the run.
   for (U32 i = 0; i < tests.count; ++i)
      if (!tests.tests[i](elapsed, status))
         return false;
   return true;
}

bool h2dPhysics::castLine(const h2dVector& start, const h2dVector& end, h2dVector& normal, F32& time) const
{
   switch (mCollisionDetectionMode)
   {
   case H2D_DETECTION_FULL:
      // The polygon's normal and time overwrite the circle's when both hit. After a miss the two
      // outputs may still hold the circle's values, so they mean something only when the result is
      // true.
      return castCircle(*this, start, end, normal, time) && castPolygon(*this, start, end, normal, time);
   case H2D_DETECTION_CIRCLE:
      return castCircle(*this, start, end, normal, time);
   case H2D_DETECTION_POLYGON:
      return castPolygon(*this, start, end, normal, time);
   default:
      return false;
   }
}

// The two statuses must be different objects: swapping in place would overwrite the source fields
// before they are read for the destination.
void h2dPhysics::swapCollisionStatus(const h2dCollisionStatus& from, h2dCollisionStatus& to)
{
   to.mCollided = from.mCollided;
   to.mSrcObject = from.mDstObject;
   to.mDstObject = from.mSrcObject;
   to.mSrcPhysics = from.mDstPhysics;
   to.mDstPhysics = from.mSrcPhysics;
   to.mCollisionNormal = from.mCollisionNormal;
   to.mCollisionTimeNorm = from.mCollisionTimeNorm;
   to.mCollisionTimeReal = from.mCollisionTimeReal;
   to.mFullTimeStep = from.mFullTimeStep;
   to.mContactCount = from.mContactCount;
   // Both slots are copied whatever the count, so a reader must still go by mContactCount.
   for (U32 i = 0; i < 2; ++i)
   {
      to.mSrcContacts[i] = from.mDstContacts[i];
      to.mDstContacts[i] = from.mSrcContacts[i];
   }
}
