// The world limit: a rectangle that keeps a scene object in, with four edge bodies whose inner
// sides lie on its lines; the mode names, and the checks a new limit passes.
#include "H2D/scene/h2dWorldLimit.h"

#include "console/console.h"
#include "math/mMathFn.h"

#include <strings.h>

namespace
{
// The index is the mode's value, so the names must stay in the order of the Mode enum: "bounce" is
// found at 3, which is WorldLimitBounce.
constexpr const char* WorldLimitModeNames[] = {"OFF", "NULL", "RIGID", "BOUNCE", "CLAMP", "STICKY", "KILL"};
constexpr U32 WorldLimitModeCount = sizeof(WorldLimitModeNames) / sizeof(WorldLimitModeNames[0]);
constexpr const char* WorldLimitSideNames[] = {"left", "right", "top", "bottom"};
} // namespace

U32 h2dWorldLimit::getModeValue(const char* name)
{
   for (U32 mode = 0; mode < WorldLimitModeCount; mode++)
      if (strcasecmp(name, WorldLimitModeNames[mode]) == 0)
         return mode;
   return WorldLimitInvalid;
}

const char* h2dWorldLimit::getModeName(U32 mode)
{
   return mode < WorldLimitModeCount ? WorldLimitModeNames[mode] : "";
}

const char* h2dWorldLimit::getSideName(U32 side)
{
   // There is no range check: side must be 0 to 3.
   return WorldLimitSideNames[side];
}

void h2dWorldLimit::set(SimObject* owner, U32 newMode, const h2dVector& newMin, const h2dVector& newMax,
                        bool newCallback)
{
   // Both checks come before any field is written, so a refused limit leaves the old one whole.
   if (newMode >= WorldLimitInvalid)
   {
      Con::warnf("h2dSceneObject::setWorldLimit - Invalid World Limit!");
      return;
   }
   // The size is measured without sign, so swapped corners count too, and exactly MaxExtent still
   // passes. Turning the limit off skips the check.
   if (newMode != WorldLimitOff &&
       (mFabsF(newMax.x - newMin.x) > MaxExtent || mFabsF(newMax.y - newMin.y) > MaxExtent))
   {
      Con::warnf("h2dSceneObject::setWorldLimit - World Limit Area is too large!  Maximum width/height is %f!",
                 MaxExtent);
      return;
   }
   mode = newMode;
   min = newMin;
   max = newMax;
   callback = newCallback;
   placeBodies(owner);
}

void h2dWorldLimit::setMin(SimObject* owner, const h2dVector& newMin)
{
   // The bodies are placed again at once so that they keep to the new line; for an owner without
   // bodies this also makes them.
   min = newMin;
   placeBodies(owner);
}

void h2dWorldLimit::setMax(SimObject* owner, const h2dVector& newMax)
{
   max = newMax;
   placeBodies(owner);
}

h2dPhysics* h2dWorldLimit::bodies(SimObject* owner)
{
   // The bodies are built once and kept, so the owner of the first call is the one they belong to.
   if (!mBodies)
   {
      mBodies = std::make_unique<h2dPhysics[]>(4);
      // Each edge: a static square far larger than any object, with no response of its own.
      for (U32 side = 0; side < 4; side++)
      {
         h2dPhysics& body = mBodies[side];
         body.initialise(owner);
         body.setDensity(0.0f);
         body.setFriction(0.0f);
         body.setCollisionPolyPrimitive(4);
         body.setSize(h2dVector(MaxExtent, MaxExtent));
         body.setCollisionDetection(H2D_DETECTION_POLYGON);
         body.setCollisionResponse(H2D_RESPONSE_NONE);
      }
   }
   return mBodies.get();
}

void h2dWorldLimit::placeBodies(SimObject* owner)
{
   h2dPhysics* edges = bodies(owner);
   // All four squares have the same size, so one half size serves every side. With min.x = -50 and
   // a half size of 5000 the left body's centre is at -5050 and its inner side at -50.
   const F32 reach = edges[SideLeft].getHalfSize().x;
   // Centred along its edge, a body of side MaxExtent covers the full length of any limit that set
   // accepts.
   const h2dVector centre = (min + max) * 0.5f;
   edges[SideLeft].setPosition(h2dVector(min.x - reach, centre.y));
   edges[SideRight].setPosition(h2dVector(max.x + reach, centre.y));
   edges[SideTop].setPosition(h2dVector(centre.x, min.y - reach));
   edges[SideBottom].setPosition(h2dVector(centre.x, max.y + reach));
}
