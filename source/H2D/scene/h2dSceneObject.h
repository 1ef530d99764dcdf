// h2dSceneObject: the base of everything that lives in a 2D scene. It carries behaviors, owns
// the physics body that holds its placement and motion, belongs to at most one h2dSceneGraph,
// and is advanced by that graph's tick through the ordered virtual steps that every object kind
// overrides. Its separable parts are members of their own types: the mount with its link points
// (h2dMount), the world limit, the collision settings, the blend state, the timer and the
// attached control.
#pragma once

#include <memory>

#include "H2D/base/h2dVector.h"
#include "H2D/physics/h2dPhysics.h"
#include "H2D/scene/h2dAttachedGui.h"
#include "H2D/scene/h2dBlendState.h"
#include "H2D/scene/h2dCollisionSettings.h"
#include "H2D/scene/h2dMount.h"
#include "H2D/scene/h2dDebugStats.h"
#include "H2D/scene/h2dSceneContainer.h"
#include "H2D/scene/h2dSceneObjectDatablock.h"
#include "H2D/scene/h2dSceneObjectTimer.h"
#include "H2D/scene/h2dWorldLimit.h"
#include "math/mRect.h"
#include "component/behaviors/behaviorComponent.h"
#include "math/mColor.h"

class GuiControl;
struct GuiEventRecord;
class Stream;
class h2dSceneGraph;
class h2dSceneWindow;
class h2dSceneObjectGroup;
class h2dPath;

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
   void setEnabled(bool enabled) override;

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
   // Draws the object for a window's view; clipRect is the part of the view its bounds cover.
   // The base draws the debug overlays of the object's modes and its graph's; drawing kinds
   // call it after drawing themselves.
   virtual void renderObject(const RectF& viewRect, const RectF& clipRect);
   // The GL blend state a drawing kind sets just before it draws its textures: blending on,
   // source alpha over one minus source alpha, in opaque white.
   void setBlendOptions() const { mBlend.apply(); }

   // ---- State ----------------------------------------------------------------------------------
   void setVisible(bool visible)
   {
      mVisible = visible;
      refreshSceneRecord();
   }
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
   // Set only by the trigger kind: collisions with it get no physical response.
   bool getIsTrigger() const { return mIsTrigger; }
   void setIsTrigger(bool trigger) { mIsTrigger = trigger; }
   bool getIsChild() const { return mIsChild; }
   void setIsChild(bool child) { mIsChild = child; }

   // ---- Spatial queries ------------------------------------------------------------------------
   // Every kind but the tile map may be picked.
   bool getPickable() const { return mPickable; }
   void setPickable(bool pickable)
   {
      mPickable = pickable;
      refreshSceneRecord();
   }
   // Kept in a list of the container instead of its bins, reported by every area query.
   bool getAlwaysInScope() const { return mAlwaysInScope; }
   void setAlwaysInScope(bool always) { mAlwaysInScope = always; }
   h2dContainerEntry& getContainerEntry() { return mContainerEntry; }
   // Writes what the container's record of the object holds afresh from the object; every
   // change of a value the record holds calls it.
   void refreshSceneRecord();

   // ---- Collision settings (h2dCollisionSettings.h) ---------------------------------------------
   // The settings do the work (their header says what each operation does); these are the names
   // the script methods and other classes call.
   // The layers and groups this object collides with, one bit each.
   U32 getCollisionLayers() const { return mCollision.layers; }
   void setCollisionLayers(U32 mask) { mCollision.layers = mask; }
   U32 getCollisionGroups() const { return mCollision.groups; }
   void setCollisionGroups(U32 mask) { mCollision.groups = mask; }
   bool getSendsCollisions() const { return mCollision.sends(); }
   void setCollisionActive(bool send, bool receive) { mCollision.setActive(send, receive); }
   void setCollisionActiveSend(bool send) { mCollision.setActiveSend(send); }
   void setCollisionActiveReceive(bool receive) { mCollision.setActiveReceive(receive); }
   bool getCollisionActiveSend() const { return mCollision.sends(); }
   bool getCollisionActiveReceive() const { return mCollision.receives(); }
   bool getCollisionPhysicsSend() const { return mCollision.physicsSends(); }
   bool getCollisionPhysicsReceive() const { return mCollision.physicsReceives(); }
   void setCollisionPhysics(bool send, bool receive) { mCollision.setPhysics(send, receive); }
   void setCollisionPhysicsSend(bool send) { mCollision.setPhysicsSend(send); }
   void setCollisionPhysicsReceive(bool receive) { mCollision.setPhysicsReceive(receive); }
   void setCollisionCallback(bool on) { mCollision.callback = on; }
   bool getCollisionCallback() const { return mCollision.callback; }
   void setCollisionSuppress(bool suppress) { mCollision.suppress = suppress; }
   bool getCollisionSuppress() const { return mCollision.suppress; }
   void setCollisionAllowed(bool send, bool receive) { mCollision.setAllowed(send, receive); }
   void setFriction(F32 friction) { mCollision.setFriction(friction); }
   void setRestitution(F32 restitution) { mCollision.setRestitution(restitution); }
   void setDensity(F32 density) { mCollision.setDensity(density); }
   void setDamping(F32 damping) { mCollision.setDamping(damping); }
   void setCollisionMaterial(const char* name) { mCollision.setMaterial(name); }
   const F32* getCollisionBounds() const { return mCollision.getBounds(); }
   // A convex polygon of at most 64 points in local units (-1 to +1); a point outside is
   // refused with a warning and nothing changes.
   virtual void setCollisionPolyCustom(U32 count, const Point2F* points);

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
   Vector<h2dCollisionStatus>& getCollisionHitList() { return mCollision.hits; }

   // ---- Deletion -------------------------------------------------------------------------------
   bool getPendingDeletion() const { return mPendingDeletion; }
   void setPendingDeletion(bool pending)
   {
      mPendingDeletion = pending;
      refreshSceneRecord();
   }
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
   void setSerialSortKey(S32 key)
   {
      mSerialSortKey = key;
      refreshSceneRecord();
   }
   // The local point (each coordinate -1 to 1) whose world place orders the object in a layer
   // sorted by position.
   const h2dVector& getSortPoint() const { return mSortPoint; }
   void setSortPoint(const h2dVector& point) { mSortPoint = point; }
   // The world place of the sort point, in single precision.
   h2dVector getSortPosition() const;
   // Set by kinds whose drawing reaches past their bounds: drawn whatever the view.
   bool getDrawWithoutViewTest() const { return mDrawWithoutViewTest; }
   void setDrawWithoutViewTest(bool draw)
   {
      mDrawWithoutViewTest = draw;
      refreshSceneRecord();
   }
   // Mounted with a mount force of zero: the parent places it and no force moves it.
   bool isRigidlyMounted() const { return mMount.isRigid(); }
   h2dSceneObject* getMountParent() const { return mMount.parent; }

   // The graph's processing ring; a lone object links to itself.
   h2dSceneObject* getNextRing() const { return mpNext; }
   h2dSceneObject* getPreviousRing() const { return mpPrevious; }
   void setRingLinks(h2dSceneObject* next, h2dSceneObject* previous)
   {
      mpNext = next;
      mpPrevious = previous;
   }
   bool isInRing() const { return mpNext != this; }

   // The window whose camera follows this object, or null; the object's tick and interpolation
   // move that camera.
   h2dSceneWindow* getAttachedCamera() const { return mpAttachedCamera; }
   void setAttachedCamera(h2dSceneWindow* window) { mpAttachedCamera = window; }

   // ---- Placement ------------------------------------------------------------------------------
   h2dPhysics& getPhysics() { return mPhysics; }
   const h2dPhysics& getPhysics() const { return mPhysics; }
   h2dPhysics& getWorldLimitPhysics(U32 side) { return mWorldLimit.bodies(this)[side]; }
   const h2dVector* getLocalCorners() const { return mLocalCorners; }
   const h2dVector* getWorldCorners() const { return mWorldCorners; }
   // The corners as the body is placed now, flips included, whether or not the spatial update
   // has run since: top-left, top-right, bottom-right, bottom-left before flipping.
   void computeLocalCorners(h2dVector (&corners)[4]) const;
   void computeWorldCorners(h2dVector (&corners)[4]) const;
   // x, y, width, height.
   const F32* getLocalArea() const { return mLocalArea; }
   const F32* getWorldBounds() const { return mWorldBounds; }
   // min x, max x, min y, max y.
   const F32* getWorldClip() const { return mWorldClip; }
   bool getFlipX() const { return mFlipX; }
   bool getFlipY() const { return mFlipY; }

   // ---- Placement operations (h2dSceneObjectPlacement.cpp) ------------------------------------
   // An axis-aligned area between two corners given in any order; it resets the rotation.
   virtual void setArea(const h2dVector& cornerA, const h2dVector& cornerB);
   // Moves the body without interpolating from the old place; rigid mounted children follow.
   virtual void setPosition(const h2dVector& position);
   // Stores the rotation modulo 360 (keeping its sign).
   virtual void setRotation(F32 rotation);
   virtual void setFlip(bool flipX, bool flipY);
   virtual void setSize(const h2dVector& size);
   void setFlipX(bool flipX) { setFlip(flipX, mFlipY); }
   void setFlipY(bool flipY) { setFlip(mFlipX, flipY); }
   // Refuses a negative speed; moves only a forward-only body.
   void setForwardSpeed(F32 speed);
   // World point to local units and back; flips are not applied.
   h2dVector getLocalPoint(const h2dVector& worldPoint) const;
   h2dVector getWorldPoint(const h2dVector& localPoint) const;
   // Sets the position target and a velocity of linearSpeed straight towards it.
   void moveTo(const h2dVector& target, F32 linearSpeed, bool autoStop, bool callback, bool snap, F32 margin);
   // Sets the rotation target and turns towards it the shorter way at angularSpeed.
   void rotateTo(F32 rotation, F32 angularSpeed, bool autoStop, bool callback, bool snap, F32 margin);

   // ---- World limit (h2dWorldLimit.h, h2dSceneObjectWorldLimit.cpp) ---------------------------
   using enum h2dWorldLimit::Mode;
   static U32 getWorldLimitModeValue(const char* name) { return h2dWorldLimit::getModeValue(name); }
   static const char* getWorldLimitModeName(U32 mode) { return h2dWorldLimit::getModeName(mode); }
   // Refuses the invalid mode and (unless off) an area wider or taller than 10000.
   void setWorldLimit(U32 mode, const h2dVector& min, const h2dVector& max, bool callback)
   {
      mWorldLimit.set(this, mode, min, max, callback);
   }
   // A limit 25 times the object's size around it, keeping the mode and callback.
   void setDefaultWorldLimit();
   void setWorldLimitMin(const h2dVector& min) { mWorldLimit.setMin(this, min); }
   void setWorldLimitMax(const h2dVector& max) { mWorldLimit.setMax(this, max); }
   void setWorldLimitMode(U32 mode) { mWorldLimit.mode = mode; }
   void setWorldLimitCallback(bool callback) { mWorldLimit.callback = callback; }
   U32 getWorldLimitMode() const { return mWorldLimit.mode; }
   const h2dVector& getWorldLimitMin() const { return mWorldLimit.min; }
   const h2dVector& getWorldLimitMax() const { return mWorldLimit.max; }
   bool getWorldLimitCallback() const { return mWorldLimit.callback; }

   // ---- Link points and mounting (h2dMount.h, h2dLinkPoints.h) ----------------------------------
   // The mount does the work (its header says what each operation does); these are the names
   // the script methods and other classes call. Mounts reach each other's through getMount.
   using LinkPoint = h2dLinkPoints::LinkPoint;
   h2dMount& getMount() { return mMount; }
   void setMountRotation(F32 rotation) { mMount.setMountRotation(rotation); }
   F32 getMountRotation() const { return mMount.mountRotation; }
   void setAutoMountRotation(F32 degreesPerSecond) { mMount.setAutoMountRotation(degreesPerSecond); }
   F32 getAutoMountRotation() const { return mMount.autoMountRotation; }
   S32 addLinkPoint(const h2dVector& localOffset) { return mMount.addLinkPoint(localOffset); }
   void removeLinkPoint(S32 id) { mMount.removeLinkPoint(id); }
   void removeAllLinkPoints() { mMount.removeAllLinkPoints(); }
   bool setLinkPoint(S32 id, const h2dVector& localOffset) { return mMount.setLinkPoint(id, localOffset); }
   const LinkPoint* findLinkPoint(S32 id) const { return mMount.getLinkPoints().find(id); }
   const Vector<LinkPoint>& getLinkPoints() const { return mMount.getLinkPoints().getPoints(); }
   S32 mount(h2dSceneObject* parent, const h2dVector& offset, F32 force, bool trackRotation, bool sendToMount,
             bool owned, bool inheritAttributes)
   {
      return mMount.mount(parent, offset, force, trackRotation, sendToMount, owned, inheritAttributes);
   }
   S32 mountToLinkPoint(h2dSceneObject* parent, S32 linkPointId, F32 force, bool trackRotation, bool sendToMount,
                        bool owned, bool inheritAttributes)
   {
      return mMount.mountToLinkPoint(parent, linkPointId, force, trackRotation, sendToMount, owned,
                                     inheritAttributes);
   }
   bool dismount() { return mMount.dismount(); }
   // The parent is leaving its scene: an owned child is deleted with it, and every child lets go.
   virtual void onMountParentDeleted(h2dSceneObject* parent);
   void leaveMounts() { mMount.leave(); }
   bool getIsMounted() const { return mMount.parent != nullptr; }
   S32 getMountNodeId() const { return mMount.nodeId; }
   F32 getMountForce() const { return mMount.parent ? mMount.force : 0.0f; }
   bool getMountTrackRotation() const { return mMount.parent && mMount.trackRotation; }
   bool getMountOwned() const { return mMount.parent && mMount.owned; }
   bool getMountInheritAttributes() const { return mMount.parent && mMount.inheritAttributes; }
   // These change the value only while mounted.
   void setMountForce(F32 force) { mMount.setWhileMounted(mMount.force, force); }
   void setMountTrackRotation(bool track) { mMount.setWhileMounted(mMount.trackRotation, track); }
   void setMountOwned(bool owned) { mMount.setWhileMounted(mMount.owned, owned); }
   void setMountInheritAttributes(bool inherit) { mMount.setWhileMounted(mMount.inheritAttributes, inherit); }
   void getMountedChildren(Vector<h2dSceneObject*>& children, S32 linkPointId = 0) const
   {
      mMount.getChildren(children, linkPointId);
   }
   // After a scene saved as script was executed: the mount named in the object's fields comes
   // back (h2dMount::remountFromScript).
   virtual void performPostInit();

   // ---- Object stream and copies (h2dSceneObjectStream.cpp, h2dSceneObjectCopy.cpp) --------------
   // Writes the serialise id and the "2DSO" level; nothing at all when the object was already
   // written under serialiseKey. Kinds call this first and then write their own level.
   virtual bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId);
   // Reads what saveStream wrote. The whole level is read and checked before any of it is
   // applied; a mount parent is looked up by serialise id among loadedObjects. Copying keeps
   // the serial sort key the graph gave this object.
   virtual bool loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                           bool copying);
   U32 getSerialiseId() const { return mSerialiseId; }
   U32 getLastSerialiseKey() const { return mLastSerialiseKey; }
   // Takes the source's state through an object stream; both must be of one class and the
   // source in a scene. With assignFields the persistent fields are assigned too.
   virtual bool copy(h2dSceneObject* source, bool assignFields);
   // A registered object of this class in this scene with this object's state, or null.
   h2dSceneObject* clone(bool assignFields);
   // Copies the whole state, behaviors included, into an object of the same class, then calls
   // "onAdd" on it (and "onAddToScene" when it is in a scene).
   void copyTo(SimObject* object) override;
   // A registered object of this class with this object's state and copies of its behaviors, or
   // null; "onAdd" runs once, at its registration. Unless disable, the new object is enabled.
   h2dSceneObject* cloneWithBehaviors(bool disable);
   // The object stream of this object alone, in a file that replaces the old one only when
   // complete; and the reverse, which leaves the object as it was when the file is refused.
   bool saveCopy(const char* fileName);
   bool loadCopy(const char* fileName);

   // ---- Blending and mouse events --------------------------------------------------------------
   // The blend state (h2dBlendState.h).
   void setBlending(bool enabled, U32 srcFactor, U32 dstFactor)
   {
      mBlend.enabled = enabled;
      mBlend.srcFactor = srcFactor;
      mBlend.dstFactor = dstFactor;
   }
   bool getBlendingEnabled() const { return mBlend.enabled; }
   U32 getSrcBlendFactor() const { return mBlend.srcFactor; }
   U32 getDstBlendFactor() const { return mBlend.dstFactor; }
   void setBlendColor(const ColorF& color) { mBlend.color = color; }
   const ColorF& getBlendColor() const { return mBlend.color; }
   void setUseMouseEvents(bool use) { mUseMouseEvents = use; }
   bool getUseMouseEvents() const { return mUseMouseEvents; }

   // ---- Configuration datablock (h2dSceneObjectConfig.cpp) ---------------------------------------
   // Leaves the current datablock's users; an empty name ends the configuration, a name of an
   // h2dSceneObjectDatablock applies it and makes it the configuration.
   void setConfigDatablock(const char* name);
   h2dSceneObjectDatablock* getConfigDatablock() const { return mConfigDatablock; }
   // Hands the configuration on to a copy, which joins the datablock's users.
   void copyConfigDatablockTo(h2dSceneObject& destination) const;
   // Whether the value is the one the configuration datablock (the default datablock when there
   // is no configuration) gives the field, so that writing the field can be left out.
   bool holdsConfiguredValue(StringTableEntry fieldName, const char* value) const;
   // Whether the world point lies inside the object's collision shape.
   bool getIsPointInObject(const h2dVector& worldPoint) const;

   // ---- Path following (paths/h2dSceneObjectPathMethods.cpp) --------------------------------------
   // The path this object follows, or null: an object is on at most one path, and the reference
   // clears itself when the path is deleted.
   h2dPath* getAttachedToPath() const;
   void setAttachedToPath(h2dPath* path);

   // ---- Scene object groups (h2dSceneObjectGroup.cpp) --------------------------------------------
   // The one group the object belongs to, or null; it clears itself when the group is deleted.
   h2dSceneObjectGroup* getSceneObjectGroup() const;
   void setSceneObjectGroup(h2dSceneObjectGroup* group);

   // ---- Persistent fields (h2dSceneObjectFields.cpp) ----------------------------------------------
   [[gnu::cold]] static void declareFields();
   // Leaves out "scenegraph", the mount values while unmounted, mass and inertia while they
   // follow from the density, and values the configuration gives the field anyway.
   bool writeField(StringTableEntry fieldName, const char* value) override;
   // A mounted object writes its rotation relative to its parent and names the parent by its
   // "mountID" in the dynamic field "mountToID".
   void writeFields(Stream& stream, U32 tabStop) override;

   // ---- Timer, mouse events, attached GUI, blend names and debug drawing ---------------------
   // (h2dSceneObjectTimer.h, h2dSceneObjectMouse.cpp, h2dAttachedGui.h,
   // h2dBlendState.h, h2dSceneObjectDebugRender.cpp)
   // The object's timer (h2dSceneObjectTimer::start).
   bool setTimerOn(F32 periodMs) { return mTimer.start(this, periodMs); }
   void setTimerOff() { mTimer.stop(); }
   bool getTimerOn() const { return mTimer.isOn(); }
   // Locking needs a graph: a locked object hears every mouse event of the graph's windows.
   void setMouseLocked(bool locked);
   bool getMouseLocked() const { return mMouseLocked; }
   // Calls the script callback with the modifier flags, the world point and the click count.
   virtual void onMouseEvent(const char* callback, const GuiEventRecord& event, const h2dVector& worldPoint);
   // The control kept over the object on the window (h2dAttachedGui); with sizeControl it covers
   // the object's world bounds.
   void attachGui(GuiControl* control, h2dSceneWindow* window, bool sizeControl)
   {
      mAttachedGui.attach(control, window, sizeControl);
   }
   void detachGui() { mAttachedGui.detach(); }
   GuiControl* getAttachedGuiControl() const { return mAttachedGui.getControl(); }
   // Moves the attached control to the object's place on its window.
   void updateAttachedGui() { mAttachedGui.update(mWorldBounds, mpSceneGraph); }
   // The blend state for no object: blending off, opaque white.
   static void resetBlendOptions() { h2dBlendState::reset(); }
   // Debug drawing modes 0 to 7, one bit each; the graph's modes are added when drawing.
   void setDebugModes(U32 modes) { mDebugModes = modes; }
   U32 getDebugModes() const { return mDebugModes; }

protected:
   friend struct h2dSceneObjectStream;
   // copyTo without its script calls.
   void copyStateTo(h2dSceneObject& destination);
   // Places the world corners, clip and bounds for the body at position.
   void updateWorldClip(const h2dVector& position);
   // The tick's forces: the graph's and the object's constant force, then the velocities.
   void applyTickForces(F32 elapsed);
   // Counts down the lifetime; at its end the object is queued for deletion.
   void updateLifetime(F32 elapsed);
   // Per tick: tests the body against the edges of the sides the object crossed over the tick's
   // elapsed seconds and responds by the limit's mode; false when a callback deleted the object.
   bool updateWorldLimit(F32 elapsed);
   // The limit's answer to one edge's collision; false when the object must not be touched
   // again this tick (deleted by the callback, or queued by KILL).
   bool respondToWorldLimit(h2dCollisionStatus& status, U32 side);

   bool mIsChild = false;
   bool mIsTrigger = false;
   bool mPickable = true;
   bool mAlwaysInScope = false;
   h2dContainerEntry mContainerEntry;
   bool mPendingDeletion = false;
   h2dSceneObject* mpNext;
   h2dSceneObject* mpPrevious;
   h2dMount mMount{*this};
   h2dWorldLimit mWorldLimit;
   bool mVisible = true;
   bool mPaused = false;
   bool mFlipX = false;
   bool mFlipY = false;
   U32 mLayer = 0;
   U32 mGraphGroup = 0;
   F32 mLifetime = 0.0f;
   bool mLifetimeActive = false;
   S32 mSerialSortKey = 0;
   h2dVector mSortPoint;
   bool mDrawWithoutViewTest = false;
   U32 mLayerMask = 1;
   U32 mGroupMask = 1;
   h2dVector mLocalCorners[4];
   h2dVector mWorldCorners[4];
   F32 mLocalArea[4] = {};
   F32 mWorldBounds[4] = {};
   F32 mWorldClip[4] = {};
   h2dSceneGraph* mpSceneGraph = nullptr;
   h2dSceneWindow* mpAttachedCamera = nullptr;
   bool mIntegratedOnce = false;
   bool mReadyForDeletion = true;
   bool mUpdateCallback = false;
   h2dPhysics mPhysics;
   h2dCollisionSettings mCollision{*this, mPhysics};
   // The object's number within the last save or load, and the key of the last save.
   U32 mSerialiseId = 0;
   U32 mLastSerialiseKey = 1;
   h2dBlendState mBlend;
   bool mUseMouseEvents = false;
   h2dSceneObjectTimer mTimer;
   bool mMouseLocked = false;
   h2dAttachedGui mAttachedGui;
   U32 mDebugModes = 0;
   // The configuration datablock; it clears itself when the datablock is deleted.
   SimObjectPtr<h2dSceneObjectDatablock> mConfigDatablock;
   SimObjectPtr<SimObject> mAttachedToPath;
   SimObjectPtr<SimObject> mSceneObjectGroup;
   // Storage the console types of the fields held by the body point at; the fields' own get and
   // set go to the body, so it is never read as a value.
   struct FieldProxy
   {
      F32 number = 0.0f;
      bool flag = false;
      S32 integer = 0;
      Point2F point = Point2F(0.0f, 0.0f);
      Vector<Point2F> points;
      SimObject* object = nullptr;
   } mFieldProxy;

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

// Calls a mouse callback of a window, object or graph with the three arguments all of them
// take: the event's modifier flags, the world point and the click count; true when the target
// is still alive afterwards.
bool h2dSendMouseCallback(SimObject* target, const char* callback, const GuiEventRecord& event,
                          const h2dVector& worldPoint);

// How many collision passes one step may take: the body's limit, at least one, and at least
// three for rigid-body responses, whose impulses settle over several passes.
U32 h2dCollisionIterationLimit(U32 maxIterations, U32 responseMode);
