// Where a scene object is mounted and what is mounted on it: the parent with the mount's
// settings (the offset on the parent, the force that pulls the child there, rotation tracking,
// ownership and inherited attributes, the link point), and the children with how many mounts
// each holds. The scene object mounts and moves through it (h2dMount.cpp).
#pragma once

#include "H2D/base/h2dVector.h"
#include "core/vector.h"

class h2dSceneObject;

struct h2dMount
{
   // The object this one is mounted on, or null.
   h2dSceneObject* parent = nullptr;
   // Zero mounts rigidly; more pulls the child towards its place at that force.
   F32 force = 0.0f;
   bool owned = true;
   bool trackRotation = false;
   bool inheritAttributes = false;
   F32 rotationOffset = 0.0f;
   // The parent's link point the child sits on.
   S32 nodeId = 0;
   h2dVector offset;

   struct Child
   {
      h2dSceneObject* object;
      U32 count;
   };
   // The objects mounted on this one; entries whose count fell to 0 stay and are ignored.
   Vector<Child> children;
};
