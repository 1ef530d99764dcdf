// MoreAdvancedComponent: a sample component that depends on a SimpleComponentInterface, found
// among its new owner's interfaces whenever it gets an owner.
#pragma once

#include "component/simpleComponent.h"

class MoreAdvancedComponent : public SimComponent
{
public:
   DECLARE_CONSOLE_CLASS(MoreAdvancedComponent, SimComponent);

   // Remembers the first SimpleComponentInterface of the owner; true when there is one.
   bool setOwner(SimComponent* owner) override;

   // ---- Virtual operations added to SimComponent's ---------------------------------------
   // True when the remembered interface exists and is valid.
   virtual bool testDependentInterface();

private:
   SimpleComponentInterface* mSCInterface = nullptr;
   // The component that provides it: the interface lives only as long as it does.
   SimObjectPtr<SimObject> mSCProvider;
};
