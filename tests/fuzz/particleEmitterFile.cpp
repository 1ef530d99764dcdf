// Fuzzes the particle emitter file reader: the "2DPE" level with the emitter's curves, settings,
// image and live particles, read into an emitter of an effect in a scene. An emitter that loads
// must save, load again and save the same bytes.
#include "particleFuzzSupport.h"

using FuzzSupport::check;

namespace
{
std::vector<U8> saved(h2dParticleEmitter& emitter)
{
   return FuzzSupport::savedBytes(ParticleFuzz::SaveCapacity, [&](Stream& stream) {
      return emitter.saveStream(stream, H2DFuzz::sceneGraph()->nextSerialiseKey());
   });
}

bool loaded(h2dParticleEmitter& emitter, std::vector<U8> bytes)
{
   return FuzzSupport::loadedBytes(std::move(bytes), [&](Stream& stream) { return emitter.loadStream(stream); });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   H2DFuzz::sceneGraph();
   ParticleFuzz::Effect first;
   if (!loaded(*first.emitter, std::vector<U8>(data, data + size)))
      return 0;
   const std::vector<U8> once = saved(*first.emitter);
   ParticleFuzz::Effect second;
   check(loaded(*second.emitter, once));
   check(saved(*second.emitter) == once);
   return 0;
}
