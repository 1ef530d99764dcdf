// Particle runs with fixed seeds and time steps written out as text: every live particle's whole
// record (the bits of each value), the emitters' counts, pools and emission state, and the bytes
// of the effect's stream, through ticks, interpolation, collisions and a stream round trip. The
// recorded-run test compares a digest of the text with the one recorded for the same runs.
//
// The includer defines particleRecordAt(emitter, index), the record of live particle `index`
// counted from the newest.
#pragma once

#include "H2D/particles/h2dParticleEffect.h"
#include "H2D/particles/h2dParticleEmitter.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "console/console.h"
#include "core/memStream.h"
#include "math/mRandom.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

h2dParticleRecord particleRecordAt(const h2dParticleEmitter& emitter, U32 index);

namespace ParticleRunTrace
{
inline void addBits(std::string& out, F32 value)
{
   U32 bits = 0;
   std::memcpy(&bits, &value, sizeof(bits));
   char text[12];
   std::snprintf(text, sizeof(text), " %08x", bits);
   out += text;
}

inline void addVector(std::string& out, const h2dVector& v)
{
   addBits(out, v.x);
   addBits(out, v.y);
}

inline void addRecord(std::string& out, const h2dParticleRecord& p)
{
   addBits(out, p.lifetime);
   addBits(out, p.age);
   addVector(out, p.position);
   addVector(out, p.velocity);
   addBits(out, p.orientation);
   for (const h2dVector& corner : p.corners)
      addVector(out, corner);
   addBits(out, p.orientationMatrix.m00);
   addBits(out, p.orientationMatrix.m01);
   addBits(out, p.orientationMatrix.m10);
   addBits(out, p.orientationMatrix.m11);
   addVector(out, p.lastSize);
   addVector(out, p.size);
   for (F32 value : {p.speed, p.spin, p.fixedForce, p.randomMotion})
      addBits(out, value);
   addVector(out, p.baseSize);
   for (F32 value : {p.baseSpeed, p.baseSpin, p.baseFixedForce, p.baseRandomMotion})
      addBits(out, value);
   for (F32 value : {p.colour.red, p.colour.green, p.colour.blue, p.colour.alpha})
      addBits(out, value);
   out += '\n';
}

inline void addEffect(std::string& out, const char* label, h2dParticleEffect* effect)
{
   out += label;
   out += '\n';
   for (U32 e = 0; e < effect->getEmitterCount(); ++e)
   {
      const h2dParticleEmitter& emitter = *effect->getEmitter(e);
      char line[96];
      std::snprintf(line, sizeof(line), "emitter %u: %u live, pool %u, stopped %d,", e, emitter.getParticleCount(),
                    emitter.getPoolSize(), int(emitter.getEmissionStopped()));
      out += line;
      addBits(out, emitter.getEmissionAccumulator());
      out += '\n';
      for (U32 i = 0; i < emitter.getParticleCount(); ++i)
         addRecord(out, particleRecordAt(emitter, i));
   }
}

inline void addStream(std::string& out, h2dParticleEffect* effect, h2dSceneGraph* graph, std::vector<U8>& bytes)
{
   bytes.assign(1 << 22, 0);
   MemStream stream(U32(bytes.size()), bytes.data());
   const bool saved = effect->saveStream(stream, graph->nextSerialiseKey(), 1);
   bytes.resize(stream.getPosition());
   char line[48];
   std::snprintf(line, sizeof(line), "stream %d, %zu bytes:", int(saved), bytes.size());
   out += line;
   for (size_t i = 0; i < bytes.size(); ++i)
   {
      char byte[4];
      std::snprintf(byte, sizeof(byte), "%02x", bytes[i]);
      out += byte;
   }
   out += '\n';
}

inline void setCurve(h2dGraphFieldList& list, const char* name, F32 value)
{
   list.selectGraph(name);
   list.setDataKeyValue(0, value);
}

inline void addKey(h2dGraphFieldList& list, const char* name, F32 time, F32 value)
{
   list.selectGraph(name);
   list.addDataKey(time, value);
}

inline void tick(h2dParticleEffect* effect, F32 elapsed, U32 times)
{
   for (U32 i = 0; i < times; ++i)
   {
      h2dDebugStats stats;
      effect->integrateObject(0.0f, elapsed, stats);
   }
}

inline void tickColliding(h2dParticleEffect* effect, F32 elapsed, U32 times)
{
   for (U32 i = 0; i < times; ++i)
   {
      h2dDebugStats stats;
      effect->integrateObject(0.0f, elapsed, stats);
      effect->getEmitter(0)->checkParticleCollisions(elapsed);
   }
}

inline h2dParticleEffect* newEffect(h2dSceneGraph* graph, std::vector<SimObject*>& made, U32 emitters = 1)
{
   h2dParticleEffect* effect = new h2dParticleEffect;
   effect->registerObject();
   made.push_back(effect);
   graph->addToScene(effect, true);
   for (U32 i = 0; i < emitters; ++i)
      effect->addEmitter(nullptr);
   return effect;
}

// Curves that change over a particle's life, random motion, fixed force, spin, area emission,
// random orientation and free aspect: every path of the update.
inline void shapeRichEmitter(h2dParticleEmitter* emitter)
{
   h2dGraphFieldList& list = emitter->getGraphList();
   setCurve(list, "quantity_base", 240.0f);
   setCurve(list, "particlelife_base", 0.8f);
   setCurve(list, "particlelife_var", 1.2f);
   setCurve(list, "sizex_var", 1.0f);
   setCurve(list, "spin_base", 90.0f);
   setCurve(list, "spin_var", 60.0f);
   setCurve(list, "randommotion_base", 20.0f);
   setCurve(list, "fixedforce_base", 6.0f);
   addKey(list, "sizex_life", 0.5f, 2.5f);
   addKey(list, "sizex_life", 1.0f, 0.2f);
   addKey(list, "sizey_life", 0.3f, 0.5f);
   addKey(list, "speed_life", 0.7f, 0.1f);
   addKey(list, "spin_life", 1.0f, -1.0f);
   addKey(list, "red_life", 1.0f, 0.0f);
   addKey(list, "green_life", 0.4f, 0.3f);
   addKey(list, "visibility_life", 1.0f, 0.0f);
   h2dParticleEmitterSettings& s = emitter->getSettings();
   s.fixedAspect = false;
   s.emitterType = H2D_EMITTER_AREA;
   s.particleOrientationMode = H2D_PARTICLE_RANDOM;
   s.setFixedForceAngle(30.0f);
   s.setPivot(0.25f, 0.75f);
}

// The runs, each from a seed of its own, written one after the other.
inline std::string traceRuns(h2dSceneGraph* graph)
{
   std::string out;
   std::vector<SimObject*> made;
   std::vector<U8> bytes;

   // Default emitter at an offset: ticks, interpolation, a stream round trip, then more ticks.
   gRandGen.setSeed(1201);
   h2dParticleEffect* plain = newEffect(graph, made);
   plain->setPosition(h2dVector(10.0f, -5.0f));
   setCurve(plain->getEmitter(0)->getGraphList(), "quantity_base", 90.0f);
   plain->playEffect(true);
   for (U32 pass = 0; pass < 3; ++pass)
   {
      tick(plain, 1.0f / 60.0f, 30);
      addEffect(out, "plain", plain);
   }
   plain->interpolateTick(0.25f);
   addEffect(out, "plain interpolated", plain);
   addStream(out, plain, graph, bytes);
   h2dParticleEffect* loaded = newEffect(graph, made, 0);
   {
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      out += loaded->loadStream(stream, graph, {}, true) ? "loaded\n" : "not loaded\n";
   }
   addEffect(out, "loaded", loaded);
   loaded->interpolateTick(0.5f);
   addEffect(out, "loaded interpolated", loaded);
   tick(loaded, 1.0f / 60.0f, 10);
   addEffect(out, "loaded ticked", loaded);

   // Every path of the update, two emitters, one drawn first in front, lives that end out of
   // birth order.
   gRandGen.setSeed(1202);
   h2dParticleEffect* rich = newEffect(graph, made, 2);
   rich->setSize(h2dVector(8.0f, 4.0f));
   rich->setRotation(20.0f);
   shapeRichEmitter(rich->getEmitter(0));
   shapeRichEmitter(rich->getEmitter(1));
   rich->getEmitter(1)->getSettings().firstInFrontOrder = true;
   rich->getEmitter(1)->getSettings().emitterType = H2D_EMITTER_LINEX;
   setCurve(rich->getGraphList(), "emissionarc_base", 90.0f);
   rich->playEffect(true);
   for (U32 pass = 0; pass < 6; ++pass)
   {
      tick(rich, 1.0f / 60.0f, 20);
      addEffect(out, "rich", rich);
   }
   rich->interpolateTick(0.75f);
   addEffect(out, "rich interpolated", rich);
   addStream(out, rich, graph, bytes);

   // Kept aligned under a fixed force, emission turned with the effect, positions attached to
   // it and let go again part way.
   gRandGen.setSeed(1203);
   h2dParticleEffect* aligned = newEffect(graph, made);
   aligned->setPosition(h2dVector(-3.0f, 2.0f));
   aligned->setRotation(45.0f);
   h2dParticleEmitter* alignedEmitter = aligned->getEmitter(0);
   setCurve(alignedEmitter->getGraphList(), "quantity_base", 60.0f);
   setCurve(alignedEmitter->getGraphList(), "fixedforce_base", 15.0f);
   setCurve(alignedEmitter->getGraphList(), "emissionarc_base", 40.0f);
   h2dParticleEmitterSettings& as = alignedEmitter->getSettings();
   as.particleOrientationMode = H2D_PARTICLE_ALIGNED;
   as.alignKeepAligned = true;
   as.alignAngleOffset = 15.0f;
   as.linkEmissionRotation = true;
   as.useEffectEmission = false;
   as.emitterType = H2D_EMITTER_LINEY;
   aligned->playEffect(true);
   tick(aligned, 1.0f / 30.0f, 20);
   addEffect(out, "aligned", aligned);
   alignedEmitter->setAttachPositionToEmitter(true);
   tick(aligned, 1.0f / 30.0f, 20);
   addEffect(out, "aligned attached", aligned);
   alignedEmitter->setAttachPositionToEmitter(false);
   tick(aligned, 1.0f / 30.0f, 5);
   addEffect(out, "aligned detached", aligned);
   addStream(out, aligned, graph, bytes);

   // One still particle, then emission stopped.
   gRandGen.setSeed(1204);
   h2dParticleEffect* single = newEffect(graph, made);
   single->getEmitter(0)->setSingleParticle(true);
   single->playEffect(true);
   tick(single, 0.25f, 12);
   addEffect(out, "single", single);
   single->stopEffect(true, false);
   tick(single, 0.25f, 1);
   addEffect(out, "single stopped", single);

   // Particles against a wall, killed by it and then bounced off it.
   for (U32 response : {U32(H2D_RESPONSE_KILL), U32(H2D_RESPONSE_BOUNCE)})
   {
      gRandGen.setSeed(S32(1205 + response));
      h2dSceneObject* wall = new h2dSceneObject;
      wall->registerObject();
      made.push_back(wall);
      wall->setPosition(h2dVector(0.0f, 11.0f));
      wall->setSize(h2dVector(100.0f, 2.0f));
      graph->addToScene(wall, true);
      h2dParticleEffect* hitting = newEffect(graph, made);
      setCurve(hitting->getGraphList(), "emissionangle_base", 180.0f);
      setCurve(hitting->getGraphList(), "emissionarc_base", 50.0f);
      setCurve(hitting->getEmitter(0)->getGraphList(), "quantity_base", 120.0f);
      setCurve(hitting->getEmitter(0)->getGraphList(), "speed_base", 40.0f);
      hitting->getPhysics().setCollisionResponse(response);
      hitting->playEffect(true);
      tickColliding(hitting, 1.0f / 60.0f, 40);
      addEffect(out, "colliding", hitting);
      graph->removeFromScene(wall);
   }

   // A limit below what the rate asks for.
   gRandGen.setSeed(1208);
   Con::setVariable("$pref::H2D::particleEmitterMaxParticles", "37");
   h2dParticleEffect* limited = newEffect(graph, made);
   setCurve(limited->getEmitter(0)->getGraphList(), "quantity_base", 500.0f);
   limited->playEffect(true);
   tick(limited, 1.0f / 60.0f, 25);
   addEffect(out, "limited", limited);
   Con::setVariable("$pref::H2D::particleEmitterMaxParticles", "");

   for (auto it = made.rbegin(); it != made.rend(); ++it)
      (*it)->deleteObject();
   return out;
}

// FNV-1a over the text: what the test keeps of a run.
inline U64 digest(const std::string& text)
{
   U64 hash = 14695981039346656037ull;
   for (unsigned char c : text)
   {
      hash ^= c;
      hash *= 1099511628211ull;
   }
   return hash;
}
} // namespace ParticleRunTrace
