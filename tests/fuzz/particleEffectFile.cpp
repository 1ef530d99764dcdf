// Fuzzes the particle effect file reader: the scene object's level, then "2DPF" with its curves
// and every emitter's "2DPE" level with live particles. An effect that loads must save, load
// again and save the same bytes.
#include "particleFuzzSupport.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   H2DFuzz::sceneGraph();
   ParticleFuzz::Effect first;
   if (!H2DFuzz::loaded(*first.effect, std::vector<U8>(data, data + size)))
      return 0;
   const std::vector<U8> once = H2DFuzz::saved(*first.effect, ParticleFuzz::SaveCapacity);
   ParticleFuzz::Effect second;
   check(H2DFuzz::loaded(*second.effect, once));
   check(H2DFuzz::saved(*second.effect, ParticleFuzz::SaveCapacity) == once);
   return 0;
}
