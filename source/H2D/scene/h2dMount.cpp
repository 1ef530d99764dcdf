// Link points and mounting: numbered points of an object in its local units that other objects
// of the same scene ride on, rigidly or pulled by a mount force, and the per-tick follow step.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "platform/platformString.h"
#include "platform/profiler.h"

// ---- Link points ----------------------------------------------------------------------------------

h2dMatrix h2dSceneObject::getLinkPointRotation() const
{
   return h2dMatrix(mPhysics.getRotation() + mMountRotation);
}

h2dVector h2dSceneObject::linkPointWorldPosition(const h2dVector& localOffset, bool applyFlips) const
{
   const h2dVector& half = mPhysics.getHalfSize();
   const F32 x = applyFlips && mFlipX ? -localOffset.x : localOffset.x;
   const F32 y = applyFlips && mFlipY ? -localOffset.y : localOffset.y;
   return h2dVector(x * half.x, y * half.y).transform(getLinkPointRotation()) + mPhysics.getPosition();
}

void h2dSceneObject::calculateLinkPoints()
{
   if (mLinkPoints.empty())
      return;
   PROFILE_SCOPE(H2D_h2dSceneObject_calculateMountNodes);
   for (LinkPoint& point : mLinkPoints)
      point.worldPosition = linkPointWorldPosition(point.localOffset, true);
}

const h2dSceneObject::LinkPoint* h2dSceneObject::findLinkPoint(S32 id) const
{
   for (const LinkPoint& point : mLinkPoints)
      if (point.id == id)
         return &point;
   return nullptr;
}

S32 h2dSceneObject::addLinkPoint(const h2dVector& localOffset)
{
   S32 largest = 0;
   for (LinkPoint& point : mLinkPoints)
   {
      if (mIsEqual(point.localOffset.x, localOffset.x) && mIsEqual(point.localOffset.y, localOffset.y))
      {
         point.useCount++;
         return point.id;
      }
      largest = point.id > largest ? point.id : largest;
   }
   S32 id = 1;
   while (id <= largest && findLinkPoint(id))
      id++;
   mLinkPoints.push_back({id, 1, localOffset, linkPointWorldPosition(localOffset, false)});
   return id;
}

void h2dSceneObject::removeLinkPoint(S32 id)
{
   for (U32 i = 0; i < mLinkPoints.size(); i++)
   {
      if (mLinkPoints[i].id != id)
         continue;
      if (--mLinkPoints[i].useCount == 0)
      {
         releaseChildrenOf(id);
         mLinkPoints[i] = mLinkPoints.last();
         mLinkPoints.pop_back();
      }
      return;
   }
   Con::warnf("h2dSceneObject::removeMountNode() - Couldn't find mount-ID (%d)", id);
}

void h2dSceneObject::removeAllLinkPoints()
{
   releaseChildrenOf(0);
   mLinkPoints.clear();
}

void h2dSceneObject::releaseChildrenOf(S32 linkPointId)
{
   // Children riding on a point that goes are let go rather than left on a point that is gone.
   Vector<h2dSceneObject*> children;
   getMountedChildren(children, linkPointId);
   for (h2dSceneObject* child : children)
   {
      countMountedChild(child, -1);
      child->mMount.parent = nullptr;
   }
}

bool h2dSceneObject::setLinkPoint(S32 id, const h2dVector& localOffset)
{
   for (LinkPoint& point : mLinkPoints)
   {
      if (point.id != id)
         continue;
      point.localOffset = localOffset;
      point.worldPosition = linkPointWorldPosition(localOffset, false);
      return true;
   }
   return false;
}

// ---- Mounting ---------------------------------------------------------------------------------------

bool h2dSceneObject::hasMountAncestor(const h2dSceneObject* object) const
{
   for (const h2dSceneObject* walk = this; walk; walk = walk->mMount.parent)
      if (walk == object)
         return true;
   return false;
}

void h2dSceneObject::countMountedChild(h2dSceneObject* child, S32 delta)
{
   for (h2dMount::Child& entry : mMount.children)
   {
      if (entry.object == child)
      {
         if (delta > 0 || entry.count > 0)
            entry.count = U32(S32(entry.count) + delta);
         return;
      }
   }
   if (delta > 0)
      mMount.children.push_back({child, U32(delta)});
}

S32 h2dSceneObject::mount(h2dSceneObject* parent, const h2dVector& offset, F32 force, bool trackRotation,
                          bool sendToMount, bool owned, bool inheritAttributes)
{
   if (!parent)
      return mountAt(parent, 0, force, trackRotation, sendToMount, owned, inheritAttributes);
   const U32 countBefore = parent->mLinkPoints.size();
   const S32 id = parent->addLinkPoint(offset);
   const S32 result = mountAt(parent, id, force, trackRotation, sendToMount, owned, inheritAttributes);
   // addLinkPoint's use is undone when the mount failed or shared a point that already existed;
   // a point the mount made keeps that one use.
   if (result < 0 || parent->mLinkPoints.size() == countBefore)
      parent->removeLinkPoint(id);
   return result;
}

S32 h2dSceneObject::mountToLinkPoint(h2dSceneObject* parent, S32 linkPointId, F32 force, bool trackRotation,
                                     bool sendToMount, bool owned, bool inheritAttributes)
{
   return mountAt(parent, linkPointId, force, trackRotation, sendToMount, owned, inheritAttributes);
}

S32 h2dSceneObject::mountAt(h2dSceneObject* parent, S32 linkPointId, F32 force, bool trackRotation, bool sendToMount,
                            bool owned, bool inheritAttributes)
{
   if (!parent)
   {
      Con::warnf("h2dSceneObject::mount() - invalid object pointer provided!");
      return -1;
   }
   const LinkPoint* point = parent->findLinkPoint(linkPointId);
   if (!point)
   {
      Con::warnf("h2dSceneObject::mount() - '%d' is not in a valid mount node!", linkPointId);
      return -1;
   }
   if (!mpSceneGraph)
   {
      Con::warnf("h2dSceneObject::mount() - Object '%s' is not in a SceneGraph!", getIdString());
      return -1;
   }
   if (parent == this)
   {
      Con::warnf("h2dSceneObject::mount() - Cannot mount to myself! ('%s')", getIdString());
      return -1;
   }
   if (!parent->mpSceneGraph)
   {
      Con::warnf("h2dSceneObject::mount() - Object '%s' is not in a SceneGraph!", parent->getIdString());
      return -1;
   }
   if (parent->mpSceneGraph != mpSceneGraph)
   {
      Con::warnf("h2dSceneObject::mount() - Object '%s' is not in the same SceneGraph!", parent->getIdString());
      return -1;
   }
   if (mMount.parent)
      dismount();
   if (parent->hasMountAncestor(this))
   {
      Con::warnf("h2dSceneObject::mount() - Cannot mount to object that's mounted to me! ('%s')", getIdString());
      return -1;
   }
   mpSceneGraph->moveAfterInRing(this, parent);

   mMount.parent = parent;
   mMount.offset = point->localOffset;
   mMount.force = force;
   mMount.rotationOffset = mPhysics.getRotation();
   mMount.trackRotation = trackRotation;
   mMount.owned = owned;
   mMount.inheritAttributes = inheritAttributes;
   mMount.nodeId = linkPointId;
   parent->countMountedChild(this, 1);
   parent->findLinkPoint(linkPointId)->useCount++;
   if (sendToMount)
   {
      setPosition(parent->findLinkPoint(linkPointId)->worldPosition);
      setRotation(mPhysics.getRotation());
   }
   return linkPointId;
}

bool h2dSceneObject::dismount()
{
   if (!mpSceneGraph)
   {
      Con::warnf("h2dSceneObject::dismount - Object '%s' is not in a SceneGraph!.", getIdString());
      return false;
   }
   if (!mMount.parent)
      return false;
   mMount.parent->removeLinkPoint(mMount.nodeId);
   mMount.parent->countMountedChild(this, -1);
   mMount.parent = nullptr;
   return true;
}

void h2dSceneObject::onMountParentDeleted(h2dSceneObject* parent)
{
   if (mMount.parent != parent)
      return;
   if (mMount.owned)
      safeDelete();
   dismount();
}

void h2dSceneObject::leaveMounts()
{
   Vector<h2dSceneObject*> children;
   getMountedChildren(children);
   for (h2dSceneObject* child : children)
      child->onMountParentDeleted(this);
   // Counts of children that let go stay as ignored entries until the object has none left.
   mMount.children.clear();
   dismount();
}

void h2dSceneObject::getMountedChildren(Vector<h2dSceneObject*>& children, S32 linkPointId) const
{
   for (const h2dMount::Child& entry : mMount.children)
      if (entry.count > 0 && entry.object->mMount.parent == this &&
          (linkPointId == 0 || entry.object->mMount.nodeId == linkPointId))
         children.push_back(entry.object);
}

void h2dSceneObject::setMountForce(F32 force)
{
   if (mMount.parent)
      mMount.force = force;
}

void h2dSceneObject::setMountTrackRotation(bool track)
{
   if (mMount.parent)
      mMount.trackRotation = track;
}

void h2dSceneObject::setMountOwned(bool owned)
{
   if (mMount.parent)
      mMount.owned = owned;
}

void h2dSceneObject::setMountInheritAttributes(bool inherit)
{
   if (mMount.parent)
      mMount.inheritAttributes = inherit;
}

// ---- The follow step --------------------------------------------------------------------------------

void h2dSceneObject::updateMount(F32 elapsed, bool sendToMount)
{
   if (!mMount.parent)
      return;
   PROFILE_SCOPE(H2D_h2dSceneObject_updateMount);
   const LinkPoint* point = mMount.parent->findLinkPoint(mMount.nodeId);
   if (!point)
      return;
   mMount.offset = point->localOffset;
   const h2dVector target = point->worldPosition;
   const h2dVector position = mPhysics.getPosition();
   const h2dVector offset = target - position;
   const bool differs = !mIsEqual(position.x, target.x) || !mIsEqual(position.y, target.y);
   if (differs && offset.lenSquared() < 0.0001f)
      mPhysics.moveTickPosition(target);
   else if (mNotZero(mMount.force))
   {
      h2dVector step = offset;
      const F32 distance = step.len();
      if (mNotZero(distance))
         step.normalise(distance * mMount.force * elapsed);
      mPhysics.moveTickPosition(step.len() < distance ? position + step : target);
   }
   else if (sendToMount)
      setPosition(target);
   else
      mPhysics.moveTickPosition(target);

   if (mMount.trackRotation)
   {
      const F32 rotation =
         mMount.parent->mPhysics.getRotation() + mMount.parent->mMountRotation + mMount.rotationOffset;
      mPhysics.moveTickRotation(rotation);
      if (mPhysics.getRotation() != rotation)
         setRotation(rotation);
   }
   else
      mPhysics.updateTickRotation();

   if (mMount.inheritAttributes)
   {
      setEnabled(mMount.parent->isEnabled());
      setVisible(mMount.parent->mVisible);
      setFlip(mMount.parent->mFlipX, mMount.parent->mFlipY);
      setPaused(mMount.parent->mPaused);
   }
   updateSpatialConfig(false);
}

void h2dSceneObject::performPostInit()
{
   if (!mpSceneGraph)
      return;
   const S32 wanted = strToInt(getDataField(StringTable::insert("mountToID"), nullptr));
   if (wanted == 0)
      return;
   const StringTableEntry mountIdField = StringTable::insert("mountID");
   h2dSceneObject* parent = nullptr;
   h2dSceneObject* walk = mpSceneGraph->getSceneObject(0);
   for (U32 i = 0; walk && i < mpSceneGraph->getSceneObjectCount(); i++, walk = walk->getNextRing())
      if (walk != this && strToInt(walk->getDataField(mountIdField, nullptr)) == wanted)
         parent = walk;
   if (parent)
      mount(parent, mMount.offset, mMount.force, mMount.trackRotation, true, mMount.owned, mMount.inheritAttributes);
}
