// The scene graph's life, membership, deferred deletion, scene events and tick.
#include "H2D/scene/h2dSceneGraph.h"

#include <cstdlib>

#include "H2D/scene/h2dSceneObject.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "console/console.h"
#include "platform/profiler.h"
#include "sim/simBase.h"

IMPLEMENT_CONSOLE_CLASS(h2dSceneGraph);

namespace
{
SimObjectPtr<h2dSceneGraph> sDefaultSceneGraph;
SimObjectPtr<h2dSceneGraph> sPendingSceneGraph;
} // namespace

h2dSceneGraph* h2dSceneGraph::getDefaultSceneGraph()
{
   return sDefaultSceneGraph;
}

void h2dSceneGraph::setDefaultSceneGraph(h2dSceneGraph* graph)
{
   sDefaultSceneGraph = graph;
}

h2dSceneGraph* h2dSceneGraph::getPendingSceneGraph()
{
   return sPendingSceneGraph;
}

void h2dSceneGraph::performPostInit()
{
   if (mObjectRing)
   {
      // A list first: mounting moves children within the ring.
      Vector<h2dSceneObject*> objects;
      for (h2dSceneObject* object = mObjectRing->getNextRing(); object != mObjectRing; object = object->getNextRing())
         objects.push_back(object);
      for (h2dSceneObject* object : objects)
         object->performPostInit();
      clearMountIdentifiers();
   }
   sPendingSceneGraph = nullptr;
}

h2dSceneGraph::h2dSceneGraph()
{
   mSceneContainer.initialise(this, mContainerBinSize, mContainerBinCount);
}

h2dSceneGraph::~h2dSceneGraph()
{
   // A graph that was never added (or whose removal already ran) still lets go of its objects.
   if (mObjectRing)
      clearScene(false);
   delete mObjectRing;
   mMouseLockedObjects.clear();
}

// ---- Object model -----------------------------------------------------------------------------

bool h2dSceneGraph::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (!mInitialised)
      initialiseFromConfig();
   mObjectRing = new h2dSceneObject;
   mSceneEvents.clear();
   createGlobalTileMap();
   while (!mMembersBeforeAdd.empty())
   {
      SimObject* member = mMembersBeforeAdd.first();
      mMembersBeforeAdd.removeObject(member);
      addObject(member);
   }
   sPendingSceneGraph = this;
   Con::executef(this, 1, "onAdd");
   return true;
}

void h2dSceneGraph::createGlobalTileMap()
{
   h2dSceneObject* map = dynamic_cast<h2dSceneObject*>(ConsoleObject::create("h2dTileMap"));
   if (!map)
      return;
   if (!map->registerObject())
   {
      delete map;
      return;
   }
   map->setModStaticFields(true);
   map->setModDynamicFields(true);
   addToScene(map, true);
   mGlobalTileMap = map;
}

void h2dSceneGraph::onRemove()
{
   Con::executef(this, 1, "onRemove");
   // The windows showing the scene let go of it.
   while (!mAttachedWindows.empty())
      mAttachedWindows.last()->resetSceneGraph();
   // The objects go while the graph's namespaces are still linked, so that its "onSafeDelete"
   // hears of each of them.
   clearScene(true);
   processDeleteRequests(true);
   Parent::onRemove();
   // Unregistering drops the delete notifications the events asked for.
   mSceneEvents.clear();
   delete mObjectRing;
   mObjectRing = nullptr;
}

void h2dSceneGraph::onDeleteNotify(SimObject* object)
{
   Parent::onDeleteNotify(object);
   // The object is going: its notification is spent, so the event is only destroyed.
   delete mSceneEvents.takeFirstFor(object);
}

void h2dSceneGraph::addObject(SimObject* object)
{
   h2dSceneObject* sceneObject = dynamic_cast<h2dSceneObject*>(object);
   if (!sceneObject)
   {
      Parent::addObject(object);
      return;
   }
   if (h2dSceneGraph* other = sceneObject->getSceneGraph(); other && other != this)
      other->removeFromScene(sceneObject);
   addToScene(sceneObject, true);
}

// ---- Set-up and membership ----------------------------------------------------------------------

void h2dSceneGraph::initialise(F32 containerBinSize, U32 containerBinCount, bool useLayerSorting,
                               bool lastInFrontSorting)
{
   if (mInitialised)
      clearScene(true);
   // Sizes from scene files are checked by the container, which keeps its layout when refusing.
   if (mSceneContainer.initialise(this, containerBinSize, containerBinCount))
   {
      mContainerBinSize = containerBinSize;
      mContainerBinCount = containerBinCount;
   }
   mUseLayerSorting = useLayerSorting;
   mLastInFrontSorting = lastInFrontSorting;
   mInitialised = true;
}

void h2dSceneGraph::linkToRing(h2dSceneObject* object)
{
   h2dSceneObject* last = mObjectRing->getPreviousRing();
   object->setRingLinks(mObjectRing, last);
   last->setRingLinks(object, last->getPreviousRing());
   mObjectRing->setRingLinks(mObjectRing->getNextRing(), object);
   mSceneObjectCount++;
}

void h2dSceneGraph::unlinkFromRing(h2dSceneObject* object)
{
   h2dSceneObject* next = object->getNextRing();
   h2dSceneObject* previous = object->getPreviousRing();
   // Walks in progress that were to visit the object go on to the one after it.
   for (RingWalk* walk = mRingWalks; walk; walk = walk->outer)
      if (walk->next == object)
         walk->next = next;
   previous->setRingLinks(next, previous->getPreviousRing());
   next->setRingLinks(next->getNextRing(), previous);
   object->setRingLinks(object, object);
   mSceneObjectCount--;
}

void h2dSceneGraph::moveAfterInRing(h2dSceneObject* object, h2dSceneObject* anchor)
{
   for (h2dSceneObject* later = anchor->getNextRing(); later != mObjectRing; later = later->getNextRing())
      if (later == object)
         return;
   unlinkFromRing(object);
   h2dSceneObject* next = anchor->getNextRing();
   object->setRingLinks(next, anchor);
   anchor->setRingLinks(object, anchor->getPreviousRing());
   next->setRingLinks(next->getNextRing(), object);
   mSceneObjectCount++;
}

template <class Fn>
void h2dSceneGraph::forEachInRing(Fn fn)
{
   // A callback that deletes the graph ends the walk: the ring goes with the graph's removal.
   if (!mObjectRing)
      return;
   RingWalk walk = {mObjectRing->getNextRing(), mRingWalks};
   mRingWalks = &walk;
   while (mObjectRing && walk.next != mObjectRing)
   {
      h2dSceneObject* object = walk.next;
      walk.next = object->getNextRing();
      const h2dTickHold hold(object);
      fn(object);
   }
   mRingWalks = walk.outer;
}

bool h2dSceneGraph::callScriptArgs(SimObject* object, S32 argc, const char** argv)
{
   // An object whose deletion has unregistered it hears nothing more; one being removed (a
   // graph telling of its objects from its own removal) still hears its callbacks.
   if (!object || (object->isDeleted() && !object->isProperlyAdded()))
      return false;
   const h2dTickHold hold(object);
   Con::execute(object, argc, argv, false);
   return hold.alive();
}

h2dSceneObject* h2dSceneGraph::getSceneObject(U32 index) const
{
   if (!mObjectRing || index >= mSceneObjectCount)
      return nullptr;
   h2dSceneObject* walk = mObjectRing->getNextRing();
   while (index--)
      walk = walk->getNextRing();
   return walk;
}

bool h2dSceneGraph::isNestedMember(SimObject* object)
{
   for (SimSetIterator walk(this); *walk; ++walk)
      if (*walk == object)
         return true;
   return false;
}

void h2dSceneGraph::addToScene(h2dSceneObject* object, bool callScript)
{
   if (!mObjectRing)
   {
      mMembersBeforeAdd.addObject(object);
      return;
   }
   if (h2dSceneGraph* current = object->getSceneGraph())
   {
      if (!object->getIsChild() && Con::getBoolVariable("$pref::H2D::warnSceneOccupancy", false))
         Con::warnf("h2dSceneGraph::addToScene() - Object '%u' is already in a SceneGraph!.", object->getId());
      current->removeFromScene(object);
   }
   if (object->getLayer() > MaxLayer)
   {
      Con::warnf("h2dSceneGraph::addToScene() - Object '%u' has invalid layer!", object->getId());
      return;
   }

   object->setSceneGraph(this);
   object->updateSpatialConfig(true);
   if (!object->isInRing())
      linkToRing(object);
   if (!mLoadingScene)
      object->setSerialSortKey(mLastInFrontSorting ? mSerialSortKeyCounter++ : --mSerialSortKeyCounter);

   // A zero-length step completes the object's first integration in place.
   const F32 now = getSceneTime();
   object->preIntegrate(now, 0.0f, mCurrentStats);
   object->integrateObject(now, 0.0f, mCurrentStats);
   object->postIntegrate(now, 0.0f, mCurrentStats);

   if (!isNestedMember(object))
      SimSet::addObject(object);
   if (callScript && object->isProperlyAdded())
      Con::executef(object, 2, "onAddToScene", getIdString());
}

void h2dSceneGraph::removeFromScene(h2dSceneObject* object)
{
   if (object->getSceneGraph() != this)
   {
      if (!object->getSceneGraph())
         Con::warnf("h2dSceneGraph::removeFromScene() - Object '%u' is not in a SceneGraph!.", object->getId());
      else
         object->getSceneGraph()->removeFromScene(object);
      return;
   }
   object->leaveMounts();
   object->setMouseLocked(false);
   if (object->isInRing())
      unlinkFromRing(object);
   mSceneContainer.removeSceneObject(object);
   // Its bins are gone with it: the next graph's spatial update must bin it again even if the
   // object has not moved by then.
   object->getPhysics().setSpatialDirty(true);
   object->setSceneGraph(nullptr);
   if (isMember(object))
      removeObject(object);
   if (object->isProperlyAdded())
      Con::executef(object, 2, "onRemoveFromScene", getIdString());
}

void h2dSceneGraph::clearScene(bool deleteObjects)
{
   while (mSceneObjectCount > 0)
   {
      h2dSceneObject* object = mObjectRing->getPreviousRing();
      // Queued while still in this scene, the object is deleted at the next tick after
      // "onSafeDelete" rather than at once.
      if (deleteObjects)
         object->safeDelete();
      removeFromScene(object);
   }
}

// ---- Deferred deletion --------------------------------------------------------------------------

void h2dSceneGraph::addDeleteRequest(h2dSceneObject* object)
{
   if (object->getPendingDeletion())
      return;
   mDeleteRequests.push_back({object->getId(), nullptr, false});
   object->setPendingDeletion(true);
}

void h2dSceneGraph::deleteRequested(h2dSceneObject* object)
{
   const h2dTickHold hold(object);
   callScript(this, "onSafeDelete", object->getIdString());
   // The callback may have deleted the object itself.
   if (hold.alive())
      object->deleteObject();
}

void h2dSceneGraph::processDeleteRequests(bool force)
{
   if (mDeleteRequests.empty())
      return;

   U32 readyCount = 0;
   for (U32 i = 0; i < mDeleteRequests.size();)
   {
      DeleteRequest& request = mDeleteRequests[i];
      h2dSceneObject* object = dynamic_cast<h2dSceneObject*>(Sim::findObject(request.objectId));
      if (!object)
      {
         // Gone already: the last request takes its place and is examined next.
         mDeleteRequests.eraseUnordered(i);
         continue;
      }
      request.object = object;
      request.ready = force || object->getReadyForDeletion();
      readyCount += request.ready ? 1 : 0;
      i++;
   }
   if (mDeleteRequests.empty())
      return;

   // The callbacks may queue more deletions: they wait in the request list for the next call.
   mDeleteBatch = mDeleteRequests;
   const bool allReady = readyCount == mDeleteBatch.size();
   for (U32 i = 0; i < mDeleteBatch.size();)
   {
      if (!mDeleteBatch[i].ready)
      {
         i++;
         continue;
      }
      h2dSceneObject* object = mDeleteBatch[i].object;
      if (allReady)
         i++;
      else
         mDeleteBatch.eraseUnordered(i);
      deleteRequested(object);
   }
   mDeleteBatch.clear();
}

// ---- Scene events -----------------------------------------------------------------------------

U32 h2dSceneGraph::postSceneEvent(SimObject* destination, SimEvent* event, U32 delayMs)
{
   deleteNotify(destination);
   return mSceneEvents.post(destination, event, mSceneTimeMs, delayMs);
}

U32 h2dSceneGraph::scheduleCommand(SimObject* destination, const char* delayText, S32 argc, const char** argv)
{
   // Milliseconds truncated to an integer; a negative delay is due at once.
   const F64 delay = std::atof(delayText);
   const U32 delayMs = delay > 0.0 ? (delay < F64(U32_MAX) ? U32(delay) : U32_MAX) : 0;
   Vector<const char*> call;
   call.push_back(argv[0]);
   call.push_back(destination->getIdString());
   for (S32 i = 1; i < argc; i++)
      call.push_back(argv[i]);
   return postSceneEvent(destination, new SimConsoleEvent(S32(call.size()), call.address(), true), delayMs);
}

void h2dSceneGraph::discardEvent(SimEvent* event)
{
   clearNotify(event->destObject);
   delete event;
}

bool h2dSceneGraph::cancelEvent(U32 id)
{
   SimEvent* event = mSceneEvents.take(id);
   if (!event)
      return false;
   discardEvent(event);
   return true;
}

F32 h2dSceneGraph::getEventStatus(U32 id) const
{
   const SimEvent* event = findEvent(id);
   return event ? h2dSceneEventList::getStatus(event, mSceneTimeMs) : -1.0f;
}

void h2dSceneGraph::runDueEvents()
{
   // Events posted while these run wait for the next tick, even when due now: a command that
   // reschedules itself with no delay runs once per tick rather than forever.
   const U32 lastId = mSceneEvents.getLastId();
   while (!mScenePaused)
   {
      SimEvent* event = mSceneEvents.takeDue(mSceneTimeMs, lastId);
      if (!event)
         break;
      // The progress call and the command may delete the destination.
      SimObject* destination = event->destObject;
      const h2dTickHold hold(destination);
      if (hold.alive() && event->progressCallback)
         Sim::applyProgress(event, event->time);
      if (hold.alive())
         event->process(destination);
      if (hold.alive())
         clearNotify(destination);
      delete event;
   }
}

void h2dSceneGraph::updateEventProgress()
{
   // Progress callbacks may post, cancel and delete: each event is found again by its id.
   Vector<U32> ids;
   mSceneEvents.collectProgressIds(ids);
   for (U32 id : ids)
   {
      if (mScenePaused)
         return;
      if (SimEvent* event = mSceneEvents.find(id))
         Sim::applyProgress(event, mSceneTimeMs);
   }
}

// ---- The tick ---------------------------------------------------------------------------------

void h2dSceneGraph::integrateObjects()
{
   const F32 now = getSceneTime();
   {
      PROFILE_SCOPE(H2D_h2dSceneGraph_preIntegrate);
      forEachInRing([&](h2dSceneObject* object) {
         if (object->takesPartInTick())
            object->preIntegrate(now, TickSeconds, mCurrentStats);
      });
   }
   {
      PROFILE_SCOPE(H2D_h2dSceneGraph_integrateObject);
      forEachInRing([&](h2dSceneObject* object) {
         if (object->takesPartInTick())
            object->integrateObject(now, TickSeconds, mCurrentStats);
      });
   }
   {
      PROFILE_SCOPE(H2D_h2dSceneGraph_postIntegrate);
      forEachInRing([&](h2dSceneObject* object) {
         if (object->takesPartInTick())
            object->postIntegrate(now, TickSeconds, mCurrentStats);
      });
   }
}

void h2dSceneGraph::processTick()
{
   // Only a registered graph has a ring to advance. The tick holds the graph, which a callback
   // may delete.
   if (!mObjectRing)
      return;
   const h2dTickHold graph(this);
   processDeleteRequests(false);
   if (mScenePaused)
      return;
   runDueEvents();
   updateEventProgress();

   PROFILE_SCOPE(H2D_h2dSceneGraph_processTick);
   mSceneTimeMs += TickMs;
   if (mSceneObjectCount > 0)
   {
      mTickCount++;
      integrateObjects();
      if (!graph.alive())
         return;
   }

   const U32 potential = mCurrentStats.objectsPotentialCollisions;
   mCurrentStats.objectsHitPercCollisions =
      potential == 0 ? 100.0f : 100.0f / F32(potential) * F32(mCurrentStats.objectsActualCollisions);
   mMaxBinRelocations = mMaxBinRelocations > mCurrentStats.objectBinRelocations ? mMaxBinRelocations
                                                                                 : mCurrentStats.objectBinRelocations;
   mMaxBinCollisions = mMaxBinCollisions > mCurrentStats.objectBinCollisions ? mMaxBinCollisions
                                                                              : mCurrentStats.objectBinCollisions;
   {
      PROFILE_SCOPE(H2D_h2dSceneGraph_onUpdateSceneTick);
      if (!callScript(this, "onUpdateSceneTick"))
         return;
   }
   mLastStats = mCurrentStats;
   mCurrentStats.reset();
}

void h2dSceneGraph::interpolateTick(F32 delta)
{
   if (!mObjectRing || mScenePaused)
      return;
   PROFILE_SCOPE(H2D_h2dSceneGraph_interpolateTick);
   forEachInRing([delta](h2dSceneObject* object) {
      if (object->takesPartInInterpolation())
         object->interpolateTick(delta);
   });
}

void h2dSceneGraph::setConstantForce(F32 x, F32 y, bool gravitic)
{
   mConstantForceX = x;
   mConstantForceY = y;
   mConstantForceGravitic = gravitic;
   mConstantForceActive = mNotZero(h2dVector(x, y).len());
}
