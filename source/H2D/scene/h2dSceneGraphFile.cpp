// Scene files: the scene graph's "2DSG" level of the object stream, holding the scene's settings
// and then each object that is not a child, as its class name and its own levels. A file is read
// first into a scene of its own, whose objects never enter the object model; only when all of it
// loads is the current scene replaced. Saving writes a temporary file that takes the old one's
// place once complete.
#include "H2D/base/h2dObjectFile.h"
#include "H2D/base/h2dObjectStream.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"

#include "console/console.h"
#include "console/library/scriptPathExpansion.h"
#include "core/memStream.h"

#include <cmath>
#include <vector>

namespace
{
constexpr h2dStreamVersion Versions[] = {{2, false}, {3, false}};
constexpr h2dStreamLevel Level{"h2dSceneGraph", h2dStreamHeaderId("2DSG"), Versions};

// The smallest object stream: serialise id, header id and version of the scene object's level,
// after a class name of one length byte. Counts beyond what the file can hold are refused.
constexpr U32 SmallestObjectBytes = 13;
// Far more objects than a scene made to be played holds; at about 3 KB an object, the trial read
// and the real one of a file this full stay within a few hundred megabytes.
constexpr U32 MostSceneObjects = 65536;
// Scene files are read whole into memory; larger ones are refused.
constexpr U32 LargestSceneFile = 256u << 20;
// Scene time is kept in whole milliseconds of a U32.
constexpr F64 LongestSceneSeconds = 4294967.0;
} // namespace

struct h2dSceneGraph::SceneSettings
{
   F32 binSize = 20.0f;
   U32 binCount = 256;
   bool useLayerSorting = true;
   bool lastInFrontSorting = true;
   S32 serialSortKeyCounter = 0;
   F32 sceneTime = 0.0f;
   bool paused = false;
   F32 forceX = 0.0f, forceY = 0.0f;
   bool gravitic = false;
};

namespace
{
template <class Io>
void layout(Io& io, h2dSceneGraph::SceneSettings& s, U32 version)
{
   io.value(s.binSize);
   io.value(s.binCount);
   io.value(s.useLayerSorting);
   io.value(s.lastInFrontSorting);
   io.value(s.serialSortKeyCounter);
   io.value(s.sceneTime);
   io.value(s.paused);
   io.value(s.forceX);
   io.value(s.forceY);
   io.value(s.gravitic);
   if (version == 2)
   {
      // Three fields version 2 carried and nothing uses.
      io.spare(0.0f);
      io.spare(0.0f);
      U32 unused = 1;
      io.value(unused);
   }
}

// Only classes derived from the scene object, checked before anything is constructed.
h2dSceneObject* createSceneObject(const char* className)
{
   const AbstractClassRep* rep = AbstractClassRep::findClassRep(className);
   if (!rep || !rep->isClass(h2dSceneObject::getStaticClassRep()))
      return nullptr;
   return dynamic_cast<h2dSceneObject*>(ConsoleObject::create(className));
}
} // namespace

// ---- Saving -------------------------------------------------------------------------------------

bool h2dSceneGraph::saveStream(Stream& stream, U32 serialiseKey, U32 firstSerialiseId)
{
   if (serialiseKey == mLastSaveKey)
      return true;
   // Only a graph in the object model has a ring of objects.
   if (!mObjectRing)
      return false;
   mLastSaveKey = serialiseKey;
   if (!Level.writeHeader(stream, Level.currentVersion()))
      return false;
   SceneSettings settings{mSceneContainer.getBinSize(), mSceneContainer.getBinCount(), mUseLayerSorting,
                          mLastInFrontSorting, mSerialSortKeyCounter, getSceneTime(), mScenePaused,
                          mConstantForceX, mConstantForceY, mConstantForceGravitic};
   h2dStreamRecordWriter writer{stream};
   layout(writer, settings, Level.currentVersion());

   Vector<h2dSceneObject*> written;
   for (h2dSceneObject* object = mObjectRing->getNextRing(); object != mObjectRing; object = object->getNextRing())
      if (!object->getIsChild())
         written.push_back(object);
   U32 count = written.size();
   writer.value(count);
   if (!writer.ok)
      return false;

   U32 serialiseId = firstSerialiseId;
   for (h2dSceneObject* object : written)
   {
      stream.writeString(object->getClassName());
      if (stream.getStatus() != Stream::Ok || !object->saveStream(stream, serialiseKey, serialiseId))
      {
         Con::warnf("h2dSceneGraph::saveScene() - Could not Write Object Class '%s'(%d) to File for Scene-Save.",
                    object->getClassName(), S32(object->getId()));
         return false;
      }
      serialiseId++;
   }
   return true;
}

bool h2dSceneGraph::saveScene(const char* fileName)
{
   char path[1024];
   Con::expandScriptFilename(path, sizeof(path), fileName);
   processDeleteRequests(true);
   const U32 key = nextSerialiseKey();
   const h2dFileWarnings warnings{
      "h2dSceneGraph::saveScene() - Could not open File '%s' for Scene-Save.",
      "h2dSceneGraph::saveScene() - Could not write SceneGraph contents to file '%s' for Scene-Save."};
   return h2dSaveFile(path, warnings, [&](Stream& stream) { return saveStream(stream, key, 1); });
}

// ---- Loading ------------------------------------------------------------------------------------

bool h2dSceneGraph::readSceneSettings(Stream& stream, SceneSettings& settings)
{
   U32 version = 0;
   if (!Level.readHeader(stream, version))
      return false;
   h2dStreamRecordReader reader{stream};
   layout(reader, settings, version);
   if (!reader.ok)
   {
      Con::warnf("h2dSceneGraph::loadStream() - Could not read the Version %u record!", version);
      return false;
   }
   if (!(settings.sceneTime >= 0.0f && settings.sceneTime <= LongestSceneSeconds))
   {
      Con::warnf("h2dSceneGraph::loadStream() - Invalid Scene Time %g!", F64(settings.sceneTime));
      return false;
   }
   if (!std::isfinite(settings.forceX) || !std::isfinite(settings.forceY))
   {
      Con::warnf("h2dSceneGraph::loadStream() - Invalid Constant Force!");
      return false;
   }
   if (!h2dSceneContainer::isValidLayout(settings.binSize, settings.binCount))
   {
      Con::warnf("h2dSceneGraph::loadStream() - Invalid Container Bins (%g, %u)!", F64(settings.binSize),
                 settings.binCount);
      return false;
   }
   return true;
}

void h2dSceneGraph::applySceneSettings(const SceneSettings& settings)
{
   initialise(settings.binSize, settings.binCount, settings.useLayerSorting, settings.lastInFrontSorting);
   mSerialSortKeyCounter = settings.serialSortKeyCounter;
   mSceneTimeMs = U32(F64(settings.sceneTime) * 1000.0 + 0.5);
   mScenePaused = settings.paused;
   setConstantForce(settings.forceX, settings.forceY, settings.gravitic);
}

bool h2dSceneGraph::readSceneObjects(Stream& stream, Vector<h2dSceneObject*>& loadedObjects, bool registerObjects)
{
   U32 count = 0;
   if (!stream.read(&count))
      return false;
   if (!h2dStreamCountFits(stream, "h2dSceneGraph::loadScene()", "objects", count, SmallestObjectBytes,
                           MostSceneObjects))
      return false;
   for (U32 i = 0; i < count; i++)
   {
      char className[256] = "";
      stream.readString(className);
      if (stream.getStatus() != Stream::Ok)
         return false;
      h2dSceneObject* object = createSceneObject(className);
      if (!object)
      {
         Con::warnf("h2dSceneGraph::loadScene() - Could not create Classname '%s' for Scene-Load.", className);
         return false;
      }
      if (registerObjects && !object->registerObject())
      {
         Con::warnf("h2dSceneGraph::loadScene() - Could not register object-class '%s' for Scene Load.", className);
         delete object;
         return false;
      }
      addToScene(object, registerObjects);
      loadedObjects.push_back(object);
      if (!object->loadStream(stream, this, loadedObjects, false))
      {
         Con::warnf("h2dSceneGraph::loadScene() - Could not read object-class '%s' for Scene-Load.", className);
         return false;
      }
   }
   return true;
}

bool h2dSceneGraph::loadStream(Stream& stream, Vector<h2dSceneObject*>& loadedObjects)
{
   SceneSettings settings;
   if (!readSceneSettings(stream, settings))
      return false;
   applySceneSettings(settings);
   if (readSceneObjects(stream, loadedObjects, true))
      return true;
   clearScene(true);
   return false;
}

bool h2dSceneGraph::trialLoad(const U8* bytes, U32 size)
{
   // A scene outside the object model: its objects are never registered, so no script hears of
   // them, and they are deleted with it.
   h2dSceneGraph trial;
   trial.mObjectRing = new h2dSceneObject;
   trial.mLoadingScene = true;
   MemStream stream(size, const_cast<U8*>(bytes), true, false);
   SceneSettings settings;
   Vector<h2dSceneObject*> loaded;
   bool ok = trial.readSceneSettings(stream, settings);
   if (ok)
   {
      trial.applySceneSettings(settings);
      ok = trial.readSceneObjects(stream, loaded, false);
   }
   // Children go before their mount parents, so no delete finds a parent gone.
   for (S32 i = S32(loaded.size()) - 1; i >= 0; i--)
      delete loaded[U32(i)];
   return ok;
}

bool h2dSceneGraph::loadSceneStream(Stream& stream)
{
   if (!mObjectRing)
      return false;
   const U32 size = stream.getBytesLeft();
   if (size > LargestSceneFile)
   {
      Con::warnf("h2dSceneGraph::loadScene() - Scene File of %u bytes is too large for Scene-Load.", size);
      return false;
   }
   std::vector<U8> bytes(size);
   if (size && !stream.read(size, bytes.data()))
      return false;
   const bool wasLoading = mLoadingScene;
   mLoadingScene = true;
   bool loaded = trialLoad(bytes.data(), size);
   if (loaded)
   {
      MemStream file(size, bytes.data(), true, false);
      Vector<h2dSceneObject*> loadedObjects;
      loaded = loadStream(file, loadedObjects);
   }
   mLoadingScene = wasLoading;
   return loaded;
}

bool h2dSceneGraph::loadScene(const char* fileName)
{
   char path[1024];
   Con::expandScriptFilename(path, sizeof(path), fileName);
   const h2dFileWarnings warnings{
      "h2dSceneGraph::loadScene() - Could not Open File '%s' for Scene-Load.",
      "h2dSceneGraph::loadScene() - Could not read SceneGraph contents from file '%s' for Scene-Load."};
   return h2dLoadFile(path, warnings, [&](Stream& stream) { return loadSceneStream(stream); });
}
