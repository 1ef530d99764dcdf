// Debug drawing of a body's collision shapes and of its contact history, in world units through
// GL lines.
#include "H2D/physics/h2dCollisionTests.h"
#include "H2D/physics/h2dPhysics.h"
#include "console/console.h"
#include "gl/glEntryPoints.h"

#include <algorithm>

namespace
{
constexpr F32 PointMarkHalfSize = 0.4f;

void vertex(const h2dVector& p)
{
   glVertex2f(p.x, p.y);
}

// The collision circle as 360 one-degree segments, from the point below the centre.
void renderCircle(const h2dPhysics& body)
{
   const h2dVector& centre = body.getPosition();
   const F32 radius = body.getCollisionCircleRadii();
   glBegin(GL_LINES);
   h2dVector previous(centre.x, centre.y + radius);
   for (U32 degree = 1; degree <= 360; ++degree)
   {
      const F32 angle = mDegToRad(F32(degree));
      const h2dVector next(centre.x + radius * mSinF(angle), centre.y + radius * mCosF(angle));
      vertex(previous);
      vertex(next);
      previous = next;
   }
   glEnd();
}

// A square of the given half-size around p, as four lines.
void squareOutline(const h2dVector& p, F32 half)
{
   const h2dVector corners[4] = {{p.x - half, p.y - half}, {p.x + half, p.y - half}, {p.x + half, p.y + half},
                                 {p.x - half, p.y + half}};
   for (U32 i = 0; i < 4; ++i)
   {
      vertex(corners[i]);
      vertex(corners[(i + 1) % 4]);
   }
}

// The polygon's edges in the caller's colour, then a yellow mark outlined in green at each point.
void renderPolygon(const h2dPhysics& body)
{
   static Vector<h2dVector> points;
   h2dTurnedPolygon(body, points);
   const U32 n = points.size();
   if (n == 0)
      return;
   for (h2dVector& p : points)
      p = p + body.getPosition();
   glBegin(GL_LINES);
   for (U32 i = 0; i < n; ++i)
   {
      vertex(points[i]);
      vertex(points[(i + 1) % n]);
   }
   glEnd();
   for (const h2dVector& p : points)
   {
      glColor3f(1.0f, 1.0f, 0.0f);
      glRectf(p.x - PointMarkHalfSize, p.y - PointMarkHalfSize, p.x + PointMarkHalfSize, p.y + PointMarkHalfSize);
      glColor3f(0.0f, 1.0f, 0.0f);
      glBegin(GL_LINES);
      squareOutline(p, PointMarkHalfSize);
      glEnd();
   }
}
} // namespace

void h2dPhysics::renderCollisionBounds() const
{
   switch (mCollisionDetectionMode)
   {
   case H2D_DETECTION_FULL:
      renderCircle(*this);
      renderPolygon(*this);
      break;
   case H2D_DETECTION_CIRCLE:
      renderCircle(*this);
      break;
   case H2D_DETECTION_POLYGON:
      renderPolygon(*this);
      break;
   default:
      break;
   }
}

void h2dPhysics::renderContactHistory() const
{
   if (mContactHistory.empty())
      return;
   const F32 length = std::max(Con::getFloatVariable("$pref::H2D::contactHistoryArrowLength", 5.0f), 1.0f);
   const F32 head = 0.3f * length;
   const F32 boxHalf = std::max(0.1f * length, 1.0f);
   const h2dMatrix headLeft(-30.0f), headRight(30.0f);
   glBegin(GL_LINES);
   for (const h2dCollisionStatus& record : mContactHistory)
   {
      // Red for an overlap, green for a contact ahead in time.
      if (record.mOverlapped)
         glColor3f(1.0f, 0.0f, 0.0f);
      else
         glColor3f(0.0f, 1.0f, 0.0f);
      const h2dVector back = -record.mCollisionNormal * head;
      for (U32 i = 0; i < record.mContactCount; ++i)
      {
         const h2dVector& p = record.mSrcContacts[i];
         const h2dVector tip = p + record.mCollisionNormal * length;
         vertex(p);
         vertex(tip);
         vertex(tip);
         vertex(tip + back.transform(headLeft));
         vertex(tip);
         vertex(tip + back.transform(headRight));
         squareOutline(p, boxHalf);
      }
   }
   glEnd();
}
