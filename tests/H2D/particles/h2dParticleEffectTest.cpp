// Tests of particle effects and emitters: emission timing and rate, life modes, the emitter list,
// the timed passes, script-made emitters, and effect and emitter streams and files that keep
// their live particles.
#include "H2D/particles/h2dParticleEffect.h"
#include "H2D/particles/h2dParticleEmitter.h"
#include "H2D/scene/h2dSceneGraph.h"

#include "core/memStream.h"
#include "core/resManager.h"
#include "H2D/particles/particleEffectFixture.h"
#include "support/consoleCapture.h"
#include "support/tempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Adds nothing to the fixture; it exists because TEST_F takes the suite's name from the class.
class ParticleEffect : public ParticleEffectFixture
{
};

// The part of a particle record that the tests compare before and after a change. It is held by
// value, so it stays as it was while the emitter moves on.
struct ParticleView
{
   h2dVector position;
   ColorF colour;
   F32 age;
};

// Copies the live particles in the emitter's own order, so two lists can be compared index by
// index.
std::vector<ParticleView> particlesOf(const h2dParticleEmitter* emitter)
{
   std::vector<ParticleView> list;
   for (U32 i = 0; i < emitter->getParticleCount(); ++i)
   {
      const h2dParticleRecord p = emitter->getParticle(i);
      list.push_back({p.position, p.colour, p.age});
   }
   return list;
}
} // namespace

// At 10 particles a second one is due every 0.1 s. Ticks of 0.032 s add up to 0.096 after the
// third and 0.128 after the fourth, which emits one and keeps 0.028. Three more ticks make 0.124,
// which emits the second and keeps 0.024. The remainder has to be carried over, or the rate would
// depend on the tick length.
TEST_F(ParticleEffect, RateTenEmitsAtTheFourthAndSeventhTick)
{
   h2dParticleEffect* effect = addEffect();
   ASSERT_TRUE(effect->playEffect(true));
   const U32 expected[] = {0, 0, 0, 1, 1, 1, 2};
   for (U32 i = 0; i < 7; ++i)
   {
      tick(effect, 0.032f);
      EXPECT_EQ(emitter(effect)->getParticleCount(), expected[i]) << "after tick " << i + 1;
      if (i == 3)
      {
         EXPECT_NEAR(emitter(effect)->getEmissionAccumulator(), 0.028f, 1e-4f);
      }
      if (i == 6)
      {
         EXPECT_NEAR(emitter(effect)->getEmissionAccumulator(), 0.024f, 1e-4f);
      }
   }
}

// The steady count is rate times lifetime: 10 a second for 2 s gives 20. The 300 ticks cover 6 s,
// three lifetimes, so births and deaths have long balanced.
TEST_F(ParticleEffect, PlayingSettlesAtRateTimesLifeAndTheQuantityScaleHalvesIt)
{
   h2dParticleEffect* effect = addEffect();
   ASSERT_TRUE(effect->playEffect(true));
   tick(effect, 0.02f, 300);
   EXPECT_NEAR(F32(emitter(effect)->getParticleCount()), 20.0f, 1.0f);

   // Halves the rate to 5 a second, hence 10 live particles. The 6 s that follow also outlast
   // anything born at the old rate.
   Con::setVariable("$pref::H2D::particleEngineQuantityScale", "0.5");
   ASSERT_TRUE(effect->playEffect(true));
   tick(effect, 0.02f, 300);
   EXPECT_NEAR(F32(emitter(effect)->getParticleCount()), 10.0f, 1.0f);
}

TEST_F(ParticleEffect, TimeSpentAtRateZeroIsNotReleasedLater)
{
   h2dParticleEffect* effect = addEffect();
   setCurve(emitter(effect)->getGraphList(), "quantity_base", 0.0f);
   ASSERT_TRUE(effect->playEffect(true));
   // Five seconds at rate 0 must leave the accumulator at exactly 0. Had the time been stored,
   // going back to 10 a second would release about 50 particles at once.
   tick(effect, 0.1f, 50);
   EXPECT_EQ(emitter(effect)->getParticleCount(), 0u);
   EXPECT_EQ(emitter(effect)->getEmissionAccumulator(), 0.0f);

   setCurve(emitter(effect)->getGraphList(), "quantity_base", 10.0f);
   // One tick of 0.032 s is less than the 0.1 s a particle needs, so the right count here is still
   // 0.
   tick(effect, 0.032f);
   EXPECT_EQ(emitter(effect)->getParticleCount(), 0u) << "no burst of the five seconds at rate 0";
}

// The 0.2 s tick emits two particles, and they are still there when it ends: a particle is not
// removed in the tick that made it. The next tick removes both, and at 0.001 s it is too short to
// emit a new one that would blur the count.
TEST_F(ParticleEffect, ZeroLifetimeParticlesGoAtTheirFirstTick)
{
   h2dParticleEffect* effect = addEffect();
   setCurve(emitter(effect)->getGraphList(), "particlelife_base", 0.0f);
   ASSERT_TRUE(effect->playEffect(true));
   tick(effect, 0.2f);
   EXPECT_EQ(emitter(effect)->getParticleCount(), 2u);
   tick(effect, 0.001f);
   EXPECT_EQ(emitter(effect)->getParticleCount(), 0u);
}

// Reaching the time limit and ending are two separate steps in this mode. At 1 s emission stops,
// but the effect still counts as playing while particles live; only when the last one is gone does
// it stop and ask for its deletion.
TEST_F(ParticleEffect, KillModeStopsEmittingAtItsTimeAndDeletesItselfWhenEmpty)
{
   h2dParticleEffect* effect = addEffect();
   setCurve(emitter(effect)->getGraphList(), "particlelife_base", 0.35f);
   effect->setEffectLifeMode(h2dParticleEffect::ModeKill, 1.0f);
   ASSERT_TRUE(effect->playEffect(true));

   tick(effect, 0.1f, 9);
   EXPECT_FALSE(effect->getWaitingForParticles());
   tick(effect, 0.1f);
   EXPECT_TRUE(effect->getWaitingForParticles()) << "age reached 1 s";
   EXPECT_TRUE(emitter(effect)->getEmissionStopped());
   const U32 live = emitter(effect)->getParticleCount();
   EXPECT_GT(live, 0u);
   EXPECT_TRUE(effect->getIsEffectPlaying());
   EXPECT_FALSE(effect->getPendingDeletion());

   // Four ticks make 0.4 s, longer than the 0.35 s lifetime, so even a particle born just before
   // emission stopped is gone.
   tick(effect, 0.1f, 4);
   EXPECT_FALSE(effect->getIsEffectPlaying()) << "its particles lived out";
   EXPECT_TRUE(effect->getPendingDeletion());
}

// Cycle mode starts again in the very tick that reaches the limit: after the fifth tick of 0.1 s
// both the particles and the age are back to 0. Stop mode ends like kill mode but leaves the
// object alive.
TEST_F(ParticleEffect, CycleModeRestartsAndStopModeStops)
{
   h2dParticleEffect* cycle = addEffect();
   cycle->setEffectLifeMode(h2dParticleEffect::ModeCycle, 0.5f);
   ASSERT_TRUE(cycle->playEffect(true));
   tick(cycle, 0.1f, 4);
   EXPECT_GT(emitter(cycle)->getParticleCount(), 0u);
   tick(cycle, 0.1f);
   EXPECT_EQ(emitter(cycle)->getParticleCount(), 0u) << "the restart cleared the particles";
   EXPECT_EQ(cycle->getEffectAge(), 0.0f);

   h2dParticleEffect* stop = addEffect();
   setCurve(emitter(stop)->getGraphList(), "particlelife_base", 0.15f);
   stop->setEffectLifeMode(h2dParticleEffect::ModeStop, 0.5f);
   ASSERT_TRUE(stop->playEffect(true));
   // Eight ticks make 0.8 s, past the 0.5 s limit plus the 0.15 s lifetime, so no particle is left
   // that could keep the effect playing.
   tick(stop, 0.1f, 8);
   EXPECT_FALSE(stop->getIsEffectPlaying());
   EXPECT_FALSE(stop->getPendingDeletion());
}

// The second argument asks for deletion. It has to work on an effect that was never played too,
// where there are no particles whose end could trigger it.
TEST_F(ParticleEffect, StopAndKillOnAStoppedEffectDeletesIt)
{
   h2dParticleEffect* effect = addEffect();
   effect->stopEffect(true, false);
   EXPECT_FALSE(effect->getPendingDeletion());
   effect->stopEffect(true, true);
   EXPECT_TRUE(effect->getPendingDeletion());
}

TEST_F(ParticleEffect, PlayRefusesWithoutEmittersOrScene)
{
   h2dParticleEffect* empty = addEffect(0);
   startConsoleCapture();
   EXPECT_FALSE(empty->playEffect(true));
   EXPECT_NE(takeConsoleCapture().find("h2dParticleEffect::playEffect() - Cannot Play; no emitters!"),
             std::string::npos);

   h2dParticleEffect* lone = objects.add(new h2dParticleEffect);
   // A null argument makes the effect create an emitter of its own. It is needed here so that the
   // check for emitters passes and the one for the scene is reached.
   lone->addEmitter(nullptr);
   startConsoleCapture();
   EXPECT_FALSE(lone->playEffect(true));
   EXPECT_NE(takeConsoleCapture().find("h2dParticleEffect::playEffect() - Cannot Play; not in a scene!"),
             std::string::npos);
}

TEST_F(ParticleEffect, MoveEmitterKeepsTheOthersInOrder)
{
   // expected[i] is the old index of the emitter that ends up at place i. Moving 0 to 2 gives 1,
   // 2, 0: the others close up in order, where a swap would give 2, 1, 0.
   struct Case
   {
      S32 from, to;
      U32 expected[3];
   };
   const Case cases[] = {{0, 2, {1, 2, 0}}, {2, 0, {2, 0, 1}}, {1, 1, {0, 1, 2}}};
   for (const Case& c : cases)
   {
      h2dParticleEffect* effect = addEffect(3);
      // The ids are taken before the move, since afterwards an index no longer tells which emitter
      // it was.
      const SimObjectId ids[3] = {emitter(effect, 0)->getId(), emitter(effect, 1)->getId(),
                                  emitter(effect, 2)->getId()};
      ASSERT_TRUE(effect->moveEmitter(c.from, c.to));
      for (U32 i = 0; i < 3; ++i)
         EXPECT_EQ(emitter(effect, i)->getId(), ids[c.expected[i]]) << c.from << " to " << c.to << " at " << i;
   }
   h2dParticleEffect* effect = addEffect(3);
   startConsoleCapture();
   // With three emitters the last valid index is 2, so 3 is the first one out of range.
   EXPECT_FALSE(effect->moveEmitter(3, 0));
   EXPECT_NE(takeConsoleCapture().find("Invalid From-Emitter-Index (3)"), std::string::npos);
}

TEST_F(ParticleEffect, EmittersMadeByScriptAreSetUpAndOthersEmittersRefused)
{
   h2dParticleEmitter* made = objects.add(new h2dParticleEmitter);
   EXPECT_EQ(made->getGraphList().size(), 0u) << "no curves before an effect takes it";
   h2dParticleEffect* effect = addEffect(0);
   // Taking the emitter in is what sets up its 32 curves and its parent, so one made by script is
   // usable only after this call.
   ASSERT_EQ(effect->addEmitter(made), made);
   EXPECT_EQ(made->getParentEffect(), effect);
   EXPECT_EQ(made->getGraphList().size(), 32u);
   ASSERT_TRUE(effect->playEffect(true));
   // A single tick may emit several particles: 0.5 s at 10 a second gives all five at once.
   tick(effect, 0.5f);
   EXPECT_EQ(made->getParticleCount(), 5u);

   h2dParticleEffect* other = addEffect(0);
   startConsoleCapture();
   // An emitter has one parent. The second effect must return null and leave its own list empty,
   // rather than share the emitter or take it away.
   EXPECT_EQ(other->addEmitter(made), nullptr);
   EXPECT_NE(takeConsoleCapture().find("belongs to another effect"), std::string::npos);
   EXPECT_EQ(other->getEmitterCount(), 0u);
}

// Moves an effect forward by running passes of a fixed step. 3 s in steps of 0.1 s is 30 passes
// and longer than the 2 s lifetime, so both the peak and the final count settle near 20. The
// effect is left playing.
TEST_F(ParticleEffect, MoveEffectToRunsThePassesAndRefusesBadSteps)
{
   h2dParticleEffect* effect = addEffect();
   U32 peak = 0;
   F32 peakTime = 0.0f;
   ASSERT_TRUE(effect->moveEffectTo(3.0f, 0.1f, peak, peakTime));
   EXPECT_TRUE(effect->getIsEffectPlaying());
   EXPECT_NEAR(F32(peak), 20.0f, 1.0f);
   EXPECT_NEAR(F32(emitter(effect)->getParticleCount()), 20.0f, 1.0f);

   struct Case
   {
      F32 time, step;
      const char* message;
   };
   // A step must be above 0 and no longer than the time to cover, so 2 s within 1 s is refused.
   // The last case is valid by that rule, but would need 5 million passes.
   const Case cases[] = {{-1.0f, 0.1f, "Move-Time is invalid!"},
                         {1.0f, 0.0f, "Time-Step is invalid!"},
                         {1.0f, -0.5f, "Time-Step is invalid!"},
                         {1.0f, 2.0f, "Time-Step is invalid!"},
                         {1000.0f, 0.0002f, "Time-Step is too small"}};
   for (const Case& c : cases)
   {
      startConsoleCapture();
      EXPECT_FALSE(effect->moveEffectTo(c.time, c.step, peak, peakTime)) << c.message;
      EXPECT_NE(takeConsoleCapture().find(c.message), std::string::npos) << c.time << " " << c.step;
   }
}

// Left alone, 5 s would bring the count to about 20. The limit of 8 ends the search early, and the
// lower bound of 5 shows that it did not give up long before. Unlike moveEffectTo(), the search
// leaves the effect stopped and without particles.
TEST_F(ParticleEffect, FindParticlePeakStopsAtTheLimitAndStopsTheEffect)
{
   h2dParticleEffect* effect = addEffect();
   U32 peak = 0;
   F32 peakTime = 0.0f;
   ASSERT_TRUE(effect->findParticlePeak(5.0f, 0.1f, 8, peak, peakTime));
   EXPECT_LE(peak, 8u);
   EXPECT_GT(peak, 5u);
   EXPECT_FALSE(effect->getIsEffectPlaying());
   EXPECT_EQ(emitter(effect)->getParticleCount(), 0u);
}

TEST_F(ParticleEffect, EffectStreamKeepsEmittersCurvesModeAndLiveParticles)
{
   h2dParticleEffect* source = addEffect(2);
   // An empty name is not kept: the loaded emitter is called after its index, here Emitter_0. The
   // second emitter has a real name to show that such names pass unchanged.
   emitter(source, 0)->setEmitterName("");
   emitter(source, 1)->setEmitterName("sparks");
   emitter(source, 1)->getSettings().emitterType = H2D_EMITTER_AREA;
   setCurve(emitter(source, 1)->getGraphList(), "red_life", 0.25f);
   setCurve(source->getGraphList(), "speed_scale", 3.0f);
   source->setEffectLifeMode(h2dParticleEffect::ModeCycle, 4.0f);
   source->setUseEffectCollisions(false);
   U32 peak = 0;
   F32 peakTime = 0.0f;
   // The settings above come first so that the particles are born with them. 1 s at 10 a second
   // then gives about ten particles, enough for the check of more than five.
   ASSERT_TRUE(source->moveEffectTo(1.0f, 0.05f, peak, peakTime));
   const std::vector<ParticleView> before = particlesOf(emitter(source, 1));
   ASSERT_GT(before.size(), 5u);

   const std::vector<U8> bytes = save(source);
   // Starts without emitters, so the two counted after loading can only have come from the stream.
   h2dParticleEffect* copy = addEffect(0);
   ASSERT_TRUE(load(copy, bytes));
   ASSERT_EQ(copy->getEmitterCount(), 2u);
   EXPECT_STREQ(emitter(copy, 0)->getEmitterName(), "Emitter_0") << "a nameless emitter is named by its index";
   EXPECT_STREQ(emitter(copy, 1)->getEmitterName(), "sparks");
   EXPECT_EQ(emitter(copy, 1)->getSettings().emitterType, U32(H2D_EMITTER_AREA));
   EXPECT_EQ(copy->getEffectLifeMode(), U32(h2dParticleEffect::ModeCycle));
   EXPECT_EQ(copy->getEffectTime(), 4.0f);
   EXPECT_FALSE(copy->getUseEffectCollisions());
   EXPECT_TRUE(copy->getIsEffectPlaying());
   EXPECT_FLOAT_EQ(copy->getCurves().speedScale.base.getGraphValue(0.0f), 3.0f);

   const std::vector<ParticleView> after = particlesOf(emitter(copy, 1));
   // Must hold before the loop, which indexes both lists by the same i.
   ASSERT_EQ(after.size(), before.size());
   for (size_t i = 0; i < before.size(); ++i)
   {
      EXPECT_FLOAT_EQ(after[i].position.x, before[i].position.x) << i;
      EXPECT_FLOAT_EQ(after[i].position.y, before[i].position.y) << i;
      EXPECT_FLOAT_EQ(after[i].age, before[i].age) << i;
      // Positions and ages must match as floats, while a colour channel may be off by one 255th,
      // one step of an 8-bit channel.
      EXPECT_NEAR(after[i].colour.red, 0.25f, 1.0f / 255.0f) << i;
      EXPECT_NEAR(after[i].colour.alpha, before[i].colour.alpha, 1.0f / 255.0f) << i;
   }
}

TEST_F(ParticleEffect, DamagedEffectStreamsFailWithoutCrashing)
{
   h2dParticleEffect* source = addEffect(2);
   U32 peak = 0;
   F32 peakTime = 0.0f;
   ASSERT_TRUE(source->moveEffectTo(1.0f, 0.1f, peak, peakTime));
   const std::vector<U8> bytes = save(source);
   // The cuts run from a few bytes at the start to the loss of just the last byte, and each one
   // must make the load fail. Every cut gets a fresh effect, so nothing read by an earlier attempt
   // can help a later one.
   for (size_t cut : {size_t(3), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1})
   {
      h2dParticleEffect* target = addEffect(0);
      startConsoleCapture();
      EXPECT_FALSE(load(target, std::vector<U8>(bytes.begin(), bytes.begin() + cut))) << "cut at " << cut;
      // Ends the capture begun for this cut. The messages are dropped, as only the result of the
      // load matters.
      takeConsoleCapture();
   }
}

TEST_F(ParticleEffect, EffectAndEmitterFilesRoundTrip)
{
   TempFolder folder;
   // The manager is global and may already have been created by an earlier test.
   if (!gResourceManager)
      ResourceManager::create();
   // Allows the saves below to write into the temporary folder.
   gResourceManager->setWritablePaths(folder.path().c_str());
   const std::string effectFile = folder.path() + "/fire.eff";
   const std::string emitterFile = folder.path() + "/smoke.emi";

   h2dParticleEffect* source = addEffect(2);
   emitter(source, 1)->setEmitterName("smoke");
   emitter(source, 1)->getSettings().setPivot(0.0f, 1.0f);
   ASSERT_TRUE(source->playEffect(true));
   tick(source, 0.1f, 5);
   ASSERT_TRUE(source->saveEffect(effectFile.c_str()));
   EXPECT_FALSE(source->getIsEffectPlaying()) << "saving stops the effect";

   h2dParticleEffect* loaded = addEffect(0);
   ASSERT_TRUE(loaded->loadEffect(effectFile.c_str()));
   ASSERT_EQ(loaded->getEmitterCount(), 2u);
   EXPECT_STREQ(emitter(loaded, 1)->getEmitterName(), "smoke");
   // Loading also records the path, so the effect knows which file it came from.
   EXPECT_STREQ(loaded->getEffectFile(), effectFile.c_str());

   ASSERT_TRUE(emitter(source, 1)->saveEmitter(emitterFile.c_str()));
   h2dParticleEffect* target = addEffect(1);
   // Loads into an emitter that already belongs to an effect: its name and settings are replaced
   // in place, and the effect keeps it.
   ASSERT_TRUE(emitter(target)->loadEmitter(emitterFile.c_str()));
   EXPECT_STREQ(emitter(target)->getEmitterName(), "smoke");
   EXPECT_EQ(emitter(target)->getSettings().pivotY, 1.0f);

   startConsoleCapture();
   EXPECT_FALSE(loaded->loadEffect((folder.path() + "/missing.eff").c_str()));
   EXPECT_NE(takeConsoleCapture().find("Could not Open File"), std::string::npos);
   // The manager outlives this test, so the temporary folder must not stay behind as its writable
   // path.
   gResourceManager->setWritablePaths("");
}

TEST_F(ParticleEffect, EmitterStreamKeepsLiveParticlesAndEndsWithTheirCount)
{
   h2dParticleEffect* effect = addEffect();
   U32 peak = 0;
   F32 peakTime = 0.0f;
   ASSERT_TRUE(effect->moveEffectTo(1.0f, 0.1f, peak, peakTime));
   const std::vector<ParticleView> before = particlesOf(emitter(effect));
   ASSERT_GT(before.size(), 5u);

   // 64 KB is scratch space for writing; the resize below cuts it to what was written, so the
   // reader's stream ends exactly where the record does.
   std::vector<U8> bytes(1 << 16);
   MemStream out(U32(bytes.size()), bytes.data());
   ASSERT_TRUE(emitter(effect)->saveStream(out, graph->nextSerialiseKey()));
   bytes.resize(out.getPosition());

   h2dParticleEffect* other = addEffect();
   MemStream in(U32(bytes.size()), bytes.data(), true, false);
   // The emitter record stands on its own: it loads into the emitter of another effect without
   // that effect's stream.
   ASSERT_TRUE(emitter(other)->loadStream(in));
   const std::vector<ParticleView> after = particlesOf(emitter(other));
   ASSERT_EQ(after.size(), before.size());
   for (size_t i = 0; i < before.size(); ++i)
   {
      EXPECT_FLOAT_EQ(after[i].position.x, before[i].position.x) << i;
      EXPECT_FLOAT_EQ(after[i].age, before[i].age) << i;
   }

   // Without particles the record ends with a count of 0.
   effect->stopEffect(false, false);
   std::vector<U8> empty(1 << 16);
   MemStream none(U32(empty.size()), empty.data());
   ASSERT_TRUE(emitter(effect)->saveStream(none, graph->nextSerialiseKey()));
   U32 count = 1;
   // The count is the last four bytes written, so it is read from just before the stream's end.
   // memcpy is used because that place need not be aligned for a U32. The variable starts at 1 so
   // that the 0 must come from the stream.
   std::memcpy(&count, empty.data() + none.getPosition() - 4, 4);
   EXPECT_EQ(count, 0u);
}

TEST_F(ParticleEffect, LifeModeScriptMethodsRefuseMissingOrBadTimes)
{
   h2dParticleEffect* effect = addEffect();
   using ObjectModel::call;
   struct Case
   {
      std::vector<const char*> args;
      const char* answer;
      const char* warning;
   };
   // The cases run in order on one effect, and each answer is the mode after the call. Three
   // refused calls therefore still answer CYCLE 3, the mode set by the first. Mode names ignore
   // case, and an unknown name is not refused but gives INFINITE with a time of 0.
   const std::vector<Case> cases = {
      {{"CYCLE", "3"}, "CYCLE 3.000000", nullptr},
      {{"KILL"}, "CYCLE 3.000000", "Missing 'time' parameter for selected mode!"},
      {{"kill", "0"}, "CYCLE 3.000000", "'time' parameter has to be greater than zero!"},
      {{"stop"}, "CYCLE 3.000000", "Missing 'time' parameter for selected mode!"},
      {{"stop", "1.5"}, "STOP 1.500000", nullptr},
      {{"nonsense", "2"}, "INFINITE 0.000000", nullptr},
   };
   for (const Case& c : cases)
   {
      startConsoleCapture();
      // The time must really be left out of the call, since a missing time and a bad one give
      // different warnings.
      if (c.args.size() == 1)
         call(effect, "setEffectLifeMode", c.args[0]);
      else
         call(effect, "setEffectLifeMode", c.args[0], c.args[1]);
      const std::string printed = takeConsoleCapture();
      EXPECT_STREQ(call(effect, "getEffectLifeMode"), c.answer) << c.args[0];
      if (c.warning)
      {
         EXPECT_NE(printed.find(c.warning), std::string::npos) << c.args[0];
      }
   }
}

TEST_F(ParticleEffect, EmitterScriptMethodsUseTheirNameTables)
{
   h2dParticleEffect* effect = addEffect();
   h2dParticleEmitter* e = emitter(effect);
   using ObjectModel::call;
   struct Case
   {
      const char* setter;
      const char* value;
      const char* getter;
      const char* answer;
   };
   // The cases build on each other. ALIGNED and AREA are set first, so the FIXED and POINT
   // answered after an unknown name are a real fallback and not just the old value left in place.
   // Names are matched without regard to case and answered in capitals.
   const Case cases[] = {
      {"setParticleOrientationMode", "aligned", "getParticleOrientationMode", "ALIGNED"},
      {"setParticleOrientationMode", "sideways", "getParticleOrientation", "FIXED"},
      {"setEmitterType", "areA", "getEmitterType", "AREA"},
      {"setEmitterType", "cube", "getEmitterType", "POINT"},
      {"setPivotPoint", "0 0", "getPivotPoint", "0.000000 0.000000"},
      {"setEmitterName", "Flames", "getEmitterName", "Flames"},
      {"setIntenseParticles", "1", "getIntenseParticles", "1"},
      {"setFixedForceAngle", "90", "getFixedForceAngle", "90"},
   };
   for (const Case& c : cases)
   {
      call(e, c.setter, c.value);
      EXPECT_STREQ(call(e, c.getter), c.answer) << c.setter << " " << c.value;
   }
   // The last case set an angle of 90 degrees, which the settings also hold as a direction: 90
   // points right, along x.
   EXPECT_NEAR(e->getSettings().fixedForceDirection.x, 1.0f, 1e-6f);

   // The pivot may come as two arguments or, as in the table, as one string. With the pivot at 1,
   // 1 the corners are measured from the far end of a unit square, so they run from -1 to 0.
   call(e, "setPivotPoint", "1", "1");
   EXPECT_EQ(e->getSettings().pivotCorners[0].x, -1.0f);
   EXPECT_EQ(e->getSettings().pivotCorners[2].y, 0.0f);

   startConsoleCapture();
   // A bad source factor is replaced by SRC_ALPHA on its own; the valid ONE given with it is kept.
   call(e, "setBlending", "1", "wrong", "ONE");
   EXPECT_NE(takeConsoleCapture().find("Invalid srcBlendFactor 'wrong', defaulting to SRC_ALPHA!"), std::string::npos);
   EXPECT_STREQ(call(e, "getBlending"), "1 SRC_ALPHA ONE");

   startConsoleCapture();
   EXPECT_STREQ(call(e, "setImageMap", "noSuchMap"), "0");
   EXPECT_NE(takeConsoleCapture().find("h2dImageMapDatablock Datablock is invalid! (noSuchMap)"), std::string::npos);
   EXPECT_STREQ(call(e, "getParentEffect"), effect->getIdString());

   startConsoleCapture();
   // The two lookups fail differently: a bad index answers 0 with a warning, an unknown name
   // answers -1.
   EXPECT_STREQ(call(effect, "getEmitterObject", "5"), "0");
   EXPECT_NE(takeConsoleCapture().find("h2dParticleEffect::getEmitterId() - Invalid Emitter Index (5)"),
             std::string::npos);
   // Finds the emitter by the name Flames set in the table above, again without regard to case.
   EXPECT_STREQ(call(effect, "findEmitterObject", "flames"), e->getIdString());
   EXPECT_STREQ(call(effect, "findEmitterObject", "smoke"), "-1");

   // The curve-editing methods work on the owner's selected curve.
   call(effect, "selectGraph", "quantity_scale");
   // The answer is the index of the new key. Key 0 is the one from setup, which is why the count
   // below is 2.
   EXPECT_STREQ(call(effect, "addDataKey", "10", "2"), "1");
   EXPECT_STREQ(call(effect, "getDataKeyCount"), "2");
   EXPECT_STREQ(call(effect, "getDataKey", "1"), "10.000000 2.000000");
   startConsoleCapture();
   call(e, "selectGraph", "nothing");
   // The emitter has no curve selected, as the name given above is unknown. The selection belongs
   // to each owner, so the one made on the effect does not help here.
   EXPECT_STREQ(call(e, "addDataKey", "1", "1"), "-1");
   EXPECT_NE(takeConsoleCapture().find("h2dParticleEmitter::addDataKey() - No Graph Selected!"), std::string::npos);
}

TEST_F(ParticleEffect, ParticlesHittingAnObjectAnswerTheEffectsResponse)
{
   struct Case
   {
      U32 response;
      U32 liveAfter;
      bool stopped;
   };
   const Case cases[] = {{H2D_RESPONSE_KILL, 0, false}, {H2D_RESPONSE_STICKY, 1, true}};
   for (const Case& c : cases)
   {
      // A wall across y = 10 and an effect at the origin whose particles go straight down at 50
      // units a second.
      h2dSceneObject* wall = objects.add(new h2dSceneObject);
      // The position is the centre: 11 less half the height of 2 puts the near face at y = 10.
      wall->setPosition(h2dVector(0, 11));
      wall->setSize(h2dVector(100, 2));
      graph->addToScene(wall, true);
      h2dParticleEffect* effect = addEffect();
      setCurve(effect->getGraphList(), "emissionangle_base", 180.0f);
      // An arc of 0 takes away the spread, so the particle goes exactly along the emission angle
      // and meets the wall at a known place.
      setCurve(effect->getGraphList(), "emissionarc_base", 0.0f);
      effect->getPhysics().setCollisionResponse(c.response);
      ASSERT_TRUE(effect->playEffect(true));
      tick(effect, 0.1f);
      ASSERT_EQ(emitter(effect)->getParticleCount(), 1u);
      // The record's velocity is the way covered in one tick: 50 units a second over 0.1 s is 5.
      // It is positive because y grows downwards.
      EXPECT_NEAR(emitter(effect)->getParticle(0).velocity.y, 5.0f, 1e-4f);

      // The step is long enough to carry the particle into the wall. The kill response removes it;
      // the sticky one keeps it at the face without speed.
      EXPECT_TRUE(emitter(effect)->checkParticleCollisions(1.0f)) << c.response;
      EXPECT_EQ(emitter(effect)->getParticleCount(), c.liveAfter) << c.response;
      if (c.stopped)
      {
         const h2dParticleRecord p = emitter(effect)->getParticle(0);
         EXPECT_NEAR(p.position.y, 10.0f, 0.05f) << "stuck at the wall's face";
         EXPECT_EQ(p.velocity.y, 0.0f);
      }
      // Takes the wall away so that the next case meets only its own.
      wall->deleteObject();
   }
}

// In this mode the particle does not age out, so stopping cannot wait for it to die. It has to be
// gone as soon as stopEffect() returns, even though the effect is not deleted.
TEST_F(ParticleEffect, SingleParticleModeKeepsOneStillParticleUntilEmissionStops)
{
   h2dParticleEffect* effect = addEffect();
   emitter(effect)->setSingleParticle(true);
   ASSERT_TRUE(effect->playEffect(true));
   tick(effect, 0.5f, 10);
   ASSERT_EQ(emitter(effect)->getParticleCount(), 1u) << "five seconds, beyond the 2 s lifetime";
   const h2dParticleRecord p = emitter(effect)->getParticle(0);
   EXPECT_EQ(p.position.x, 0.0f);
   EXPECT_EQ(p.position.y, 0.0f);
   effect->stopEffect(true, false);
   EXPECT_EQ(emitter(effect)->getParticleCount(), 0u);
}

TEST_F(ParticleEffect, KeptAlignedParticlesFaceTheirMotion)
{
   h2dParticleEffect* effect = addEffect();
   setCurve(effect->getGraphList(), "emissionangle_base", 180.0f);
   setCurve(effect->getGraphList(), "emissionarc_base", 0.0f);
   h2dParticleEmitterSettings& settings = emitter(effect)->getSettings();
   settings.particleOrientationMode = H2D_PARTICLE_ALIGNED;
   settings.alignKeepAligned = true;
   settings.alignAngleOffset = 10.0f;
   ASSERT_TRUE(effect->playEffect(true));
   tick(effect, 0.1f, 2);
   ASSERT_GT(emitter(effect)->getParticleCount(), 0u);
   // The orientation is the negated sum of the direction of motion and the offset: 180 and 10 give
   // -190.
   EXPECT_NEAR(emitter(effect)->getParticle(0).orientation, -190.0f, 1e-3f) << "moving straight down";
}

TEST_F(ParticleEffect, KeptAlignedParticlesBornAfterSpinningOnesHaveNoSpin)
{
   // Spinning particles that live a tick and a half, then kept aligned ones born after them,
   // which take no spin from the particles that went before.
   h2dParticleEffect* effect = addEffect();
   setCurve(emitter(effect)->getGraphList(), "spin_base", 90.0f);
   setCurve(emitter(effect)->getGraphList(), "particlelife_base", 0.15f);
   ASSERT_TRUE(effect->playEffect(true));
   tick(effect, 0.1f, 4);
   ASSERT_GT(emitter(effect)->getParticleCount(), 0u);
   // Makes sure the earlier particles really did spin, or the zeros below would prove nothing.
   EXPECT_EQ(emitter(effect)->getParticle(0).spin, 90.0f);
   h2dParticleEmitterSettings& settings = emitter(effect)->getSettings();
   settings.particleOrientationMode = H2D_PARTICLE_ALIGNED;
   settings.alignKeepAligned = true;
   // Four ticks last 0.4 s against a lifetime of 0.15 s, so each particle checked was born after
   // the switch. The spin curve still says 90, so a spin of 0 must come from the mode.
   tick(effect, 0.1f, 4);
   ASSERT_GT(emitter(effect)->getParticleCount(), 0u);
   for (U32 i = 0; i < emitter(effect)->getParticleCount(); ++i)
      EXPECT_EQ(emitter(effect)->getParticle(i).spin, 0.0f) << i;
}

TEST_F(ParticleEffect, InterpolationPlacesParticlesBetweenTicksUnlessDisabled)
{
   h2dParticleEffect* effect = addEffect();
   setCurve(effect->getGraphList(), "emissionangle_base", 90.0f);
   setCurve(effect->getGraphList(), "emissionarc_base", 0.0f);
   ASSERT_TRUE(effect->playEffect(true));
   tick(effect, 0.1f);
   // The second tick is needed because a particle born in the first has only now moved and has an
   // earlier position to be drawn from.
   tick(effect, 0.1f);
   const U32 count = emitter(effect)->getParticleCount();
   ASSERT_GT(count, 0u);
   // New particles stand before older ones, so the last index is the oldest. It is read afresh at
   // each call because interpolation rewrites the corners.
   const auto oldestCorner = [&] { return emitter(effect)->getParticle(count - 1).corners[0]; };
   // Moving right at 50 units a second: half a tick back is 2.5 units behind the tick position.
   const h2dVector tickCorner = oldestCorner();
   Con::setBoolVariable("$pref::H2D::disableParticleInterpolation", true);
   effect->interpolateTick(0.5f);
   EXPECT_EQ(oldestCorner().x, tickCorner.x) << "disabled: drawn at the tick position";
   // Turns interpolation back on for the second half and leaves the global preference off its
   // disabled value for later tests.
   Con::setBoolVariable("$pref::H2D::disableParticleInterpolation", false);
   effect->interpolateTick(0.5f);
   EXPECT_NEAR(oldestCorner().x, tickCorner.x - 2.5f, 1e-3f);
}

// Attaching turns stored positions into ones relative to the emitter, and detaching turns them
// back, so nothing moves on screen. With the effect at x = 30, a particle at 32 is stored as 2
// while attached and as 32 again afterwards.
TEST_F(ParticleEffect, AttachingAndDetachingPositionsLeavesParticlesInPlace)
{
   h2dParticleEffect* effect = addEffect();
   effect->setPosition(h2dVector(30, -20));
   ASSERT_TRUE(effect->playEffect(true));
   tick(effect, 0.1f, 5);
   const std::vector<ParticleView> before = particlesOf(emitter(effect));
   ASSERT_FALSE(before.empty());
   emitter(effect)->setAttachPositionToEmitter(true);
   EXPECT_NEAR(emitter(effect)->getParticle(0).position.x, before[0].position.x - 30.0f, 1e-4f);
   // Attaching twice must change nothing: a second subtraction of 30 would not be undone by the
   // single detach that follows.
   emitter(effect)->setAttachPositionToEmitter(true);
   emitter(effect)->setAttachPositionToEmitter(false);
   const std::vector<ParticleView> after = particlesOf(emitter(effect));
   ASSERT_EQ(after.size(), before.size());
   for (size_t i = 0; i < after.size(); ++i)
   {
      EXPECT_NEAR(after[i].position.x, before[i].position.x, 1e-4f) << i;
      EXPECT_NEAR(after[i].position.y, before[i].position.y, 1e-4f) << i;
   }
}

TEST_F(ParticleEffect, EffectFileFieldJoinsThePendingSceneOrOnlyKeepsTheName)
{
   // Ends the loading phase of the fixture's scene, so that no scene is pending and the field has
   // none to join.
   graph->performPostInit();
   ASSERT_EQ(h2dSceneGraph::getPendingSceneGraph(), nullptr);
   h2dParticleEffect* effect = objects.add(new h2dParticleEffect);
   effect->setDataField(StringTable::insert("effectFile"), nullptr, "flames.eff");
   // Looks for the name within the stored path, which may hold more than the text given.
   EXPECT_NE(std::string(effect->getEffectFile()).find("flames.eff"), std::string::npos);
   EXPECT_EQ(effect->getSceneGraph(), nullptr);

   // A scene being loaded is pending: the effect joins it and loads the file.
   h2dSceneGraph* loading = objects.add(new h2dSceneGraph);
   // A new scene graph is pending from its creation until performPostInit().
   ASSERT_EQ(h2dSceneGraph::getPendingSceneGraph(), loading);
   h2dParticleEffect* joining = objects.add(new h2dParticleEffect);
   startConsoleCapture();
   joining->setDataField(StringTable::insert("effectFile"), nullptr, "missing.eff");
   // The file does not exist, and the failed opening is the proof that setting the field tried to
   // load it. The effect joins the scene even so.
   EXPECT_NE(takeConsoleCapture().find("h2dParticleEffect::loadEffect() - Could not Open File"), std::string::npos);
   EXPECT_EQ(joining->getSceneGraph(), loading);
   // Ends the pending state, which is shared by all scenes, so that objects made by later tests do
   // not join this one.
   loading->performPostInit();
}
