// BehaviorInterface: forwarding to the owning behavior component.
#include "component/behaviors/behaviorInterface.h"

#include "component/behaviors/behaviorComponent.h"

// Passes each operation on to the behavior component that owns the interface. The owner is looked
// up and cast again on every call, so nothing is cached here, and an owner of another class counts
// as none. Without one, calls answer false, null, 0 or an empty string.
BehaviorComponent* BehaviorInterface::behaviorOwner() const
{
   return dynamic_cast<BehaviorComponent*>(getOwner());
}

bool BehaviorInterface::addBehavior(BehaviorInstance* instance)
{
   BehaviorComponent* owner = behaviorOwner();
   return owner && owner->addBehavior(instance);
}

bool BehaviorInterface::removeBehavior(BehaviorInstance* instance)
{
   BehaviorComponent* owner = behaviorOwner();
   // Deletion is not optional here; to keep the instance, call the component's own removeBehavior
   // with false.
   return owner && owner->removeBehavior(instance, true);
}

const SimSet* BehaviorInterface::getBehaviors()
{
   BehaviorComponent* owner = behaviorOwner();
   // Points at the owner's live set, not a copy, so it changes as behaviors come and go.
   return owner ? &owner->getBehaviors() : nullptr;
}

BehaviorInstance* BehaviorInterface::getBehavior(S32 index)
{
   BehaviorComponent* owner = behaviorOwner();
   return owner ? owner->getBehavior(index) : nullptr;
}

BehaviorInstance* BehaviorInterface::getBehavior(StringTableEntry templateName)
{
   BehaviorComponent* owner = behaviorOwner();
   return owner ? owner->getBehavior(templateName) : nullptr;
}

void BehaviorInterface::clearBehaviors()
{
   if (BehaviorComponent* owner = behaviorOwner())
      owner->clearBehaviors();
}

bool BehaviorInterface::reOrder(BehaviorInstance* instance, U32 index)
{
   BehaviorComponent* owner = behaviorOwner();
   return owner && owner->reOrder(instance, index);
}

U32 BehaviorInterface::getBehaviorCount()
{
   BehaviorComponent* owner = behaviorOwner();
   return owner ? owner->getBehaviorCount() : 0;
}

const char* BehaviorInterface::callMethod(S32 argc, const char** argv)
{
   BehaviorComponent* owner = behaviorOwner();
   // Passing false for callThis leaves out the owner's own method.
   return owner ? owner->callMethodArgList(argc, argv, false) : "";
}
