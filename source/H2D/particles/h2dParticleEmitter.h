// h2dParticleEmitter: one layer of a particle effect. It emits particles at a rate read from its
// quantity curves at the effect's age, ages and moves them through its 32 curves scaled by the
// effect's, and draws them. Particles live in arrays of their fields (h2dParticleArrays) that grow
// and are kept while the emitter lives. The effect that owns the emitter ticks, interpolates,
// draws and collides it.
#pragma once

#include "H2D/base/h2dGraphFieldList.h"
#include "H2D/images/h2dAnimationController.h"
#include "H2D/images/h2dImageMapHandle.h"
#include "H2D/particles/h2dParticle.h"
#include "H2D/particles/h2dParticleArrays.h"
#include "H2D/particles/h2dParticleEmitterCurves.h"
#include "H2D/particles/h2dParticleEmitterSettings.h"
#include "H2D/scene/h2dDebugStats.h"
#include "math/mRect.h"
#include "sim/simObject.h"

#include <array>

class h2dImageMapDatablock;
class h2dParticleEffect;
class Stream;

class h2dParticleEmitter : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(h2dParticleEmitter, SimObject);

   // The pool the debug statistics count grows by this many particles at a time.
   static constexpr U32 PoolBlockSize = 16;
   // The live particles an emitter holds at most unless $pref::H2D::particleEmitterMaxParticles
   // says otherwise: the quantity curves emit at most 1000 particles a second, so this is that
   // rate for particles living ten seconds, far beyond any effect made to be seen (the default
   // emitter keeps about 20), and it holds one emitter's arrays to about 3 MB.
   static constexpr U32 DefaultParticleLimit = 10000;
   // The preference, or the default when it is not above 0.
   static U32 getParticleLimit();
   // The "2DPE" level takes at least its header id, version and an empty list of named curves.
   static constexpr U32 SmallestStreamBytes = 8 + 4 + 1;

   h2dParticleEmitter();
   ~h2dParticleEmitter() override;

   // Takes the effect as parent and names and bounds the curves (once; the settings start with
   // the values of a new emitter). Until an effect sets it up the emitter emits and draws nothing.
   void setup(h2dParticleEffect* effect);
   // The effect let go of the emitter without deleting it: its particles go with the parent.
   void detachFromEffect();
   h2dParticleEffect* getParentEffect() const { return mParentEffect; }

   // ---- What the effect drives ----------------------------------------------------------------
   void startEmitting(bool resetParticles);
   void stopEmitting();
   void clearParticles();
   // Ages, frees and updates the live particles, then emits what the accumulated time allows.
   void integrate(F32 elapsed, h2dDebugStats& stats);
   // Places the live particles a fraction of a tick back towards where they were.
   void interpolate(F32 fraction);
   void draw();
   // Sweeps every live particle's motion of this tick against the effect's scene; true when
   // any particle hit something.
   bool checkParticleCollisions(F32 elapsed);
   U32 getParticleCount() const { return mParticles.count(); }
   // The most particles the emitter held at once, in whole blocks: what it keeps room for.
   U32 getPoolSize() const { return mPoolSize; }

   // ---- Properties ------------------------------------------------------------------------------
   void setVisible(bool visible);
   bool getVisible() const { return mVisible; }
   void setEmitterName(const char* name);
   StringTableEntry getEmitterName() const { return mEmitterName; }
   bool setImageMap(const char* name, U32 frame);
   bool setAnimationName(const char* name);
   bool getUsingAnimation() const { return mUsingAnimation; }
   StringTableEntry getImageMapName() const { return mImageMapName; }
   U32 getImageMapFrame() const { return mImageMapFrame; }
   StringTableEntry getAnimationName() const { return mAnimationName; }
   void setSingleParticle(bool single);
   // Turning it on makes live particles' positions relative to the effect; off, world again.
   void setAttachPositionToEmitter(bool attach);
   h2dParticleEmitterSettings& getSettings() { return mSettings; }
   const h2dParticleEmitterSettings& getSettings() const { return mSettings; }
   h2dParticleEmitterCurves& getCurves() { return mCurves; }
   h2dGraphFieldList& getGraphList() { return mGraphList; }
   bool getEmissionStopped() const { return mEmissionStopped; }
   F32 getEmissionAccumulator() const { return mEmissionAccumulator; }
   // Live particle `index` counted from the newest (0) to the oldest, with the corners it is
   // drawn with.
   h2dParticleRecord getParticle(U32 index) const { return recordAt(mParticles.end() - 1 - index); }

   // ---- Copies, stream and files (h2dParticleEmitterStream.cpp) -------------------------------------
   // The settings, images and curves; not the name, visibility, emission state or particles.
   void copyTo(SimObject* object) override;
   // The "2DPE" level: header id, version, then the record with the live particles.
   bool saveStream(Stream& stream, U32 serialiseKey);
   bool loadStream(Stream& stream);
   bool saveEmitter(const char* fileName);
   bool loadEmitter(const char* fileName);

private:
   friend struct h2dParticleEmitterRecord;

   // Where the particles' quads stand: at their tick positions, between their last two tick
   // positions (by mInterpolation), or where a stream stored them.
   enum class CornerPlace : U8
   {
      AtTick,
      BetweenTicks,
      Stored,
   };
   struct TickCurves;
   // The bits of what an update reads besides the particle's own values, for each group of
   // fields whose curves have a single value (element 0 is 1 when they have).
   using InputBits = std::array<U32, 9>;
   struct UpdateInputs
   {
      InputBits size{}, speed{}, spin{}, fixedForce{}, randomMotion{}, colour{};
   };
   // The groups of fields that this tick would set to what they hold: the last tick read the
   // same single values for them and set every particle it updated, which are all that live.
   struct HeldFields
   {
      bool size = false, speed = false, spin = false, fixedForce = false, randomMotion = false, colour = false;
   };
   HeldFields heldFields(const TickCurves& curves) const;

   // Adds a particle with its birth values at the effect's age; answers its slot.
   U32 emitParticle(const TickCurves& curves);
   // Adds a particle that a stream stored, drawn as it was stored until its next tick.
   U32 emitStoredParticle(const h2dParticleRecord& stored);
   h2dVector emissionPosition() const;
   // The update of a particle at its life fraction: its sizes, speed, spin, forces, colour and
   // animation from the curves, then its motion, turn and tick position.
   void refreshParticle(U32 slot, F32 life, F32 elapsed, const TickCurves& curves, HeldFields held);
   void moveParticle(U32 slot, F32 elapsed, bool sizeHeld);
   bool isKeptAligned() const
   {
      return mSettings.particleOrientationMode == H2D_PARTICLE_ALIGNED && mSettings.alignKeepAligned;
   }
   // The whole particle in a slot, and a stored one put into a slot.
   h2dParticleRecord recordAt(U32 slot) const;
   void storeRecord(U32 slot, const h2dParticleRecord& record);
   // The corners of the particle in a slot as it is drawn now.
   void cornersAt(U32 slot, h2dVector corners[4]) const;
   // The quads stand where the place says from now on, around the pivot as it is now.
   void placeCorners(CornerPlace place);
   // The slot's animation controller, made the first time it is asked for.
   h2dAnimationController& animationAt(U32 slot);
   // Whether the particles have a usable image, and its texture for still images.
   bool imageUsable() const;

   h2dParticleEffect* mParentEffect = nullptr;
   StringTableEntry mEmitterName;
   F32 mEmissionAccumulator = 0.0f;
   bool mEmissionStopped = false;
   bool mVisible = true;
   h2dGraphFieldList mGraphList;
   h2dParticleArrays mParticles;
   U32 mPoolSize = 0;
   CornerPlace mCornerPlace = CornerPlace::AtTick;
   F32 mInterpolation = 0.0f;
   h2dVector mCornerPivots[4];
   // What the last tick's update read; not valid before a tick or after particles were loaded.
   UpdateInputs mLastInputs;
   bool mLastInputsValid = false;
   h2dParticleEmitterCurves mCurves;
   h2dParticleEmitterSettings mSettings;
   h2dAnimationController mAnimationController;
   h2dImageMapHandle mImageMap;
   U32 mImageMapFrame = 0;
   StringTableEntry mImageMapName;
   StringTableEntry mAnimationName;
   bool mUsingAnimation = false;
   U32 mLastSerialiseKey = 1;
   // The emitter warned that it reached the particle limit; it warns once.
   bool mWarnedParticleLimit = false;
};
