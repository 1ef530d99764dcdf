// The path's script methods.
#include "H2D/base/h2dArguments.h"
#include "H2D/paths/h2dPath.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

namespace
{
// Script calls on a path become h2dPath calls here: argument text is turned into numbers, enum
// values or a scene object, and results go back as ids, numbers or text. The two counts given to
// ConsoleMethod include the method name and the object, so the script's own arguments begin at
// argv[2], and optional ones are read only after a check of argc. sceneObjectArgument answers null
// both when nothing is found and when the found object is no h2dSceneObject. Attach and detach
// stop with a warning on that null, the setters pass it on, and the per-object getters look up the
// attached record through recordOf.
h2dSceneObject* sceneObjectArgument(const char* text)
{
   return dynamic_cast<h2dSceneObject*>(Sim::findObject(text));
}
} // namespace

ConsoleMethod(h2dPath, setPathType, void, 3, 3,
              "(type) Sets the interpolation type for the path.\n@param type LINEAR, BEZIER, CATMULL or CUSTOM.\n"
              "@return No return value.")
{
   object->setPathType(h2dPath::getPathTypeValue(argv[2]));
}

ConsoleMethod(h2dPath, getPathType, const char*, 2, 2, "() Gets the interpolation type.\n@return The type's name.")
{
   return h2dPath::getPathTypeName(object->getPathType());
}

// Only the object and the speed are required. Left out, the rest mean forward, start and end node
// 0, Wrap, 0 loops and no move to the start node. Orientation is no script argument here: it is
// passed as true, and setOrient changes it afterwards.
ConsoleMethod(h2dPath, attachObject, void, 4, 10,
              "(obj, speed, [dir], [start], [end], [pathMode], [loops], [sendToStart]) Attach an object to the path\n"
              "@param obj The scene object.\n@param speed World units per second.\n@param dir 1 forward, 0 back.\n"
              "@param start The first node.\n@param end The node that ends a loop.\n@param pathMode WRAP, REVERSE "
              "or RESTART.\n@param loops Loops to run, 0 for ever.\n@param sendToStart Move the object onto the "
              "start node.\n@return No return value.")
{
   h2dSceneObject* target = sceneObjectArgument(argv[2]);
   if (!target)
   {
      Con::warnf("Invalid h2dSceneObject passed to Path::attachObject.");
      return;
   }
   const F32 speed = strToFloat(argv[3]);
   // Only a given value of 0 or less turns the object back: "0" and "-1" give -1, while "1" or a
   // missing argument gives 1. The argc test has to come first, because a shorter call has no
   // argv[4] to read.
   const S32 direction = argc > 4 && strToInt(argv[4]) <= 0 ? -1 : 1;
   const S32 start = argc > 5 ? strToInt(argv[5]) : 0;
   const S32 end = argc > 6 ? strToInt(argv[6]) : 0;
   const S32 mode = argc > 7 ? h2dPath::getFollowModeValue(argv[7]) : h2dPath::Wrap;
   const S32 loops = argc > 8 ? strToInt(argv[8]) : 0;
   const bool sendToStart = argc > 9 && strToBool(argv[9]);
   object->attachObject(target, speed, direction, true, start, end, mode, loops, sendToStart);
}

ConsoleMethod(h2dPath, getAttachedObjectCount, S32, 2, 2,
              "() \n @return Returns the number of objects attached to the path.")
{
   return S32(object->getAttachedObjectCount());
}

ConsoleMethod(h2dPath, getAttachedObject, S32, 3, 3,
              "(S32 index) @return Returns the object at the specified index.")
{
   const S32 index = strToInt(argv[2]);
   // The range is tested while the index is still signed. Converted first, -1 would become
   // 4294967295, and the cast to U32 below relies on negatives being gone.
   if (index < 0 || index >= S32(object->getAttachedObjectCount()))
      return 0;
   h2dSceneObject* attached = object->getAttachedObject(U32(index)).object;
   // A record can outlast its object and hold null, so 0 answers both an index out of range and an
   // entry whose object is gone.
   return attached ? S32(attached->getId()) : 0;
}

ConsoleMethod(h2dPath, detachObject, void, 3, 3, "(object) Detach object from path\n@param object The scene object.\n"
                                                 "@return No return value.")
{
   h2dSceneObject* target = sceneObjectArgument(argv[2]);
   if (!target)
   {
      Con::warnf("Invalid object passed to h2dPath::detachObject.");
      return;
   }
   object->detachObject(target);
}

ConsoleMethod(h2dPath, addNode, S32, 3, 6,
              "(position, [location], [rotation], [weight]) Add node to path\n@param position \"x y\".\n"
              "@param location The index to insert at; -1 appends.\n@return The number of nodes.")
{
   const h2dVector position = h2dParseVector(argv[2]);
   const S32 location = argc > 3 ? strToInt(argv[3]) : -1;
   const F32 weight = argc > 4 ? strToFloat(argv[4]) : 10.0f;
   const F32 rotation = argc > 5 ? strToFloat(argv[5]) : 0.0f;
   return object->addNode(position, rotation, weight, location);
}

ConsoleMethod(h2dPath, removeNode, S32, 3, 3, "(index) Removes the node at given index\n@return The number of nodes.")
{
   return object->removeNode(strToInt(argv[2]));
}

ConsoleMethod(h2dPath, clear, void, 2, 2, "() Clears all nodes in Path\n@return No return value.")
{
   object->clear();
}

// ---- Per-object settings ------------------------------------------------------------------------

namespace
{
// The attached record of the scene object the argument names, or null.
const h2dPath::AttachedObject* recordOf(h2dPath* path, const char* text)
{
   // The record is handed out as const: the getters below read it within one call and keep no
   // pointer to it, and changes go through the setters of h2dPath.
   return path->findAttached(sceneObjectArgument(text));
}
} // namespace

// This setter and those after it, up to setFollowMode, resolve the object and pass it straight to
// the h2dPath method of the same name. Unlike attachObject they print no warning here when the
// name resolves to nothing; the null pointer is passed along.
ConsoleMethod(h2dPath, setStartNode, void, 4, 4,
              "(object, node) Sets the start node on path for given object.\n@return No return value.")
{
   object->setStartNode(sceneObjectArgument(argv[2]), strToInt(argv[3]));
}

ConsoleMethod(h2dPath, setEndNode, void, 4, 4,
              "(object, node) Sets the end node on path for given object.\n@return No return value.")
{
   object->setEndNode(sceneObjectArgument(argv[2]), strToInt(argv[3]));
}

ConsoleMethod(h2dPath, setSpeed, void, 4, 4,
              "(object, speed)  Sets the speed on path for given object.\n@return No return value.")
{
   object->setSpeed(sceneObjectArgument(argv[2]), strToFloat(argv[3]));
}

ConsoleMethod(h2dPath, setMoveForward, void, 4, 4,
              "(object, forward)  Sets the direction to forward (or not) on path for given object.\n"
              "@return No return value.")
{
   // The direction is read as a bool here, whereas attachObject reads a number and passes 1 or -1.
   object->setMoveForward(sceneObjectArgument(argv[2]), strToBool(argv[3]));
}

ConsoleMethod(h2dPath, setOrient, void, 4, 4,
              "(object, orient)  Sets the orientation for given object.\n@return No return value.")
{
   object->setOrient(sceneObjectArgument(argv[2]), strToBool(argv[3]));
}

ConsoleMethod(h2dPath, setRotationOffset, void, 4, 4,
              "(object, offset) Sets the offset on path for given object.\n@return No return value.")
{
   object->setRotationOffset(sceneObjectArgument(argv[2]), strToFloat(argv[3]));
}

ConsoleMethod(h2dPath, setLoops, void, 4, 4,
              "(object, loops) Sets the loop number on path for given object.\n@return No return value.")
{
   object->setLoops(sceneObjectArgument(argv[2]), strToInt(argv[3]));
}

ConsoleMethod(h2dPath, setFollowMode, void, 4, 4,
              "(object, pathMode) Sets the follow mode on path for given object.\n@return No return value.")
{
   object->setFollowMode(sceneObjectArgument(argv[2]), h2dPath::getFollowModeValue(argv[3]));
}

// The absent value is -1 because 0 is a real node index. The lookup and the null test on the
// record are the same in all the getters that follow.
ConsoleMethod(h2dPath, getStartNode, S32, 3, 3,
              "(object) Gets the start node on path for given object.\n@return The node, -1 when not attached.")
{
   const h2dPath::AttachedObject* record = recordOf(object, argv[2]);
   return record ? record->startNode : -1;
}

ConsoleMethod(h2dPath, getEndNode, S32, 3, 3,
              "(object) Gets the end node on path for given object.\n@return The node, -1 when not attached.")
{
   const h2dPath::AttachedObject* record = recordOf(object, argv[2]);
   return record ? record->endNode : -1;
}

ConsoleMethod(h2dPath, getSpeed, F64, 3, 3,
              "(object) Gets the speed on path for given object.\n@return The speed, 0 when not attached.")
{
   const h2dPath::AttachedObject* record = recordOf(object, argv[2]);
   // An attached object whose speed is 0 gives the same answer as one that is not attached, so
   // this cannot serve as a test for attachment.
   return record ? record->speed : 0.0f;
}

ConsoleMethod(h2dPath, getMoveForward, bool, 3, 3,
              "(object) Gets the direction on path for given object.\n@return Whether it moves forward.")
{
   const h2dPath::AttachedObject* record = recordOf(object, argv[2]);
   // The record keeps the direction as a signed number, so it is compared with 1; testing it as a
   // bool would also take -1 for forward. False covers both moving back and not being attached.
   return record && record->direction == 1;
}

ConsoleMethod(h2dPath, getOrient, bool, 3, 3,
              "(object) Gets the orientation on path for given object.\n@return Whether it turns to face its way.")
{
   const h2dPath::AttachedObject* record = recordOf(object, argv[2]);
   return record && record->orient;
}

ConsoleMethod(h2dPath, getRotationOffset, F64, 3, 3,
              "(object) Gets the rotation offset of object on path\n@return The offset in degrees.")
{
   const h2dPath::AttachedObject* record = recordOf(object, argv[2]);
   return record ? record->rotationOffset : 0.0f;
}

ConsoleMethod(h2dPath, getLoops, S32, 3, 3,
              "(object) Gets the number of loops of the object on path\n@return The loops, -1 when not attached.")
{
   const h2dPath::AttachedObject* record = recordOf(object, argv[2]);
   // 0 already means looping for ever, so absence needs a value of its own, -1.
   return record ? record->loops : -1;
}

ConsoleMethod(h2dPath, getFollowMode, const char*, 3, 3,
              "(object) Gets the follow mode of the object on path\n@return The follow mode's name.")
{
   const h2dPath::AttachedObject* record = recordOf(object, argv[2]);
   // Without a record the name of Wrap is answered, the same mode attachObject uses by default, so
   // the caller gets a valid mode name either way.
   return h2dPath::getFollowModeName(record ? record->followMode : h2dPath::Wrap);
}

ConsoleMethod(h2dPath, getNodeCount, S32, 2, 2, "() \n @return Returns the number of nodes in path")
{
   return S32(object->getNodeCount());
}

ConsoleMethod(h2dPath, getNode, const char*, 3, 3,
              "(index) Gets the nodes position, rotation, and weight.\n@return \"x y rotation weight\".")
{
   // The text has to outlive this call, which a local array would not, so it is built in a buffer
   // owned by the console. The size 128 is repeated in both strFormat calls and must change
   // together with this one.
   char* buffer = Con::getReturnBuffer(128);
   // The empty path is answered first, since the fallback to node 0 further down needs at least
   // one node to exist.
   if (object->getNodeCount() == 0)
   {
      strFormat(buffer, 128, "%f %f %f %f", 0.0f, 0.0f, 0.0f, 0.0f);
      return buffer;
   }
   const S32 index = strToInt(argv[2]);
   // An index out of range falls back to the first node: on a path of three nodes, "-1" and "3"
   // both answer node 0, while "2" answers the last.
   const h2dPath::Node& node =
      object->getNode(index >= 0 && index < S32(object->getNodeCount()) ? U32(index) : 0u);
   // The order of the four values matches the "node" lines that writeFields saves.
   strFormat(buffer, 128, "%f %f %f %f", node.position.x, node.position.y, node.rotation, node.weight);
   return buffer;
}
