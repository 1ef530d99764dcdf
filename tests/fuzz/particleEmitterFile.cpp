// Fuzzes the particle emitter file reader: the "2DPE" level with the emitter's curves, settings,
// image and live particles, read into an emitter of an effect in a scene. An emitter that loads
// must save, load again and save the same bytes.
#include "core/memStream.h"
#include "particleFuzzSupport.h"

using FuzzSupport::check;

namespace
{
std::vector<U8> saved(h2dParticleEmitter& emitter)
{
   std::vector<U8> bytes(1 << 22);
   MemStream stream(U32(bytes.size()), bytes.data());
   check(emitter.saveStream(stream, ParticleFuzz::sceneGraph()->nextSerialiseKey()));
   bytes.resize(stream.getPosition());
   return bytes;
}

bool loaded(h2dParticleEmitter& emitter, std::vector<U8> bytes)
{
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   return emitter.loadStream(stream);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   ParticleFuzz::sceneGraph();
   ParticleFuzz::Effect first;
   if (!loaded(*first.emitter, std::vector<U8>(data, data + size)))
      return 0;
   const std::vector<U8> once = saved(*first.emitter);
   ParticleFuzz::Effect second;
   check(loaded(*second.emitter, once));
   check(saved(*second.emitter) == once);
   return 0;
}
