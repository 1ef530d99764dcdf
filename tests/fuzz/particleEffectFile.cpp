// Fuzzes the particle effect file reader: the scene object's level, then "2DPF" with its curves
// and every emitter's "2DPE" level with live particles. An effect that loads must save, load
// again and save the same bytes.
#include "core/memStream.h"
#include "particleFuzzSupport.h"

using FuzzSupport::check;

namespace
{
std::vector<U8> saved(h2dParticleEffect& effect)
{
   std::vector<U8> bytes(1 << 22);
   MemStream stream(U32(bytes.size()), bytes.data());
   check(effect.saveStream(stream, ParticleFuzz::sceneGraph()->nextSerialiseKey(), 1));
   bytes.resize(stream.getPosition());
   return bytes;
}

bool loaded(h2dParticleEffect& effect, std::vector<U8> bytes)
{
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   return effect.loadStream(stream, ParticleFuzz::sceneGraph(), {}, false);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   ParticleFuzz::sceneGraph();
   ParticleFuzz::Effect first;
   if (!loaded(*first.effect, std::vector<U8>(data, data + size)))
      return 0;
   const std::vector<U8> once = saved(*first.effect);
   ParticleFuzz::Effect second;
   check(loaded(*second.effect, once));
   check(saved(*second.effect) == once);
   return 0;
}
