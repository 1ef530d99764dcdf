// Shared by the particle file fuzz targets: a scene graph and an effect in it with one emitter
// of its own, made per input and deleted after it.
#pragma once

#include <cstdint>
#include <vector>

#include "H2D/h2dParticleEffect.h"
#include "H2D/h2dParticleEmitter.h"
#include "H2D/h2dSceneGraph.h"
#include "console/console.h"
#include "sim/simBase.h"

#include "fuzzSupport.h"

namespace ParticleFuzz
{
inline h2dSceneGraph* sceneGraph()
{
   static h2dSceneGraph* graph = [] {
      FuzzSupport::startConsole();
      Sim::initDictionaries();
      Con::setBoolVariable("$pref::H2D::warnFileDeprecated", false);
      h2dSceneGraph* made = new h2dSceneGraph;
      made->registerObject();
      return made;
   }();
   return graph;
}

struct Effect
{
   h2dParticleEffect* effect = new h2dParticleEffect;
   h2dParticleEmitter* emitter = nullptr;
   Effect()
   {
      effect->registerObject();
      sceneGraph()->addToScene(effect, false);
      emitter = effect->addEmitter(nullptr);
   }
   ~Effect() { effect->deleteObject(); }
};
} // namespace ParticleFuzz
