// h2dSceneObject: the base of everything that lives in a 2D scene. It carries behaviors, owns
// the physics body that holds its placement and motion plus four bodies for the edges of its
// world limit, belongs to at most one h2dSceneGraph, and is advanced by that graph's tick
// through the ordered virtual steps that every object kind overrides.
#pragma once

#include "H2D/h2dDebugStats.h"
#include "H2D/h2dPhysics.h"
#include "H2D/h2dSceneContainer.h"
#include "math/mRect.h"
#include "component/behaviors/behaviorComponent.h"

class h2dSceneGraph;

class h2dSceneObject : public BehaviorComponent
{
public:
   DECLARE_CONSOLE_CLASS(h2dSceneObject, BehaviorComponent);

   // Render layers and graph groups are each numbered 0 to 31.
   static constexpr U32 NumberCount = 32;

   h2dSceneObject();
   ~h2dSceneObject() override;

   bool onAdd() override;
   void onRemove() override;

   // ---- Virtual operations added to BehaviorComponent's, in order ---------------------------
   // Queues the object for deletion at its graph's next tick (at once outside a graph); a child
   // object ignores it.
   virtual void safeDelete();
   // Rebuilds the corners, bounds and clip after the body moved, turned or resized.
   virtual void updateSpatialConfig(bool updateLinkPoints);
   // A collision step: gathers the hits of the step; when this object takes a physical response
   // the earliest is processed into status and the answer is true, otherwise every hit is
   // processed for its callbacks and the answer is false.
   virtual bool checkCollisionSend(F32 elapsed, h2dCollisionStatus& status, h2dDebugStats& stats);
   // A look ahead for the coming step; true when a collision is predicted, with the earliest
   // (of equal times the last found) in status. Nothing is resolved.
   virtual bool castCollision(F32 elapsed, h2dCollisionStatus& status);
   // The object's own collision test, for a body in CUSTOM detection mode; the base finds none.
   virtual bool calculateCustomCollision(F32 elapsed, h2dCollisionStatus& status);
   // The object's own response, for a side in CUSTOM response mode; the base marks it handled.
   virtual void resolveCustomCollision(h2dCollisionStatus& status);
   // Places the body for drawing delta of a tick before the current one.
   virtual void interpolateTick(F32 delta);
   virtual void preIntegrate(F32 sceneTime, F32 elapsed, h2dDebugStats& stats);
   virtual void integrateObject(F32 sceneTime, F32 elapsed, h2dDebugStats& stats);
   virtual void postIntegrate(F32 sceneTime, F32 elapsed, h2dDebugStats& stats);
   // Forces, damping, the collision passes and the movement of one step.
   virtual void updateLocalPhysics(F32 elapsed, h2dDebugStats& stats);

   // ---- State ----------------------------------------------------------------------------------
   void setVisible(bool visible) { mVisible = visible; }
   bool getVisible() const { return mVisible; }
   void setPaused(bool paused) { mPaused = paused; }
   bool getPaused() const { return mPaused; }
   // Refuses layers of 32 and above with a warning.
   void setLayer(U32 layer);
   U32 getLayer() const { return mLayer; }
   U32 getLayerMask() const { return mLayerMask; }
   // Refuses groups of 32 and above with a warning.
   void setGraphGroup(U32 group);
   U32 getGraphGroup() const { return mGraphGroup; }
   U32 getGraphGroupMask() const { return mGroupMask; }
   // Arms the lifetime for a positive value; anything else disarms it and stores 0.
   void setLifetime(F32 seconds);
   F32 getLifetime() const { return mLifetime; }
   bool getLifetimeActive() const { return mLifetimeActive; }
   void setUpdateCallback(bool on) { mUpdateCallback = on; }
   bool getUpdateCallback() const { return mUpdateCallback; }
   // The mount rotation's spin in degrees per second (0 stops it).
   void setAutoMountRotation(F32 degreesPerSecond);
   F32 getAutoMountRotation() const { return mAutoMountRotation; }
   F32 getMountRotation() const { return mMountRotation; }
   // Set only by the trigger kind: collisions with it get no physical response.
   bool getIsTrigger() const { return mIsTrigger; }
   void setIsTrigger(bool trigger) { mIsTrigger = trigger; }
   bool getIsChild() const { return mIsChild; }
   void setIsChild(bool child) { mIsChild = child; }

   // ---- Spatial queries ------------------------------------------------------------------------
   // Every kind but the tile map may be picked.
   bool getPickable() const { return mPickable; }
   void setPickable(bool pickable) { mPickable = pickable; }
   // Kept in a list of the container instead of its bins, reported by every area query.
   bool getAlwaysInScope() const { return mAlwaysInScope; }
   void setAlwaysInScope(bool always) { mAlwaysInScope = always; }
   // The layers and groups this object collides with, one bit each.
   U32 getCollisionLayers() const { return mCollisionLayers; }
   void setCollisionLayers(U32 mask) { mCollisionLayers = mask; }
   U32 getCollisionGroups() const { return mCollisionGroups; }
   void setCollisionGroups(U32 mask) { mCollisionGroups = mask; }
   bool getSendsCollisions() const { return sendsCollisions(); }
   h2dContainerEntry& getContainerEntry() { return mContainerEntry; }

   // ---- Collision settings ----------------------------------------------------------------------
   // A flag the kind does not allow is refused with a warning and stored as false.
   void setCollisionActive(bool send, bool receive);
   void setCollisionActiveSend(bool send);
   void setCollisionActiveReceive(bool receive);
   // The effective flags: the stored ones unless collision or physics is suppressed.
   bool getCollisionActiveSend() const { return sendsCollisions(); }
   bool getCollisionActiveReceive() const { return mCollisionActiveReceive && !mCollisionSuppress; }
   bool getCollisionPhysicsSend() const { return mCollisionPhysicsSend && !mPhysics.getPhysicsSuppress(); }
   bool getCollisionPhysicsReceive() const { return mCollisionPhysicsReceive && !mPhysics.getPhysicsSuppress(); }
   void setCollisionPhysics(bool send, bool receive);
   // Each stores the other flag as its effective value.
   void setCollisionPhysicsSend(bool send);
   void setCollisionPhysicsReceive(bool receive);
   void setCollisionCallback(bool on) { mCollisionCallback = on; }
   bool getCollisionCallback() const { return mCollisionCallback; }
   void setCollisionSuppress(bool suppress) { mCollisionSuppress = suppress; }
   bool getCollisionSuppress() const { return mCollisionSuppress; }
   // Kinds that may not send or receive collisions clear these.
   void setCollisionAllowed(bool send, bool receive);
   // A convex polygon of at most 64 points in local units (-1 to +1); a point outside is
   // refused with a warning and nothing changes.
   virtual void setCollisionPolyCustom(U32 count, const Point2F* points);

   // ---- Physics settings ---------------------------------------------------------------------------
   // Each refuses a value out of its range with a warning and leaves the body unchanged.
   void setFriction(F32 friction);
   void setRestitution(F32 restitution);
   void setDensity(F32 density);
   void setDamping(F32 damping);
   // Applies the values of the named h2dCollisionMaterialDatablock through the setters above and
   // the body's, in order; an empty name does nothing.
   void setCollisionMaterial(const char* name);

   // ---- Collision steps --------------------------------------------------------------------------
   // The bodies that others test against within area (the swept area of their query); the base
   // hands over its own body.
   virtual const Vector<h2dPhysics*>& getCollisionPhysics(const RectF& area);
   // Processes one chosen collision: statistics, contact history, the response, the script
   // callbacks and onCollision on both objects.
   virtual void processCollisionStatus(h2dCollisionStatus& status, h2dDebugStats& stats);
   // Processes every hit in time order; only destinations may take a physical response.
   virtual void processAllCollisionStatus(Vector<h2dCollisionStatus>& hits, h2dDebugStats& stats);
   // The script callback "onCollision" with the status seen from this object.
   virtual void onScriptCollision(const h2dCollisionStatus& status);
   // Called on both objects of every processed collision after the script callbacks.
   virtual void onCollision(h2dCollisionStatus& status);
   // Gathers the hits of the coming elapsed seconds, sorted by time, into the hit list; true when
   // there are any. The caller empties the list after reading it.
   virtual bool castCollisionList(F32 elapsed);
   Vector<h2dCollisionStatus>& getCollisionHitList() { return mCollisionHits; }

   // ---- Deletion -------------------------------------------------------------------------------
   bool getPendingDeletion() const { return mPendingDeletion; }
   void setPendingDeletion(bool pending) { mPendingDeletion = pending; }
   // A queued deletion is carried out only once the object is ready (a kind with work still
   // running, such as live particles, clears it).
   bool getReadyForDeletion() const { return mReadyForDeletion; }
   void setReadyForDeletion(bool ready) { mReadyForDeletion = ready; }

   // ---- Scene membership -----------------------------------------------------------------------
   h2dSceneGraph* getSceneGraph() const { return mpSceneGraph; }
   void setSceneGraph(h2dSceneGraph* graph) { mpSceneGraph = graph; }
   bool getIntegratedOnce() const { return mIntegratedOnce; }
   // Whether the graph's three passes advance the object this tick.
   bool takesPartInTick() const;
   // Enabled, not paused and not queued for deletion: the object is placed between ticks.
   bool takesPartInInterpolation() const;
   S32 getSerialSortKey() const { return mSerialSortKey; }
   void setSerialSortKey(S32 key) { mSerialSortKey = key; }
   // Mounted with a mount force of zero: the parent places it and no force moves it.
   bool isRigidlyMounted() const;
   h2dSceneObject* getMountParent() const { return mpMountParent; }

   // The graph's processing ring; a lone object links to itself.
   h2dSceneObject* getNextRing() const { return mpNext; }
   h2dSceneObject* getPreviousRing() const { return mpPrevious; }
   void setRingLinks(h2dSceneObject* next, h2dSceneObject* previous)
   {
      mpNext = next;
      mpPrevious = previous;
   }
   bool isInRing() const { return mpNext != this; }

   // ---- Placement ------------------------------------------------------------------------------
   h2dPhysics& getPhysics() { return mPhysics; }
   const h2dPhysics& getPhysics() const { return mPhysics; }
   h2dPhysics& getWorldLimitPhysics(U32 side) { return mWorldLimitPhysics[side]; }
   // What other objects test against: the object's own body unless a kind hands over others.
   const Vector<h2dPhysics*>& getCollisionPhysicsList() const { return mCollisionPhysicsList; }
   const h2dVector* getLocalCorners() const { return mLocalCorners; }
   const h2dVector* getWorldCorners() const { return mWorldCorners; }
   // x, y, width, height.
   const F32* getLocalArea() const { return mLocalArea; }
   const F32* getWorldBounds() const { return mWorldBounds; }
   const F32* getCollisionBounds() const { return mCollisionBounds; }
   // min x, max x, min y, max y.
   const F32* getWorldClip() const { return mWorldClip; }
   bool getFlipX() const { return mFlipX; }
   bool getFlipY() const { return mFlipY; }

protected:
   // Places the world corners, clip and bounds for the body at position.
   void updateWorldClip(const h2dVector& position);
   // The tick's forces: the graph's and the object's constant force, then the velocities.
   void applyTickForces(F32 elapsed);
   // Counts down the lifetime; at its end the object is queued for deletion.
   void updateLifetime(F32 elapsed);
   // Whether the object sends collisions this step.
   bool sendsCollisions() const { return mCollisionActiveSend && !mCollisionSuppress; }

   bool mIsChild = false;
   bool mIsTrigger = false;
   bool mPickable = true;
   bool mAlwaysInScope = false;
   U32 mCollisionLayers = 0xFFFFFFFF;
   U32 mCollisionGroups = 0xFFFFFFFF;
   h2dContainerEntry mContainerEntry;
   bool mPendingDeletion = false;
   h2dSceneObject* mpNext;
   h2dSceneObject* mpPrevious;
   h2dSceneObject* mpMountParent = nullptr;
   F32 mMountForce = 0.0f;
   bool mMountOwned = true;
   F32 mMountRotation = 0.0f;
   bool mVisible = true;
   bool mPaused = false;
   bool mFlipX = false;
   bool mFlipY = false;
   U32 mLayer = 0;
   U32 mGraphGroup = 0;
   F32 mLifetime = 0.0f;
   bool mLifetimeActive = false;
   F32 mAutoMountRotation = 0.0f;
   bool mAutoMountRotationActive = false;
   bool mCollisionActiveSend = false;
   bool mCollisionSuppress = false;
   S32 mSerialSortKey = 0;
   U32 mLayerMask = 1;
   U32 mGroupMask = 1;
   h2dVector mLocalCorners[4];
   h2dVector mWorldCorners[4];
   F32 mLocalArea[4] = {};
   F32 mWorldBounds[4] = {};
   F32 mCollisionBounds[4] = {};
   F32 mWorldClip[4] = {};
   h2dSceneGraph* mpSceneGraph = nullptr;
   bool mIntegratedOnce = false;
   bool mReadyForDeletion = true;
   bool mUpdateCallback = false;
   h2dPhysics mPhysics;
   h2dPhysics mWorldLimitPhysics[4];
   Vector<h2dPhysics*> mCollisionPhysicsList;
   bool mCollisionActiveReceive = false;
   bool mCollisionPhysicsSend = true;
   bool mCollisionPhysicsReceive = true;
   bool mCollisionCallback = false;
   bool mSendCollisionAllowed = true;
   bool mReceiveCollisionAllowed = true;
   Vector<h2dSceneObject*> mCollisionCandidates;
   Vector<h2dCollisionStatus> mCollisionHits;

private:
   // Fills the candidate list from the container and the hit list with the candidates' bodies
   // that this object's body would hit within elapsed.
   void gatherCollisionHits(F32 elapsed, bool skipPendingDeletion);
   // Marks whether each side of a chosen collision takes a physical response.
   void setPhysicsActive(h2dCollisionStatus& status, bool sourceActive) const;
   // The response, callbacks and onCollision of one hit, with actualCollisions added to the
   // statistic when a side takes a response.
   void processHit(h2dCollisionStatus& status, h2dDebugStats& stats, U32 actualCollisions);
};

// How many collision passes one step may take: the body's limit, at least one, and at least
// three for rigid-body responses, whose impulses settle over several passes.
U32 h2dCollisionIterationLimit(U32 maxIterations, U32 responseMode);
