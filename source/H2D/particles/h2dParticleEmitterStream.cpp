// The particle emitter's "2DPE" stream level with its live particles, its emitter files, and
// copying one emitter's settings, images and curves into another.
#include "H2D/particles/h2dParticleEmitter.h"

#include "H2D/base/h2dObjectFile.h"
#include "H2D/base/h2dObjectStream.h"
#include "H2D/particles/h2dParticleEffect.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "console/console.h"
#include "console/library/scriptPathExpansion.h"

namespace
{
constexpr h2dStreamVersion Versions[] = {{1, true}, {2, false}, {3, false}};
constexpr h2dStreamLevel Level{"h2dParticleEmitter", h2dStreamHeaderId("2DPE"), Versions};
} // namespace

// Where each field of the record sits, walked once to read and once to write.
struct h2dParticleEmitterRecord
{
   template <class Io>
   static void settings(Io& io, h2dParticleEmitter& e, U32 version)
   {
      h2dParticleEmitterSettings& s = e.mSettings;
      io.name(e.mEmitterName);
      for (h2dVector& corner : s.pivotCorners)
         io.vector(corner);
      io.value(e.mEmissionAccumulator);
      io.value(e.mEmissionStopped);
      io.value(s.fixedAspect);
      io.vector(s.fixedForceDirection);
      io.value(s.fixedForceAngle);
      io.value(s.particleOrientationMode);
      io.value(s.alignAngleOffset);
      io.value(s.alignKeepAligned);
      io.value(s.randomAngleOffset);
      io.value(s.randomArc);
      io.value(s.fixedAngleOffset);
      io.value(s.emitterType);
      io.value(s.pivotX);
      io.value(s.pivotY);
      io.value(s.useEffectEmission);
      io.value(s.linkEmissionRotation);
      io.value(s.intenseParticles);
      io.value(s.singleParticle);
      io.value(s.attachPositionToEmitter);
      io.value(s.attachRotationToEmitter);
      io.value(s.firstInFrontOrder);
      // The emission-stopped flag is stored twice; a reader keeps this second copy.
      io.value(e.mEmissionStopped);
      if (version >= 2)
      {
         io.value(s.blending);
         io.value(s.srcBlendFactor);
         io.value(s.dstBlendFactor);
      }
      if (version >= 3)
         io.value(s.collisions);
      io.value(e.mUsingAnimation);
   }

   // The bytes a particle's record takes, without its animation.
   static U32 particleBytes()
   {
      h2dStreamRecordSizer sizer;
      h2dParticleRecord unused;
      particle(sizer, unused);
      return sizer.bytes;
   }

   // Fields 1 to 14 of a particle, then its colour as four bytes.
   template <class Io>
   static void particle(Io& io, h2dParticleRecord& p)
   {
      io.value(p.lifetime);
      io.value(p.age);
      io.vector(p.position);
      io.vector(p.velocity);
      io.value(p.orientation);
      for (h2dVector& corner : p.corners)
         io.vector(corner);
      io.value(p.orientationMatrix.m00);
      io.value(p.orientationMatrix.m01);
      io.value(p.orientationMatrix.m10);
      io.value(p.orientationMatrix.m11);
      io.vector(p.lastSize);
      io.vector(p.size);
      io.value(p.speed);
      io.value(p.spin);
      io.value(p.fixedForce);
      io.value(p.randomMotion);
      io.vector(p.baseSize);
      io.value(p.baseSpeed);
      io.value(p.baseSpin);
      io.value(p.baseFixedForce);
      io.value(p.baseRandomMotion);
      F32* channels[4] = {&p.colour.red, &p.colour.green, &p.colour.blue, &p.colour.alpha};
      for (F32* channel : channels)
      {
         U8 byte = U8(mClampF(*channel, 0.0f, 1.0f) * 255.0f + 0.5f);
         io.value(byte);
         if constexpr (Io::reading)
            *channel = F32(byte) / 255.0f;
      }
   }
};

bool h2dParticleEmitter::saveStream(Stream& stream, U32 serialiseKey)
{
   if (serialiseKey == mLastSerialiseKey)
      return true;
   mLastSerialiseKey = serialiseKey;
   if (!Level.writeHeader(stream, Level.currentVersion()) || !mGraphList.saveStream(stream, serialiseKey))
      return false;

   h2dStreamRecordWriter io{stream};
   h2dParticleEmitterRecord::settings(io, *this, Level.currentVersion());
   if (mUsingAnimation)
   {
      io.ok = io.ok && mAnimationController.saveStream(stream, serialiseKey);
      io.name(mAnimationName);
   }
   else
   {
      io.name(mImageMapName);
      io.value(mImageMapFrame);
   }
   U32 count = mParticles.count();
   io.value(count);
   // Oldest first, so that reading them back in as new particles keeps their order.
   for (U32 slot = mParticles.begin(); io.ok && slot < mParticles.end(); ++slot)
   {
      h2dParticleRecord record = recordAt(slot);
      h2dParticleEmitterRecord::particle(io, record);
      if (mUsingAnimation)
         io.ok = io.ok && animationAt(slot).saveStream(stream, serialiseKey);
   }
   return io.ok;
}

bool h2dParticleEmitter::loadStream(Stream& stream)
{
   U32 version = 0;
   if (!Level.readHeader(stream, version))
      return false;
   clearParticles();
   if (!mGraphList.loadStream(stream))
      return false;

   h2dStreamRecordReader io{stream};
   h2dParticleEmitterRecord::settings(io, *this, version);
   if (!io.ok)
      return false;
   if (mUsingAnimation)
   {
      if (!mAnimationController.loadStream(stream))
         return false;
      io.name(mAnimationName);
   }
   else
   {
      StringTableEntry imageMapName = nullptr;
      U32 frame = 0;
      io.name(imageMapName);
      io.value(frame);
      if (io.ok)
         setImageMap(imageMapName, frame);
   }
   U32 count = 0;
   io.value(count);
   // Particles are born through the parent effect's curves, so only a set-up emitter takes them.
   if (io.ok && count > 0 && !mParentEffect)
      return false;
   if (io.ok && !h2dStreamCountFits(stream, "h2dParticleEmitter::loadStream()", "particles", count,
                                    h2dParticleEmitterRecord::particleBytes(), getParticleLimit()))
      return false;
   // Each particle's fields are read before it is born: a stream that ends early adds no half
   // one, and a count larger than the stream holds ends with the stream.
   for (U32 i = 0; io.ok && i < count; ++i)
   {
      h2dParticleRecord stored;
      h2dParticleEmitterRecord::particle(io, stored);
      if (!io.ok)
         break;
      const U32 slot = emitStoredParticle(stored);
      if (mUsingAnimation && !animationAt(slot).loadStream(stream))
      {
         mParticles.dropNewest();
         return false;
      }
   }
   return io.ok;
}

bool h2dParticleEmitter::saveEmitter(const char* fileName)
{
   h2dSceneGraph* graph = mParentEffect ? mParentEffect->getSceneGraph() : nullptr;
   if (!graph)
   {
      Con::warnf("h2dParticleEmitter::saveEmitter() - The emitter is not part of a Scene!");
      return false;
   }
   char path[1024];
   Con::expandScriptFilename(path, sizeof(path), fileName);
   mParentEffect->stopEffect(false, false);
   const h2dFileWarnings warnings{
      "h2dParticleEmitter::saveEmitter() - Could not open File '%s' for Emitter Save.",
      "h2dParticleEmitter::saveEmitter() - Error Saving Emitter!"};
   return h2dSaveFile(path, warnings, [&](Stream& stream) { return saveStream(stream, graph->nextSerialiseKey()); });
}

bool h2dParticleEmitter::loadEmitter(const char* fileName)
{
   if (!mParentEffect)
   {
      Con::warnf("h2dParticleEmitter::loadEmitter() - The emitter is not part of a Scene!");
      return false;
   }
   char path[1024];
   Con::expandOldScriptFilename(path, sizeof(path), fileName);
   const h2dFileWarnings warnings{
      "h2dParticleEmitter::loadEmitter() - Could not Open File '%s' for Emitter Load.",
      "h2dParticleEmitter::loadEmitter() - Error Loading Emitter!"};
   return h2dLoadFile(path, warnings, [&](Stream& stream) { return loadStream(stream); });
}

void h2dParticleEmitter::copyTo(SimObject* object)
{
   h2dParticleEmitter* destination = dynamic_cast<h2dParticleEmitter*>(object);
   if (!destination)
      return;
   // The settings hold exactly what a copy takes besides the images and curves.
   destination->mSettings = mSettings;
   if (mImageMapName[0])
      destination->setImageMap(mImageMapName, mImageMapFrame);
   if (mAnimationName[0])
      destination->setAnimationName(mAnimationName);
   destination->mUsingAnimation = mUsingAnimation;
   mCurves.copyTo(destination->mCurves);
}
