// Tests of the bounds on live particles: an effect with every curve at its upper bound stops
// growing at its emitters' limit, keeps its memory, and each emitter warns once; effects of the
// most emitters a file may hold stop at the effect's and the scene's bounds; and curves of the
// most keys a file may hold cost a tick no more than short ones.
#include "H2D/particles/particleEffectFixture.h"
#include "support/instrumentedBuilds.h"
#include "support/consoleCapture.h"
#include "support/peakMemory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
class ParticleLimit : public ParticleEffectFixture
{
protected:
   void TearDown() override
   {
      for (const char* preference : {"$pref::H2D::particleEmitterMaxParticles", "$pref::H2D::particleEffectMaxParticles",
                                     "$pref::H2D::particleSceneMaxParticles"})
         Con::setVariable(preference, "");
   }

   // Every curve of the list at the top of its range, which the emission rate, the particles'
   // lives and the effect's scales all take as their most.
   static void raiseEveryCurve(h2dGraphFieldList& list)
   {
      for (U32 i = 0; i < list.size(); ++i)
      {
         h2dGraphField* field = list.find(list.getName(i));
         ASSERT_TRUE(field->setDataKeyValue(0, field->getMaxValue())) << list.getName(i);
      }
   }

   h2dParticleEffect* addEffectAtItsBounds(U32 emitterCount)
   {
      h2dParticleEffect* effect = addEffect(emitterCount);
      raiseEveryCurve(effect->getGraphList());
      for (U32 i = 0; i < emitterCount; ++i)
         raiseEveryCurve(effect->getEmitter(i)->getGraphList());
      EXPECT_TRUE(effect->playEffect(true));
      return effect;
   }

   static U32 occurrences(const std::string& text, const std::string& part)
   {
      U32 count = 0;
      for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
         count++;
      return count;
   }
};

TEST_F(ParticleLimit, AnEffectAtItsBoundsStopsAtTheLimitAndEachEmitterWarnsOnce)
{
   const struct
   {
      const char* preference;
      U32 limit;
      U32 emitters;
      F32 step;
   } cases[] = {{"300", 300, 3, 0.1f}, {"", h2dParticleEmitter::DefaultParticleLimit, 2, 0.5f}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.limit);
      Con::setVariable("$pref::H2D::particleEmitterMaxParticles", c.preference);
      h2dParticleEffect* effect = addEffectAtItsBounds(c.emitters);
      effect->getEmitter(1)->setEmitterName("sparks");
      startConsoleCapture();
      // 1000 particles a second for twenty seconds, each living far longer.
      for (U32 i = 0; i < U32(20.0f / c.step); ++i)
      {
         tick(effect, c.step);
         for (U32 e = 0; e < c.emitters; ++e)
            ASSERT_LE(effect->getEmitter(e)->getParticleCount(), c.limit) << "emitter " << e << " after tick " << i;
      }
      std::vector<U32> pools;
      for (U32 e = 0; e < c.emitters; ++e)
      {
         EXPECT_EQ(effect->getEmitter(e)->getParticleCount(), c.limit) << "emitter " << e;
         pools.push_back(effect->getEmitter(e)->getPoolSize());
         EXPECT_LE(pools[e], c.limit + h2dParticleEmitter::PoolBlockSize) << "emitter " << e;
      }
      tick(effect, c.step, U32(10.0f / c.step));
      const std::string console = takeConsoleCapture();
      for (U32 e = 0; e < c.emitters; ++e)
         EXPECT_EQ(effect->getEmitter(e)->getPoolSize(), pools[e]) << "emitter " << e << " kept its pool";
      EXPECT_EQ(occurrences(console, "reached its limit of " + std::to_string(c.limit) + " live particles"),
                c.emitters)
         << console;
      EXPECT_EQ(occurrences(console, "Emitter 'sparks' reached"), 1u) << console;
   }
}

// A minute at the bounds: unbounded, three emitters would hold 180,000 particles.
TEST_F(ParticleLimit, MemoryStaysFlatAtTheBounds)
{
   Con::setVariable("$pref::H2D::particleEmitterMaxParticles", "500");
   h2dParticleEffect* effect = addEffectAtItsBounds(3);
   startConsoleCapture();
   // Ticks free and allocate memory as they go; where freed memory waits in the sanitizer's
   // quarantine instead of being reused, the peak holds that too (about 8 MiB against 2 MiB),
   // still far below the 29 MB that 180,000 unbounded particles would take.
   EXPECT_PEAK_MEMORY_WITHIN(peakMemory::FreedMemoryIsReused ? 8 << 20 : 16 << 20, [&] { tick(effect, 0.1f, 600); });
   takeConsoleCapture();
}

TEST_F(ParticleLimit, TheLimitIsThePreferenceOrItsDefault)
{
   const struct
   {
      const char* preference;
      U32 limit;
   } cases[] = {{"", h2dParticleEmitter::DefaultParticleLimit},
                {"250", 250},
                {"0", h2dParticleEmitter::DefaultParticleLimit},
                {"-5", h2dParticleEmitter::DefaultParticleLimit}};
   EXPECT_EQ(h2dParticleEmitter::DefaultParticleLimit, 10000u);
   for (const auto& c : cases)
   {
      Con::setVariable("$pref::H2D::particleEmitterMaxParticles", c.preference);
      EXPECT_EQ(h2dParticleEmitter::getParticleLimit(), c.limit) << "preference '" << c.preference << "'";
   }
}

// Whether the work took less than a second (more in the instrumented builds).
template <class Work>
bool withinASecond(const Work& work)
{
   const auto start = std::chrono::steady_clock::now();
   work();
   return std::chrono::steady_clock::now() - start < std::chrono::seconds(InstrumentedSlowdown);
}

U32 sceneParticles(const std::vector<h2dParticleEffect*>& effects)
{
   U32 count = 0;
   for (const h2dParticleEffect* effect : effects)
      count += effect->getParticleCount();
   return count;
}

// An effect file of the most emitters a file may hold, every curve at its upper bound: each
// emitter alone stays far within its own limit, but a thousand of them would hold ten million
// particles. Such an effect stops at the effect's bound, and with two more at the scene's.
TEST_F(ParticleLimit, EffectsOfTheMostEmittersStopAtTheEffectsAndTheScenesBounds)
{
   h2dParticleEffect* made = addEffectAtItsBounds(1024);
   const std::vector<U8> file = save(made, 8 << 20);
   graph->removeFromScene(made);
   EXPECT_LT(file.size(), 2u << 20);
   std::vector<h2dParticleEffect*> effects;
   // A loaded effect plays as it was saved, playing.
   const auto loadOne = [&] {
      effects.push_back(addEffect(0));
      ASSERT_TRUE(load(effects.back(), file));
      ASSERT_EQ(effects.back()->getEmitterCount(), 1024u);
      ASSERT_TRUE(effects.back()->getIsEffectPlaying());
   };
   startConsoleCapture();
   loadOne();
   // 32 particles a tick from each emitter: the effect's bound in two ticks.
   for (U32 tick = 0; tick < 4; ++tick)
      EXPECT_TRUE(withinASecond([&] { graph->processTick(); })) << "tick " << tick;
   EXPECT_EQ(effects[0]->getParticleCount(), h2dParticleEffect::DefaultEffectParticleLimit);
   loadOne();
   loadOne();
   // What unbounded would reach 1.5 GB an effect stays within the bounds' 30 MB and the arrays'
   // growth.
   EXPECT_PEAK_MEMORY_WITHIN(64 << 20, [&] {
      for (U32 tick = 0; tick < 4; ++tick)
         graph->processTick();
   });
   for (U32 tick = 0; tick < 8; ++tick)
   {
      EXPECT_TRUE(withinASecond([&] { graph->processTick(); })) << "tick " << tick;
      for (const h2dParticleEffect* effect : effects)
         ASSERT_LE(effect->getParticleCount(), h2dParticleEffect::DefaultEffectParticleLimit) << "tick " << tick;
      ASSERT_LE(sceneParticles(effects), h2dParticleEffect::DefaultSceneParticleLimit) << "tick " << tick;
   }
   EXPECT_EQ(sceneParticles(effects), h2dParticleEffect::DefaultSceneParticleLimit);
   const std::string console = takeConsoleCapture();
   EXPECT_EQ(occurrences(console, "reached its limit of 50000 live particles over all its emitters"), 1u) << console;
   EXPECT_EQ(occurrences(console, "The scene's effects reached their limit of 100000 live particles"), 1u)
      << console;
   EXPECT_EQ(occurrences(console, "Emitter '"), 0u) << console;
}

TEST_F(ParticleLimit, TheEffectsAndTheScenesBoundsAreThePreferencesOrTheirDefaults)
{
   Con::setVariable("$pref::H2D::particleEffectMaxParticles", "700");
   Con::setVariable("$pref::H2D::particleSceneMaxParticles", "1000");
   std::vector<h2dParticleEffect*> effects = {addEffectAtItsBounds(3), addEffectAtItsBounds(2)};
   startConsoleCapture();
   for (U32 tick = 0; tick < 200; ++tick)
   {
      graph->processTick();
      ASSERT_LE(effects[0]->getParticleCount(), 700u) << "tick " << tick;
      ASSERT_LE(sceneParticles(effects), 1000u) << "tick " << tick;
   }
   EXPECT_EQ(sceneParticles(effects), 1000u);
   takeConsoleCapture();
   const struct
   {
      const char* preference;
      U32 (*limit)();
      U32 fallback;
   } bounds[] = {{"$pref::H2D::particleEffectMaxParticles", h2dParticleEffect::getEffectParticleLimit, 50000},
                 {"$pref::H2D::particleSceneMaxParticles", h2dParticleEffect::getSceneParticleLimit, 100000}};
   for (const auto& bound : bounds)
      for (const auto& [text, expected] : std::vector<std::pair<const char*, U32>>{
              {"", bound.fallback}, {"250", 250}, {"0", bound.fallback}, {"-5", bound.fallback}})
      {
         Con::setVariable(bound.preference, text);
         EXPECT_EQ(bound.limit(), expected) << bound.preference << " '" << text << "'";
      }
}

// Every curve of an emitter with the most keys a file may hold: a tick reads ten life curves
// for each of ten thousand particles, and each read searches its keys.
TEST_F(ParticleLimit, CurvesOfTheMostKeysCostATickNoMoreThanShortOnes)
{
   h2dParticleEffect* source = addEffectAtItsBounds(1);
   h2dGraphFieldList& curves = source->getEmitter(0)->getGraphList();
   for (U32 i = 0; i < curves.size(); ++i)
   {
      h2dGraphField* field = curves.find(curves.getName(i));
      for (U32 k = 1; k < 16384; ++k)
         field->addDataKey(field->getMaxTime() * F32(k) / 16384.0f, field->getMaxValue() - F32(k % 2) * 0.001f);
      ASSERT_EQ(field->getDataKeyCount(), 16384u) << curves.getName(i);
   }
   const std::vector<U8> file = save(source, 8 << 20);
   graph->removeFromScene(source);
   h2dParticleEffect* effect = addEffect(0);
   ASSERT_TRUE(load(effect, file));
   EXPECT_TRUE(effect->playEffect(true));
   startConsoleCapture();
   EXPECT_PEAK_MEMORY_WITHIN(32 << 20, [&] { tick(effect, 1.0f, 12); });
   // A thousand particles a second, living far longer: the emitter's limit after ten ticks.
   for (U32 i = 0; i < 12; ++i)
      EXPECT_TRUE(withinASecond([&] { tick(effect, 1.0f); })) << "tick " << i;
   takeConsoleCapture();
   EXPECT_EQ(effect->getParticleCount(), h2dParticleEmitter::DefaultParticleLimit);
}
} // namespace
