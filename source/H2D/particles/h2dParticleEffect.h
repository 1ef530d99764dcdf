// h2dParticleEffect: the scene object that plays a particle effect. It owns an ordered list of
// emitters, keeps its age while it plays, ends or restarts itself by its life mode, scales what
// its emitters do through its own curves, draws them first-in-front, and reads and writes effect
// files holding the emitters with their live particles.
#pragma once

#include "H2D/base/h2dGraphFieldList.h"
#include "H2D/particles/h2dParticleEffectCurves.h"
#include "H2D/scene/h2dSceneObject.h"

class h2dParticleEmitter;

class h2dParticleEffect : public h2dSceneObject
{
public:
   DECLARE_CONSOLE_CLASS(h2dParticleEffect, h2dSceneObject);
   [[gnu::cold]] static void declareFields();

   enum LifeMode : U32
   {
      ModeInfinite = 0,
      ModeCycle = 1,
      ModeKill = 2,
      ModeStop = 3,
   };
   // Case-insensitive; a name outside the table is ModeInfinite. The name of a mode outside it is "".
   static U32 getLifeModeValue(const char* name);
   static const char* getLifeModeName(U32 mode);

   h2dParticleEffect();
   ~h2dParticleEffect() override;

   // ---- Playing ---------------------------------------------------------------------------------
   bool playEffect(bool resetParticles);
   void stopEffect(bool waitForParticles, bool killEffect);
   bool getIsEffectPlaying() const { return mPlaying; }
   F32 getEffectAge() const { return mAge; }
   bool getWaitingForParticles() const { return mWaitingForParticles; }
   // Plays from the start and runs the emitters through moveTime in steps of timeStep; the
   // peak live count of a pass and the time it was reached.
   bool moveEffectTo(F32 moveTime, F32 timeStep, U32& peakCount, F32& peakTime);
   // The same passes up to searchTime, ending early at a pass above peakLimit; then stops.
   bool findParticlePeak(F32 searchTime, F32 timeStep, U32 peakLimit, U32& peakCount, F32& peakTime);
   void setEffectLifeMode(U32 mode, F32 time);
   U32 getEffectLifeMode() const { return mEffectMode; }
   F32 getEffectTime() const { return mEffectTime; }
   void setUseEffectCollisions(bool use) { mUseEffectCollisions = use; }
   bool getUseEffectCollisions() const { return mUseEffectCollisions; }

   // ---- Emitters ----------------------------------------------------------------------------------
   // Without an emitter a new one is made, set up and named; a given emitter that no effect set
   // up yet is set up with this one, and one that belongs to another effect is refused (null).
   h2dParticleEmitter* addEmitter(h2dParticleEmitter* emitter);
   void removeEmitter(SimObjectId id, bool deleteEmitter);
   void clearEmitters();
   U32 getEmitterCount() const { return mEmitters.size(); }
   // The emitter of an entry, or null when its object is gone.
   h2dParticleEmitter* getEmitter(U32 index) const;
   // Moves the entry at from so that it ends at index to, the others keeping their order.
   bool moveEmitter(S32 from, S32 to);
   h2dParticleEffectCurves& getCurves() { return mCurves; }
   h2dGraphFieldList& getGraphList() { return mGraphList; }

   // ---- Bounds on live particles -----------------------------------------------------------------
   // An emitter holds at most its own limit of live particles (h2dParticleEmitter); an effect's
   // emitters hold at most this many together unless $pref::H2D::particleEffectMaxParticles says
   // otherwise, and a scene's effects this many unless $pref::H2D::particleSceneMaxParticles
   // does. An effect may have 1024 emitters, and a scene many effects: without these, emitters
   // each within their own limit would together hold gigabytes and take seconds a tick. At about
   // 300 bytes a particle the scene's bound keeps its particles within 30 MB.
   static constexpr U32 DefaultEffectParticleLimit = 50000;
   static constexpr U32 DefaultSceneParticleLimit = 100000;
   // The preferences, or the defaults when they are not above 0.
   static U32 getEffectParticleLimit();
   static U32 getSceneParticleLimit();
   // How many of `wanted` new particles an emitter of the effect may add now within the effect's
   // and the scene's bounds; the effect warns once when its bound cuts a birth, the scene once
   // when its bound does.
   U32 particleRoom(U32 wanted, const h2dDebugStats& stats);
   // Counts particles an emitter added (change > 0) or lost (change < 0) against both bounds.
   void countParticles(S64 change, h2dDebugStats& stats);
   // The live particles of all the effect's emitters.
   U32 getParticleCount() const;

   // ---- Scene object steps -------------------------------------------------------------------------
   void preIntegrate(F32 sceneTime, F32 elapsed, h2dDebugStats& stats) override;
   void integrateObject(F32 sceneTime, F32 elapsed, h2dDebugStats& stats) override;
   void interpolateTick(F32 delta) override;
   void renderObject(const RectF& viewRect, const RectF& clipRect) override;
   bool checkCollisionSend(F32 elapsed, h2dCollisionStatus& status, h2dDebugStats& stats) override;
   void safeDelete() override;
   void performPostInit() override;
   void copyTo(SimObject* object) override;

   // ---- Stream and files (h2dParticleEffectStream.cpp) -------------------------------------------
   bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId) override;
   bool loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                   bool copying) override;
   bool loadEffect(const char* fileName);
   bool saveEffect(const char* fileName);
   StringTableEntry getEffectFile() const { return mEffectFile; }

private:
   friend struct h2dParticleEffectRecord;

   struct EmitterEntry
   {
      SimObjectId id;
      h2dParticleEmitter* emitter;
   };

   static bool setEffectFileField(ConsoleObject* object, const char* data);
   static bool setEffectTimeField(ConsoleObject* object, const char* data);
   static bool setEffectModeField(ConsoleObject* object, const char* data);

   // The shared start of playEffect and the timed passes: age 0, every emitter restarted.
   void restart(bool resetParticles);
   // The timed passes of moveEffectTo and findParticlePeak; a pass above stopAbove ends them.
   void runPasses(F32 totalTime, F32 timeStep, U32 stopAbove, U32& peakCount, F32& peakTime, bool& stoppedEarly);
   // Checks what both timed operations refuse, with their own message prefix.
   bool canRunPasses(const char* prefix, const char* timeName, F32 totalTime, F32 timeStep) const;
   S32 findEmitterIndex(SimObjectId id) const;
   // Deletes every emitter object still alive and empties the list, without stopping first.
   void deleteEmitterObjects();

   StringTableEntry mEffectFile;
   Vector<EmitterEntry> mEmitters;
   bool mPlaying = false;
   F32 mAge = 0.0f;
   F32 mEffectTime = 0.0f;
   bool mWaitingForParticles = false;
   bool mKillWhenDone = false;
   bool mUseEffectCollisions = true;
   U32 mEmitterNameCounter = 1;
   h2dGraphFieldList mGraphList;
   h2dParticleEffectCurves mCurves;
   U32 mEffectMode = ModeInfinite;
   // The emitters' live particles, counted afresh before they move and kept while they do.
   U32 mLiveParticles = 0;
   bool mWarnedParticleLimit = false;
};
