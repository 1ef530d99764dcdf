// Tests of the bound on an emitter's live particles: an effect with every curve at its upper
// bound stops growing at the limit, keeps its memory, and each emitter warns once.
#include "H2D/particles/particleEffectFixture.h"
#include "support/consoleCapture.h"
#include "support/peakMemory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ParticleLimit : public ParticleEffectFixture
{
protected:
   void TearDown() override { Con::setVariable("$pref::H2D::particleEmitterMaxParticles", ""); }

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
   EXPECT_PEAK_MEMORY_WITHIN(8 << 20, [&] { tick(effect, 0.1f, 600); });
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
} // namespace
