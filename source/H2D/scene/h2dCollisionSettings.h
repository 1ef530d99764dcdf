// How a scene object collides: the layers and groups it collides with, whether it sends and
// receives collisions and takes their physical response (within what its kind allows, and unless
// suppressed), whether its script hears of them, the material its body answers with, the bodies
// other objects test against, the bounds the container bins it by, and one step's candidates and
// hits.
#pragma once

#include "H2D/physics/h2dCollisionStatus.h"
#include "core/vector.h"

class h2dPhysics;
class h2dSceneObject;
class SimObject;

class h2dCollisionSettings
{
public:
   // The owner names itself in warnings; its body is the first of the bodies others test against.
   h2dCollisionSettings(const SimObject& owner, h2dPhysics& body);
   h2dCollisionSettings(const h2dCollisionSettings&) = delete;
   h2dCollisionSettings& operator=(const h2dCollisionSettings&) = delete;

   // ---- Send and receive -------------------------------------------------------------------------
   // Kinds that may not send or receive collisions clear these.
   void setAllowed(bool send, bool receive)
   {
      mSendAllowed = send;
      mReceiveAllowed = receive;
   }
   // A flag the kind does not allow is refused with a warning and stored as false.
   void setActive(bool send, bool receive);
   void setActiveSend(bool send);
   void setActiveReceive(bool receive);
   // The effective flags: the stored ones unless collision or the body's physics is suppressed.
   bool sends() const { return activeSend && !suppress; }
   bool receives() const { return activeReceive && !suppress; }
   bool physicsSends() const;
   bool physicsReceives() const;
   void setPhysics(bool send, bool receive)
   {
      physicsSend = send;
      physicsReceive = receive;
   }
   // Each stores the other flag as its effective value.
   void setPhysicsSend(bool send);
   void setPhysicsReceive(bool receive);

   // ---- Material ---------------------------------------------------------------------------------
   // Each refuses a value out of its range with a warning and leaves the body unchanged.
   void setFriction(F32 friction);
   void setRestitution(F32 restitution);
   void setDensity(F32 density);
   void setDamping(F32 damping);
   // Applies the values of the named h2dCollisionMaterialDatablock through the setters above and
   // the body's, in order; an empty name does nothing.
   void setMaterial(const char* name);

   // What a copy of the object takes: the masks and the stored flags, but neither the suppress
   // switch nor what the kind allows.
   void copyTo(h2dCollisionSettings& destination) const;

   // ---- Bounds -----------------------------------------------------------------------------------
   // The world bounds (x, y, width, height) widened, for circle tests, to cover the whole circle.
   void updateBounds(const F32* worldBounds);
   const F32* getBounds() const { return mBounds; }

   // The fields, the object stream and copies read and write these directly.
   // The layers and groups collided with, one bit each.
   U32 layers = 0xFFFFFFFF;
   U32 groups = 0xFFFFFFFF;
   // The stored flags; the effective ones are above.
   bool activeSend = false, activeReceive = false;
   bool physicsSend = true, physicsReceive = true;
   // Whether "onCollision" is called, and whether collisions are suppressed.
   bool callback = false, suppress = false;

   // The bodies that others test against: the owner's own unless a kind hands over others.
   Vector<h2dPhysics*> physicsList;
   // One step's candidates from the container and the hits among their bodies.
   Vector<h2dSceneObject*> candidates;
   Vector<h2dCollisionStatus> hits;

private:
   // Passes the value to the body's setter, or refuses it with the warning, which shows it.
   void setChecked(void (h2dPhysics::*set)(F32), F32 value, bool refused, const char* warning);

   const SimObject& mOwner;
   h2dPhysics& mBody;
   bool mSendAllowed = true, mReceiveAllowed = true;
   F32 mBounds[4] = {};
};
