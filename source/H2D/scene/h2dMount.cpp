// Link points and mounting: numbered points of an object in its local units that other objects
// of the same scene ride on, rigidly or pulled by a mount force, the per-tick follow step, and
// how mounts come back after a scene saved as script.
#include "H2D/scene/h2dMount.h"

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformString.h"
#include "platform/profiler.h"

// ---- Link points ----------------------------------------------------------------------------------

h2dLinkPoints::Frame h2dMount::linkFrame(bool applyFlips) const
{
   // The mount rotation is added to the body's, so link points can turn around an object that
   // itself stands still.
   const h2dPhysics& body = mOwner.getPhysics();
   return {body.getPosition(), body.getHalfSize(), h2dMatrix(body.getRotation() + mountRotation),
           applyFlips && mOwner.getFlipX(), applyFlips && mOwner.getFlipY()};
}

void h2dMount::placeLinkPoints()
{
   if (mLinkPoints.empty())
      return;
   PROFILE_SCOPE(H2D_h2dSceneObject_calculateMountNodes);
   mLinkPoints.place(linkFrame(true));
}

S32 h2dMount::addLinkPoint(const h2dVector& localOffset)
{
   return mLinkPoints.add(localOffset, linkFrame(false));
}

bool h2dMount::setLinkPoint(S32 id, const h2dVector& localOffset)
{
   return mLinkPoints.set(id, localOffset, linkFrame(false));
}

void h2dMount::removeLinkPoint(S32 id)
{
   // Children are let go only when the last use went; while uses remain, the point and its riders
   // stay as they are.
   if (mLinkPoints.release(id))
      releaseChildrenOf(id);
}

void h2dMount::removeAllLinkPoints()
{
   releaseChildrenOf(0);
   mLinkPoints.clear();
}

void h2dMount::releaseChildrenOf(S32 linkPointId)
{
   // Children riding on a point that goes are let go rather than left on a point that is gone.
   Vector<h2dSceneObject*> children;
   // The children are gathered before any is let go, because the loop below changes the very
   // counts and parents that getChildren() tests.
   getChildren(children, linkPointId);
   for (h2dSceneObject* child : children)
   {
      countChild(child, -1);
      // The parent is cleared directly: dismount() would call removeLinkPoint() for this same
      // point again.
      child->getMount().parent = nullptr;
   }
}

// ---- Mounting ---------------------------------------------------------------------------------------

bool h2dMount::hasAncestor(const h2dSceneObject* object) const
{
   // The walk starts at the owner itself, so an object counts as its own ancestor. It ends only
   // because mount chains hold no loop, which mountToLinkPoint() ensures by asking here before it
   // sets a parent.
   for (const h2dSceneObject* walk = &mOwner; walk; walk = walk->getMountParent())
      if (walk == object)
         return true;
   return false;
}

void h2dMount::countChild(h2dSceneObject* child, S32 delta)
{
   for (Child& entry : mChildren)
   {
      if (entry.object == child)
      {
         // The count is unsigned and must not drop below 0. dismount() can take off the same child
         // twice, once through releaseChildrenOf() and once itself; the second time is ignored
         // here.
         if (delta > 0 || entry.count > 0)
            entry.count = U32(S32(entry.count) + delta);
         return;
      }
   }
   if (delta > 0)
      mChildren.push_back({child, U32(delta)});
}

S32 h2dMount::mount(h2dSceneObject* target, const h2dVector& localOffset, F32 mountForce, bool track,
                    bool sendToMount, bool own, bool inherit)
{
   // A null target is passed on for the warning and the -1, before its mount is touched below.
   if (!target)
      return mountToLinkPoint(target, 0, mountForce, track, sendToMount, own, inherit);
   h2dMount& targetMount = target->getMount();
   // The number of points tells a new point from a shared one. A new point gets use 1 from the add
   // and 2 from the mount, and keeps both. A shared point at 1 goes to 2, then 3, and the removal
   // below brings it back to 2. If the mount fails, a new point drops from 1 to 0 and goes.
   const U32 countBefore = targetMount.mLinkPoints.size();
   const S32 id = targetMount.addLinkPoint(localOffset);
   const S32 result = mountToLinkPoint(target, id, mountForce, track, sendToMount, own, inherit);
   // addLinkPoint's use is undone when the mount failed or shared a point that already existed;
   // a point the mount made keeps that one use.
   if (result < 0 || targetMount.mLinkPoints.size() == countBefore)
      targetMount.removeLinkPoint(id);
   return result;
}

S32 h2dMount::mountToLinkPoint(h2dSceneObject* target, S32 linkPointId, F32 mountForce, bool track,
                               bool sendToMount, bool own, bool inherit)
{
   if (!target)
   {
      Con::warnf("h2dSceneObject::mount() - invalid object pointer provided!");
      return -1;
   }
   h2dMount& targetMount = target->getMount();
   const h2dLinkPoints::LinkPoint* point = targetMount.mLinkPoints.find(linkPointId);
   if (!point)
   {
      Con::warnf("h2dSceneObject::mount() - '%d' is not in a valid mount node!", linkPointId);
      return -1;
   }
   h2dSceneGraph* graph = mOwner.getSceneGraph();
   if (!graph)
   {
      Con::warnf("h2dSceneObject::mount() - Object '%s' is not in a SceneGraph!", mOwner.getIdString());
      return -1;
   }
   if (target == &mOwner)
   {
      Con::warnf("h2dSceneObject::mount() - Cannot mount to myself! ('%s')", mOwner.getIdString());
      return -1;
   }
   if (!target->getSceneGraph())
   {
      Con::warnf("h2dSceneObject::mount() - Object '%s' is not in a SceneGraph!", target->getIdString());
      return -1;
   }
   if (target->getSceneGraph() != graph)
   {
      Con::warnf("h2dSceneObject::mount() - Object '%s' is not in the same SceneGraph!", target->getIdString());
      return -1;
   }
   // The checks above leave an existing mount alone, but from here on it is given up: a refusal by
   // the ancestor check below leaves the object unmounted.
   if (parent)
      dismount();
   // Refuses loops: with A mounted on B, mounting B on A walks up from A, meets B and stops. A
   // loop would keep hasAncestor() walking without end.
   if (targetMount.hasAncestor(&mOwner))
   {
      Con::warnf("h2dSceneObject::mount() - Cannot mount to object that's mounted to me! ('%s')",
                 mOwner.getIdString());
      return -1;
   }
   graph->moveAfterInRing(&mOwner, target);

   parent = target;
   offset = point->localOffset;
   force = mountForce;
   // The rotation held now is taken as relative to the parent. follow() adds the parent's
   // rotations to it when tracking, so an object at 30 degrees on a parent at 90 with mount
   // rotation 10 turns to 130.
   rotationOffset = mOwner.getPhysics().getRotation();
   trackRotation = track;
   owned = own;
   inheritAttributes = inherit;
   nodeId = linkPointId;
   targetMount.countChild(&mOwner, 1);
   targetMount.mLinkPoints.find(linkPointId)->useCount++;
   if (sendToMount)
   {
      mOwner.setPosition(targetMount.mLinkPoints.find(linkPointId)->worldPosition);
      mOwner.setRotation(mOwner.getPhysics().getRotation());
   }
   return linkPointId;
}

bool h2dMount::dismount()
{
   if (!mOwner.getSceneGraph())
   {
      Con::warnf("h2dSceneObject::dismount - Object '%s' is not in a SceneGraph!.", mOwner.getIdString());
      return false;
   }
   if (!parent)
      return false;
   // The reference is taken first because removeLinkPoint() may clear this object's parent: when
   // the point's last use goes, this object is among the children let go.
   h2dMount& parentMount = parent->getMount();
   parentMount.removeLinkPoint(nodeId);
   parentMount.countChild(&mOwner, -1);
   parent = nullptr;
   return true;
}

// Call this while the object still has its scene graph, as dismount() refuses without one and
// would leave the parent set. The children are told from a separate list, so whatever they change
// in mChildren cannot disturb the loop.
void h2dMount::leave()
{
   Vector<h2dSceneObject*> children;
   getChildren(children, 0);
   for (h2dSceneObject* child : children)
      child->onMountParentDeleted(&mOwner);
   // Counts of children that let go stay as ignored entries until the object has none left.
   mChildren.clear();
   dismount();
}

void h2dMount::getChildren(Vector<h2dSceneObject*>& children, S32 linkPointId) const
{
   // The count is tested first, so the object pointer of an ignored entry is never followed.
   for (const Child& entry : mChildren)
      if (entry.count > 0 && entry.object->getMountParent() == &mOwner &&
          (linkPointId == 0 || entry.object->getMountNodeId() == linkPointId))
         children.push_back(entry.object);
}

// ---- The follow step --------------------------------------------------------------------------------

void h2dMount::follow(F32 elapsed, bool sendToMount)
{
   if (!parent)
      return;
   PROFILE_SCOPE(H2D_h2dSceneObject_updateMount);
   const h2dLinkPoints::LinkPoint* point = parent->getMount().mLinkPoints.find(nodeId);
   if (!point)
      return;
   // Taken afresh each step, since setLinkPoint() may have moved the point after the mount.
   offset = point->localOffset;
   h2dPhysics& body = mOwner.getPhysics();
   const h2dVector target = point->worldPosition;
   const h2dVector position = body.getPosition();
   const h2dVector toTarget = target - position;
   const bool differs = !mIsEqual(position.x, target.x) || !mIsEqual(position.y, target.y);
   // Closer than 0.01 units (0.0001 squared) the object snaps to the point whatever the force; a
   // pull proportional to the distance would only creep nearer.
   if (differs && toTarget.lenSquared() < 0.0001f)
      body.moveTickPosition(target);
   else if (mNotZero(force))
   {
      // The pull covers force * elapsed of the remaining distance. At distance 10, force 2 and 0.1
      // seconds the step is 2. Once that product reaches 1 the step would meet or pass the point,
      // so the point itself is taken. A distance of about zero is not normalised and ends on the
      // point too.
      h2dVector step = toTarget;
      const F32 distance = step.len();
      if (mNotZero(distance))
         step.normalise(distance * force * elapsed);
      body.moveTickPosition(step.len() < distance ? position + step : target);
   }
   else if (sendToMount)
      mOwner.setPosition(target);
   else
      body.moveTickPosition(target);

   if (trackRotation)
   {
      // Adds up the parent's rotation, its mount rotation and the angle kept at mounting, so the
      // child turns with both.
      const F32 rotation = parent->getPhysics().getRotation() + parent->getMountRotation() + rotationOffset;
      body.moveTickRotation(rotation);
      if (body.getRotation() != rotation)
         mOwner.setRotation(rotation);
   }
   else
      body.updateTickRotation();

   // Copied at each follow, so values set on the child itself last only until the next one.
   if (inheritAttributes)
   {
      mOwner.setEnabled(parent->isEnabled());
      mOwner.setVisible(parent->getVisible());
      mOwner.setFlip(parent->getFlipX(), parent->getFlipY());
      mOwner.setPaused(parent->getPaused());
   }
   mOwner.updateSpatialConfig(false);
}

void h2dMount::carryRigidChildren()
{
   // Rigid children have no force, so the elapsed time of 0 plays no part in their placement.
   // Children pulled by a force are left out and keep their gradual approach.
   for (const Child& child : mChildren)
      if (child.count > 0 && child.object->getMountParent() == &mOwner && child.object->isRigidlyMounted())
         child.object->getMount().follow(0.0f, false);
}

// ---- Mounts across a save as script -----------------------------------------------------------------

void h2dMount::markParentForScript()
{
   if (!parent)
      return;
   // The rotation is written relative to the parent, as mounting takes it back.
   if (trackRotation)
      mOwner.setRotation(mOwner.getPhysics().getRotation() - parent->getMountRotation() -
                         parent->getPhysics().getRotation());
   // The parent's "mountID" is copied as it stands, so it must hold its number before this call.
   mOwner.setDataField(StringTable::insert("mountToID"), nullptr,
                       parent->getDataField(StringTable::insert("mountID"), nullptr));
}

void h2dMount::remountFromScript()
{
   h2dSceneGraph* graph = mOwner.getSceneGraph();
   if (!graph)
      return;
   const S32 wanted = strToInt(mOwner.getDataField(StringTable::insert("mountToID"), nullptr));
   if (wanted == 0)
      return;
   const StringTableEntry mountIdField = StringTable::insert("mountID");
   h2dSceneObject* found = nullptr;
   // The object count bounds the walk to one round of the ring.
   h2dSceneObject* walk = graph->getSceneObject(0);
   for (U32 i = 0; walk && i < graph->getSceneObjectCount(); i++, walk = walk->getNextRing())
      if (walk != &mOwner && strToInt(walk->getDataField(mountIdField, nullptr)) == wanted)
         found = walk;
   // Mounting takes the object's current rotation as its offset from the parent, which is why
   // markParentForScript() wrote it that way: 130 degrees under 90 plus 10 is saved as 30 and
   // tracks back to 130.
   if (found)
      mount(found, offset, force, trackRotation, true, owned, inheritAttributes);
}

// Ids may differ in the copy: points 2 and 3 become 1 and 2 in an empty destination, each with a
// single use, as no children come along.
void h2dMount::copySettingsTo(h2dMount& destination) const
{
   // The destination numbers its link points itself; its mount values are copied, but it is
   // not mounted.
   for (const h2dLinkPoints::LinkPoint& point : mLinkPoints.getPoints())
      destination.addLinkPoint(point.localOffset);
   // The parent, link point id, rotation offset, mount rotation and its spin stay as the
   // destination has them.
   destination.offset = offset;
   destination.force = force;
   destination.trackRotation = trackRotation;
   destination.owned = owned;
   destination.inheritAttributes = inheritAttributes;
}
