// Tests of the curves of particle effects and emitters: their names, order and bounds after
// setup, and copying them into another owner's.
#include "H2D/base/h2dGraphFieldList.h"
#include "H2D/particles/h2dParticleEffectCurves.h"
#include "H2D/particles/h2dParticleEmitterCurves.h"

#include "support/consoleCapture.h"
#include "support/engineStart.h"

#include <gtest/gtest.h>

namespace
{
// Pairs a set of curves with the list that names them. Both members are built before the
// constructor body runs, so setup() enters finished curves into a finished list. The list then
// answers find() with pointers to the curves held here, so the two have to live together.
template <class Curves>
struct Owner
{
   explicit Owner(const h2dGraphFieldMessages& messages) : list(messages) { curves.setup(list); }
   Curves curves;
   h2dGraphFieldList list;
};

struct Emitter : Owner<h2dParticleEmitterCurves>
{
   Emitter() : Owner(h2dParticleEmitterGraphMessages) {}
};

struct Effect : Owner<h2dParticleEffectCurves>
{
   Effect() : Owner(h2dParticleEffectGraphMessages) {}
};

// One expected row, read as name, maxTime, minValue, maxValue, defaultValue. The default serves
// twice: as the field's own default and as the value its graph gives while it has a single key.
struct Bounds
{
   const char* name;
   F32 maxTime, minValue, maxValue, defaultValue;
};

// The list holds exactly the expected curves in order, each with its bounds and single key.
void expectCurves(const h2dGraphFieldList& list, const Bounds* expected, U32 count)
{
   // A wrong count ends the helper here, because the loop would otherwise index past the end of
   // the shorter side.
   ASSERT_EQ(list.size(), count);
   for (U32 i = 0; i < count; ++i)
   {
      const Bounds& e = expected[i];
      SCOPED_TRACE(e.name);
      EXPECT_STREQ(list.getName(i), e.name);
      const h2dGraphField* field = list.find(e.name);
      ASSERT_NE(field, nullptr);
      EXPECT_FLOAT_EQ(field->getMaxTime(), e.maxTime);
      EXPECT_FLOAT_EQ(field->getMinValue(), e.minValue);
      EXPECT_FLOAT_EQ(field->getMaxValue(), e.maxValue);
      EXPECT_FLOAT_EQ(field->getDefaultValue(), e.defaultValue);
      EXPECT_EQ(field->getDataKeyCount(), 1u);
      // Time 0.5 lies below both maximum times in use, 1 and 1000. With a single key the graph is
      // flat, so the default must come back.
      EXPECT_FLOAT_EQ(field->getGraphValue(0.5f), e.defaultValue);
   }
}

// Gives every curve of the source a key and a scale of its own, copies, and checks the copy.
template <class OwnerType>
void expectCopied()
{
   OwnerType source, destination;
   for (U32 i = 0; i < source.list.size(); ++i)
   {
      h2dGraphField* field = source.list.find(source.list.getName(i));
      // The value depends on the index, so a curve copied into the wrong place shows up: emitter
      // curve 6, sizex_life with a minimum of -100, gets a key of -94 and a scale of 6. The key
      // goes at the maximum time so that it sorts behind the key from setup and can be read back
      // as key 1.
      field->addDataKey(field->getMaxTime(), field->getMinValue() + F32(i));
      field->setValueScale(F32(i));
   }
   // Only the curves are handed over. The checks below go through the destination's own list, so
   // they also show that its names lead to the curves that received the values.
   source.curves.copyTo(destination.curves);
   for (U32 i = 0; i < destination.list.size(); ++i)
   {
      const h2dGraphField* field = destination.list.find(destination.list.getName(i));
      SCOPED_TRACE(destination.list.getName(i));
      ASSERT_EQ(field->getDataKeyCount(), 2u);
      EXPECT_FLOAT_EQ(field->getDataKeyValue(1), field->getMinValue() + F32(i));
      EXPECT_FLOAT_EQ(field->getValueScale(), F32(i));
   }
}
} // namespace

TEST(ParticleEmitterCurves, SetupListsEveryCurveInOrderWithItsBounds)
{
   EngineStart::startConsole();
   // The order of the rows is part of the expectation. Curves ending in _life have a maximum time
   // of 1, the _base and _var ones a maximum time of 1000.
   const Bounds expected[] = {
      {"particlelife_base", 1000, 0, 1000, 2},     {"particlelife_var", 1000, 0, 2000, 0},
      {"quantity_base", 1000, 0, 1000, 10},        {"quantity_var", 1000, 0, 2000, 0},
      {"sizex_base", 1000, 0, 1000, 2},            {"sizex_var", 1000, 0, 2000, 0},
      {"sizex_life", 1, -100, 100, 1},             {"sizey_base", 1000, 0, 1000, 2},
      {"sizey_var", 1000, 0, 2000, 0},             {"sizey_life", 1, -100, 100, 1},
      {"speed_base", 1000, 0, 1000, 10},           {"speed_var", 1000, 0, 2000, 0},
      {"speed_life", 1, -100, 100, 1},             {"spin_base", 1000, -3600, 3600, 0},
      {"spin_var", 1000, 0, 2000, 0},              {"spin_life", 1, -100, 100, 1},
      {"fixedforce_base", 1000, -1000, 1000, 0},   {"fixedforce_var", 1000, 0, 2000, 0},
      {"fixedforce_life", 1, -100, 100, 1},        {"randommotion_base", 1000, 0, 1000, 0},
      {"randommotion_var", 1000, 0, 2000, 0},      {"randommotion_life", 1, -100, 100, 1},
      {"emissionforce_base", 1000, -1000, 1000, 5}, {"emissionforce_var", 1000, 0, 2000, 0},
      {"emissionangle_base", 1000, -3600, 3600, 0}, {"emissionangle_var", 1000, 0, 720, 0},
      {"emissionarc_base", 1000, 0, 360, 360},     {"emissionarc_var", 1000, 0, 720, 0},
      {"red_life", 1, 0, 1, 1},                    {"green_life", 1, 0, 1, 1},
      {"blue_life", 1, 0, 1, 1},                   {"visibility_life", 1, 0, 1, 1},
   };
   // The capture must start before the emitter is built, because setup() runs in its constructor;
   // an empty capture means it had nothing to complain about.
   startConsoleCapture();
   Emitter emitter;
   EXPECT_EQ(takeConsoleCapture(), "");
   expectCurves(emitter.list, expected, 32);
   // The names lead to the groups' own curves.
   EXPECT_EQ(emitter.list.find("quantity_base"), &emitter.curves.quantity.base);
   EXPECT_EQ(emitter.list.find("spin_life"), &emitter.curves.spin.life);
   EXPECT_EQ(emitter.list.find("visibility_life"), &emitter.curves.visibilityLife);
}

TEST(ParticleEffectCurves, SetupListsEveryCurveInOrderWithItsBounds)
{
   EngineStart::startConsole();
   // The scale curves all default to 1, and only those of spin and fixed force reach below 0. The
   // six emission curves have the same bounds as the emitter's.
   const Bounds expected[] = {
      {"particlelife_scale", 1000, 0, 100, 1},      {"quantity_scale", 1000, 0, 100, 1},
      {"sizex_scale", 1000, 0, 100, 1},             {"sizey_scale", 1000, 0, 100, 1},
      {"speed_scale", 1000, 0, 100, 1},             {"spin_scale", 1000, -100, 100, 1},
      {"fixedforce_scale", 1000, -100, 100, 1},     {"randommotion_scale", 1000, 0, 100, 1},
      {"visibility_scale", 1000, 0, 100, 1},        {"emissionforce_base", 1000, -1000, 1000, 5},
      {"emissionforce_var", 1000, 0, 2000, 0},      {"emissionangle_base", 1000, -3600, 3600, 0},
      {"emissionangle_var", 1000, 0, 720, 0},       {"emissionarc_base", 1000, 0, 360, 360},
      {"emissionarc_var", 1000, 0, 720, 0},
   };
   startConsoleCapture();
   Effect effect;
   EXPECT_EQ(takeConsoleCapture(), "");
   expectCurves(effect.list, expected, 15);
   // A scale keeps its curve in the base member of its group; a name ending in _var leads to the
   // variation member.
   EXPECT_EQ(effect.list.find("quantity_scale"), &effect.curves.quantityScale.base);
   EXPECT_EQ(effect.list.find("emissionarc_var"), &effect.curves.emissionArc.variation);
}

TEST(ParticleCurves, CopyCarriesEveryGroupIntoTheOtherOwner)
{
   EngineStart::startConsole();
   // A failed assertion leaves only the helper, so the effect's curves are still checked when the
   // emitter's fail.
   expectCopied<Emitter>();
   expectCopied<Effect>();
}
