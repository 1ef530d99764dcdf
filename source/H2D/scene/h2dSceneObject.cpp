// The scene object's life and its steps on the scene graph's tick: construction of its bodies,
// adding and removal, deferred deletion, the three integration steps, interpolation, the local
// physics of one step and the spatial data rebuilt from the body.
#include "H2D/scene/h2dSceneObject.h"

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "console/console.h"
#include "platform/platformString.h"
#include "platform/profiler.h"

// Carries a scene object from registration to removal and moves it through each tick.
// integrateObject runs the local physics, then the mount, the world limit, the lifetime and the
// spatial rebuild, and it stops early when a callback has ended the object. The body's spatial
// dirty flag ties movement to the rebuild: corners, bounds and bins are recomputed only while it
// is set. The container keeps its own record of the object, so setters and rebuilds here refresh
// that record after changing a value.
IMPLEMENT_CONSOLE_CLASS(h2dSceneObject);

namespace
{
// Stores a layer or graph group number (0 to 31) beside its one-bit mask; a larger number is
// refused with the warning, which names it.
void storeNumberWithMask(U32 value, U32& number, U32& mask, const char* refusal)
{
   // Refusing 32 and above also keeps the shift below defined for a 32-bit mask. Value 5 stores
   // mask 32, and a refused value leaves the old number and mask in place. The refusal text is
   // used as the format, so it needs exactly one integer placeholder.
   if (value >= h2dSceneObject::NumberCount)
   {
      Con::warnf(refusal, S32(value));
      return;
   }
   number = value;
   mask = 1u << value;
}
} // namespace

U32 h2dCollisionIterationLimit(U32 maxIterations, U32 responseMode)
{
   // A limit of 0 becomes 1, a rigid response with limit 1 gets 3, and a rigid response with limit
   // 5 keeps 5.
   U32 limit = maxIterations < 1 ? 1 : maxIterations;
   if (responseMode == H2D_RESPONSE_RIGID && limit < 3)
      limit = 3;
   return limit;
}

h2dSceneObject::h2dSceneObject() : mpNext(this), mpPrevious(this)
{
   mPhysics.initialise(this);
}

h2dSceneObject::~h2dSceneObject()
{
   // Covers an object destroyed while it still belongs to a graph, whose ring links would
   // otherwise point at freed memory.
   if (mpSceneGraph)
      mpSceneGraph->removeFromScene(this);
}

bool h2dSceneObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The default graph takes only an object that has no graph yet and is not a child.
   h2dSceneGraph* defaultGraph = h2dSceneGraph::getDefaultSceneGraph();
   if (!mpSceneGraph && !mIsChild && defaultGraph)
      defaultGraph->addToScene(this, true);
   // Behaviors are added before the script callbacks run, so "onAdd" is called on an object that
   // already has them.
   addBehaviors();
   Con::executef(this, 1, "onAdd");
   if (mpSceneGraph)
      Con::executef(this, 2, "onAddToScene", mpSceneGraph->getIdString());
   return true;
}

void h2dSceneObject::onRemove()
{
   // The script hears of the removal first, while the object still has its graph, camera, attached
   // control and link points.
   Con::executef(this, 1, "onRemove");
   detachGui();
   if (mpAttachedCamera)
      mpAttachedCamera->dismountMe(this);
   if (mpSceneGraph)
      mpSceneGraph->removeFromScene(this);
   removeAllLinkPoints();
   Parent::onRemove();
}

// ---- Settings -----------------------------------------------------------------------------------

void h2dSceneObject::refreshSceneRecord()
{
   if (mpSceneGraph)
      mpSceneGraph->getSceneContainer().refreshRecord(this);
}

void h2dSceneObject::setEnabled(bool enabled)
{
   Parent::setEnabled(enabled);
   refreshSceneRecord();
}

void h2dSceneObject::setLayer(U32 layer)
{
   storeNumberWithMask(layer, mLayer, mLayerMask, "h2dSceneObject::setLayer() - Invalid Layer '%d' (0-31).");
   refreshSceneRecord();
}

void h2dSceneObject::setGraphGroup(U32 group)
{
   storeNumberWithMask(group, mGraphGroup, mGroupMask, "h2dSceneObject::setGroup() - Invalid Group '%d' (0-31).");
   refreshSceneRecord();
}

void h2dSceneObject::setLifetime(F32 seconds)
{
   PROFILE_SCOPE(H2D_h2dSceneObject_setLifetime);
   // Zero and negative values share one path: -2 clears the flag and stores 0, so a disarmed
   // lifetime never holds a leftover time.
   mLifetimeActive = seconds > 0.0f;
   mLifetime = mLifetimeActive ? seconds : 0.0f;
}

// ---- Life -----------------------------------------------------------------------------------------

void h2dSceneObject::safeDelete()
{
   if (mIsChild)
      return;
   // Without a graph there is no later tick to carry out a request, so the object is deleted at
   // once and the caller must not touch it afterwards.
   if (!mpSceneGraph)
   {
      deleteObject();
      return;
   }
   mpSceneGraph->addDeleteRequest(this);
}

void h2dSceneObject::onMountParentDeleted(h2dSceneObject* parent)
{
   // A notice from anything but the current parent is ignored, so an object that has since been
   // mounted elsewhere keeps its mount.
   if (mMount.parent != parent)
      return;
   if (mMount.owned)
      safeDelete();
   dismount();
}

void h2dSceneObject::performPostInit()
{
   mMount.remountFromScript();
}

bool h2dSceneObject::takesPartInTick() const
{
   // A new object takes part even when paused or disabled, because its first integration is what
   // gives it its place.
   if (!mIntegratedOnce)
      return true;
   // An object queued for deletion goes on ticking only while it still has work to finish.
   if (mPendingDeletion)
      return !mReadyForDeletion;
   // A child owned by its mount follows its parent's state.
   const h2dSceneObject* owner = mMount.parent && mMount.owned ? mMount.parent : nullptr;
   // Either state is enough: a paused child whose owner is running still ticks. An owner's state
   // counts only when the mount is owned, and only the direct parent is asked.
   const bool enabled = isEnabled() || (owner && owner->isEnabled());
   const bool running = !mPaused || (owner && !owner->mPaused);
   return enabled && running;
}

bool h2dSceneObject::takesPartInInterpolation() const
{
   return isEnabled() && !mPaused && !mPendingDeletion;
}

// ---- The tick steps -------------------------------------------------------------------------------

void h2dSceneObject::preIntegrate(F32, F32, h2dDebugStats&)
{
   // The parent places a rigidly mounted object, so forces gathered since the last tick are
   // dropped instead of piling up until it is dismounted.
   if (!isRigidlyMounted())
      return;
   mPhysics.setNetForce(h2dVector::getZero());
   mPhysics.setNetAngularForce(0.0f);
}

void h2dSceneObject::integrateObject(F32, F32 elapsed, h2dDebugStats& stats)
{
   // The first integration after creation or loading places the object without moving it.
   // A collision's or a target's callback may delete the object deep inside the step, and the
   // walk's hold keeps it to be asked; a limit's callback answers itself. Either ends the tick's
   // part for the object.
   if (mIntegratedOnce)
      updateLocalPhysics(elapsed, stats);
   if (isDeleted())
      return;
   mMount.spin(elapsed);
   // False means the limit's callback deleted the object or the limit queued it for deletion, so
   // nothing below may touch it.
   if (mWorldLimit.mode != WorldLimitOff && !updateWorldLimit(elapsed))
      return;
   if (mMount.parent)
      mMount.follow(elapsed, false);
   else
   {
      mPhysics.updateTickPosition();
      mPhysics.updateTickRotation();
   }
   // Set only after the object has been placed; from the next tick on, local physics runs.
   mIntegratedOnce = true;
   refreshSceneRecord();
   if (mLifetimeActive)
      updateLifetime(elapsed);
   // Link points are placed here, once the tick's movement is final; the rebuilds inside the
   // physics step leave them alone. The attached control and the camera come after, so they follow
   // the new place.
   updateSpatialConfig(true);
   updateAttachedGui();
   if (mpAttachedCamera)
      mpAttachedCamera->updateMount(elapsed);
}

void h2dSceneObject::postIntegrate(F32, F32, h2dDebugStats&)
{
   if (!mpSceneGraph || !mUpdateCallback)
      return;
   PROFILE_SCOPE(H2D_h2dSceneObject_onUpdate);
   h2dSceneGraph::callScript(this, "onUpdate");
}

void h2dSceneObject::updateLifetime(F32 elapsed)
{
   // With 0.05 seconds left and ticks of 0.032, the first leaves 0.018 and the second falls below
   // zero, which is stored as 0 and queues the deletion.
   setLifetime(mLifetime - elapsed);
   if (mLessThanOrEqual(mLifetime, 0.0f))
   {
      // Disarms the countdown whatever remainder was left, so an object that outlives its request,
      // such as a child, does not ask again every tick.
      setLifetime(0.0f);
      safeDelete();
   }
}

void h2dSceneObject::interpolateTick(F32 delta)
{
   mPhysics.interpolatePosition(delta);
   mPhysics.interpolateRotation(delta);
   // Only the world corners, clip and bounds move to the drawn place; the local corners and the
   // container's bins stay as the last rebuild left them.
   updateWorldClip(mPhysics.getRenderTickPosition());
   updateAttachedGui();
   if (mpAttachedCamera)
      mpAttachedCamera->interpolateMount(delta);
}

// ---- Local physics ----------------------------------------------------------------------------

h2dVector h2dSceneObject::getSortPosition() const
{
   // With position (10, 20), half size (4, 2) and sort point (1, -1) the result is (14, 18).
   // Rotation is not applied.
   const h2dVector& position = mPhysics.getPosition();
   const h2dVector& halfSize = mPhysics.getHalfSize();
   return h2dVector(position.x + halfSize.x * mSortPoint.x, position.y + halfSize.y * mSortPoint.y);
}

bool h2dSceneObject::calculateCustomCollision(F32, h2dCollisionStatus&)
{
   return false;
}

void h2dSceneObject::resolveCustomCollision(h2dCollisionStatus& status)
{
   // An unhandled hit would end the collision passes in updateLocalPhysics and let the body move
   // on as if nothing was struck.
   status.mHandled = true;
}

void h2dSceneObject::applyTickForces(F32 elapsed)
{
   if (isRigidlyMounted())
      return;
   const bool graphForce = mpSceneGraph && mpSceneGraph->getConstantForceActive();
   if ((mPhysics.getConstantForceActive() || graphForce) && !mPhysics.isStatic() && !mPhysics.getPhysicsSuppress())
   {
      const F32 mass = mPhysics.getMass();
      h2dVector force;
      // A gravitic force is scaled by mass, so it accelerates every mass alike. With mass 2, a
      // gravitic graph force (0, 10) and a plain own force (3, 0) add up to (3, 20).
      if (graphForce)
      {
         force = h2dVector(mpSceneGraph->getConstantForceX(), mpSceneGraph->getConstantForceY());
         if (mpSceneGraph->getConstantForceGravitic())
            force = force * mass;
      }
      h2dVector own = mPhysics.getConstantForce();
      if (mPhysics.getGraviticConstantForce())
         own = own * mass;
      mPhysics.addForce(force + own);
   }
   // Runs even when no constant force applies, since the net force may hold forces added
   // elsewhere.
   mPhysics.updateNetVelocity(elapsed);
}

void h2dSceneObject::updateLocalPhysics(F32 elapsed, h2dDebugStats& stats)
{
   PROFILE_SCOPE(H2D_h2dSceneObject_updateLocalPhysics);
   h2dCollisionStatus status;
   // Read once, so a callback that changes the collision settings during the passes cannot switch
   // this step to the other path.
   const bool sends = mCollision.sends();
   if (sends)
   {
      // A collision predicted for this step drops the step's forces.
      const h2dVector netForce = mPhysics.getNetForce();
      const F32 netAngularForce = mPhysics.getNetAngularForce();
      const h2dVector linearVelocity = mPhysics.getLinearVelocity();
      const F32 angularVelocity = mPhysics.getAngularVelocity();
      applyTickForces(elapsed);
      // The look ahead needs the velocities with the forces applied, so they are applied first and
      // the four saved values are put back when a hit is predicted.
      if (castCollision(elapsed, status))
      {
         mPhysics.setNetForce(netForce);
         mPhysics.setNetAngularForce(netAngularForce);
         mPhysics.setLinearVelocity(linearVelocity);
         mPhysics.setAngularVelocity(angularVelocity);
      }
   }
   else
      applyTickForces(elapsed);

   mPhysics.updateGrossVelocity(elapsed);

   // An object that sends no collisions moves through the whole step at once; others may still
   // test against it.
   if (!sends)
   {
      mPhysics.updateSpatials(elapsed, false);
      updateSpatialConfig(false);
      return;
   }

   // Each handled contact uses up its part of the step: with 0.032 seconds and a contact at 0.012,
   // the next pass starts with 0.020.
   F32 remaining = elapsed;
   U32 limit = h2dCollisionIterationLimit(mPhysics.getCollisionMaxIterations(), mPhysics.getCollisionResponseMode());
   for (U32 pass = 0; pass < limit && remaining > 0.0f && !isDeleted(); pass++)
   {
      updateSpatialConfig(false);
      const F32 step = mPhysics.getPositionTargetTime(remaining);
      h2dCollisionStatus hit;
      // No response to follow means the body simply moves for this step and the passes end.
      if (!checkCollisionSend(step, hit, stats) || !hit.mHandled || mPhysics.isStatic())
      {
         mPhysics.updateSpatials(step, false);
         remaining = 0.0f;
         break;
      }
      // An overlap uses no time, so a limit of 1 is raised to 2; otherwise the only pass would be
      // spent on it and the movement would get no test.
      if (!hit.mOverlapped)
      {
         // The response has already moved the body to its contact; it turns up to that time.
         mPhysics.updateSpatials(hit.mCollisionTimeReal, true);
         remaining -= hit.mCollisionTimeReal;
      }
      else if (limit == 1)
         limit = 2;
   }
   // Time left when the passes run out is spent here without another test; after a clear pass it
   // is zero.
   mPhysics.updateSpatials(remaining, false);
   updateSpatialConfig(false);
}

// ---- Spatial data ---------------------------------------------------------------------------------

void h2dSceneObject::updateSpatialConfig(bool updateLinkPoints)
{
   PROFILE_SCOPE(H2D_h2dSceneObject_updateSpatialConfig);
   if (updateLinkPoints)
      mMount.placeLinkPoints();
   // The dirty flag stays set while the object is disabled or outside a graph, so the first call
   // after that changes does the rebuild.
   if (!mPhysics.getSpatialDirty() || !isEnabled() || !mpSceneGraph)
      return;

   computeLocalCorners(mLocalCorners);
   // Size 4 by 2 gives (-2, -1, 4, 2). A horizontal flip swaps the corners, so the area becomes
   // (2, -1, -4, 2) with a negative width.
   mLocalArea[0] = mLocalCorners[0].x;
   mLocalArea[1] = mLocalCorners[0].y;
   mLocalArea[2] = mLocalCorners[2].x - mLocalCorners[0].x;
   mLocalArea[3] = mLocalCorners[2].y - mLocalCorners[0].y;

   updateWorldClip(mPhysics.getPosition());

   // The order counts: updateWorldClip has just written the bounds that the collision settings
   // read here, and the bins are checked only after that. The flag is cleared last.
   mCollision.updateBounds(mWorldBounds);
   refreshSceneRecord();
   mpSceneGraph->checkObjectBins(this);
   mPhysics.setSpatialDirty(false);
}

void h2dSceneObject::computeLocalCorners(h2dVector (&corners)[4]) const
{
   const h2dVector half = mPhysics.getHalfSize();
   const h2dVector size = mPhysics.getSize();
   corners[0] = h2dVector(-half.x, -half.y);
   corners[1] = h2dVector(-half.x + size.x, -half.y);
   corners[2] = h2dVector(-half.x + size.x, -half.y + size.y);
   corners[3] = h2dVector(-half.x, -half.y + size.y);
   // Flipping swaps corners between slots and leaves the rectangle itself unchanged, so corner 0
   // may end up on any side. With both flips each corner trades places with the diagonally
   // opposite one.
   if (mFlipX)
   {
      corners[0].swap(corners[1]);
      corners[2].swap(corners[3]);
   }
   if (mFlipY)
   {
      corners[0].swap(corners[3]);
      corners[1].swap(corners[2]);
   }
}

void h2dSceneObject::computeWorldCorners(h2dVector (&corners)[4]) const
{
   computeLocalCorners(corners);
   const h2dMatrix& rotation = mPhysics.getRotationMatrix();
   for (h2dVector& corner : corners)
      corner = corner.transform(rotation) + mPhysics.getPosition();
}

void h2dSceneObject::updateWorldClip(const h2dVector& position)
{
   PROFILE_SCOPE(H2D_h2dSceneObject_updateWorldClip);
   const h2dMatrix& rotation = mPhysics.getRotationMatrix();
   // Corners turn about the body's own centre first and are moved afterwards; the other order
   // would swing them around the world's origin.
   for (U32 i = 0; i < 4; i++)
      mWorldCorners[i] = mLocalCorners[i].transform(rotation) + position;
   F32 minX = mWorldCorners[0].x, maxX = minX, minY = mWorldCorners[0].y, maxY = minY;
   for (U32 i = 1; i < 4; i++)
   {
      minX = mMinF(minX, mWorldCorners[i].x);
      maxX = mMaxF(maxX, mWorldCorners[i].x);
      minY = mMinF(minY, mWorldCorners[i].y);
      maxY = mMaxF(maxY, mWorldCorners[i].y);
   }
   // The two arrays differ in order: a clip of (3, 7, 4, 6) is the same box as bounds of (3, 4, 4,
   // 2).
   mWorldClip[0] = minX;
   mWorldClip[1] = maxX;
   mWorldClip[2] = minY;
   mWorldClip[3] = maxY;
   mWorldBounds[0] = minX;
   mWorldBounds[1] = minY;
   mWorldBounds[2] = maxX - minX;
   mWorldBounds[3] = maxY - minY;
   // Interpolation also comes through here, so the container's record follows the drawn place too.
   refreshSceneRecord();
}
