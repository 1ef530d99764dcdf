// The pair tests behind h2dPhysics::calculateCollision and the small geometry they share. Each
// test reads the status's source and destination bodies, stores the elapsed time, clears
// collided, and on a hit fills the normal, times and contacts.
#pragma once

#include "H2D/physics/h2dCollisionStatus.h"
#include "core/vector.h"

// Both collision circles moving by their velocities.
bool h2dCollideCircleCircle(F32 elapsed, h2dCollisionStatus& status);
// The source's circle moving against the destination's polygon held still.
bool h2dCollideCirclePolygon(F32 elapsed, h2dCollisionStatus& status);
// The source's polygon against the destination's circle moving relative to it.
bool h2dCollidePolygonCircle(F32 elapsed, h2dCollisionStatus& status);
// Both polygons moving, by separating axes swept over the step.
bool h2dCollidePolygonPolygon(F32 elapsed, h2dCollisionStatus& status);

// The body's collision polygon turned by its rotation, relative to its position (add the
// position for world space).
void h2dTurnedPolygon(const h2dPhysics& body, Vector<h2dVector>& points);
// +1 when the polygon's corners turn with positive cross products, -1 otherwise.
F32 h2dPolygonWinding(const Vector<h2dVector>& points);
// The perpendicular of edge e that points out of a polygon of the given winding.
inline h2dVector h2dOutwardPerp(const h2dVector& e, F32 winding)
{
   return winding > 0.0f ? h2dVector(e.y, -e.x) : h2dVector(-e.y, e.x);
}
// The point of segment a-b closest to p (the parameter clamped to [0, 1]).
h2dVector h2dClosestOnSegment(const h2dVector& a, const h2dVector& b, const h2dVector& p);
// The smallest root of a t^2 + b t + c = 0 in [0, bound], solved in single precision; false when
// neither root lies there.
bool h2dSmallestRoot(F32 a, F32 b, F32 c, F32 bound, F32& root);
// Fills the one-contact fields shared by every test's result.
void h2dSetSingleContact(h2dCollisionStatus& status, const h2dVector& srcContact, const h2dVector& dstContact,
                         const h2dVector& normal, F32 timeNorm, F32 timeReal, bool overlapped);
