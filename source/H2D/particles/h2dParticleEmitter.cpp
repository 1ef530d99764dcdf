// The particle emitter's life: its pool, setup, emission at the quantity curves' rate, and the
// update that ages, sizes, colours, moves and turns each particle through the curves.
#include "H2D/particles/h2dParticleEmitter.h"

#include "H2D/particles/h2dParticleEffect.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "math/mMathFn.h"
#include "math/mRandom.h"

IMPLEMENT_CONSOLE_CLASS(h2dParticleEmitter);

namespace
{
F32 clampToRange(F32 value, const h2dGraphField& range)
{
   return mClampF(value, range.getMinValue(), range.getMaxValue());
}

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

// Rotation by the orientation (degrees) with its columns scaled by the size.
h2dMatrix orientationMatrix(F32 orientation, const h2dVector& size)
{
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
   mLive.next = mLive.previous = &mLive;
}

h2dParticleEmitter::~h2dParticleEmitter()
{
   clearParticles();
   for (h2dParticle* block : mPoolBlocks)
      delete[] block;
}

void h2dParticleEmitter::setup(h2dParticleEffect* effect)
{
   mParentEffect = effect;
   if (mGraphList.size() == 0)
      mCurves.setup(mGraphList);
}

void h2dParticleEmitter::detachFromEffect()
{
   clearParticles();
   mParentEffect = nullptr;
}

U32 h2dParticleEmitter::getParticleLimit()
{
   const S32 limit = Con::getIntVariable("$pref::H2D::particleEmitterMaxParticles", S32(DefaultParticleLimit));
   return limit > 0 ? U32(limit) : DefaultParticleLimit;
}

// ---- Pool -------------------------------------------------------------------------------------------

h2dParticle* h2dParticleEmitter::takeParticle()
{
   if (!mFreeList)
   {
      h2dParticle* block = new h2dParticle[PoolBlockSize];
      mPoolBlocks.push_back(block);
      for (U32 i = 0; i < PoolBlockSize; ++i)
         block[i].next = i + 1 < PoolBlockSize ? &block[i + 1] : nullptr;
      mFreeList = block;
   }
   h2dParticle* particle = mFreeList;
   mFreeList = particle->next;
   particle->previous = &mLive;
   particle->next = mLive.next;
   mLive.next->previous = particle;
   mLive.next = particle;
   ++mParticleCount;
   return particle;
}

void h2dParticleEmitter::freeParticle(h2dParticle* particle)
{
   particle->previous->next = particle->next;
   particle->next->previous = particle->previous;
   particle->next = mFreeList;
   particle->previous = nullptr;
   mFreeList = particle;
   --mParticleCount;
}

void h2dParticleEmitter::clearParticles()
{
   while (mLive.next != &mLive)
      freeParticle(mLive.next);
}

// ---- Emission state ---------------------------------------------------------------------------------

void h2dParticleEmitter::startEmitting(bool resetParticles)
{
   mEmissionAccumulator = 0.0f;
   if (resetParticles)
      clearParticles();
   mEmissionStopped = false;
}

void h2dParticleEmitter::stopEmitting()
{
   mEmissionStopped = true;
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
   clearParticles();
}

void h2dParticleEmitter::setAttachPositionToEmitter(bool attach)
{
   if (attach != mSettings.attachPositionToEmitter && mParentEffect)
   {
      const h2dVector offset = mParentEffect->getPhysics().getPosition();
      for (h2dParticle* p = mLive.next; p != &mLive; p = p->next)
         p->position = attach ? p->position - offset : p->position + offset;
   }
   mSettings.attachPositionToEmitter = attach;
}

// ---- Tick -------------------------------------------------------------------------------------------

void h2dParticleEmitter::integrate(F32 elapsed, h2dDebugStats& stats)
{
   // An emitter that no effect set up has no curves to read and does nothing.
   if (!mParentEffect)
      return;

   for (h2dParticle* p = mLive.next; p != &mLive;)
   {
      h2dParticle* next = p->next;
      p->age += elapsed;
      if ((!mSettings.singleParticle && p->lifetime < p->age) || p->lifetime == 0.0f)
         freeParticle(p);
      else
         updateParticle(*p, p->age / p->lifetime, elapsed);
      p = next;
   }

   if (!mEmissionStopped)
   {
      if (mSettings.singleParticle)
      {
         if (mParticleCount == 0)
            emitParticle();
      }
      else
      {
         const F32 t = mParentEffect->getEffectAge();
         const h2dGraphField& quantityBase = mCurves.quantity.base;
         const F32 half = mCurves.quantity.variation.getGraphValue(t) * 0.5f;
         const F32 quantityScale = Con::getFloatVariable("$pref::H2D::particleEngineQuantityScale", 1.0f);
         const F32 rate =
            clampToRange((quantityBase.getGraphValue(t) + mGetRandomF(-half, half)) *
                            (quantityScale * mParentEffect->getCurves().quantityScale.base.getGraphValue(t)),
                         quantityBase);
         mEmissionAccumulator += elapsed;
         if (rate <= 0.0f)
         {
            // Time spent at no rate is not owed later: without this reset a rate that rises
            // again would release every second spent at zero as one burst.
            mEmissionAccumulator = 0.0f;
         }
         else
         {
            const U32 count = U32(mFloorF(mEmissionAccumulator * rate));
            if (count > 0)
            {
               mEmissionAccumulator = mMaxF(0.0f, mEmissionAccumulator - F32(count) / rate);
               if (nearZero(mEmissionAccumulator))
                  mEmissionAccumulator = 0.0f;
               // Beyond the limit no particle is born, and none is owed for later.
               const U32 limit = getParticleLimit();
               const U32 room = mParticleCount < limit ? limit - mParticleCount : 0;
               if (count > room && !mWarnedParticleLimit)
               {
                  mWarnedParticleLimit = true;
                  Con::warnf("h2dParticleEmitter::integrate() - Emitter '%s' reached its limit of %u live particles "
                             "($pref::H2D::particleEmitterMaxParticles); it emits no more until some expire.",
                             mEmitterName, limit);
               }
               for (U32 i = 0; i < count && i < room; ++i)
                  emitParticle();
            }
         }
      }
   }

   stats.particlesFree += getPoolSize();
   stats.particlesUsed += mParticleCount;
}

h2dVector h2dParticleEmitter::emissionPosition() const
{
   const h2dParticleEmitterSettings& s = mSettings;
   const h2dVector origin = s.attachPositionToEmitter ? h2dVector(0.0f, 0.0f) : mParentEffect->getPhysics().getPosition();
   if (s.singleParticle || s.emitterType == H2D_EMITTER_POINT)
      return origin;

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
   default:
      local = h2dVector(between(c[0].x, c[1].x), between(c[0].y, c[3].y));
      break;
   }
   h2dMatrix rotation = mParentEffect->getPhysics().getRotationMatrix();
   if (s.attachPositionToEmitter && s.attachRotationToEmitter)
      rotation.setIdentity();
   return origin + transform(rotation, local);
}

h2dParticle* h2dParticleEmitter::emitParticle()
{
   const h2dParticleEmitterSettings& s = mSettings;
   const h2dParticleEffectCurves& effect = mParentEffect->getCurves();
   const F32 t = mParentEffect->getEffectAge();
   h2dParticle* p = takeParticle();

   p->movedByCollision = false;
   p->position = emissionPosition();
   p->age = 0.0f;
   p->lifetime = h2dRandomScaledValue(mCurves.particleLife.base, mCurves.particleLife.variation,
                                      effect.particleLifeScale.base, t);
   p->baseSize.x = h2dRandomScaledValue(mCurves.sizeX.base, mCurves.sizeX.variation, effect.sizeXScale.base, t);
   p->baseSize.y = s.fixedAspect ? p->baseSize.x
                                 : h2dRandomScaledValue(mCurves.sizeY.base, mCurves.sizeY.variation,
                                                        effect.sizeYScale.base, t);
   p->lastSize = h2dVector(-1.0f, -1.0f);
   p->baseSpeed = s.singleParticle ? 0.0f
                                   : h2dRandomScaledValue(mCurves.speed.base, mCurves.speed.variation,
                                                          effect.speedScale.base, t);
   p->baseSpin = h2dRandomScaledValue(mCurves.spin.base, mCurves.spin.variation, effect.spinScale.base, t);
   p->baseFixedForce = h2dRandomScaledValue(mCurves.fixedForce.base, mCurves.fixedForce.variation,
                                            effect.fixedForceScale.base, t);
   p->baseRandomMotion = s.singleParticle ? 0.0f
                                          : h2dRandomScaledValue(mCurves.randomMotion.base,
                                                                 mCurves.randomMotion.variation,
                                                                 effect.randomMotionScale.base, t);

   F32 emissionAngle = 0.0f;
   p->velocity = h2dVector(0.0f, 0.0f);
   if (!s.singleParticle)
   {
      const h2dGraphField_BV& forceCurves = s.useEffectEmission ? effect.emissionForce : mCurves.emissionForce;
      const h2dGraphField_BV& angleCurves = s.useEffectEmission ? effect.emissionAngle : mCurves.emissionAngle;
      const h2dGraphField_BV& arcCurves = s.useEffectEmission ? effect.emissionArc : mCurves.emissionArc;
      const F32 force = forceCurves.getRandomValue(t);
      F32 angle = angleCurves.getRandomValue(t);
      const F32 halfArc = arcCurves.getRandomValue(t) * 0.5f;
      if (s.linkEmissionRotation)
         angle += mParentEffect->getPhysics().getRotation();
      emissionAngle = mFmodF(mGetRandomF(angle - halfArc, angle + halfArc), 360.0f);
      const F32 radians = mDegToRad(emissionAngle);
      p->velocity = h2dVector(mSinF(radians), -mCosF(radians)) * force;
   }

   switch (s.particleOrientationMode)
   {
   case H2D_PARTICLE_ALIGNED:
      p->orientation = mFmodF(emissionAngle - s.alignAngleOffset, 360.0f);
      break;
   case H2D_PARTICLE_RANDOM:
      p->orientation = mFmodF(mGetRandomF(s.randomAngleOffset - s.randomArc * 0.5f,
                                          s.randomAngleOffset + s.randomArc * 0.5f),
                              360.0f);
      break;
   default:
      p->orientation = mFmodF(s.fixedAngleOffset, 360.0f);
      break;
   }

   p->colour.red = clampToRange(mCurves.redLife.getGraphValue(0.0f), mCurves.redLife);
   p->colour.green = clampToRange(mCurves.greenLife.getGraphValue(0.0f), mCurves.greenLife);
   p->colour.blue = clampToRange(mCurves.blueLife.getGraphValue(0.0f), mCurves.blueLife);
   p->colour.alpha = clampToRange(mCurves.visibilityLife.getGraphValue(0.0f) *
                                     effect.visibilityScale.base.getGraphValue(0.0f),
                                  mCurves.visibilityLife);

   if (mUsingAnimation)
      p->animation.playAnimation(mAnimationName, false, -1, false);

   p->previousPosition = p->tickPosition = p->renderPosition = p->position;
   updateParticle(*p, 0.0f, 0.0f);
   return p;
}

void h2dParticleEmitter::updateParticle(h2dParticle& p, F32 life, F32 elapsed)
{
   const h2dParticleEmitterSettings& s = mSettings;
   p.previousPosition = p.tickPosition;
   p.renderPosition = p.tickPosition;

   p.size.x = clampToRange(mCurves.sizeX.life.getGraphValue(life) * p.baseSize.x, mCurves.sizeX.base);
   p.size.y = s.fixedAspect ? p.size.x
                            : clampToRange(mCurves.sizeY.life.getGraphValue(life) * p.baseSize.y, mCurves.sizeY.base);
   p.speed = clampToRange(mCurves.speed.life.getGraphValue(life) * p.baseSpeed, mCurves.speed.base);
   const bool keepAligned = s.particleOrientationMode == H2D_PARTICLE_ALIGNED && s.alignKeepAligned;
   if (!keepAligned)
      p.spin = mCurves.spin.life.getGraphValue(life) * p.baseSpin;
   p.fixedForce = clampToRange(mCurves.fixedForce.life.getGraphValue(life) * p.baseFixedForce,
                               mCurves.fixedForce.base);
   p.randomMotion = clampToRange(mCurves.randomMotion.life.getGraphValue(life) * p.baseRandomMotion,
                                 mCurves.randomMotion.base);

   p.colour.red = clampToRange(mCurves.redLife.getGraphValue(life), mCurves.redLife);
   p.colour.green = clampToRange(mCurves.greenLife.getGraphValue(life), mCurves.greenLife);
   p.colour.blue = clampToRange(mCurves.blueLife.getGraphValue(life), mCurves.blueLife);
   p.colour.alpha = clampToRange(mCurves.visibilityLife.getGraphValue(life) *
                                    mParentEffect->getCurves().visibilityScale.base.getGraphValue(life),
                                 mCurves.visibilityLife);

   if (mUsingAnimation)
      p.animation.updateAnimation(elapsed);

   if (!s.singleParticle)
   {
      if (!nearZero(p.randomMotion))
      {
         const F32 h = p.randomMotion * 0.5f;
         const F32 x = mGetRandomF(-h, h);
         const F32 y = mGetRandomF(-h, h);
         p.velocity += h2dVector(x, y) * elapsed;
      }
      if (!nearZero(p.fixedForce))
         p.velocity += s.fixedForceDirection * (elapsed * p.fixedForce);
      if (!p.movedByCollision)
         p.position += p.velocity * (elapsed * p.speed);
   }

   if (!keepAligned)
   {
      const bool spinning = !nearZero(p.spin);
      if (spinning)
         p.orientation = mFmodF(p.orientation + elapsed * p.spin, 360.0f);
      if (spinning || p.size.x != p.lastSize.x || p.size.y != p.lastSize.y)
         p.orientationMatrix = orientationMatrix(p.orientation, p.size);
      p.lastSize = p.size;
   }
   else
   {
      F32 direction = mRadToDeg(mAtan2F(p.velocity.x, -p.velocity.y));
      if (direction < 0.0f)
         direction += 360.0f;
      p.orientation = -direction - s.alignAngleOffset;
      p.orientationMatrix = orientationMatrix(p.orientation, p.size);
   }

   placeCorners(p, p.position);
   p.tickPosition = p.position;
}

void h2dParticleEmitter::placeCorners(h2dParticle& p, const h2dVector& position) const
{
   for (U32 i = 0; i < 4; ++i)
      p.corners[i] = position + transform(p.orientationMatrix, mSettings.pivotCorners[i]);
}

void h2dParticleEmitter::interpolate(F32 fraction)
{
   for (h2dParticle* p = mLive.next; p != &mLive; p = p->next)
   {
      p->renderPosition = p->tickPosition * (1.0f - fraction) + p->previousPosition * fraction;
      placeCorners(*p, p->renderPosition);
   }
}
