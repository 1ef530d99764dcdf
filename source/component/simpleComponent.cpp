// SimpleComponent: publishing its interface to its owner.
#include "component/simpleComponent.h"

IMPLEMENT_CONSOLE_CLASS(SimpleComponent);

void SimpleComponent::registerInterfaces(SimComponent* owner)
{
   owner->registerCachedInterface("example", "isfortytwo", this, &mInterface);
}
