// The plain settings of a particle emitter, with the values an effect sets a new emitter up with:
// how particles are oriented, where they are emitted, how they are drawn and what they follow.
// Copying an emitter copies them whole; its name, visibility, emission state, images and
// particles live beside them.
#pragma once

#include "H2D/base/h2dVector.h"
#include "platform/types.h"

enum h2dParticleOrientationMode : U32
{
   H2D_PARTICLE_ALIGNED = 0,
   H2D_PARTICLE_FIXED = 1,
   H2D_PARTICLE_RANDOM = 2,
};

enum h2dEmitterType : U32
{
   H2D_EMITTER_POINT = 0,
   H2D_EMITTER_LINEX = 1,
   H2D_EMITTER_LINEY = 2,
   H2D_EMITTER_AREA = 3,
};

struct h2dParticleEmitterSettings
{
   h2dParticleEmitterSettings() { setPivot(0.5f, 0.5f); }

   // Stores the pivot and places the particle quad's four corners around it, in units of the
   // particle's size: (-x, -y), (1 - x, -y), (1 - x, 1 - y), (-x, 1 - y).
   void setPivot(F32 x, F32 y);
   // Stores the angle (degrees) and the direction it faces: (sin a, -cos a).
   void setFixedForceAngle(F32 degrees);

   bool fixedAspect = true;
   h2dVector fixedForceDirection = h2dVector(0.0f, -1.0f);
   F32 fixedForceAngle = 0.0f;
   U32 particleOrientationMode = H2D_PARTICLE_FIXED;
   F32 alignAngleOffset = 0.0f;
   bool alignKeepAligned = false;
   F32 randomAngleOffset = 0.0f;
   F32 randomArc = 360.0f;
   F32 fixedAngleOffset = 0.0f;
   U32 emitterType = H2D_EMITTER_POINT;
   F32 pivotX = 0.5f;
   F32 pivotY = 0.5f;
   h2dVector pivotCorners[4];
   bool useEffectEmission = true;
   bool linkEmissionRotation = false;
   bool intenseParticles = false;
   bool singleParticle = false;
   bool attachPositionToEmitter = false;
   bool attachRotationToEmitter = false;
   bool firstInFrontOrder = false;
   bool blending = true;
   U32 srcBlendFactor = 770; // GL_SRC_ALPHA
   U32 dstBlendFactor = 771; // GL_ONE_MINUS_SRC_ALPHA
   bool collisions = true;
};
