// h2dSceneGraph: one 2D scene. It keeps its scene objects on an intrusive ring, advances them
// on the engine's fixed 32 ms tick against a scene clock of its own that stands still while the
// scene is paused, runs script commands scheduled on that clock (scene events), and deletes the
// objects that asked for deletion at the start of its next tick.
#pragma once

#include "H2D/scene/h2dDebugStats.h"
#include "H2D/scene/h2dSceneContainer.h"
#include "H2D/scene/h2dSceneEventList.h"
#include "core/iTickable.h"
#include "core/vector.h"
#include "sim/simEvents.h"
#include "sim/simSet.h"

class h2dBaseDatablock;
class h2dSceneObject;
class Stream;
class h2dSceneWindow;
class h2dTileMap;

class h2dSceneGraph : public SimSet, public virtual ITickable, public SimEventKeeper
{
public:
   DECLARE_CONSOLE_CLASS(h2dSceneGraph, SimSet);
   [[gnu::cold]] static void declareFields();

   // The length of one scene tick.
   static constexpr U32 TickMs = ITickable::TickMs;
   static constexpr F32 TickSeconds = 0.032f;
   // The highest layer an object may be on.
   static constexpr U32 MaxLayer = 31;

   h2dSceneGraph();
   ~h2dSceneGraph() override;

   // ---- Object model ------------------------------------------------------------------------
   bool onAdd() override;
   void onRemove() override;
   // A deleted member leaves the set, and the first pending scene event aimed at it goes:
   // every posted event asked for its own notification, so all of them go.
   void onDeleteNotify(SimObject* object) override;
   // Adding a scene object places it in this scene with the script call.
   void addObject(SimObject* object) override;

   // ---- Set-up and membership ---------------------------------------------------------------
   // Empties the scene when already initialised (queueing its objects for deletion), then
   // records the container's layout and the sorting flags.
   void initialise(F32 containerBinSize = 20.0f, U32 containerBinCount = 256, bool useLayerSorting = true,
                   bool lastInFrontSorting = true);
   // Places the object in this scene (out of any other first) and runs its first zero-length
   // integration; with callScript a registered object hears "onAddToScene".
   void addToScene(h2dSceneObject* object, bool callScript);
   void removeFromScene(h2dSceneObject* object);
   // Moves an object of the ring that comes before anchor to directly after it, so a mounted
   // child is processed after its parent; one already after it keeps its place, so children
   // mounted in turn keep their order (and a scene saves in the order it loaded).
   void moveAfterInRing(h2dSceneObject* object, h2dSceneObject* anchor);
   // Removes every object, the last of the ring first; with deleteObjects each is queued for
   // deletion at the next tick.
   void clearScene(bool deleteObjects);
   U32 getSceneObjectCount() const { return mSceneObjectCount; }
   // The index-th object of the ring (from 0), or null.
   h2dSceneObject* getSceneObject(U32 index) const;
   // A fresh key for one save, copy or clone: an object writes itself at most once per key. The
   // first is 3, so no key equals the last key of a new object (1).
   U32 nextSerialiseKey() { return ++mSerialiseKeyCounter; }

   // ---- Deferred deletion -------------------------------------------------------------------
   // Queues the object once; it is deleted at the start of the next tick when ready.
   void addDeleteRequest(h2dSceneObject* object);
   // Deletes the queued objects that are ready (all of them with force), each after the
   // graph's "onSafeDelete" with its id.
   void processDeleteRequests(bool force);

   // ---- Scene time and events ---------------------------------------------------------------
   // Scene time in whole milliseconds: a count of ticks, so it never drifts.
   U32 getSceneTimeMs() const { return mSceneTimeMs; }
   F32 getSceneTime() const { return F32(mSceneTimeMs) / 1000.0f; }
   bool getScenePause() const { return mScenePaused; }
   void setScenePause(bool paused) { mScenePaused = paused; }

   // Queues the event for the destination delayMs of scene time from now; the event's id.
   U32 postSceneEvent(SimObject* destination, SimEvent* event, U32 delayMs);
   // Schedules a script command on the destination: argv[0] is the command and the rest its
   // arguments; the command is called with the destination's id first. The event's id.
   U32 scheduleCommand(SimObject* destination, const char* delayText, S32 argc, const char** argv);
   bool cancelEvent(U32 id);
   SimEvent* findEvent(U32 id) const { return mSceneEvents.find(id); }
   SimEvent* findKeptEvent(U32 id) override { return findEvent(id); }
   // The elapsed fraction of a pending event (1 for one due when posted), or -1.
   F32 getEventStatus(U32 id) const;

   // ---- Scene-wide force --------------------------------------------------------------------
   void setConstantForce(F32 x, F32 y, bool gravitic);
   F32 getConstantForceX() const { return mConstantForceX; }
   F32 getConstantForceY() const { return mConstantForceY; }
   bool getConstantForceActive() const { return mConstantForceActive; }
   bool getConstantForceGravitic() const { return mConstantForceGravitic; }

   // ---- Drawing (h2dSceneGraphRender.cpp, h2dSceneGraphDrawOrder.cpp) -------------------
   // How a layer orders its objects when layer sorting is on.
   enum LayerSortMode : S32
   {
      SortNormal = 0, // ascending serial sort key
      SortYAxis,
      SortXAxis,
      SortNegativeYAxis,
      SortNegativeXAxis,
   };
   // The commands that move an object in the draw order.
   enum DrawOrderCommand : S32
   {
      DrawOrderInvalid = -1,
      DrawOrderFront = 0,
      DrawOrderBack,
      DrawOrderForward,
      DrawOrderBackward,
   };
   // The command a text names (letter case ignored), or DrawOrderInvalid.
   static DrawOrderCommand parseDrawOrderCommand(const char* text);

   // Draws the objects overlapping the view rectangle (x, y, width, height) on the masked
   // layers and groups, layer 31 first, counting into stats.
   void renderView(const RectF& viewRect, U32 layerMask, U32 groupMask, h2dDebugStats& stats);
   // Moves the object within its layer; false when it cannot move that way.
   bool setLayerDrawOrder(h2dSceneObject* object, DrawOrderCommand command);
   // Moves the object within the whole scene, changing its layer when its own has no room.
   bool setSceneDrawOrder(h2dSceneObject* object, DrawOrderCommand command);
   // The set's reorder; with layer sorting the direct members' serial keys then follow the
   // member list.
   bool reOrder(SimObject* object, SimObject* target = nullptr) override;
   void setLayerSortMode(U32 layer, S32 mode) { mLayerSortMode[layer] = mode; }
   S32 getLayerSortMode(U32 layer) const { return mLayerSortMode[layer]; }
   bool getUseLayerSorting() const { return mUseLayerSorting; }
   bool getLastInFrontSorting() const { return mLastInFrontSorting; }
   // The window drawing this graph now, or null outside a window's drawing.
   h2dSceneWindow* getRenderingWindow() const { return mRenderingWindow; }
   void setRenderingWindow(h2dSceneWindow* window) { mRenderingWindow = window; }
   // The windows showing this graph.
   void attachWindow(h2dSceneWindow* window);
   void detachWindow(h2dSceneWindow* window);
   const Vector<h2dSceneWindow*>& getAttachedWindows() const { return mAttachedWindows; }
   // Whether debug mode `mode` (0 the banner) is on.
   bool getDebugOn(U32 mode) const { return mode < 32 && (mDebugMask & (1u << mode)) != 0; }
   // All debug modes, one bit each; the objects add theirs when they draw their overlays.
   U32 getDebugMask() const { return mDebugMask; }
   void setDebugOn(U32 mode, bool on);

   // ---- The tick ----------------------------------------------------------------------------
   void processTick() override;
   void interpolateTick(F32 delta) override;
   void advanceTime(F32) override {}

   U32 getTickCount() const { return mTickCount; }
   h2dDebugStats& getCurrentStats() { return mCurrentStats; }
   const h2dDebugStats& getLastStats() const { return mLastStats; }
   U32 getMaxBinRelocations() const { return mMaxBinRelocations; }
   U32 getMaxBinCollisions() const { return mMaxBinCollisions; }
   // True the first time it is asked: the scene's effects warn once when together they reach
   // their bound on live particles.
   bool firstParticleBoundWarning() { return !mWarnedParticleBound && (mWarnedParticleBound = true); }

   // ---- Picking ----------------------------------------------------------------------------
   // Each pick empties the pick lists, leaves the objects found in the pick list and answers
   // their count. Masks have one bit per group or layer; invisible objects are found only with
   // includeInvisible; the excluded object never is. Point, rectangle and circle picks order
   // their result from the front layer (0) back, line picks by where the line meets each object.
   U32 pickPoint(const h2dVector& point, U32 groupMask, U32 layerMask, bool includeInvisible,
                 const h2dSceneObject* excluded);
   U32 pickLine(const h2dVector& start, const h2dVector& end, U32 groupMask, U32 layerMask, bool includeInvisible,
                const h2dSceneObject* excluded);
   // The corners may be any two opposite ones.
   U32 pickRect(const h2dVector& corner, const h2dVector& opposite, U32 groupMask, U32 layerMask,
                bool includeInvisible, const h2dSceneObject* excluded);
   // A radius of zero or less is refused with a warning and finds nothing.
   U32 pickRadius(const h2dVector& centre, F32 radius, U32 groupMask, U32 layerMask, bool includeInvisible,
                  const h2dSceneObject* excluded);
   const Vector<h2dSceneObject*>& getPickList() const { return mPickList; }
   void clearPickLayerLists();

   // ---- Mouse-locked objects (h2dSceneObjectMouse.cpp) -----------------------------------------
   // The objects that hear every mouse event of this graph's windows, in the order they locked.
   SimSet& getMouseLockedObjects() { return mMouseLockedObjects; }

   // Asks the container to re-bin an enabled object whose bounds changed.
   void checkObjectBins(h2dSceneObject* object) { mSceneContainer.checkSceneObjectBins(object); }
   h2dSceneContainer& getSceneContainer() { return mSceneContainer; }

   // The scene that objects made with no scene of their own join (h2dBeginScene), or null.
   static h2dSceneGraph* getDefaultSceneGraph();
   static void setDefaultSceneGraph(h2dSceneGraph* graph);
   // The graph most recently added and not yet post-initialised, or null.
   static h2dSceneGraph* getPendingSceneGraph();
   // Ends the post-initialisation: the pending graph becomes none.
   void performPostInit();
   // The tile map every graph makes when it is added, or null once it is deleted
   // (tiles/h2dSceneGraphTileMapMethods.cpp).
   h2dTileMap* getGlobalTileMap() const;

   // ---- Scene files and scene-wide settings (h2dSceneGraphFile.cpp, h2dSceneGraphSettings.cpp) -----
   // The settings a scene file holds before its objects.
   struct SceneSettings;
   // The "2DSG" level: the scene's settings, then every object that is not a child with its class
   // name and its own levels. Nothing is written when the graph was already written under the key.
   bool saveStream(Stream& stream, U32 serialiseKey, U32 firstSerialiseId);
   // Reads the "2DSG" level into this graph, replacing its scene; each object read is appended
   // to loadedObjects, where mounts find their parents. On failure the scene is cleared.
   bool loadStream(Stream& stream, Vector<h2dSceneObject*>& loadedObjects);
   // Reads a whole scene file from stream. The file is first read into objects of a scene of
   // its own, so a damaged file leaves the current scene untouched.
   bool loadSceneStream(Stream& stream);
   bool loadScene(const char* fileName);
   // Writes a temporary file that replaces the old one only once complete.
   bool saveScene(const char* fileName);
   bool getLoadingScene() const { return mLoadingScene; }
   // Lays the container out again, re-entering every object of the scene.
   void resizeContainerBins(F32 binSize, U32 binCount);
   F32 getContainerBinSize() const { return mContainerBinSize; }
   U32 getContainerBinCount() const { return mContainerBinCount; }
   S32 getSerialSortKeyCounter() const { return mSerialSortKeyCounter; }
   // Lays the scene out as its "config" datablock says when that names a valid scene-graph
   // datablock, else with the defaults (20, 256, true, true).
   void initialiseFromConfig();
   // The scene as script text. Each object carries the dynamic field "mountID" (its number in
   // ring order) while it is written, so that mounted objects can name their parent by
   // "mountToID"; performPostInit mounts them again once the text has run.
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;

private:
   struct DeleteRequest
   {
      SimObjectId objectId;
      h2dSceneObject* object;
      bool ready;
   };
   // A walk over the ring in progress; removals move its next object on.
   struct RingWalk
   {
      h2dSceneObject* next;
      RingWalk* outer;
   };

   // Makes the global tile map by its class name and places it in the scene.
   void createGlobalTileMap();
   void linkToRing(h2dSceneObject* object);
   void unlinkFromRing(h2dSceneObject* object);
   // Calls fn on every object of the ring in ring order, surviving removals by fn.
   template <class Fn>
   void forEachInRing(Fn fn);
   // The three integration passes of one tick.
   void integrateObjects();
   // Reports a container candidate into the pick layer list of its layer.
   static void addToPickLayerList(h2dSceneObject* object, void* graph);
   // Visits the pick layer lists front to back (each sorted by descending serial sort key when
   // layer sorting is on) and moves the candidates that pass into the pick list.
   template <class Accept>
   void collectPickLayers(Accept accept);
   // Runs the events due at the scene's now, stopping when one pauses the scene.
   void runDueEvents();
   // Moves each pending event's progress callback to the scene's now.
   void updateEventProgress();
   // Calls "onSafeDelete" with the object's id and deletes the object.
   void deleteRequested(h2dSceneObject* object);
   // Ends an event's delete notification and destroys it.
   void discardEvent(SimEvent* event);
   // True when the object is a member of this graph or of a group nested in it.
   bool isNestedMember(SimObject* object);
   // Scene files: the settings record and the objects, read into this graph. With
   // registerObjects the objects are registered and hear their script calls; without, they
   // stay outside the object model (the trial read of a file).
   bool readSceneSettings(Stream& stream, SceneSettings& settings);
   void applySceneSettings(const SceneSettings& settings);
   bool readSceneObjects(Stream& stream, Vector<h2dSceneObject*>& loadedObjects, bool registerObjects);
   // Reads the file's bytes in a scene of its own first; true when all of it loads.
   static bool trialLoad(const U8* bytes, U32 size);
   // Clears the dynamic fields "mountID" and "mountToID" of every object of the ring.
   void clearMountIdentifiers();

   // Sorts one layer's render list by the layer's mode.
   void sortRenderLayer(U32 layer);
   // The scene's objects on the layer, by ascending serial sort key.
   void gatherLayerBySortKey(U32 layer, Vector<h2dSceneObject*>& objects);
   // Draws one layer's sorted render list.
   void renderLayer(const Vector<U32>& list, const RectF& viewRect, h2dDebugStats& stats);

   bool mInitialised = false;
   U32 mSceneObjectCount = 0;
   U32 mSceneTimeMs = 0;
   bool mScenePaused = false;
   h2dSceneEventList mSceneEvents;
   F32 mConstantForceX = 0;
   F32 mConstantForceY = 0;
   bool mConstantForceActive = false;
   bool mConstantForceGravitic = false;
   U32 mDebugMask = 0;
   F32 mContainerBinSize = 20.0f;
   U32 mContainerBinCount = 256;
   h2dSceneContainer mSceneContainer;
   U32 mMaxBinRelocations = 0;
   U32 mMaxBinCollisions = 0;
   bool mWarnedParticleBound = false;
   h2dSceneObject* mObjectRing = nullptr;
   RingWalk* mRingWalks = nullptr;
   U32 mTickCount = 1;
   S32 mSerialSortKeyCounter = 0;
   U32 mSerialiseKeyCounter = 2;
   bool mUseLayerSorting = true;
   bool mLastInFrontSorting = true;
   bool mLoadingScene = false;
   // The key of the last saveStream, so a graph is written once per save.
   U32 mLastSaveKey = 0;
   // The "config" field: the datablock the graph is laid out by when it is added.
   h2dBaseDatablock* mConfigDatablock = nullptr;
   S32 mLayerSortMode[32] = {};
   // Each layer's objects of the view being drawn, as their container record indices.
   Vector<U32> mRenderLayerLists[32];
   // A layer's sort keys beside the records, while the layer is sorted.
   struct SortEntry
   {
      union
      {
         S32 serialKey;
         F32 position;
      };
      U32 record;
   };
   Vector<SortEntry> mSortEntries;
   Vector<SortEntry> mSortScratch[2];
   // Each layer's last sort: its mode, the entries as gathered and the order they sorted to. A
   // layer that gathers the same entries in the same mode again takes that order unsorted, as
   // the sort would leave it the same.
   struct LayerSortMemory
   {
      S32 mode = 0;
      Vector<SortEntry> entries;
      Vector<U32> order;
   };
   LayerSortMemory mLastLayerSorts[32];
   h2dSceneWindow* mRenderingWindow = nullptr;
   Vector<h2dSceneWindow*> mAttachedWindows;
   h2dDebugStats mCurrentStats;
   h2dDebugStats mLastStats;
   Vector<DeleteRequest> mDeleteRequests;
   Vector<DeleteRequest> mDeleteBatch;
   Vector<h2dSceneObject*> mPickList;
   Vector<h2dSceneObject*> mPickLayerLists[MaxLayer + 1];
   SimSet mMouseLockedObjects;
   // Scene objects given to the graph before it was added (an object stream reads a set's
   // members first): they join the scene when the graph is added.
   SimSet mMembersBeforeAdd;
   // Clears itself when the map is deleted (a loaded scene or a cleared one deletes it).
   SimObjectPtr<SimObject> mGlobalTileMap;
};
