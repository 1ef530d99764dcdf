// The world limit: a rectangle that keeps a scene object in, with four edge bodies whose inner
// sides lie on its lines, tested once a tick with the collision test and answered by the limit's
// mode through the collision resolvers.
#include "H2D/scene/h2dSceneObject.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "console/console.h"
#include "platform/profiler.h"

#include <strings.h>

namespace
{
constexpr const char* WorldLimitModeNames[] = {"OFF", "NULL", "RIGID", "BOUNCE", "CLAMP", "STICKY", "KILL"};
constexpr U32 WorldLimitModeCount = sizeof(WorldLimitModeNames) / sizeof(WorldLimitModeNames[0]);
// The widest and tallest limit; the edge bodies are squares of this side.
constexpr F32 WorldLimitMaxExtent = 10000.0f;

enum WorldLimitSide : U32
{
   SideLeft,
   SideRight,
   SideTop,
   SideBottom
};
constexpr const char* WorldLimitSideNames[] = {"left", "right", "top", "bottom"};
} // namespace

U32 h2dSceneObject::getWorldLimitModeValue(const char* name)
{
   for (U32 mode = 0; mode < WorldLimitModeCount; mode++)
      if (strcasecmp(name, WorldLimitModeNames[mode]) == 0)
         return mode;
   return WorldLimitInvalid;
}

const char* h2dSceneObject::getWorldLimitModeName(U32 mode)
{
   return mode < WorldLimitModeCount ? WorldLimitModeNames[mode] : "";
}

void h2dSceneObject::setWorldLimit(U32 mode, const h2dVector& min, const h2dVector& max, bool callback)
{
   if (mode >= WorldLimitInvalid)
   {
      Con::warnf("h2dSceneObject::setWorldLimit - Invalid World Limit!");
      return;
   }
   if (mode != WorldLimitOff &&
       (mFabsF(max.x - min.x) > WorldLimitMaxExtent || mFabsF(max.y - min.y) > WorldLimitMaxExtent))
   {
      Con::warnf("h2dSceneObject::setWorldLimit - World Limit Area is too large!  Maximum width/height is %f!",
                 WorldLimitMaxExtent);
      return;
   }
   mWorldLimitMode = mode;
   mWorldLimitMin = min;
   mWorldLimitMax = max;
   mWorldLimitCallback = callback;
   placeWorldLimitBodies();
}

void h2dSceneObject::setDefaultWorldLimit()
{
   const h2dVector reach = mPhysics.getSize() * 12.5f;
   const h2dVector& position = mPhysics.getPosition();
   setWorldLimit(mWorldLimitMode, position - reach, position + reach, mWorldLimitCallback);
}

void h2dSceneObject::setWorldLimitMin(const h2dVector& min)
{
   mWorldLimitMin = min;
   placeWorldLimitBodies();
}

void h2dSceneObject::setWorldLimitMax(const h2dVector& max)
{
   mWorldLimitMax = max;
   placeWorldLimitBodies();
}

h2dPhysics* h2dSceneObject::worldLimitBodies()
{
   if (!mWorldLimitPhysics)
   {
      mWorldLimitPhysics = std::make_unique<h2dPhysics[]>(4);
      // Each edge: a static square far larger than any object, with no response of its own.
      for (U32 side = 0; side < 4; side++)
      {
         h2dPhysics& body = mWorldLimitPhysics[side];
         body.initialise(this);
         body.setDensity(0.0f);
         body.setFriction(0.0f);
         body.setCollisionPolyPrimitive(4);
         body.setSize(h2dVector(WorldLimitMaxExtent, WorldLimitMaxExtent));
         body.setCollisionDetection(H2D_DETECTION_POLYGON);
         body.setCollisionResponse(H2D_RESPONSE_NONE);
      }
   }
   return mWorldLimitPhysics.get();
}

void h2dSceneObject::placeWorldLimitBodies()
{
   h2dPhysics* edges = worldLimitBodies();
   const F32 reach = edges[SideLeft].getHalfSize().x;
   const h2dVector centre = (mWorldLimitMin + mWorldLimitMax) * 0.5f;
   edges[SideLeft].setPosition(h2dVector(mWorldLimitMin.x - reach, centre.y));
   edges[SideRight].setPosition(h2dVector(mWorldLimitMax.x + reach, centre.y));
   edges[SideTop].setPosition(h2dVector(centre.x, mWorldLimitMin.y - reach));
   edges[SideBottom].setPosition(h2dVector(centre.x, mWorldLimitMax.y + reach));
}

bool h2dSceneObject::updateWorldLimit(F32 elapsed)
{
   PROFILE_SCOPE(H2D_h2dSceneObject_updateWorldLimit);
   // The sides whose line the object's clip reaches past.
   const bool beyond[4] = {mWorldClip[0] < mWorldLimitMin.x, mWorldClip[1] > mWorldLimitMax.x,
                           mWorldClip[2] < mWorldLimitMin.y, mWorldClip[3] > mWorldLimitMax.y};
   bool responded = false;
   for (U32 side = 0; side < 4 && mWorldLimitMode != WorldLimitOff; side++)
   {
      if (!beyond[side])
         continue;
      h2dCollisionStatus status;
      status.mSrcObject = this;
      status.mSrcPhysics = &mPhysics;
      status.mDstPhysics = &worldLimitBodies()[side];
      status.mSrcPhysicsActive = true;
      if (!h2dPhysics::calculateCollision(elapsed, status))
         continue;
      responded = true;
      // The callback may delete the object, and KILL queues it: nothing more is done to it.
      if (!respondToWorldLimit(status, side))
         return !isDeleted();
   }
   if (responded)
      updateSpatialConfig(false);
   return true;
}

bool h2dSceneObject::respondToWorldLimit(h2dCollisionStatus& status, U32 side)
{
   if (!status.mOverlapped && mWorldLimitMode != WorldLimitRigid)
      return true;
   if (mWorldLimitCallback && !h2dSceneGraph::callScript(this, "onWorldLimit", getWorldLimitModeName(mWorldLimitMode),
                                                         WorldLimitSideNames[side]))
      return false;
   switch (mWorldLimitMode)
   {
   case WorldLimitRigid:
   case WorldLimitBounce:
   case WorldLimitClamp:
   {
      // The collision resolvers answer the edge as they answer any static body, with this
      // body's own response mode set for the moment to the limit's.
      const U32 previous = mPhysics.getCollisionResponseMode();
      mPhysics.setCollisionResponse(mWorldLimitMode == WorldLimitRigid    ? H2D_RESPONSE_RIGID
                                    : mWorldLimitMode == WorldLimitBounce ? H2D_RESPONSE_BOUNCE
                                                                          : H2D_RESPONSE_CLAMP);
      h2dPhysics::resolveOverlap(status);
      h2dPhysics::resolveForwardCollision(status);
      mPhysics.setCollisionResponse(previous);
      return true;
   }
   case WorldLimitSticky:
      h2dPhysics::resolveOverlap(status);
      mPhysics.stop();
      return true;
   case WorldLimitKill:
      safeDelete();
      return false;
   default:
      return true;
   }
}
