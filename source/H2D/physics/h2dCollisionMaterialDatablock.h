// h2dCollisionMaterialDatablock: a named set of physical material values that a script applies
// to a scene object in one call. It holds values only; nothing refers to it after applying it.
#pragma once

#include "H2D/base/h2dBaseDatablock.h"

class h2dCollisionMaterialDatablock : public h2dBaseDatablock
{
public:
   DECLARE_CONSOLE_CLASS(h2dCollisionMaterialDatablock, h2dBaseDatablock);
   [[gnu::cold]] static void declareFields();

   // The defaults are those of a new physics body.
   F32 mFriction = 0.3f;
   F32 mRestitution = 1.0f;
   F32 mDensity = 0.01f;
   F32 mMass = 1.0f;
   F32 mInertialMoment = 16.6f;
   F32 mForceScale = 1.0f;
   F32 mDamping = 0.0f;
   bool mAutoMassInertia = true;
   bool mImmovable = false;
};
