// The scene object's script methods for its behaviors.
#include "H2D/scene/h2dSceneObject.h"

#include "component/behaviors/behaviorInstance.h"
#include "console/consoleConstructor.h"
#include "platform/threads/mutex.h"
#include "sim/simSet.h"

ConsoleMethod(h2dSceneObject, behavior, S32, 3, 3,
              "(string behaviorName) - The id of the first behavior made from that template, 0 when none.")
{
   // The behavior set is locked while it is searched, as every walk over it is.
   MutexHandle lock;
   lock.lock(const_cast<SimSet&>(object->getBehaviors()).getMutex(), true);
   BehaviorInstance* instance = object->getBehavior(StringTable::insert(argv[2]));
   return instance ? S32(instance->getId()) : 0;
}
