// h2dParticleRecord: one particle of an emitter as a whole, as the emitter's stream stores it and
// as the emitter hands it out. The emitter itself keeps each field in an array of its own
// (h2dParticleArrays).
#pragma once

#include "H2D/base/h2dVector.h"
#include "math/mColor.h"

struct h2dParticleRecord
{
   F32 lifetime = 0.0f;
   F32 age = 0.0f;
   h2dVector position;
   h2dVector velocity;
   F32 orientation = 0.0f;
   h2dVector corners[4];
   h2dMatrix orientationMatrix;
   h2dVector lastSize;
   h2dVector size;
   F32 speed = 0.0f;
   F32 spin = 0.0f;
   F32 fixedForce = 0.0f;
   F32 randomMotion = 0.0f;
   h2dVector baseSize;
   F32 baseSpeed = 0.0f;
   F32 baseSpin = 0.0f;
   F32 baseFixedForce = 0.0f;
   F32 baseRandomMotion = 0.0f;
   ColorF colour;
};
