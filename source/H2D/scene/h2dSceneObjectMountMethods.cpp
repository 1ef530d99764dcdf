// The scene object's script methods for link points and mounting.
#include "H2D/base/h2dArguments.h"
#include "H2D/base/h2dUtility.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

#include <string>

namespace
{
// The longest id list handed to scripts.
constexpr size_t IdListLimit = 4096;

// Ids each followed by a blank, cut to what fits with the warning.
const char* formatIdList(const Vector<S32>& ids, const char* tooMany)
{
   std::string list;
   // Each id keeps its blank, the last one too: 12 and 345 give "12 345 " with a trailing blank.
   for (S32 id : ids)
   {
      const std::string item = std::to_string(id) + " ";
      // The >= leaves room for the terminating null, so the text has at most 4095 characters. The
      // test covers the whole item before it is appended, so the list ends after a complete id and
      // not in the middle of a number.
      if (list.size() + item.size() >= IdListLimit)
      {
         Con::warnf("%s", tooMany);
         break;
      }
      list += item;
   }
   // The local string is destroyed on return, so its text goes out through h2dFormatResult and not
   // as a bare c_str() pointer.
   return h2dFormatResult("%s", list.c_str());
}

// Shared by the two child queries. A linkPointId of 0 stands for all link points, which is how
// getAllMountedChildren asks for every child.
const char* formatChildren(h2dSceneObject* object, S32 linkPointId)
{
   Vector<h2dSceneObject*> children;
   object->getMountedChildren(children, linkPointId);
   Vector<S32> ids;
   for (h2dSceneObject* child : children)
      ids.push_back(S32(child->getId()));
   return formatIdList(ids, "h2dSceneObject::getAllMountedChildren() - Too many children to return to scripts!");
}

// The optional mount flags from argv[first] on: force, track rotation, send to mount, owned,
// inherit attributes.
struct MountOptions
{
   F32 force = 0.0f;
   bool track = true;
   bool send = true;
   bool owned = true;
   bool inherit = true;

   // first is the index of the mount force, and the four flags follow it. Arguments left out keep
   // the defaults above. With first 4 and argc 7, argv[4] is the force, argv[5] sets track and
   // argv[6] sets send, while owned and inherit stay true.
   MountOptions(S32 argc, const char** argv, S32 first)
   {
      // The order of these pointers is the order of the script arguments, so reordering them would
      // assign the values to other flags.
      bool* flags[] = {&track, &send, &owned, &inherit};
      if (argc > first)
         force = strToFloat(argv[first]);
      for (S32 i = 0; i < 4 && argc > first + 1 + i; i++)
         *flags[i] = strToBool(argv[first + 1 + i]);
   }
};
} // namespace

ConsoleMethod(h2dSceneObject, mount, S32, 3, 10,
              "(h2dSceneObject object, [float offsetX = 0], [float offsetY = 0], [float mountForce = 0], [bool "
              "trackRotation? = true], [bool sendToMount? = true], [bool ownedByMount? = true], [bool "
              "inheritAttributes? = true] ) Mounts on the object at a local offset.\n@return The link-point id or -1.")
{
   h2dVector offset;
   // Index of the first argument after the offset, where the mount options begin. It stays 3 when
   // only the object is given, and the options then all keep their defaults.
   S32 next = 3;
   if (argc > 3)
   {
      const U32 used = h2dVectorArgument(argc, argv, 3, offset);
      if (!used)
      {
         Con::warnf("h2dSceneObject::mount() - Invalid number of parameters!");
         return -1;
      }
      // The offset may fill a varying number of arguments, so the options start where it ended: at
      // 4 if it used one, at 5 if it used two.
      next += S32(used);
   }
   h2dSceneObject* parent = dynamic_cast<h2dSceneObject*>(Sim::findObject(argv[2]));
   if (!parent)
   {
      Con::warnf("h2dSceneObject::mount() - Couldn't find/Invalid object '%s'.", argv[2]);
      return -1;
   }
   const MountOptions options(argc, argv, next);
   const S32 id = object->mount(parent, offset, options.force, options.track, options.send, options.owned,
                                options.inherit);
   // A negative id means the mount failed, and the spatial data of both objects is then left
   // alone. On success both the mounted object and its parent are updated.
   if (id >= 0)
   {
      object->updateSpatialConfig(true);
      parent->updateSpatialConfig(true);
   }
   return id;
}

ConsoleMethod(h2dSceneObject, mountToLinkpoint, S32, 3, 10,
              "(h2dSceneObject object, int linkpointID, [float mountForce = 0], [bool trackRotation? = true], [bool "
              "sendToMount? = true], [bool ownedByMount? = true], [bool inheritAttributes? = true] ) Mounts on a link "
              "point of the object.\n@return The link-point id or -1.")
{
   h2dSceneObject* parent = dynamic_cast<h2dSceneObject*>(Sim::findObject(argv[2]));
   if (!parent)
   {
      Con::warnf("h2dSceneObject::mountToLinkpoint() - Couldn't find/Invalid object '%s'.", argv[2]);
      return -1;
   }
   // The link point may be left out despite the usage text. The id is then 0, which must pass the
   // same lookup as a given one.
   const S32 id = argc > 3 ? strToInt(argv[3]) : 0;
   if (!parent->findLinkPoint(id))
   {
      Con::warnf("h2dSceneObject::mountToLinkpoint() - Couldn't find linkpointID %d on object %s", id, argv[2]);
      return -1;
   }
   // Asking for the current mount again counts as success and returns its id, but it returns
   // before the options are read. A new force or flag in such a call has no effect; the separate
   // setters change those on an existing mount.
   if (object->getMountParent() == parent && object->getMountNodeId() == id)
   {
      Con::warnf("h2dSceneObject::mountToLinkpoint() - Already mounted to %s at linkpoint %d", argv[2], id);
      return id;
   }
   // The parent and the link point id take argv[2] and argv[3], so the options start at 4.
   const MountOptions options(argc, argv, 4);
   const S32 result = object->mountToLinkPoint(parent, id, options.force, options.track, options.send,
                                               options.owned, options.inherit);
   if (result >= 0)
   {
      object->updateSpatialConfig(true);
      parent->updateSpatialConfig(true);
   }
   return result;
}

ConsoleMethod(h2dSceneObject, dismount, void, 2, 2, "() Leaves the mount parent.")
{
   object->dismount();
}

ConsoleMethod(h2dSceneObject, getIsMounted, bool, 2, 2, "() Whether the object is mounted.")
{
   return object->getIsMounted();
}

ConsoleMethod(h2dSceneObject, getMountedParent, S32, 2, 2, "() The mount parent's id, 0 when none.")
{
   return object->getMountParent() ? S32(object->getMountParent()->getId()) : 0;
}

ConsoleMethod(h2dSceneObject, getMountForce, F64, 2, 2, "() The mount force while mounted, else 0.")
{
   return object->getMountForce();
}

ConsoleMethod(h2dSceneObject, setMountForce, void, 3, 3, "(float force) The mount force (0 rigid), while mounted.")
{
   object->setMountForce(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getMountTrackRotation, bool, 2, 2, "() Whether the mount turns with its parent.")
{
   return object->getMountTrackRotation();
}

ConsoleMethod(h2dSceneObject, setMountTrackRotation, void, 3, 3, "(bool track) Turns with the parent, while mounted.")
{
   object->setMountTrackRotation(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, getMountOwned, bool, 2, 2, "() Whether the parent owns the mounted object.")
{
   return object->getMountOwned();
}

ConsoleMethod(h2dSceneObject, setMountOwned, void, 3, 3, "(bool owned) Deleted with the parent, while mounted.")
{
   object->setMountOwned(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, getMountInheritAttributes, bool, 2, 2, "() Whether the parent's state is followed.")
{
   return object->getMountInheritAttributes();
}

ConsoleMethod(h2dSceneObject, setMountInheritAttributes, void, 3, 3,
              "(bool inherit) Follows the parent's state, while mounted.")
{
   object->setMountInheritAttributes(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, addLinkPoint, S32, 2, 4, "([float offsetX / float offsetY]) Adds a link point.\n"
                                                       "@return Its id, -1 on bad arguments.")
{
   h2dVector offset;
   if (argc > 2)
   {
      const U32 used = h2dVectorArgument(argc, argv, 2, offset);
      // Unlike in mount, nothing may follow the offset, so the arguments it used must reach
      // exactly to argc. With argc 4 and only one argument used, 2 + 1 is not 4 and the call is
      // refused.
      if (!used || 2 + S32(used) != argc)
      {
         Con::warnf("h2dSceneObject::addLinkPoint() - Invalid number of parameters!");
         return -1;
      }
   }
   return object->addLinkPoint(offset);
}

ConsoleMethod(h2dSceneObject, removeLinkPoint, void, 3, 3, "(integer mountID) Drops a use of the link point.")
{
   object->removeLinkPoint(strToInt(argv[2]));
}

ConsoleMethod(h2dSceneObject, removeAllLinkPoints, void, 2, 2, "() Removes every link point.")
{
   object->removeAllLinkPoints();
}

ConsoleMethod(h2dSceneObject, setLinkPoint, void, 4, 5, "(integer mountID, float offsetX, float offsetY) Moves it.")
{
   h2dVector offset;
   const U32 used = h2dVectorArgument(argc, argv, 3, offset);
   // The id sits in argv[2], so the offset starts at 3 and must account for all the remaining
   // arguments. The point is not touched unless the whole offset was read.
   if (!used || 3 + S32(used) != argc)
   {
      Con::warnf("h2dSceneObject::setLinkPoint() - Invalid number of parameters!");
      return;
   }
   object->setLinkPoint(strToInt(argv[2]), offset);
}

ConsoleMethod(h2dSceneObject, getLinkPoint, const char*, 3, 3, "(integer mountID) The link point's world position.")
{
   const h2dSceneObject::LinkPoint* point = object->findLinkPoint(strToInt(argv[2]));
   // An unknown id gives the zero vector without a warning, which reads the same as a link point
   // at the world origin. Scripts that need to tell them apart can look for the id in
   // getAllLinkpointIDs.
   const h2dVector position = point ? point->worldPosition : h2dVector::getZero();
   return h2dFormatResult("%f %f", position.x, position.y);
}

ConsoleMethod(h2dSceneObject, getLinkCount, S32, 2, 2, "() The number of link points.")
{
   return S32(object->getLinkPoints().size());
}

ConsoleMethod(h2dSceneObject, getAllLinkpointIDs, const char*, 2, 2, "() The link points' ids in list order.")
{
   Vector<S32> ids;
   for (const h2dSceneObject::LinkPoint& point : object->getLinkPoints())
      ids.push_back(point.id);
   return formatIdList(ids, "h2dSceneObject::getAllLinkpointIDs() - Too many linkpoint IDs to return to scripts!");
}

ConsoleMethod(h2dSceneObject, getAllMountedChildren, const char*, 2, 2, "() The ids of the mounted children.")
{
   return formatChildren(object, 0);
}

ConsoleMethod(h2dSceneObject, getChildrenOfLinkpoint, const char*, 3, 3,
              "(integer mountID) The ids of the children on that link point.")
{
   // Passing 0 here makes the same request as getAllMountedChildren, so it lists the children of
   // all link points.
   return formatChildren(object, strToInt(argv[2]));
}
