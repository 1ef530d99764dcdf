// Where a scene object is mounted and what is mounted on it: the parent with the mount's
// settings (the offset on the parent, the force that pulls the child there, rotation tracking,
// ownership and inherited attributes, the link point), the object's own link points with the
// mount rotation that turns them, and the children with how many mounts each holds. It mounts,
// dismounts and follows the parent for the object that holds it.
#pragma once

#include "H2D/scene/h2dLinkPoints.h"

class h2dSceneObject;

class h2dMount
{
public:
   explicit h2dMount(h2dSceneObject& owner) : mOwner(owner) {}
   h2dMount(const h2dMount&) = delete;
   h2dMount& operator=(const h2dMount&) = delete;

   // ---- Link points ------------------------------------------------------------------------------
   const h2dLinkPoints& getLinkPoints() const { return mLinkPoints; }
   // An existing point at the same offset gains a use; a new one takes the smallest free id.
   S32 addLinkPoint(const h2dVector& localOffset);
   // Drops one use; the children riding on a point that goes are let go.
   void removeLinkPoint(S32 id);
   void removeAllLinkPoints();
   bool setLinkPoint(S32 id, const h2dVector& localOffset);
   // Recomputes the link points' world positions from the body's placement and the flips.
   void placeLinkPoints();
   void setMountRotation(F32 rotation) { mountRotation = mFmodF(rotation, 360.0f); }
   // The mount rotation's spin in degrees per second (0 stops it).
   void setAutoMountRotation(F32 degreesPerSecond)
   {
      autoMountRotation = degreesPerSecond;
      mAutoMountRotationActive = mNotZero(degreesPerSecond);
   }
   // Turns the mount rotation by its spin over elapsed seconds.
   void spin(F32 elapsed)
   {
      if (mAutoMountRotationActive)
         mountRotation = mFmodF(elapsed * autoMountRotation + mountRotation, 360.0f);
   }

   // ---- Mounting ---------------------------------------------------------------------------------
   // Mounts at a link point made (or shared) at the parent's local offset; answers its id or -1.
   S32 mount(h2dSceneObject* target, const h2dVector& localOffset, F32 mountForce, bool track, bool sendToMount,
             bool own, bool inherit);
   // Mounts at an existing link point of the parent; answers its id or -1.
   S32 mountToLinkPoint(h2dSceneObject* target, S32 linkPointId, F32 mountForce, bool track, bool sendToMount,
                        bool own, bool inherit);
   bool dismount();
   // Before the object leaves its scene: its children hear of it and it lets go of its parent.
   void leave();
   // Mounted with a mount force of zero: the parent places it and no force moves it.
   bool isRigid() const { return parent && mIsZero(force); }
   // Changes one of the mount values below only while mounted.
   template <class T>
   void setWhileMounted(T& value, T newValue)
   {
      if (parent)
         value = newValue;
   }
   // The children mounted on the object (on one link point when linkPointId is not 0).
   void getChildren(Vector<h2dSceneObject*>& children, S32 linkPointId) const;
   // Follows the parent's link point for one step of elapsed seconds.
   void follow(F32 elapsed, bool sendToMount);
   // Carries the rigidly mounted children to their link points at once, after the object moved.
   void carryRigidChildren();
   // Before the object's fields are written as script: a tracking child takes its rotation
   // relative to its parent, and the parent's "mountID" goes into the dynamic field "mountToID".
   void markParentForScript();
   // After a scene saved as script was executed: an object whose dynamic field "mountToID" holds
   // a non-zero number mounts on the object of its graph whose "mountID" holds that number (the
   // last such in ring order), with its own mount values.
   void remountFromScript();
   // Copies the link points (numbered afresh) and the mount values, but not the mount itself.
   void copySettingsTo(h2dMount& destination) const;

   // The fields, the object stream and copies read and write these directly.
   // The object this one is mounted on, or null.
   h2dSceneObject* parent = nullptr;
   // Zero mounts rigidly; more pulls the child towards its place at that force.
   F32 force = 0.0f;
   bool owned = true;
   bool trackRotation = false;
   bool inheritAttributes = false;
   // The object's own rotation when it was mounted.
   F32 rotationOffset = 0.0f;
   // The parent's link point the child sits on.
   S32 nodeId = 0;
   h2dVector offset;
   // The link points' turn beyond the body's rotation, and its spin per second.
   F32 mountRotation = 0.0f;
   F32 autoMountRotation = 0.0f;

private:
   struct Child
   {
      h2dSceneObject* object;
      U32 count;
   };

   // The link points' frame: the body's placement turned by the mount rotation, with the flips
   // when asked for (a point placed on its own takes them at the next placeLinkPoints).
   h2dLinkPoints::Frame linkFrame(bool applyFlips) const;
   // Whether object is the owner, its mount parent, or its parent's, and so on up.
   bool hasAncestor(const h2dSceneObject* object) const;
   void countChild(h2dSceneObject* child, S32 delta);
   // Lets go of the children on that link point (on every point for 0) without touching it.
   void releaseChildrenOf(S32 linkPointId);

   h2dSceneObject& mOwner;
   h2dLinkPoints mLinkPoints;
   // The objects mounted on this one; entries whose count fell to 0 stay and are ignored.
   Vector<Child> mChildren;
   bool mAutoMountRotationActive = false;
};
