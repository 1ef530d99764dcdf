// A scene object's collision settings: the send and receive flags with the kind's permissions,
// the physical-response flags, the checks on the material values passed to the body with the
// collision material that sets them all at once, and the bounds the container bins by.
#include "H2D/scene/h2dCollisionSettings.h"

#include "H2D/physics/h2dCollisionMaterialDatablock.h"
#include "H2D/physics/h2dPhysics.h"
#include "console/console.h"
#include "sim/simBase.h"

namespace
{
// The flag as stored: one the kind does not allow is refused with a warning naming the side.
bool permitted(bool wanted, bool allowed, const char* side, const SimObject& owner)
{
   if (!wanted || allowed)
      return wanted;
   Con::warnf("h2dSceneObject::setCollisionActive() - %s collision not allowed for this object! (%d).", side,
              S32(owner.getId()));
   return false;
}
} // namespace

h2dCollisionSettings::h2dCollisionSettings(const SimObject& owner, h2dPhysics& body) : mOwner(owner), mBody(body)
{
   physicsList.push_back(&body);
}

// ---- Send and receive -----------------------------------------------------------------------------

void h2dCollisionSettings::setActiveSend(bool send)
{
   activeSend = permitted(send, mSendAllowed, "Send", mOwner);
}

void h2dCollisionSettings::setActiveReceive(bool receive)
{
   activeReceive = permitted(receive, mReceiveAllowed, "Receive", mOwner);
}

void h2dCollisionSettings::setActive(bool send, bool receive)
{
   setActiveSend(send);
   setActiveReceive(receive);
}

bool h2dCollisionSettings::physicsSends() const
{
   return physicsSend && !mBody.getPhysicsSuppress();
}

bool h2dCollisionSettings::physicsReceives() const
{
   return physicsReceive && !mBody.getPhysicsSuppress();
}

void h2dCollisionSettings::setPhysicsSend(bool send)
{
   physicsReceive = physicsReceives();
   physicsSend = send;
}

void h2dCollisionSettings::setPhysicsReceive(bool receive)
{
   physicsSend = physicsSends();
   physicsReceive = receive;
}

void h2dCollisionSettings::copyTo(h2dCollisionSettings& destination) const
{
   destination.activeSend = activeSend;
   destination.activeReceive = activeReceive;
   destination.setPhysics(physicsSend, physicsReceive);
   destination.groups = groups;
   destination.layers = layers;
   destination.callback = callback;
}

// ---- Material -------------------------------------------------------------------------------------

void h2dCollisionSettings::setFriction(F32 friction)
{
   setChecked(&h2dPhysics::setFriction, friction, friction < 0.0f,
              "h2dSceneObject::setDynamicFriction() - Cannot have negative friction! (%f)");
}

void h2dCollisionSettings::setRestitution(F32 restitution)
{
   setChecked(&h2dPhysics::setRestitution, restitution, restitution < 0.0f || restitution > 1.0f,
              "h2dSceneObject::setRestitution() - Restitution must be in the range (0->1)! (%f)");
}

void h2dCollisionSettings::setDensity(F32 density)
{
   setChecked(&h2dPhysics::setDensity, density, density < 0.0f,
              "h2dSceneObject::setDensity() - Cannot have negative density! (%f)");
}

void h2dCollisionSettings::setDamping(F32 damping)
{
   setChecked(&h2dPhysics::setDamping, damping, damping < 0.0f, "h2dSceneObject::setDamping - Invalid Damping! (%f)");
}

void h2dCollisionSettings::setChecked(void (h2dPhysics::*set)(F32), F32 value, bool refused, const char* warning)
{
   if (refused)
   {
      Con::warnf(warning, value);
      return;
   }
   (mBody.*set)(value);
}

void h2dCollisionSettings::setMaterial(const char* name)
{
   if (!name || !*name)
      return;
   const h2dCollisionMaterialDatablock* material =
      dynamic_cast<h2dCollisionMaterialDatablock*>(Sim::findObject(name));
   if (!material)
   {
      Con::warnf("h2dSceneObject::setCollisionMaterial() - Invalid h2dCollisionMaterialDatablock datablock (%s)", name);
      return;
   }
   // Density comes after mass and inertia, so with automatic mass and inertia they follow it.
   setFriction(material->mFriction);
   setRestitution(material->mRestitution);
   mBody.setAutoMassInertia(material->mAutoMassInertia);
   mBody.setMass(material->mMass);
   mBody.setInertia(material->mInertialMoment);
   setDensity(material->mDensity);
   mBody.setForceScale(material->mForceScale);
   setDamping(material->mDamping);
   mBody.setImmovable(material->mImmovable);
}

// ---- Bounds ---------------------------------------------------------------------------------------

void h2dCollisionSettings::updateBounds(const F32* worldBounds)
{
   // Circle tests reach past the rectangle: the binned bounds cover the whole circle.
   for (U32 i = 0; i < 4; i++)
      mBounds[i] = worldBounds[i];
   const U32 mode = mBody.getCollisionDetectionMode();
   if (mode == H2D_DETECTION_FULL || mode == H2D_DETECTION_CIRCLE)
   {
      const F32 diameter = 2.0f * mBody.getCollisionCircleRadii();
      for (U32 axis = 0; axis < 2; axis++)
      {
         F32& origin = mBounds[axis];
         F32& extent = mBounds[axis + 2];
         if (diameter > extent)
         {
            origin -= (diameter - extent) * 0.5f;
            extent = diameter;
         }
      }
   }
}
