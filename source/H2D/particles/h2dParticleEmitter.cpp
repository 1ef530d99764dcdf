// The particle emitter's life: its particles, setup, emission at the quantity curves' rate, and
// the update that ages, sizes, colours, moves and turns each particle through the curves.
#include "H2D/particles/h2dParticleEmitter.h"

#include "H2D/particles/h2dParticleEffect.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "math/mMathFn.h"
#include "math/mRandom.h"

#include <bit>

// Runs the particles of one emitter. Each tick integrate() reads the curves once into a
// TickCurves, ages the particles, closes the gaps of the expired, refreshes and moves the
// survivors, and then emits new ones, which pass through the same refresh and move with no time
// elapsed. Values that the last tick set from the same single-value curves are skipped, so
// mLastInputs must describe all live particles. The parent effect supplies the position, age,
// scale curves and particle room, so setup() has to come first. Corners are worked out on request
// from tick positions and matrices.
IMPLEMENT_CONSOLE_CLASS(h2dParticleEmitter);

namespace
{
bool nearZero(F32 value)
{
   return mFabsF(value) < 0.0001f;
}

// A uniform draw between two ends in any order; equal ends give that value without a draw.
F32 between(F32 a, F32 b)
{
   if (a == b)
      return a;
   return a < b ? mGetRandomF(a, b) : mGetRandomF(b, a);
}

h2dVector transform(const h2dMatrix& m, const h2dVector& v)
{
   return h2dVector(m.m00 * v.x + m.m01 * v.y, m.m10 * v.x + m.m11 * v.y);
}

// A life curve read for every particle of a tick: one with a single value is read once.
class LifeCurve
{
public:
   explicit LifeCurve(const h2dGraphField& field)
      : mField(field), mOneValue(field.hasOneValue()), mValue(field.getGraphValue(0.0f))
   {
   }
   bool hasOneValue() const { return mOneValue; }
   // The value at life 0, which is the value at every life when the curve has one.
   F32 value() const { return mValue; }
   // Life is the particle's age divided by its lifetime, so 0 is birth and 1 the end of its
   // lifetime.
   F32 at(F32 life) const { return mOneValue ? mValue : mField.getGraphValue(life); }

private:
   // This is a reference, so the curve must outlive the reader; a TickCurves is built for one
   // update and then dropped.
   const h2dGraphField& mField;
   bool mOneValue;
   F32 mValue;
};

// Bit patterns let floats and flags share one array that is compared exactly. Zeros of opposite
// sign count as different, which costs no more than a needless refresh.
U32 bits(F32 value)
{
   return std::bit_cast<U32>(value);
}

// A curve's value range, read once.
struct Range
{
   explicit Range(const h2dGraphField& field) : low(field.getMinValue()), high(field.getMaxValue()) {}
   F32 clamp(F32 value) const { return mClampF(value, low, high); }
   F32 low;
   F32 high;
};

// Rotation by the orientation (degrees) with its columns scaled by the size.
h2dMatrix orientationMatrix(F32 orientation, const h2dVector& size)
{
   // At 90 degrees and size (2, 1) the sine is 1 and the cosine about 0, so the four arguments are
   // about 0, 1, -2 and 0.
   const F32 a = mDegToRad(orientation);
   const F32 c = mCosF(a), s = mSinF(a);
   return h2dMatrix(c * size.x, s * size.y, -s * size.x, c * size.y);
}
} // namespace

h2dParticleEmitter::h2dParticleEmitter() : mGraphList(h2dParticleEmitterGraphMessages)
{
   mEmitterName = StringTable::insert("");
   mImageMapName = StringTable::insert("");
   mAnimationName = StringTable::insert("");
}

h2dParticleEmitter::~h2dParticleEmitter() = default;

void h2dParticleEmitter::setup(h2dParticleEffect* effect)
{
   mParentEffect = effect;
   // The curves are set up only while the list is empty, so an emitter given to another effect
   // keeps the curves it has.
   if (mGraphList.size() == 0)
      mCurves.setup(mGraphList);
}

// With no parent left, integrate() returns at once until setup() is called again.
void h2dParticleEmitter::detachFromEffect()
{
   clearParticles();
   mParentEffect = nullptr;
}

U32 h2dParticleEmitter::getParticleLimit()
{
   // The preference is read on each call, so a change counts from the next emission. The sign is
   // tested before the cast, because -1 as a U32 would be a limit of over four billion.
   const S32 limit = Con::getIntVariable("$pref::H2D::particleEmitterMaxParticles", S32(DefaultParticleLimit));
   return limit > 0 ? U32(limit) : DefaultParticleLimit;
}

// ---- Particles ---------------------------------------------------------------------------------------

void h2dParticleEmitter::clearParticles()
{
   mParticles.clear();
}

h2dAnimationController& h2dParticleEmitter::animationAt(U32 slot)
{
   // Controllers are made on demand, so slots that only ever show still images have none. One that
   // exists stays in its slot for later use.
   std::unique_ptr<h2dAnimationController>& animation = mParticles.animation[slot];
   if (!animation)
      animation = std::make_unique<h2dAnimationController>();
   return *animation;
}

h2dParticleRecord h2dParticleEmitter::recordAt(U32 slot) const
{
   const h2dParticleArrays& a = mParticles;
   h2dParticleRecord r;
   r.lifetime = a.lifetime[slot];
   r.age = a.age[slot];
   r.position = a.position[slot];
   r.velocity = a.velocity[slot];
   r.orientation = a.orientation[slot];
   // The corners are computed as the quad stands now, between ticks if it was interpolated, so a
   // saved particle keeps the place where it was drawn.
   cornersAt(slot, r.corners);
   r.orientationMatrix = a.orientationMatrix[slot];
   r.lastSize = a.lastSize[slot];
   r.size = a.size[slot];
   r.speed = a.speed[slot];
   r.spin = a.spin[slot];
   r.fixedForce = a.fixedForce[slot];
   r.randomMotion = a.randomMotion[slot];
   r.baseSize = a.baseSize[slot];
   r.baseSpeed = a.baseSpeed[slot];
   r.baseSpin = a.baseSpin[slot];
   r.baseFixedForce = a.baseFixedForce[slot];
   r.baseRandomMotion = a.baseRandomMotion[slot];
   r.colour = a.colour[slot];
   return r;
}

// The corners written here are read only while the corner place is Stored. The tick positions are
// not part of the record; emitStoredParticle() sets them.
void h2dParticleEmitter::storeRecord(U32 slot, const h2dParticleRecord& r)
{
   h2dParticleArrays& a = mParticles;
   a.lifetime[slot] = r.lifetime;
   a.age[slot] = r.age;
   a.position[slot] = r.position;
   a.velocity[slot] = r.velocity;
   a.orientation[slot] = r.orientation;
   for (U32 i = 0; i < 4; ++i)
      a.storedCorners[slot][i] = r.corners[i];
   a.orientationMatrix[slot] = r.orientationMatrix;
   a.lastSize[slot] = r.lastSize;
   a.size[slot] = r.size;
   a.speed[slot] = r.speed;
   a.spin[slot] = r.spin;
   a.fixedForce[slot] = r.fixedForce;
   a.randomMotion[slot] = r.randomMotion;
   a.baseSize[slot] = r.baseSize;
   a.baseSpeed[slot] = r.baseSpeed;
   a.baseSpin[slot] = r.baseSpin;
   a.baseFixedForce[slot] = r.baseFixedForce;
   a.baseRandomMotion[slot] = r.baseRandomMotion;
   a.colour[slot] = r.colour;
}

void h2dParticleEmitter::placeCorners(CornerPlace place)
{
   mCornerPlace = place;
   // The pivot is copied, so a pivot changed in the settings does not shift the quads until the
   // corners are next placed.
   for (U32 i = 0; i < 4; ++i)
      mCornerPivots[i] = mSettings.pivotCorners[i];
}

void h2dParticleEmitter::cornersAt(U32 slot, h2dVector corners[4]) const
{
   const h2dParticleArrays& a = mParticles;
   if (mCornerPlace == CornerPlace::Stored)
   {
      for (U32 i = 0; i < 4; ++i)
         corners[i] = a.storedCorners[slot][i];
      return;
   }
   // Fraction 0 gives this tick's position and 1 the one before: with x going from 6 to 10, a
   // fraction of 0.25 gives 10 * 0.75 + 6 * 0.25 = 9. Only the position is blended; size and turn
   // are those of the tick.
   const h2dVector position =
      mCornerPlace == CornerPlace::AtTick
         ? a.tickPosition[slot]
         : a.tickPosition[slot] * (1.0f - mInterpolation) + a.previousPosition[slot] * mInterpolation;
   for (U32 i = 0; i < 4; ++i)
      corners[i] = position + transform(a.orientationMatrix[slot], mCornerPivots[i]);
}

// ---- Emission state ---------------------------------------------------------------------------------

void h2dParticleEmitter::startEmitting(bool resetParticles)
{
   // Time gathered before the start is dropped, so that a restart does not open with a burst.
   mEmissionAccumulator = 0.0f;
   if (resetParticles)
      clearParticles();
   mEmissionStopped = false;
}

void h2dParticleEmitter::stopEmitting()
{
   mEmissionStopped = true;
   // A single particle does not expire by age, so it would stay for good if it were not cleared
   // here. Other particles live out their time.
   if (mSettings.singleParticle)
      clearParticles();
}

void h2dParticleEmitter::setVisible(bool visible)
{
   mVisible = visible;
   if (!visible)
      clearParticles();
}

void h2dParticleEmitter::setEmitterName(const char* name)
{
   mEmitterName = StringTable::insert(name ? name : "");
}

void h2dParticleEmitter::setSingleParticle(bool single)
{
   mSettings.singleParticle = single;
   // Particles of one mode do not suit the other: a single one is born with no base speed and
   // outlives its lifetime.
   clearParticles();
}

void h2dParticleEmitter::setAttachPositionToEmitter(bool attach)
{
   // The shift is made only when the setting changes, or a repeated call would move the particles
   // twice. With the effect at (100, 50), attaching turns a particle's (110, 50) into (10, 0), and
   // detaching adds the offset back.
   if (attach != mSettings.attachPositionToEmitter && mParentEffect)
   {
      const h2dVector offset = mParentEffect->getPhysics().getPosition();
      for (U32 slot = mParticles.end(); slot-- > mParticles.begin();)
      {
         h2dVector& position = mParticles.position[slot];
         position = attach ? position - offset : position + offset;
      }
   }
   mSettings.attachPositionToEmitter = attach;
}


// ---- Tick -------------------------------------------------------------------------------------------

// What the update reads from the curves, taken once for a tick: the life curves (read once when
// they have a single value), the value ranges, and the colour when every colour curve has one.
struct h2dParticleEmitter::TickCurves
{
   // The visibility scale is read through the parent effect, so this may be built only for an
   // emitter that has one.
   explicit TickCurves(const h2dParticleEmitter& e)
      : sizeX(e.mCurves.sizeX.life), sizeY(e.mCurves.sizeY.life), speed(e.mCurves.speed.life),
        spin(e.mCurves.spin.life), fixedForce(e.mCurves.fixedForce.life), randomMotion(e.mCurves.randomMotion.life),
        red(e.mCurves.redLife), green(e.mCurves.greenLife), blue(e.mCurves.blueLife),
        visibility(e.mCurves.visibilityLife), visibilityScale(e.mParentEffect->getCurves().visibilityScale.base),
        sizeXRange(e.mCurves.sizeX.base), sizeYRange(e.mCurves.sizeY.base), speedRange(e.mCurves.speed.base),
        fixedForceRange(e.mCurves.fixedForce.base), randomMotionRange(e.mCurves.randomMotion.base),
        redRange(e.mCurves.redLife), greenRange(e.mCurves.greenLife), blueRange(e.mCurves.blueLife),
        visibilityRange(e.mCurves.visibilityLife),
        colourHasOneValue(red.hasOneValue() && green.hasOneValue() && blue.hasOneValue() &&
                          visibility.hasOneValue() && visibilityScale.hasOneValue()),
        colour(colourAt(0.0f))
   {
      const h2dParticleEmitterSettings& s = e.mSettings;
      const bool keepAligned = e.isKeptAligned();
      // With a fixed aspect the height copies the width, so a Y curve that varies does not keep
      // the size from being held.
      const U32 ySame = s.fixedAspect || sizeY.hasOneValue();
      // The size group holds the last size too, which only an update that is not kept aligned sets.
      inputs.size = {U32(sizeX.hasOneValue()) & ySame, bits(sizeX.value()), bits(sizeXRange.low),
                     bits(sizeXRange.high), s.fixedAspect, keepAligned, bits(sizeY.value()),
                     bits(sizeYRange.low), bits(sizeYRange.high)};
      inputs.speed = {speed.hasOneValue(), bits(speed.value()), bits(speedRange.low), bits(speedRange.high)};
      // While particles are kept aligned the flag is 0, as their spin is not updated. When that
      // ends the flag becomes 1 and differs from the last tick's, so the spin is computed again
      // and not taken as held.
      inputs.spin = {U32(spin.hasOneValue()) & U32(!keepAligned), bits(spin.value())};
      inputs.fixedForce = {fixedForce.hasOneValue(), bits(fixedForce.value()), bits(fixedForceRange.low),
                           bits(fixedForceRange.high)};
      inputs.randomMotion = {randomMotion.hasOneValue(), bits(randomMotion.value()), bits(randomMotionRange.low),
                             bits(randomMotionRange.high)};
      inputs.colour = {colourHasOneValue, bits(colour.red), bits(colour.green), bits(colour.blue), bits(colour.alpha)};
   }

   // The effect's scale is applied before the clamp: with a visibility range of 0 to 1, a
   // visibility of 0.8 at scale 2 gives 1.6 and ends as 1.
   ColorF colourAt(F32 life) const
   {
      return ColorF(redRange.clamp(red.at(life)), greenRange.clamp(green.at(life)), blueRange.clamp(blue.at(life)),
                    visibilityRange.clamp(visibility.at(life) * visibilityScale.at(life)));
   }

   // Members are initialised in the order they are declared. The colour is computed in the
   // initialiser list from the curves and ranges, so they must stay above it.
   LifeCurve sizeX, sizeY, speed, spin, fixedForce, randomMotion;
   LifeCurve red, green, blue, visibility, visibilityScale;
   Range sizeXRange, sizeYRange, speedRange, fixedForceRange, randomMotionRange;
   Range redRange, greenRange, blueRange, visibilityRange;
   bool colourHasOneValue;
   ColorF colour;
   UpdateInputs inputs;
};

h2dParticleEmitter::HeldFields h2dParticleEmitter::heldFields(const TickCurves& curves) const
{
   if (!mLastInputsValid)
      return {};
   // Equal bits are not enough: without the flag the curve varies over life, and each particle
   // needs its own value again. The particle's base values need no check, as they do not change
   // between its updates.
   const auto held = [](const InputBits& now, const InputBits& last) { return now[0] == 1 && now == last; };
   const UpdateInputs& now = curves.inputs;
   return {held(now.size, mLastInputs.size),
           held(now.speed, mLastInputs.speed),
           held(now.spin, mLastInputs.spin),
           held(now.fixedForce, mLastInputs.fixedForce),
           held(now.randomMotion, mLastInputs.randomMotion),
           held(now.colour, mLastInputs.colour)};
}

void h2dParticleEmitter::integrate(F32 elapsed, h2dDebugStats& stats)
{
   // An emitter that no effect set up has no curves to read and does nothing.
   if (!mParentEffect)
      return;

   const TickCurves curves(*this);
   const HeldFields held = heldFields(curves);
   // With every field held only the motion is left to do.
   const bool allHeld = held.size && held.speed && (held.spin || isKeptAligned()) && held.fixedForce &&
                        held.randomMotion && held.colour && !mUsingAnimation;
   // This ends any interpolated or stored placing and takes up the pivot as it is now.
   placeCorners(CornerPlace::AtTick);
   // From the newest down, each survivor moved up over the slots of those that expired.
   h2dParticleArrays& a = mParticles;
   // The count is taken before the loop so that the difference afterwards is the number that
   // expired.
   const U32 liveBefore = a.count();
   // The swap must come before the moves: moveParticle() writes the new tick positions, and
   // interpolation still needs the former ones.
   a.swapTickPositions();
   const bool single = mSettings.singleParticle;
   // With slots 3 to 6 live and slot 5 expired, 6 stays, 4 moves to 5 and 3 to 4, and the live
   // range then begins at 4. Going downwards, a move lands only on a slot that has already been
   // dealt with.
   U32 to = a.end();
   for (U32 from = a.end(); from-- > a.begin();)
   {
      const F32 age = a.age[from] += elapsed;
      const F32 lifetime = a.lifetime[from];
      // A particle whose age equals its lifetime still gets this update, at life 1. A lifetime of
      // 0 ends even a single particle, since the life fraction below divides by it.
      if ((!single && lifetime < age) || lifetime == 0.0f)
         continue;
      if (--to != from)
         a.move(from, to);
      if (!allHeld)
         refreshParticle(to, age / lifetime, elapsed, curves, held);
      moveParticle(to, elapsed, held.size);
   }
   a.setBegin(to);
   // The difference is made signed before it is negated, as an unsigned one would wrap. It is
   // reported before emission, so the effect knows of the freed particles when it is asked for
   // room.
   mParentEffect->countParticles(-S64(liveBefore - a.count()), stats);

   if (!mEmissionStopped)
   {
      if (mSettings.singleParticle)
      {
         // The single particle is replaced only when none is live, and the emission rate plays no
         // part in it.
         if (a.count() == 0 && mParentEffect->particleRoom(1, stats) > 0)
         {
            emitParticle(curves);
            mParentEffect->countParticles(1, stats);
         }
      }
      else
      {
         const F32 t = mParentEffect->getEffectAge();
         const h2dGraphField& quantityBase = mCurves.quantity.base;
         // The variation is a full width, so half of it goes to each side: a base of 20 with a
         // variation of 10 draws from 15 to 25. The scales multiply that draw, and the base
         // curve's range clamps the product.
         const F32 half = mCurves.quantity.variation.getGraphValue(t) * 0.5f;
         const F32 quantityScale = Con::getFloatVariable("$pref::H2D::particleEngineQuantityScale", 1.0f);
         const F32 rate =
            Range(quantityBase)
               .clamp((quantityBase.getGraphValue(t) + mGetRandomF(-half, half)) *
                      (quantityScale * mParentEffect->getCurves().quantityScale.base.getGraphValue(t)));
         mEmissionAccumulator += elapsed;
         if (rate <= 0.0f)
         {
            // Time spent at no rate is not owed later: without this reset a rate that rises
            // again would release every second spent at zero as one burst.
            mEmissionAccumulator = 0.0f;
         }
         else
         {
            // Only whole particles are born, and the rest of the time is carried over. At a rate
            // of 20, 0.032 s gives 0.64 and so none; after 0.064 s it gives 1.28, so one is born,
            // 0.05 s is paid and 0.014 s stays.
            const U32 count = U32(mFloorF(mEmissionAccumulator * rate));
            if (count > 0)
            {
               // Rounding could take the remainder just below zero, hence the floor of 0.
               mEmissionAccumulator = mMaxF(0.0f, mEmissionAccumulator - F32(count) / rate);
               if (nearZero(mEmissionAccumulator))
                  mEmissionAccumulator = 0.0f;
               // Beyond the emitter's limit, or its effect's or scene's, no particle is born, and
               // none is owed for later.
               const U32 limit = getParticleLimit();
               const U32 live = a.count();
               // The live count can be above the limit when the preference was lowered meanwhile:
               // with 500 live and a limit of 300 the unsigned subtraction would wrap, so the room
               // is set to 0.
               const U32 room = live < limit ? limit - live : 0;
               if (count > room && !mWarnedParticleLimit)
               {
                  mWarnedParticleLimit = true;
                  Con::warnf("h2dParticleEmitter::integrate() - Emitter '%s' reached its limit of %u live particles "
                             "($pref::H2D::particleEmitterMaxParticles); it emits no more until some expire.",
                             mEmitterName, limit);
               }
               // The emitter's own limit is applied first, and the effect is then asked for no
               // more than that leaves.
               const U32 born = mParentEffect->particleRoom(count < room ? count : room, stats);
               for (U32 i = 0; i < born; ++i)
                  emitParticle(curves);
               mParentEffect->countParticles(born, stats);
            }
         }
      }
   }

   // The newborn particles were refreshed from these same curves, so the inputs now describe all
   // that live, which is what lets the next tick hold a group.
   mLastInputs = curves.inputs;
   mLastInputsValid = true;

   stats.particlesFree += getPoolSize();
   stats.particlesUsed += a.count();
}

h2dVector h2dParticleEmitter::emissionPosition() const
{
   const h2dParticleEmitterSettings& s = mSettings;
   // An attached particle's position is relative to the effect, so its origin is zero and not the
   // effect's place in the world.
   const h2dVector origin = s.attachPositionToEmitter ? h2dVector(0.0f, 0.0f) : mParentEffect->getPhysics().getPosition();
   if (s.singleParticle || s.emitterType == H2D_EMITTER_POINT)
      return origin;

   // Corners 0 and 1 give the extent in x, and corners 0 and 3 the extent in y, before any
   // rotation. A line emitter draws along one of them and takes the middle of the other.
   const h2dVector* c = mParentEffect->getLocalCorners();
   h2dVector local;
   switch (s.emitterType)
   {
   case H2D_EMITTER_LINEX:
      local = h2dVector(between(c[0].x, c[1].x), (c[0].y + c[3].y) * 0.5f);
      break;
   case H2D_EMITTER_LINEY:
      local = h2dVector((c[0].x + c[1].x) * 0.5f, between(c[0].y, c[3].y));
      break;
   // Any type other than a point or a line draws from the whole rectangle.
   default:
      local = h2dVector(between(c[0].x, c[1].x), between(c[0].y, c[3].y));
      break;
   }
   h2dMatrix rotation = mParentEffect->getPhysics().getRotationMatrix();
   // The offset stays unrotated only when both position and rotation are attached. With the
   // position alone attached it is turned by the effect's rotation at birth.
   if (s.attachPositionToEmitter && s.attachRotationToEmitter)
      rotation.setIdentity();
   return origin + transform(rotation, local);
}

U32 h2dParticleEmitter::emitParticle(const TickCurves& curves)
{
   const h2dParticleEmitterSettings& s = mSettings;
   const h2dParticleEffectCurves& effect = mParentEffect->getCurves();
   const F32 t = mParentEffect->getEffectAge();
   h2dParticleArrays& a = mParticles;
   const U32 p = a.append();
   // The count rises by one per call, so one block is enough: the 17th particle takes the pool
   // from 16 to 32.
   if (a.count() > mPoolSize)
      mPoolSize += PoolBlockSize;

   // A slot may hold values of an earlier particle, so the fields a newborn relies on are set here
   // before its first refresh and move.
   a.movedByCollision[p] = false;
   a.position[p] = emissionPosition();
   a.age[p] = 0.0f;
   a.lifetime[p] = h2dRandomScaledValue(mCurves.particleLife.base, mCurves.particleLife.variation,
                                        effect.particleLifeScale.base, t);
   a.baseSize[p].x = h2dRandomScaledValue(mCurves.sizeX.base, mCurves.sizeX.variation, effect.sizeXScale.base, t);
   a.baseSize[p].y = s.fixedAspect ? a.baseSize[p].x
                                   : h2dRandomScaledValue(mCurves.sizeY.base, mCurves.sizeY.variation,
                                                          effect.sizeYScale.base, t);
   // Negative sizes stand for no last size, so that the first move sees a difference and builds
   // the matrix.
   a.lastSize[p] = h2dVector(-1.0f, -1.0f);
   a.baseSpeed[p] = s.singleParticle ? 0.0f
                                     : h2dRandomScaledValue(mCurves.speed.base, mCurves.speed.variation,
                                                            effect.speedScale.base, t);
   a.baseSpin[p] = h2dRandomScaledValue(mCurves.spin.base, mCurves.spin.variation, effect.spinScale.base, t);
   a.baseFixedForce[p] = h2dRandomScaledValue(mCurves.fixedForce.base, mCurves.fixedForce.variation,
                                              effect.fixedForceScale.base, t);
   a.baseRandomMotion[p] = s.singleParticle ? 0.0f
                                            : h2dRandomScaledValue(mCurves.randomMotion.base,
                                                                   mCurves.randomMotion.variation,
                                                                   effect.randomMotionScale.base, t);
   // A particle kept aligned has no spin of its own; none is left over from the slot's last one.
   a.spin[p] = 0.0f;

   F32 emissionAngle = 0.0f;
   a.velocity[p] = h2dVector(0.0f, 0.0f);
   if (!s.singleParticle)
   {
      // One setting switches force, angle and arc together, so the effect's curves and the
      // emitter's are not mixed.
      const h2dGraphField_BV& forceCurves = s.useEffectEmission ? effect.emissionForce : mCurves.emissionForce;
      const h2dGraphField_BV& angleCurves = s.useEffectEmission ? effect.emissionAngle : mCurves.emissionAngle;
      const h2dGraphField_BV& arcCurves = s.useEffectEmission ? effect.emissionArc : mCurves.emissionArc;
      const F32 force = forceCurves.getRandomValue(t);
      F32 angle = angleCurves.getRandomValue(t);
      const F32 halfArc = arcCurves.getRandomValue(t) * 0.5f;
      if (s.linkEmissionRotation)
         angle += mParentEffect->getPhysics().getRotation();
      // The arc is centred on the angle: an angle of 90 with an arc of 60 draws from 60 to 120.
      emissionAngle = mFmodF(mGetRandomF(angle - halfArc, angle + halfArc), 360.0f);
      const F32 radians = mDegToRad(emissionAngle);
      // Angle 0 points along negative y and 90 along positive x, so a force of 10 at 90 degrees
      // gives a velocity of (10, 0).
      a.velocity[p] = h2dVector(mSinF(radians), -mCosF(radians)) * force;
   }

   switch (s.particleOrientationMode)
   {
   case H2D_PARTICLE_ALIGNED:
      // This is the turn at birth. When the particle is kept aligned, the move below replaces it
      // with one taken from the velocity.
      a.orientation[p] = mFmodF(emissionAngle - s.alignAngleOffset, 360.0f);
      break;
   case H2D_PARTICLE_RANDOM:
      // The arc is spread evenly about the offset: an offset of 0 with an arc of 90 draws from -45
      // to 45.
      a.orientation[p] = mFmodF(mGetRandomF(s.randomAngleOffset - s.randomArc * 0.5f,
                                            s.randomAngleOffset + s.randomArc * 0.5f),
                                360.0f);
      break;
   default:
      a.orientation[p] = mFmodF(s.fixedAngleOffset, 360.0f);
      break;
   }

   // The animation is started for each birth because the slot's controller may have been used by
   // an earlier particle.
   if (mUsingAnimation)
      animationAt(p).playAnimation(mAnimationName, false, -1, false);

   // Both tick positions start at the birth place; otherwise interpolation would draw the newborn
   // partway to a position left in the slot.
   a.previousPosition[p] = a.tickPosition[p] = a.position[p];
   // Nothing counts as held for a newborn, even when the tick holds every group for the older
   // particles, because its slot has none of these values yet.
   refreshParticle(p, 0.0f, 0.0f, curves, HeldFields());
   moveParticle(p, 0.0f, false);
   return p;
}

U32 h2dParticleEmitter::emitStoredParticle(const h2dParticleRecord& stored)
{
   // A full birth comes first, so that what the record lacks, such as the collision flag and the
   // animation, is set too. The stored values then replace the random ones.
   const U32 slot = emitParticle(TickCurves(*this));
   storeRecord(slot, stored);
   mParticles.previousPosition[slot] = mParticles.tickPosition[slot] = stored.position;
   // The corner place is one for the whole emitter, so until the next tick every live particle is
   // drawn from its stored corners.
   placeCorners(CornerPlace::Stored);
   // Its values were not set by an update.
   mLastInputsValid = false;
   return slot;
}

// Each value is the life curve times the base drawn at birth, so a base size of 8 at a curve value
// of 0.5 gives 4. The products are clamped to the range of the base curve, not of the life curve;
// spin alone is not clamped.
void h2dParticleEmitter::refreshParticle(U32 p, F32 life, F32 elapsed, const TickCurves& c, HeldFields held)
{
   const h2dParticleEmitterSettings& s = mSettings;
   h2dParticleArrays& a = mParticles;
   if (!held.size)
   {
      h2dVector& size = a.size[p];
      // The width has to be set first, since a fixed aspect copies it, already clamped, into the
      // height.
      size.x = c.sizeXRange.clamp(c.sizeX.at(life) * a.baseSize[p].x);
      size.y = s.fixedAspect ? size.x : c.sizeYRange.clamp(c.sizeY.at(life) * a.baseSize[p].y);
   }
   if (!held.speed)
      a.speed[p] = c.speedRange.clamp(c.speed.at(life) * a.baseSpeed[p]);
   if (!isKeptAligned() && !held.spin)
      a.spin[p] = c.spin.at(life) * a.baseSpin[p];
   if (!held.fixedForce)
      a.fixedForce[p] = c.fixedForceRange.clamp(c.fixedForce.at(life) * a.baseFixedForce[p]);
   if (!held.randomMotion)
      a.randomMotion[p] = c.randomMotionRange.clamp(c.randomMotion.at(life) * a.baseRandomMotion[p]);
   if (!held.colour)
      a.colour[p] = c.colourHasOneValue ? c.colour : c.colourAt(life);
   // An animation has to advance each tick, which is why integrate() does not skip the refresh for
   // animated particles even when all groups are held.
   if (mUsingAnimation)
      animationAt(p).updateAnimation(elapsed);
}

inline void h2dParticleEmitter::moveParticle(U32 p, F32 elapsed, bool sizeHeld)
{
   const h2dParticleEmitterSettings& s = mSettings;
   h2dParticleArrays& a = mParticles;
   h2dVector& position = a.position[p];
   if (!s.singleParticle)
   {
      h2dVector& velocity = a.velocity[p];
      const F32 randomMotion = a.randomMotion[p];
      if (!nearZero(randomMotion))
      {
         const F32 h = randomMotion * 0.5f;
         // The two draws are separate statements because C++ does not fix the order in which
         // arguments are evaluated, and x is to take the first number.
         const F32 x = mGetRandomF(-h, h);
         const F32 y = mGetRandomF(-h, h);
         velocity += h2dVector(x, y) * elapsed;
      }
      const F32 fixedForce = a.fixedForce[p];
      if (!nearZero(fixedForce))
         velocity += s.fixedForceDirection * (elapsed * fixedForce);
      // The velocity already includes this tick's forces. Speed multiplies it: a velocity of (10,
      // 0) at speed 2 over 0.032 s moves the particle by 0.64. One flagged as moved by collision
      // keeps its position here but still takes the forces.
      if (!a.movedByCollision[p])
         position += velocity * (elapsed * a.speed[p]);
   }

   const h2dVector& size = a.size[p];
   if (!isKeptAligned())
   {
      const F32 spin = a.spin[p];
      const bool spinning = !nearZero(spin);
      if (spinning)
         a.orientation[p] = mFmodF(a.orientation[p] + elapsed * spin, 360.0f);
      // A held size is the last size, set by the last tick from a clamp, which is never NaN:
      // only spinning turns the quad then.
      if (sizeHeld)
      {
         if (spinning)
            a.orientationMatrix[p] = orientationMatrix(a.orientation[p], size);
      }
      else
      {
         h2dVector& lastSize = a.lastSize[p];
         // The sine and cosine are worked out again only when the turn or the size has changed;
         // otherwise the matrix from before still fits.
         if (spinning || size.x != lastSize.x || size.y != lastSize.y)
            a.orientationMatrix[p] = orientationMatrix(a.orientation[p], size);
         lastSize = size;
      }
   }
   else
   {
      const h2dVector& velocity = a.velocity[p];
      // This undoes the sine and negated cosine used at emission: (10, 0) gives 90. The arc
      // tangent answers from -180 to 180, so (-10, 0) gives -90, which becomes 270.
      F32 direction = mRadToDeg(mAtan2F(velocity.x, -velocity.y));
      if (direction < 0.0f)
         direction += 360.0f;
      a.orientation[p] = -direction - s.alignAngleOffset;
      a.orientationMatrix[p] = orientationMatrix(a.orientation[p], size);
   }

   // Quads are placed from this copy and not from the position itself, so it is taken last, when
   // the move is done.
   a.tickPosition[p] = position;
}

// Only the corners worked out from now on are affected; the positions from which the next tick
// continues stay as they are.
void h2dParticleEmitter::interpolate(F32 fraction)
{
   placeCorners(CornerPlace::BetweenTicks);
   mInterpolation = fraction;
}
