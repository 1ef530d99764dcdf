// The scene object's side of its world limit: the limit set from the object's own size, and the
// test once a tick of the body against the edges it crossed, answered by the limit's mode
// through the collision resolvers.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "platform/profiler.h"

void h2dSceneObject::setDefaultWorldLimit()
{
   const h2dVector reach = mPhysics.getSize() * 12.5f;
   const h2dVector& position = mPhysics.getPosition();
   setWorldLimit(mWorldLimit.mode, position - reach, position + reach, mWorldLimit.callback);
}

bool h2dSceneObject::updateWorldLimit(F32 elapsed)
{
   PROFILE_SCOPE(H2D_h2dSceneObject_updateWorldLimit);
   // The sides whose line the object's clip reaches past.
   const bool beyond[4] = {mWorldClip[0] < mWorldLimit.min.x, mWorldClip[1] > mWorldLimit.max.x,
                           mWorldClip[2] < mWorldLimit.min.y, mWorldClip[3] > mWorldLimit.max.y};
   bool responded = false;
   for (U32 side = 0; side < 4 && mWorldLimit.mode != WorldLimitOff; side++)
   {
      if (!beyond[side])
         continue;
      h2dCollisionStatus status;
      status.mSrcObject = this;
      status.mSrcPhysics = &mPhysics;
      status.mDstPhysics = &mWorldLimit.bodies(this)[side];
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
   if (!status.mOverlapped && mWorldLimit.mode != WorldLimitRigid)
      return true;
   if (mWorldLimit.callback && !h2dSceneGraph::callScript(this, "onWorldLimit", getWorldLimitModeName(mWorldLimit.mode),
                                                         h2dWorldLimit::getSideName(side)))
      return false;
   switch (mWorldLimit.mode)
   {
   case WorldLimitRigid:
   case WorldLimitBounce:
   case WorldLimitClamp:
   {
      // The collision resolvers answer the edge as they answer any static body, with this
      // body's own response mode set for the moment to the limit's.
      const U32 previous = mPhysics.getCollisionResponseMode();
      mPhysics.setCollisionResponse(mWorldLimit.mode == WorldLimitRigid    ? H2D_RESPONSE_RIGID
                                    : mWorldLimit.mode == WorldLimitBounce ? H2D_RESPONSE_BOUNCE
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
