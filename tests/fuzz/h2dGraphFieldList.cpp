// Fuzzes the named curves' part of a particle emitter's record: curve names with their "2DGF"
// levels and the selection. A record that loads must save and load again into the same bytes.
#include <cstdint>
#include <vector>

#include "H2D/base/h2dGraphFieldList.h"
#include "H2D/particles/h2dParticleEmitterCurves.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

namespace
{
struct Emitter
{
   Emitter() : list(h2dParticleEmitterGraphMessages) { curves.setup(list); }
   h2dParticleEmitterCurves curves;
   h2dGraphFieldList list;
};

// Each save under a key of its own: a curve writes itself once per key.
std::vector<U8> saved(h2dGraphFieldList& list)
{
   static U32 key = 0;
   return FuzzSupport::savedBytes(1024 * 1024, [&](Stream& stream) { return list.saveStream(stream, ++key); });
}

bool loaded(h2dGraphFieldList& list, std::vector<U8> bytes)
{
   return FuzzSupport::loadedBytes(std::move(bytes), [&](Stream& stream) { return list.loadStream(stream); });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startConsole();
   if (size > 64 * 1024)
      return 0;
   Emitter emitter;
   if (!loaded(emitter.list, std::vector<U8>(data, data + size)))
      return 0;
   const std::vector<U8> first = saved(emitter.list);
   Emitter again;
   check(loaded(again.list, first));
   check(saved(again.list) == first);
   check((again.list.getSelectedGraph() == nullptr) == (emitter.list.getSelectedGraph() == nullptr));
   return 0;
}
