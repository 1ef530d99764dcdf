// CachedInterfaceExampleComponent: its numbered property and the cached look-up of another's.
#include "component/cachedInterfaceExampleComponent.h"

// Publishes a numbered property under the name "aU32" and, on getting an owner, looks through that
// owner's cache for the same kind of property from another component.
IMPLEMENT_CONSOLE_CLASS(CachedInterfaceExampleComponent);

U32 CachedInterfaceExampleComponent::smInstanceCount = 0;

CachedInterfaceExampleComponent::CachedInterfaceExampleComponent()
{
   // The first instance gets 1 | 16777216, which is 16777217.
   mProperty.value = ++smInstanceCount | (1u << 24);
}

CachedInterfaceExampleComponent::~CachedInterfaceExampleComponent()
{
   smInstanceCount--;
}

void CachedInterfaceExampleComponent::registerInterfaces(SimComponent* owner)
{
   owner->registerCachedInterface(nullptr, "aU32", this, &mProperty);
}

bool CachedInterfaceExampleComponent::setOwner(SimComponent* owner)
{
   Parent::setOwner(owner);
   mCached = nullptr;
   if (!owner)
      return false;
   ComponentInterfaceList list;
   // The final true excludes this component's own entry, which the same cache may hold.
   owner->getInterfaces(&list, nullptr, "aU32", this, true);
   for (ComponentInterface* found : list)
      if (U32PropertyInterface* property = dynamic_cast<U32PropertyInterface*>(found))
      {
         mCached = property;
         return true;
      }
   // Finding nothing counts as a refusal, which makes SimComponent::setSubtreeOwner stop and
   // return false.
   return false;
}
