// The particle effect's play state, life modes, emitter list, tick, drawing and collisions.
#include "H2D/particles/h2dParticleEffect.h"

#include "H2D/particles/h2dParticleEmitter.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "sim/simBase.h"

// Plays a list of emitters as one effect. The list keeps object ids and looks each emitter up on
// use, so one deleted elsewhere is passed over. A scene tick goes through integrateObject, which
// ages the effect, ticks its visible emitters, then applies the life mode or completes a stop that
// was waiting for particles. Timed passes drive the emitters directly instead, without ageing the
// effect. particleRoom and countParticles work on two running totals, the effect's and the
// scene's, which must be set from a real count before emitters tick.
IMPLEMENT_CONSOLE_CLASS(h2dParticleEffect);

namespace
{
// More passes than this would hold the main thread for minutes on end.
constexpr U32 MaxTimedPasses = 100000;
} // namespace

h2dParticleEffect::h2dParticleEffect() : mGraphList(h2dParticleEffectGraphMessages)
{
   mEffectFile = StringTable::insert("");
   mCurves.setup(mGraphList);
   // Particles reach beyond the effect's own area: it is in every query and drawn whatever the view.
   setAlwaysInScope(true);
   setDrawWithoutViewTest(true);
}

h2dParticleEffect::~h2dParticleEffect()
{
   // The effect owns its emitters: those still listed are deleted with it, while a detached one
   // has left the list and lives on.
   deleteEmitterObjects();
}

// ---- Playing -----------------------------------------------------------------------------------------

void h2dParticleEffect::restart(bool resetParticles)
{
   mAge = 0.0f;
   for (U32 i = 0; i < mEmitters.size(); ++i)
      if (h2dParticleEmitter* emitter = getEmitter(i))
         emitter->startEmitting(resetParticles);
   // Playing again during a waiting stop cancels that stop, together with a deletion that was to
   // follow it.
   mWaitingForParticles = false;
   mKillWhenDone = false;
   mPlaying = true;
   setReadyForDeletion(false);
}

bool h2dParticleEffect::playEffect(bool resetParticles)
{
   if (mEmitters.empty())
   {
      Con::warnf("h2dParticleEffect::playEffect() - Cannot Play; no emitters!");
      return false;
   }
   if (!getSceneGraph())
   {
      Con::warnf("h2dParticleEffect::playEffect() - Cannot Play; not in a scene!");
      return false;
   }
   restart(resetParticles);
   return true;
}

void h2dParticleEffect::stopEffect(bool waitForParticles, bool killEffect)
{
   // A waiting stop leaves mPlaying set, so the effect still ticks and draws until its particles
   // are gone; integrateObject then calls here again without waiting. A stop that does not wait
   // drops the particles at once.
   if (!mPlaying)
   {
      // A stopped effect has no particles to wait for: asked to go, it goes now.
      if (killEffect)
         safeDelete();
      return;
   }
   if (waitForParticles)
   {
      for (U32 i = 0; i < mEmitters.size(); ++i)
         if (h2dParticleEmitter* emitter = getEmitter(i))
            emitter->stopEmitting();
      mWaitingForParticles = true;
      // The flag is only ever raised here: a later waiting stop without killEffect does not call
      // off a deletion already asked for.
      if (killEffect)
         mKillWhenDone = true;
      return;
   }
   for (U32 i = 0; i < mEmitters.size(); ++i)
      if (h2dParticleEmitter* emitter = getEmitter(i))
         emitter->clearParticles();
   mAge = 0.0f;
   // Both this flag and mPlaying must be down before safeDelete() below, which returns at once
   // while the flag is set and begins another waiting stop while the effect plays.
   mKillWhenDone = false;
   mWaitingForParticles = false;
   mPlaying = false;
   setReadyForDeletion(true);
   // The script is called once the stopped state is complete, so what it asks of the effect is
   // answered from that state.
   if (isMethod("onStopEffect"))
      Con::executef(this, 1, "onStopEffect");
   if (killEffect)
      safeDelete();
}

void h2dParticleEffect::setEffectLifeMode(U32 mode, F32 time)
{
   mEffectMode = mode;
   // An infinite effect passes the age test in integrateObject at every tick with this 0, but its
   // mode matches no case there, so nothing happens.
   mEffectTime = mode == ModeInfinite ? 0.0f : time;
}

// ---- Timed passes --------------------------------------------------------------------------------------

bool h2dParticleEffect::canRunPasses(const char* prefix, const char* timeName, F32 totalTime, F32 timeStep) const
{
   if (mEmitters.empty())
   {
      Con::warnf("%s - Cannot Play; no emitters!", prefix);
      return false;
   }
   if (!getSceneGraph())
   {
      Con::warnf("%s - Cannot Play; not in a scene!", prefix);
      return false;
   }
   // Written as a negated comparison so that NaN, which compares false with everything, is refused
   // along with negative times.
   if (!(totalTime >= 0.0f))
   {
      Con::warnf("%s - %s is invalid!", prefix, timeName);
      return false;
   }
   // A total time of 0 passes the test above but is refused here, because even the smallest step
   // allowed is longer.
   if (!(timeStep >= 0.0001f) || timeStep > totalTime)
   {
      Con::warnf("%s - Time-Step is invalid!", prefix);
      return false;
   }
   // For 60 seconds, a step of 0.001 gives 60000 passes and runs, while 0.0001 gives 600000 and is
   // refused.
   if (totalTime / timeStep > F32(MaxTimedPasses))
   {
      Con::warnf("%s - Time-Step is too small; at most %u steps are run!", prefix, MaxTimedPasses);
      return false;
   }
   return true;
}

void h2dParticleEffect::runPasses(F32 totalTime, F32 timeStep, U32 stopAbove, U32& peakCount, F32& peakTime,
                                  bool& stoppedEarly)
{
   restart(true);
   // Whole steps first, then one shorter pass for what is left: 1.0 second in steps of 0.3 is 3
   // passes and a last one of about 0.1.
   const U32 steps = U32(mFloorF(totalTime / timeStep));
   const F32 remainder = totalTime - timeStep * F32(steps);
   peakCount = 0;
   peakTime = 0.0f;
   stoppedEarly = false;
   F32 time = 0.0f;
   // One pass of every emitter, visible or not; the effect's own age stays 0 meanwhile.
   const auto pass = [&](F32 step) {
      // The passes run the effect alone: its particles are all the scene holds meanwhile.
      h2dDebugStats stats;
      // Both totals are counted anew at each pass and hold this effect alone, so other effects in
      // the scene take no room from it. The stats are new each time too, so particlesUsed covers
      // one pass.
      mLiveParticles = stats.particlesLive = getParticleCount();
      for (U32 i = 0; i < mEmitters.size(); ++i)
         if (h2dParticleEmitter* emitter = getEmitter(i))
            emitter->integrate(step, stats);
      return stats.particlesUsed;
   };
   for (U32 i = 0; i < steps; ++i)
   {
      time += timeStep;
      const U32 count = pass(timeStep);
      // Only a higher count goes on, so peakTime is the first moment at which the peak was
      // reached.
      if (count <= peakCount)
         continue;
      // The count that breaks the limit is not recorded: with a limit of 500 and counts of 450
      // then 520, the peak stays 450.
      if (count > stopAbove)
      {
         stoppedEarly = true;
         return;
      }
      peakCount = count;
      peakTime = time;
   }
   time += remainder;
   const U32 count = pass(remainder);
   if (count > peakCount && count <= stopAbove)
   {
      peakCount = count;
      peakTime = time;
   }
}

bool h2dParticleEffect::moveEffectTo(F32 moveTime, F32 timeStep, U32& peakCount, F32& peakTime)
{
   if (!canRunPasses("h2dParticleEffect::MoveEffectTo()", "Move-Time", moveTime, timeStep))
      return false;
   bool stoppedEarly = false;
   // No count can exceed ~0u, so the passes always run to the end. The effect is left playing from
   // the time reached.
   runPasses(moveTime, timeStep, ~0u, peakCount, peakTime, stoppedEarly);
   return true;
}

bool h2dParticleEffect::findParticlePeak(F32 searchTime, F32 timeStep, U32 peakLimit, U32& peakCount, F32& peakTime)
{
   if (!canRunPasses("h2dParticleEffect::findParticlePeak()", "Search-Time", searchTime, timeStep))
      return false;
   bool stoppedEarly = false;
   runPasses(searchTime, timeStep, peakLimit, peakCount, peakTime, stoppedEarly);
   // Unlike moveEffectTo, the search keeps nothing: its particles are cleared and the effect ends
   // up stopped.
   stopEffect(false, false);
   return true;
}

// ---- Emitters ------------------------------------------------------------------------------------------

h2dParticleEmitter* h2dParticleEffect::getEmitter(U32 index) const
{
   // Null when the object is gone or is not an emitter, so callers test the result. The index is
   // not checked here.
   return dynamic_cast<h2dParticleEmitter*>(Sim::findObject(mEmitters[index].id));
}

S32 h2dParticleEffect::findEmitterIndex(SimObjectId id) const
{
   for (U32 i = 0; i < mEmitters.size(); ++i)
      if (mEmitters[i].id == id)
         return S32(i);
   return -1;
}

h2dParticleEmitter* h2dParticleEffect::addEmitter(h2dParticleEmitter* emitter)
{
   // Null asks for a new emitter. A given one may have no parent or already name this effect as
   // its parent, as long as it is not listed yet.
   if (emitter && emitter->getParentEffect() && emitter->getParentEffect() != this)
   {
      Con::warnf("h2dParticleEffect::addEmitter() - Emitter '%s' belongs to another effect!", emitter->getIdString());
      return nullptr;
   }
   if (emitter && findEmitterIndex(emitter->getId()) >= 0)
   {
      Con::warnf("h2dParticleEffect::addEmitter() - Emitter '%s' is already in this effect!", emitter->getIdString());
      return nullptr;
   }
   // The list changes only while the effect is stopped, which also clears the particles; the
   // caller has to play it again.
   if (mPlaying)
      stopEffect(false, false);
   if (!emitter)
   {
      emitter = new h2dParticleEmitter;
      if (!emitter->registerObject())
      {
         // An emitter that failed to register is deleted directly, since deleteObject() is for
         // registered objects.
         delete emitter;
         return nullptr;
      }
      char name[32];
      // The counter follows names given out, not emitters held, so removing an emitter does not
      // make its name come round again.
      strFormat(name, sizeof(name), "Emitter_%u", mEmitterNameCounter++);
      emitter->setEmitterName(name);
   }
   // An emitter made by script is set up here, so that it has its curves before its first tick.
   emitter->setup(this);
   mEmitters.push_back({emitter->getId(), emitter});
   return emitter;
}

void h2dParticleEffect::removeEmitter(SimObjectId id, bool deleteEmitter)
{
   const S32 index = findEmitterIndex(id);
   if (index < 0)
   {
      Con::warnf("h2dParticleEffect::removeEmitter() - Invalid Emitter Id! (%d)", S32(id));
      return;
   }
   if (mPlaying)
      stopEffect(false, false);
   // The emitter may already have been deleted elsewhere; its entry is erased below all the same.
   if (h2dParticleEmitter* emitter = getEmitter(U32(index)))
   {
      if (deleteEmitter)
         emitter->deleteObject();
      else
         emitter->detachFromEffect();
   }
   mEmitters.erase(U32(index));
}

void h2dParticleEffect::deleteEmitterObjects()
{
   for (U32 i = 0; i < mEmitters.size(); ++i)
      if (h2dParticleEmitter* emitter = getEmitter(i))
         emitter->deleteObject();
   mEmitters.clear();
}

void h2dParticleEffect::clearEmitters()
{
   stopEffect(false, false);
   deleteEmitterObjects();
}

bool h2dParticleEffect::moveEmitter(S32 from, S32 to)
{
   const S32 count = S32(mEmitters.size());
   if (from < 0 || from >= count)
   {
      Con::warnf("h2dParticleEffect::moveEmitter() - Invalid From-Emitter-Index (%d)", from);
      return false;
   }
   if (to < 0 || to >= count)
   {
      Con::warnf("h2dParticleEffect::moveEmitter() - Invalid To-Emitter-Index (%d)", to);
      return false;
   }
   // The target is a position in the finished list: moving 0 to 2 in A B C D first leaves B C D,
   // then gives B C A D. The entry is copied because the erase would destroy it.
   const EmitterEntry entry = mEmitters[U32(from)];
   mEmitters.erase(U32(from));
   mEmitters.insert(U32(to), entry);
   return true;
}

// ---- Bounds on live particles ----------------------------------------------------------------------

namespace
{
U32 limitFromPreference(const char* preference, U32 fallback)
{
   // Zero or a negative number means the default, so the preference cannot switch the limit off.
   const S32 limit = Con::getIntVariable(preference, S32(fallback));
   return limit > 0 ? U32(limit) : fallback;
}

U32 roomUnder(U32 limit, U32 live)
{
   // Live particles can exceed a limit lowered during play; 120 under a limit of 100 must give 0,
   // not an unsigned wrap to about 4 billion.
   return live < limit ? limit - live : 0;
}
} // namespace

U32 h2dParticleEffect::getEffectParticleLimit()
{
   return limitFromPreference("$pref::H2D::particleEffectMaxParticles", DefaultEffectParticleLimit);
}

U32 h2dParticleEffect::getSceneParticleLimit()
{
   return limitFromPreference("$pref::H2D::particleSceneMaxParticles", DefaultSceneParticleLimit);
}

U32 h2dParticleEffect::getParticleCount() const
{
   // Hidden emitters count too, though they do not tick: their particles still take up room.
   U32 count = 0;
   for (U32 i = 0; i < mEmitters.size(); ++i)
      if (const h2dParticleEmitter* emitter = getEmitter(i))
         count += emitter->getParticleCount();
   return count;
}

U32 h2dParticleEffect::particleRoom(U32 wanted, const h2dDebugStats& stats)
{
   const U32 effectLimit = getEffectParticleLimit();
   const U32 effectRoom = roomUnder(effectLimit, mLiveParticles);
   // Warned once per effect; restart() leaves the flag set, so a looping effect does not repeat
   // the message.
   if (wanted > effectRoom && !mWarnedParticleLimit)
   {
      mWarnedParticleLimit = true;
      Con::warnf("h2dParticleEffect - Effect %u reached its limit of %u live particles over all its emitters "
                 "($pref::H2D::particleEffectMaxParticles); they emit no more until some expire.",
                 getId(), effectLimit);
   }
   const U32 sceneLimit = getSceneParticleLimit();
   const U32 sceneRoom = roomUnder(sceneLimit, stats.particlesLive);
   h2dSceneGraph* graph = getSceneGraph();
   // The graph is asked last, and so only when the scene's limit really cuts the request.
   if (wanted > sceneRoom && graph && graph->firstParticleBoundWarning())
      Con::warnf("h2dParticleEffect - The scene's effects reached their limit of %u live particles "
                 "($pref::H2D::particleSceneMaxParticles); they emit no more until some expire.",
                 sceneLimit);
   // The tighter bound wins: 50 wanted with room for 30 in the effect and 20 in the scene gives
   // 20. Nothing is reserved here; the totals move only through countParticles.
   const U32 room = effectRoom < sceneRoom ? effectRoom : sceneRoom;
   return wanted < room ? wanted : room;
}

void h2dParticleEffect::countParticles(S64 change, h2dDebugStats& stats)
{
   // The counts never go below nothing: particles that no count took in (an effect ticked outside
   // its scene's tick) are not taken off either.
   const auto moved = [change](U32 count) {
      // The sum is made in 64 bits so that it can go negative before it is clamped: 3 live
      // particles and a change of -5 give 0.
      const S64 next = S64(count) + change;
      return next < 0 ? 0u : next > S64(U32_MAX) ? U32_MAX : U32(next);
   };
   mLiveParticles = moved(mLiveParticles);
   stats.particlesLive = moved(stats.particlesLive);
}

// ---- Scene object steps --------------------------------------------------------------------------------

void h2dParticleEffect::preIntegrate(F32 sceneTime, F32 elapsed, h2dDebugStats& stats)
{
   Parent::preIntegrate(sceneTime, elapsed, stats);
   // Added even when the effect is not playing, since what counts is the particles its emitters
   // hold.
   stats.particlesLive += getParticleCount();
}

void h2dParticleEffect::integrateObject(F32 sceneTime, F32 elapsed, h2dDebugStats& stats)
{
   PROFILE_SCOPE(H2D_h2dParticleEffect_integrateObject);
   Parent::integrateObject(sceneTime, elapsed, stats);
   if (!mPlaying)
      return;

   mAge += elapsed;
   // Counting afresh each tick keeps errors in the running total from building up.
   mLiveParticles = getParticleCount();
   U32 liveParticles = 0;
   for (U32 i = 0; i < mEmitters.size(); ++i)
   {
      h2dParticleEmitter* emitter = getEmitter(i);
      // A hidden emitter is left out of liveParticles, so it cannot hold up a waiting stop; the
      // final stop clears whatever it still holds.
      if (!emitter || !emitter->getVisible())
         continue;
      emitter->integrate(elapsed, stats);
      liveParticles += emitter->getParticleCount();
   }

   // Without the first test, an effect past its time would ask for its stop again at every tick
   // while its last particles fade. With a time of 2.0 and ticks of 0.5, the mode acts on the
   // fourth tick.
   if (!mWaitingForParticles && mAge >= mEffectTime)
   {
      switch (mEffectMode)
      {
      case ModeCycle:
         // Restarting sets the age to 0, so time beyond the cycle's end is not carried into the
         // next one.
         playEffect(true);
         break;
      case ModeKill:
         stopEffect(true, true);
         break;
      case ModeStop:
         stopEffect(true, false);
         break;
      default:
         break;
      }
   }
   // A separate test rather than an else, so that a stop begun just above ends in this same tick
   // when no particles are left.
   if (mWaitingForParticles && liveParticles == 0)
      stopEffect(false, mKillWhenDone);
}

void h2dParticleEffect::interpolateTick(F32 delta)
{
   Parent::interpolateTick(delta);
   if (!mPlaying || Con::getBoolVariable("$pref::H2D::disableParticleInterpolation", false))
      return;
   for (U32 i = 0; i < mEmitters.size(); ++i)
   {
      h2dParticleEmitter* emitter = getEmitter(i);
      if (emitter && emitter->getVisible())
         emitter->interpolate(delta);
   }
}

void h2dParticleEffect::renderObject(const RectF& viewRect, const RectF& clipRect)
{
   if (!mPlaying)
      return;
   // Last to first, so that the first emitter's particles end up in front.
   for (U32 i = mEmitters.size(); i-- > 0;)
   {
      h2dParticleEmitter* emitter = getEmitter(i);
      if (emitter && emitter->getVisible())
         emitter->draw();
   }
   Parent::renderObject(viewRect, clipRect);
}

bool h2dParticleEffect::checkCollisionSend(F32 elapsed, h2dCollisionStatus& status, h2dDebugStats& stats)
{
   if (mUseEffectCollisions)
      return Parent::checkCollisionSend(elapsed, status, stats);
   PROFILE_SCOPE(H2D_h2dParticleEffect_checkCollisionSend);
   bool anyHit = false;
   for (U32 i = 0; i < mEmitters.size(); ++i)
   {
      h2dParticleEmitter* emitter = getEmitter(i);
      // Every eligible emitter is checked even after a hit, because the check also handles that
      // emitter's own particles.
      if (emitter && emitter->getVisible() && emitter->getSettings().collisions &&
          emitter->checkParticleCollisions(elapsed))
         anyHit = true;
   }
   // One call a tick, however many emitters had hits.
   if (anyHit)
      Con::executef(this, 1, "onParticleCollision");
   return false;
}

void h2dParticleEffect::safeDelete()
{
   // A deletion is already waiting for the last particles. When they are gone, integrateObject
   // stops the effect for good, which clears the flags and comes back here to reach the parent's
   // deletion.
   if (mKillWhenDone)
      return;
   if (mPlaying)
   {
      stopEffect(true, true);
      return;
   }
   Parent::safeDelete();
}

void h2dParticleEffect::performPostInit()
{
   // An effect starts by itself once it is set up; with no emitters or no scene, playEffect only
   // warns.
   playEffect(true);
   Parent::performPostInit();
}

void h2dParticleEffect::copyTo(SimObject* object)
{
   Parent::copyTo(object);
   h2dParticleEffect* destination = dynamic_cast<h2dParticleEffect*>(object);
   if (!destination)
      return;
   destination->mUseEffectCollisions = mUseEffectCollisions;
   destination->mEffectMode = mEffectMode;
   destination->mEffectTime = mEffectTime;
   for (U32 i = 0; i < mEmitters.size(); ++i)
   {
      h2dParticleEmitter* source = getEmitter(i);
      // The destination makes and owns new emitters, added after any it already has. An entry
      // whose emitter is gone yields no copy.
      h2dParticleEmitter* copy = source ? destination->addEmitter(nullptr) : nullptr;
      if (copy)
         source->copyTo(copy);
   }
   mCurves.copyTo(destination->mCurves);
   // Last, because adding emitters stops a playing destination, and the copy should start with all
   // its emitters and curves in place.
   if (mPlaying && destination->getSceneGraph())
      destination->playEffect(true);
}
