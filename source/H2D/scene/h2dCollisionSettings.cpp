// The scene object's checks on the material values it passes to its body, and the collision
// material that sets them all at once.
#include "H2D/physics/h2dCollisionMaterialDatablock.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "sim/simBase.h"

void h2dSceneObject::setFriction(F32 friction)
{
   if (friction < 0.0f)
   {
      Con::warnf("h2dSceneObject::setDynamicFriction() - Cannot have negative friction! (%f)", friction);
      return;
   }
   mPhysics.setFriction(friction);
}

void h2dSceneObject::setRestitution(F32 restitution)
{
   if (restitution < 0.0f || restitution > 1.0f)
   {
      Con::warnf("h2dSceneObject::setRestitution() - Restitution must be in the range (0->1)! (%f)", restitution);
      return;
   }
   mPhysics.setRestitution(restitution);
}

void h2dSceneObject::setDensity(F32 density)
{
   if (density < 0.0f)
   {
      Con::warnf("h2dSceneObject::setDensity() - Cannot have negative density! (%f)", density);
      return;
   }
   mPhysics.setDensity(density);
}

void h2dSceneObject::setDamping(F32 damping)
{
   if (damping < 0.0f)
   {
      Con::warnf("h2dSceneObject::setDamping - Invalid Damping! (%f)", damping);
      return;
   }
   mPhysics.setDamping(damping);
}

void h2dSceneObject::setCollisionMaterial(const char* name)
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
   mPhysics.setAutoMassInertia(material->mAutoMassInertia);
   mPhysics.setMass(material->mMass);
   mPhysics.setInertia(material->mInertialMoment);
   setDensity(material->mDensity);
   mPhysics.setForceScale(material->mForceScale);
   setDamping(material->mDamping);
   mPhysics.setImmovable(material->mImmovable);
}
