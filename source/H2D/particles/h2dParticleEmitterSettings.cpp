// The emitter settings that follow from others: the pivot's corners and the fixed force's
// direction.
#include "H2D/particles/h2dParticleEmitterSettings.h"

#include "math/mMathFn.h"

void h2dParticleEmitterSettings::setPivot(F32 x, F32 y)
{
   pivotX = x;
   pivotY = y;
   pivotCorners[0] = h2dVector(-x, -y);
   pivotCorners[1] = h2dVector(1.0f - x, -y);
   pivotCorners[2] = h2dVector(1.0f - x, 1.0f - y);
   pivotCorners[3] = h2dVector(-x, 1.0f - y);
}

void h2dParticleEmitterSettings::setFixedForceAngle(F32 degrees)
{
   fixedForceAngle = degrees;
   const F32 radians = mDegToRad(degrees);
   fixedForceDirection = h2dVector(mSinF(radians), -mCosF(radians));
}
