// The world limit: a rectangle that keeps a scene object in, with four edge bodies whose inner
// sides lie on its lines, tested once a tick and answered by the limit's mode.
#include "H2D/h2dSceneObject.h"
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

void h2dSceneObject::placeWorldLimitBodies()
{
   const F32 reach = mWorldLimitPhysics[SideLeft].getHalfSize().x;
   const h2dVector centre = (mWorldLimitMin + mWorldLimitMax) * 0.5f;
   mWorldLimitPhysics[SideLeft].setPosition(h2dVector(mWorldLimitMin.x - reach, centre.y));
   mWorldLimitPhysics[SideRight].setPosition(h2dVector(mWorldLimitMax.x + reach, centre.y));
   mWorldLimitPhysics[SideTop].setPosition(h2dVector(centre.x, mWorldLimitMin.y - reach));
   mWorldLimitPhysics[SideBottom].setPosition(h2dVector(centre.x, mWorldLimitMax.y + reach));
}

void h2dSceneObject::updateWorldLimit()
{
   PROFILE_SCOPE(H2D_h2dSceneObject_updateWorldLimit);
   // How far the object's clip reaches past each line (positive when it crossed), and the
   // outward normal of that side.
   const F32 crossing[4] = {mWorldLimitMin.x - mWorldClip[0], mWorldClip[1] - mWorldLimitMax.x,
                            mWorldLimitMin.y - mWorldClip[2], mWorldClip[3] - mWorldLimitMax.y};
   const h2dVector outward[4] = {h2dVector(-1.0f, 0.0f), h2dVector(1.0f, 0.0f), h2dVector(0.0f, -1.0f),
                                 h2dVector(0.0f, 1.0f)};
   bool responded = false;
   for (U32 side = 0; side < 4 && mWorldLimitMode != WorldLimitOff; side++)
   {
      if (crossing[side] <= 0.0f)
         continue;
      responded = true;
      if (mWorldLimitCallback)
         Con::executef(this, 3, "onWorldLimit", getWorldLimitModeName(mWorldLimitMode), WorldLimitSideNames[side]);
      if (mWorldLimitMode == WorldLimitNull)
         continue;
      if (mWorldLimitMode == WorldLimitKill)
      {
         safeDelete();
         break;
      }
      // The edge is immovable: the object is pushed back inside, then its motion into the edge
      // is removed (clamp, sticky), reflected (bounce, with the body's restitution) or both.
      mPhysics.setPosition(mPhysics.getPosition() - outward[side] * crossing[side]);
      updateWorldClip(mPhysics.getPosition());
      const h2dVector velocity = mPhysics.getLinearVelocity();
      const F32 into = velocity * outward[side];
      if (mWorldLimitMode == WorldLimitSticky)
         mPhysics.stop();
      else if (into > 0.0f)
      {
         const F32 rebound = mWorldLimitMode == WorldLimitClamp ? 0.0f : mPhysics.getRestitution();
         mPhysics.setLinearVelocity(velocity - outward[side] * (into * (1.0f + rebound)));
      }
   }
   if (responded)
      updateSpatialConfig(false);
}
