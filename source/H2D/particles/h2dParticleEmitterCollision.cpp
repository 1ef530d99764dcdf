// Particle collisions: each live particle's motion of this tick swept as a line through the
// effect's scene, answered by the effect's collision response.
#include "H2D/particles/h2dParticleEmitter.h"

#include "H2D/particles/h2dParticleEffect.h"
#include "H2D/physics/h2dCollisionStatus.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "math/mMathFn.h"

// Sweeps each live particle along the path its velocity and speed give for this tick, asks the
// scene graph for a hit, and lets the effect's response mode change the velocity or drop the
// particle. A hit places the particle at the contact point and, if it survives, flags it in
// movedByCollision. Without an effect or a scene nothing is touched and the answer is false.
bool h2dParticleEmitter::checkParticleCollisions(F32 elapsed)
{
   h2dSceneGraph* graph = mParentEffect ? mParentEffect->getSceneGraph() : nullptr;
   if (!graph)
      return false;
   const h2dPhysics& physics = mParentEffect->getPhysics();
   bool anyHit = false;
   // From the newest down, as the tick walks; killed particles' slots are closed up behind.
   h2dParticleArrays& a = mParticles;
   // The write slot for survivors: with slots 2 to 5 live and 4 killed, 5 stays, 3 moves to 4, 2
   // moves to 3, and the beginning becomes 3.
   U32 to = a.end();
   for (U32 from = a.end(); from-- > a.begin();)
   {
      a.movedByCollision[from] = false;
      h2dVector& position = a.position[from];
      h2dVector& velocity = a.velocity[from];
      const h2dVector end = position + velocity * (a.speed[from] * elapsed);
      if (graph->pickLine(position, end, mParentEffect->getCollisionGroups(), mParentEffect->getCollisionLayers(),
                          false, mParentEffect) > 0)
      {
         anyHit = true;
         h2dContainerEntry& hit = graph->getPickList()[0]->getContainerEntry();
         const h2dVector normal = hit.mPickNormal;
         position = position + (end - position) * hit.mPickTime;
         const F32 along = velocity * normal;
         switch (physics.getCollisionResponseMode())
         {
         // With restitution 1, velocity (0.6, 0.8) against normal (0, -1) gives along = -0.8 and
         // leaves (0.6, -0.8).
         case H2D_RESPONSE_BOUNCE:
            if (mFabsF(along) >= 0.0001f)
               velocity -= normal * (2.0f * along * physics.getRestitution());
            break;
         case H2D_RESPONSE_CLAMP:
            if (mFabsF(along) >= 0.0001f)
               velocity -= normal * along;
            break;
         case H2D_RESPONSE_STICKY:
            velocity = h2dVector(0.0f, 0.0f);
            break;
         case H2D_RESPONSE_KILL:
            // Skips the step of the write slot below, so the next survivor takes this place.
            continue;
         default:
            break;
         }
         a.movedByCollision[from] = true;
      }
      if (--to != from)
         a.move(from, to);
   }
   a.setBegin(to);
   return anyHit;
}
