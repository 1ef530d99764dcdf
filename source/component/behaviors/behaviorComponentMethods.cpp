// The script methods of BehaviorComponent: adding, removing, finding, ordering and counting
// behaviors.
#include "component/behaviors/behaviorComponent.h"
#include "component/behaviors/behaviorInstance.h"
#include "console/consoleConstructor.h"
#include "sim/simBase.h"
#include "platform/platformString.h"

namespace
{
// Exposes the behavior set to scripts as thin wrappers over BehaviorComponent's virtual
// operations. Instances arrive as a name or id in argv[2] and are looked up here; a failed lookup
// gives null, which the wrapped calls or the wrapper itself turn into false. Instances go back to
// scripts as numeric ids.
BehaviorInstance* findInstance(const char* name)
{
   BehaviorInstance* instance = nullptr;
   Sim::findObject(name, instance);
   return instance;
}

// Gives 0 when there is no object, so a script can test the result directly.
S32 idOf(const SimObject* object)
{
   return object ? S32(object->getId()) : 0;
}
} // namespace

ConsoleMethod(BehaviorComponent, addBehavior, bool, 3, 3,
              "(BehaviorInstance bi) - Add a behavior to the object\n"
              "@param bi The behavior instance to add"
              "@return (bool success) Whether or not the behavior was successfully added")
{
   return object->addBehavior(findInstance(argv[2]));
}

ConsoleMethod(BehaviorComponent, removeBehavior, bool, 3, 4,
              "(BehaviorInstance bi, [bool deleteBehavior = true])\n"
              "@param bi The behavior instance to remove\n"
              "@param deleteBehavior Whether or not to delete the behavior\n"
              "@return (bool success) Whether the behavior was successfully removed")
{
   // The instance is deleted unless a script passes a false third argument, in which case it stays
   // registered after leaving the set.
   return object->removeBehavior(findInstance(argv[2]), argc > 3 ? strToBool(argv[3]) : true);
}

ConsoleMethod(BehaviorComponent, clearBehaviors, void, 2, 2,
              "() - Clear all behavior instances\n"
              "@return No return value")
{
   object->clearBehaviors();
}

ConsoleMethod(BehaviorComponent, getBehaviorByIndex, S32, 3, 3,
              "(int index) - Gets a particular behavior\n"
              "@param index The index of the behavior to get\n"
              "@return (BehaviorInstance bi) The behavior instance you requested")
{
   // A negative index or one past the end finds nothing and returns 0.
   return idOf(object->getBehavior(strToInt(argv[2])));
}

ConsoleMethod(BehaviorComponent, getBehavior, S32, 3, 3,
              "(string BehaviorTemplateName) - gets a behavior\n"
              "@param BehaviorTemplateName The name of the template of the behavior instance you want\n"
              "@return (BehaviorInstance bi) The behavior instance you requested")
{
   // The name is interned first because getBehavior compares string table pointers; the raw
   // argument would not match.
   return idOf(object->getBehavior(StringTable::insert(argv[2])));
}

ConsoleMethod(BehaviorComponent, reOrder, bool, 3, 4,
              "(BehaviorInstance inst, [int desiredIndex = 0])\n"
              "@param inst The behavior instance you want to reorder\n"
              "@param desiredIndex The index you want the behavior instance to be reordered to\n"
              "@return (bool success) Whether or not the behavior instance was successfully reordered")
{
   BehaviorInstance* instance = findInstance(argv[2]);
   if (!instance)
      return false;
   S32 index = argc > 3 ? strToInt(argv[3]) : 0;
   // Negative values are refused before the cast, which would turn -1 into 4294967295. Without an
   // index the instance moves to the front.
   return index >= 0 && object->reOrder(instance, U32(index));
}

ConsoleMethod(BehaviorComponent, getBehaviorCount, S32, 2, 2,
              "() - Get the count of behaviors on an object\n"
              "@return (int count) The number of behaviors on an object")
{
   return S32(object->getBehaviorCount());
}
