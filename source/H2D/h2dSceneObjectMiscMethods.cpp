// The scene object's script methods for its behaviors, and the path it follows.
#include "H2D/h2dPath.h"
#include "H2D/h2dSceneObject.h"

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

h2dPath* h2dSceneObject::getAttachedToPath() const
{
   return static_cast<h2dPath*>(mAttachedToPath.getObject());
}

void h2dSceneObject::setAttachedToPath(h2dPath* path)
{
   mAttachedToPath = path;
}

ConsoleMethod(h2dSceneObject, getAttachedToPath, S32, 2, 2, "() - The id of the path the object follows, 0 when none.")
{
   h2dPath* path = object->getAttachedToPath();
   return path ? S32(path->getId()) : 0;
}
