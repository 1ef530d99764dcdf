// MoreAdvancedComponent: finding its dependency among the owner's interfaces.
#include "component/moreAdvancedComponent.h"

// Picks the first interface of the needed class from the owner's cache and remembers its provider
// beside it.
IMPLEMENT_CONSOLE_CLASS(MoreAdvancedComponent);

bool MoreAdvancedComponent::setOwner(SimComponent* owner)
{
   Parent::setOwner(owner);
   mSCInterface = nullptr;
   mSCProvider = nullptr;
   ComponentInterfaceList interfaces;
   if (owner && owner->getInterfaces(&interfaces))
      for (ComponentInterface* candidate : interfaces)
         if ((mSCInterface = dynamic_cast<SimpleComponentInterface*>(candidate)))
         {
            mSCProvider = candidate->getOwner();
            break;
         }
   return mSCInterface != nullptr;
}

bool MoreAdvancedComponent::testDependentInterface()
{
   // The provider is tested first because the interface pointer dangles once its provider is
   // deleted; isValid must not be called on it then.
   return mSCInterface && !mSCProvider.isNull() && mSCInterface->isValid();
}
