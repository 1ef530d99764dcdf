// The collision modes of a body and the collision status record: the result of testing one body
// against another, the unit of the collision lists and of a body's contact history.
#pragma once

#include "H2D/base/h2dVector.h"

class h2dSceneObject;
class h2dPhysics;

// How a body is tested for collision.
enum h2dCollisionDetectionMode : U32
{
   H2D_DETECTION_FULL = 0,    // the collision circle first, then the collision polygon
   H2D_DETECTION_CIRCLE = 1,  // the collision circle only
   H2D_DETECTION_POLYGON = 2, // the collision polygon only
   H2D_DETECTION_CUSTOM = 3,  // the sending object's own test
   H2D_DETECTION_INVALID = 4  // what a name outside the table maps to; setters refuse it
};

// What a body does when it collides. 0 (used by world-limit bodies) applies no response.
enum h2dCollisionResponseMode : U32
{
   H2D_RESPONSE_NONE = 0,
   H2D_RESPONSE_RIGID = 1,  // rigid-body impulse with friction and restitution
   H2D_RESPONSE_BOUNCE = 2, // velocity reflected about the normal, scaled by restitution
   H2D_RESPONSE_CLAMP = 3,  // velocity into the normal removed
   H2D_RESPONSE_STICKY = 4, // the body stops
   H2D_RESPONSE_KILL = 5,   // the object is deleted
   H2D_RESPONSE_CUSTOM = 6, // the object's own resolution
   H2D_RESPONSE_INVALID = 7 // what a name outside the table maps to; setters refuse it
};

struct h2dCollisionStatus
{
   bool mHandled = false;                  // a response was applied
   bool mCollided = false;                 // the test found a collision
   bool mOverlapped = false;               // the bodies overlapped at the start of the step
   bool mSrcPhysicsActive = false;         // the source takes a physics response
   bool mDstPhysicsActive = false;         // the destination takes a physics response
   h2dSceneObject* mSrcObject = nullptr;
   h2dSceneObject* mDstObject = nullptr;
   h2dPhysics* mSrcPhysics = nullptr;
   h2dPhysics* mDstPhysics = nullptr;
   h2dVector mCollisionNormal;             // unit vector from the destination towards the source
   F32 mCollisionTimeNorm = 0.0f;          // time of impact / elapsed time; 0 for overlaps
   F32 mCollisionTimeReal = 0.0f;          // seconds to impact, or the penetration for an overlap
   F32 mFullTimeStep = 0.0f;               // the step tested
   U32 mContactCount = 0;                  // 1 or 2
   h2dVector mSrcContacts[2];              // on the source, world space
   h2dVector mDstContacts[2];              // on the destination, paired with the source's
};
