// Particle collisions: each live particle's motion of this tick swept as a line through the
// effect's scene, answered by the effect's collision response.
#include "H2D/particles/h2dParticleEmitter.h"

#include "H2D/particles/h2dParticleEffect.h"
#include "H2D/physics/h2dCollisionStatus.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "math/mMathFn.h"

bool h2dParticleEmitter::checkParticleCollisions(F32 elapsed)
{
   h2dSceneGraph* graph = mParentEffect ? mParentEffect->getSceneGraph() : nullptr;
   if (!graph)
      return false;
   const h2dPhysics& physics = mParentEffect->getPhysics();
   bool anyHit = false;
   for (h2dParticle* p = mLive.next; p != &mLive;)
   {
      h2dParticle* next = p->next;
      p->movedByCollision = false;
      const h2dVector end = p->position + p->velocity * (p->speed * elapsed);
      if (graph->pickLine(p->position, end, mParentEffect->getCollisionGroups(), mParentEffect->getCollisionLayers(),
                          false, mParentEffect) > 0)
      {
         anyHit = true;
         h2dContainerEntry& hit = graph->getPickList()[0]->getContainerEntry();
         const h2dVector normal = hit.mPickNormal;
         p->position = p->position + (end - p->position) * hit.mPickTime;
         const F32 along = p->velocity * normal;
         switch (physics.getCollisionResponseMode())
         {
         case H2D_RESPONSE_BOUNCE:
            if (mFabsF(along) >= 0.0001f)
               p->velocity -= normal * (2.0f * along * physics.getRestitution());
            break;
         case H2D_RESPONSE_CLAMP:
            if (mFabsF(along) >= 0.0001f)
               p->velocity -= normal * along;
            break;
         case H2D_RESPONSE_STICKY:
            p->velocity = h2dVector(0.0f, 0.0f);
            break;
         case H2D_RESPONSE_KILL:
            freeParticle(p);
            p = next;
            continue;
         default:
            break;
         }
         p->movedByCollision = true;
      }
      p = next;
   }
   return anyHit;
}
