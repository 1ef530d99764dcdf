// One tick of a particle effect holding 10^4, 10^5 and 10^6 live particles (one emitter at the
// top rate of 1000 a second with lifetimes that keep N alive, its limit raised to N), beside two
// outside anchors on the same count: a plain structure-of-arrays loop that ages and moves N
// particles (position, velocity, age, size and colour in their own arrays), and a copy of as
// many bytes as the emitter's particle arrays hold, which is what memory bandwidth alone allows
// for touching every particle once. The closing lines give the engine's time per tick over each
// anchor's.
#include <cstring>
#include <string>
#include <vector>

#include "H2D/particles/h2dParticleEffect.h"
#include "H2D/particles/h2dParticleEmitter.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "sim/simBase.h"
#include "sim/simManager.h"
#include "support/pairedRounds.h"

namespace
{
constexpr F32 TickSeconds = 1.0f / 60.0f;
constexpr F32 TopRate = 1000.0f;

void setCurve(h2dGraphFieldList& list, const char* name, F32 value)
{
   list.selectGraph(name);
   list.setDataKeyValue(0, value);
}

void EngineTick(benchmark::State& state)
{
   const U32 count = U32(state.range(0));
   h2dSceneGraph* graph = new h2dSceneGraph;
   graph->registerObject();
   h2dParticleEffect* effect = new h2dParticleEffect;
   effect->registerObject();
   graph->addToScene(effect, false);
   h2dParticleEmitter* emitter = effect->addEmitter(nullptr);
   const F32 lifetime = F32(count) / TopRate;
   // The emitter's limit is raised to the count, which is above its default.
   Con::setIntVariable("$pref::H2D::particleEmitterMaxParticles", S32(count));
   setCurve(emitter->getGraphList(), "quantity_base", TopRate);
   setCurve(emitter->getGraphList(), "particlelife_base", lifetime);
   // Filled in ten passes so that the particles' ages spread over their lifetime.
   U32 peak = 0;
   F32 peakTime = 0.0f;
   effect->moveEffectTo(lifetime, lifetime / 10.0f, peak, peakTime);
   h2dDebugStats stats;
   for (auto _ : state)
      effect->integrateObject(0.0f, TickSeconds, stats);
   state.counters["particles"] = F64(emitter->getParticleCount());
   state.SetItemsProcessed(state.iterations() * count);
   graph->deleteObject();
   Con::setVariable("$pref::H2D::particleEmitterMaxParticles", "");
}

// The anchor loop: what a particle system with nothing but plain arrays does per tick.
void StructureOfArrays(benchmark::State& state)
{
   const size_t count = size_t(state.range(0));
   std::vector<F32> x(count), y(count), vx(count, 0.5f), vy(count, -1.0f), age(count), life(count, 10.0f),
      size(count, 2.0f), red(count, 1.0f), green(count, 1.0f), blue(count, 1.0f), alpha(count, 1.0f);
   for (size_t i = 0; i < count; ++i)
      age[i] = F32(i % 1000) * 0.01f;
   for (auto _ : state)
   {
      for (size_t i = 0; i < count; ++i)
      {
         age[i] += TickSeconds;
         if (age[i] > life[i])
            age[i] = 0.0f;
         const F32 f = age[i] / life[i];
         size[i] = 2.0f * (1.0f - f) + 0.5f * f;
         alpha[i] = 1.0f - f;
         red[i] = green[i] = blue[i] = 1.0f - 0.5f * f;
         x[i] += vx[i] * TickSeconds;
         y[i] += vy[i] * TickSeconds;
      }
      benchmark::DoNotOptimize(x.data());
      benchmark::ClobberMemory();
   }
   state.SetItemsProcessed(state.iterations() * count);
}

// The bandwidth anchor: one read and one write of the bytes the emitter's particles occupy.
void MemoryBandwidth(benchmark::State& state)
{
   const size_t bytes = size_t(state.range(0)) * h2dParticleArrays::BytesPerParticle;
   std::vector<char> from(bytes, 1), to(bytes);
   for (auto _ : state)
   {
      std::memcpy(to.data(), from.data(), bytes);
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
   }
   state.SetBytesProcessed(state.iterations() * F64(bytes));
}
} // namespace

BENCHMARK(EngineTick)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StructureOfArrays)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemoryBandwidth)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   if (!StringTable::isCreated())
      StringTable::create();
   Con::init();
   Sim::init();

   std::vector<BenchPairs::Pair> pairs;
   for (const char* count : {"10000", "100000", "1000000"})
   {
      const std::string engine = std::string("EngineTick/") + count;
      pairs.push_back({std::string(count) + " particles", "effect tick", engine, "plain arrays",
                       std::string("StructureOfArrays/") + count});
      pairs.push_back({std::string(count) + " particles", "effect tick", engine, "memory copy",
                       std::string("MemoryBandwidth/") + count});
   }
   BenchPairs::RatioReporter reporter(pairs);
   BenchPairs::runInRounds(reporter);

   Sim::shutdown();
   Con::shutdown();
   return 0;
}
