// h2dParticle: one particle of an emitter, a plain record kept in the emitter's pool and linked
// into its free list or its live list.
#pragma once

#include "H2D/base/h2dVector.h"
#include "H2D/images/h2dAnimationController.h"
#include "math/mColor.h"

// What a particle's state is, as an emitter's stream stores it.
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

struct h2dParticle : h2dParticleRecord
{
   // Links of the free list (next only) or of the circular live list.
   h2dParticle* next = nullptr;
   h2dParticle* previous = nullptr;

   // This tick's position was set by a collision: the update does not move it again.
   bool movedByCollision = false;
   // Interpolation: where the particle was at the last tick, where it is now, where it is drawn.
   h2dVector previousPosition;
   h2dVector tickPosition;
   h2dVector renderPosition;
   h2dAnimationController animation;
};
