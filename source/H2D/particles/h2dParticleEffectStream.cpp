// The particle effect's "2DPF" stream level, which holds its emitters with their live particles,
// and the effect files made of it.
#include "H2D/particles/h2dParticleEffect.h"

#include "H2D/base/h2dObjectFile.h"
#include "H2D/base/h2dObjectStream.h"
#include "H2D/particles/h2dParticleEmitter.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "console/console.h"
#include "console/library/scriptPathExpansion.h"
#include "platform/platformString.h"

namespace
{
// Saves and loads an effect as the base object's level, its own header, the effect curves, the
// collision flag, the emitter count, each emitter's own level and last the play state.
// saveStream() and loadStream() must walk these in the same order, since nothing but the order
// tells one field from the next. saveEffect() and loadEffect() put the same stream in a file of
// its own, and both need the effect to be in a scene.
constexpr h2dStreamVersion Versions[] = {{1, false}, {2, false}};
constexpr h2dStreamLevel Level{"h2dParticleEffect", h2dStreamHeaderId("2DPF"), Versions};
// Far more emitters than an effect made to be drawn has.
constexpr U32 MostEmitters = 1024;
} // namespace

// The play state after the emitters, walked once to read and once to write.
struct h2dParticleEffectRecord
{
   // One body serves the reader and the writer, so the order of these lines is the stream's
   // layout; swapping two of them would load existing streams into the wrong fields.
   template <class Io>
   static void playState(Io& io, h2dParticleEffect& e)
   {
      io.value(e.mPlaying);
      io.value(e.mAge);
      io.value(e.mWaitingForParticles);
      io.value(e.mKillWhenDone);
      io.value(e.mEffectMode);
      io.value(e.mEffectTime);
   }
};

bool h2dParticleEffect::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId)
{
   // An effect already written under this key writes nothing more and still reports success.
   if (serialiseKey == getLastSerialiseKey())
      return true;
   if (!Parent::saveStream(stream, serialiseKey, serialiseId) || !Level.writeHeader(stream, Level.currentVersion()) ||
       !mGraphList.saveStream(stream, serialiseKey))
      return false;
   h2dStreamRecordWriter io{stream};
   io.value(mUseEffectCollisions);
   U32 count = mEmitters.size();
   io.value(count);
   for (U32 i = 0; io.ok && i < count; ++i)
   {
      // A missing emitter fails the save, because the count already written promises one more
      // level.
      h2dParticleEmitter* emitter = getEmitter(i);
      io.ok = emitter && emitter->saveStream(stream, serialiseKey);
   }
   h2dParticleEffectRecord::playState(io, *this);
   return io.ok;
}

bool h2dParticleEffect::loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                                   bool copying)
{
   if (!Parent::loadStream(stream, graph, loadedObjects, copying))
      return false;
   U32 version = 0;
   if (!Level.readHeader(stream, version))
      return false;
   // The former emitters go only once the header has been read; a failure after this point does
   // not bring them back.
   clearEmitters();
   if (!mGraphList.loadStream(stream))
      return false;

   h2dStreamRecordReader io{stream};
   // A version 1 stream has no collision flag, and the effect then keeps the value it had.
   if (version >= 2)
      io.value(mUseEffectCollisions);
   U32 count = 0;
   io.value(count);
   // The count comes from the stream, so it is checked before any emitter is made, with 8 + 4 + 1
   // = 13 bytes as the least that one emitter takes.
   if (io.ok && !h2dStreamCountFits(stream, "h2dParticleEffect::loadStream()", "emitters", count,
                                    h2dParticleEmitter::SmallestStreamBytes, MostEmitters))
      return false;
   // Each emitter reads its own level; the count ends early with the stream.
   for (U32 i = 0; io.ok && i < count; ++i)
   {
      h2dParticleEmitter* emitter = addEmitter(nullptr);
      if (!emitter)
      {
         Con::warnf("h2dParticleEmitter::loadStream - Unable to properly add emitter from disk");
         continue;
      }
      io.ok = emitter->loadStream(stream);
      // An unnamed emitter is named after its place in the stream, counted from 0: the third
      // becomes Emitter_2.
      if (io.ok && !emitter->getEmitterName()[0])
      {
         char name[32];
         strFormat(name, sizeof(name), "Emitter_%u", i);
         emitter->setEmitterName(name);
      }
   }
   h2dParticleEffectRecord::playState(io, *this);
   // A playing effect is not ready to be deleted until it stops.
   setReadyForDeletion(!mPlaying);
   return io.ok;
}

bool h2dParticleEffect::saveEffect(const char* fileName)
{
   h2dSceneGraph* graph = getSceneGraph();
   if (!graph)
   {
      Con::warnf("h2dParticleEffect::saveEffect() - Cannot Save-Effect; not in a scene!");
      return false;
   }
   char path[1024];
   Con::expandScriptFilename(path, sizeof(path), fileName);
   const h2dFileWarnings warnings{
      "h2dParticleEffect::saveEffect() - Could not open File '%s' for Effect Save.",
      "h2dParticleEffect::saveEffect() - Error Saving Effect/Emitter(s)!"};
   // The stop comes before the write, so the stream holds the state left after it. The fresh key
   // keeps the early return in saveStream() from skipping the effect.
   const auto save = [&](Stream& stream) {
      stopEffect(false, false);
      return saveStream(stream, graph->nextSerialiseKey(), 1);
   };
   if (!h2dSaveFile(path, warnings, save))
      return false;
   Con::executef(this, 1, "onEffectSaved");
   return true;
}

bool h2dParticleEffect::loadEffect(const char* fileName)
{
   h2dSceneGraph* graph = getSceneGraph();
   if (!graph)
   {
      Con::warnf("h2dParticleEffect::loadEffect() - Cannot Load-Effect; not in a scene!");
      return false;
   }
   char path[1024];
   Con::expandOldScriptFilename(path, sizeof(path), fileName);
   const Vector<h2dSceneObject*> noObjects;
   const h2dFileWarnings warnings{
      "h2dParticleEffect::loadEffect() - Could not Open File '%s' for Effect Load.",
      "h2dParticleEffect::loadEffect() - Error Loading Effect/Emitter(s)!"};
   if (!h2dLoadFile(path, warnings, [&](Stream& stream) { return loadStream(stream, graph, noObjects, true); }))
      return false;
   // This follows the load so that it replaces whatever lifetime the stream brought.
   setLifetime(0.0f);
   // The expanded path is kept, and only after success: a failed load leaves the former file name.
   mEffectFile = StringTable::insert(path);
   return true;
}
