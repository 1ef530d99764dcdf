// Shared by the particle file fuzz targets: an effect in the scene with one emitter of its own,
// made per input and deleted after it, and the size of the buffer their saves go to.
#pragma once

#include "H2D/particles/h2dParticleEffect.h"
#include "H2D/particles/h2dParticleEmitter.h"

#include "h2dFuzzSupport.h"

namespace ParticleFuzz
{
constexpr U32 SaveCapacity = 1 << 22;

struct Effect
{
   H2DFuzz::Placed<h2dParticleEffect> placed{new h2dParticleEffect};
   h2dParticleEffect* effect = placed.object;
   h2dParticleEmitter* emitter = effect->addEmitter(nullptr);
};
} // namespace ParticleFuzz
