// CachedInterfaceExampleComponent: a sample component that publishes a 32-bit property as the
// interface "aU32" and caches another component's "aU32" property when given an owner.
#pragma once

#include "component/simComponent.h"

// A published 32-bit value.
class U32PropertyInterface : public ComponentInterface
{
public:
   U32 value = 0;
};

class CachedInterfaceExampleComponent : public SimComponent
{
public:
   DECLARE_CONSOLE_CLASS(CachedInterfaceExampleComponent, SimComponent);

   CachedInterfaceExampleComponent();
   ~CachedInterfaceExampleComponent() override;

   void registerInterfaces(SimComponent* owner) override;
   // Caches the first "aU32" property of the owner's other components; true when one exists.
   bool setOwner(SimComponent* owner) override;

   U32 getValue() const { return mProperty.value; }
   // The other component's property found at setOwner, or none.
   U32PropertyInterface* getCachedProperty() const { return mCached; }

private:
   static U32 smInstanceCount;
   U32PropertyInterface mProperty;
   U32PropertyInterface* mCached = nullptr;
};
