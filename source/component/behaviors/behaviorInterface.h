// BehaviorInterface: the "behaviors" interface a behavior component publishes, forwarding each
// operation to its owner, with neutral answers when there is none.
#pragma once

#include "component/componentInterface.h"

class BehaviorComponent;
class BehaviorInstance;
class SimSet;

class BehaviorInterface : public ComponentInterface
{
public:
   virtual bool addBehavior(BehaviorInstance* instance);
   // Removes and deletes the instance.
   virtual bool removeBehavior(BehaviorInstance* instance);
   virtual const SimSet* getBehaviors();
   virtual BehaviorInstance* getBehavior(S32 index);
   virtual BehaviorInstance* getBehavior(StringTableEntry templateName);
   virtual void clearBehaviors();
   virtual bool reOrder(BehaviorInstance* instance, U32 index);
   virtual U32 getBehaviorCount();
   // The owner's callMethodArgList without the owner's own method.
   virtual const char* callMethod(S32 argc, const char** argv);

private:
   BehaviorComponent* behaviorOwner() const;
};
