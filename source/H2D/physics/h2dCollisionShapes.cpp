// Geometry shared by the collision pair tests: turned polygons, windings, segment points and
// the quadratic roots of swept contacts.
#include "H2D/physics/h2dCollisionTests.h"

#include "H2D/physics/h2dPhysics.h"

#include <cmath>

// Supplies the geometry the pair tests build on, along with the routine that writes a one-contact
// result. Points are turned about the body's position but not moved to it, so callers add the
// position themselves. The output vector is resized to the polygon, which lets callers reuse one
// buffer, and an empty polygon gives an empty result.
void h2dTurnedPolygon(const h2dPhysics& body, Vector<h2dVector>& points)
{
   const Vector<h2dVector>& local = body.getCollisionPolyLocal();
   points.setSize(local.size());
   for (U32 i = 0; i < local.size(); ++i)
      points[i] = local[i].transform(body.getRotationMatrix());
}

F32 h2dPolygonWinding(const Vector<h2dVector>& points)
{
   // Adds up the cross products of neighbouring corners, the last paired with the first. The
   // square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives +1; an empty or flat polygon sums to 0
   // and also gives +1.
   F32 twiceArea = 0.0f;
   const U32 n = points.size();
   for (U32 i = 0; i < n; ++i)
      twiceArea += points[i].cross(points[(i + 1) % n]);
   return twiceArea >= 0.0f ? 1.0f : -1.0f;
}

h2dVector h2dClosestOnSegment(const h2dVector& a, const h2dVector& b, const h2dVector& p)
{
   const h2dVector e = b - a;
   const F32 lengthSquared = e * e;
   // A segment of no length would divide by zero below.
   if (lengthSquared <= 0.0f)
      return a;
   // For a = (0,0), b = (4,0) and p = (6,3) the parameter is 24 / 16 = 1.5, clamped to 1, which
   // gives b.
   return a + e * mClampF(((p - a) * e) / lengthSquared, 0.0f, 1.0f);
}

bool h2dSmallestRoot(F32 a, F32 b, F32 c, F32 bound, F32& root)
{
   const F32 discriminant = b * b - 4.0f * a * c;
   if (discriminant < 0.0f || a == 0.0f)
      return false;
   // Giving the square root the sign of b avoids subtracting two nearly equal numbers, which would
   // lose precision. For t^2 - 5t + 6, q is 3 and the roots are 3 / 1 and 6 / 3, put in order as 2
   // and 3.
   const F32 q = -0.5f * (b + (b < 0.0f ? -1.0f : 1.0f) * std::sqrt(discriminant));
   F32 r0 = q / a;
   // q is zero only when b and c are: both roots are then zero.
   F32 r1 = q != 0.0f ? c / q : 0.0f;
   if (r0 > r1)
   {
      const F32 held = r0;
      r0 = r1;
      r1 = held;
   }
   if (r0 >= 0.0f && r0 <= bound)
   {
      root = r0;
      return true;
   }
   // Reached when the smaller root is negative or beyond the bound. On failure root is left
   // untouched.
   if (r1 >= 0.0f && r1 <= bound)
   {
      root = r1;
      return true;
   }
   return false;
}

void h2dSetSingleContact(h2dCollisionStatus& status, const h2dVector& srcContact, const h2dVector& dstContact,
                         const h2dVector& normal, F32 timeNorm, F32 timeReal, bool overlapped)
{
   status.mSrcContacts[0] = srcContact;
   status.mDstContacts[0] = dstContact;
   status.mCollisionNormal = normal;
   // Callers may pass a normal of any length; the responses rely on a unit one.
   status.mCollisionNormal.normaliseUnit();
   status.mCollisionTimeNorm = timeNorm;
   status.mCollisionTimeReal = timeReal;
   status.mOverlapped = overlapped;
   status.mCollided = true;
   status.mContactCount = 1;
}
