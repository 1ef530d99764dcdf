// What the particle effect tests share: a scene graph, effects placed in it with emitters of
// their own, curves set by name, ticks, and effect streams saved and loaded in memory.
#pragma once

#include "H2D/particles/h2dParticleEffect.h"
#include "H2D/particles/h2dParticleEmitter.h"
#include "H2D/scene/h2dSceneGraph.h"

#include "core/memStream.h"
#include "support/objectModel.h"

#include <gtest/gtest.h>

#include <vector>

class ParticleEffectFixture : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      graph = objects.add(new h2dSceneGraph);
      Con::setVariable("$pref::H2D::particleEngineQuantityScale", "1");
      Con::setBoolVariable("$pref::H2D::warnFileDeprecated", false);
   }

   // An effect in the graph with emitters made by itself.
   h2dParticleEffect* addEffect(U32 emitterCount = 1)
   {
      h2dParticleEffect* effect = objects.add(new h2dParticleEffect);
      graph->addToScene(effect, true);
      for (U32 i = 0; i < emitterCount; ++i)
         effect->addEmitter(nullptr);
      return effect;
   }

   static h2dParticleEmitter* emitter(h2dParticleEffect* effect, U32 index = 0) { return effect->getEmitter(index); }

   // Sets the single key of a named curve of an effect's or emitter's list.
   static void setCurve(h2dGraphFieldList& list, const char* name, F32 value)
   {
      ASSERT_TRUE(list.selectGraph(name)) << name;
      ASSERT_TRUE(list.setDataKeyValue(0, value)) << name;
   }

   static void tick(h2dParticleEffect* effect, F32 elapsed, U32 times = 1)
   {
      for (U32 i = 0; i < times; ++i)
      {
         h2dDebugStats stats;
         effect->integrateObject(0.0f, elapsed, stats);
      }
   }

   std::vector<U8> save(h2dParticleEffect* effect, size_t capacity = 1 << 20)
   {
      std::vector<U8> bytes(capacity);
      MemStream stream(U32(bytes.size()), bytes.data());
      EXPECT_TRUE(effect->saveStream(stream, graph->nextSerialiseKey(), 1));
      bytes.resize(stream.getPosition());
      return bytes;
   }

   bool load(h2dParticleEffect* effect, std::vector<U8> bytes)
   {
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      return effect->loadStream(stream, graph, {}, true);
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
};
