// The built-in unit tests of the sample components: a parent component registered with a
// SimpleComponent (and a MoreAdvancedComponent) finds the published interface and the
// dependency between them.
#include "component/moreAdvancedComponent.h"
#include "component/simpleComponent.h"
#include "unit/test.h"

namespace
{
// A parent with its components: registered together, removed and deleted together.
class ComponentFamily
{
public:
   explicit ComponentFamily(bool withAdvanced)
   {
      mParent = new SimComponent;
      mSimple = new SimpleComponent;
      mParent->addComponent(mSimple);
      if (withAdvanced)
      {
         mAdvanced = new MoreAdvancedComponent;
         mParent->addComponent(mAdvanced);
      }
      mSimple->registerObject();
      if (mAdvanced)
         mAdvanced->registerObject();
      mParent->registerObject();
   }

   ~ComponentFamily()
   {
      mParent->removeComponent(mSimple);
      mSimple->deleteObject();
      if (mAdvanced)
      {
         mParent->removeComponent(mAdvanced);
         mAdvanced->deleteObject();
      }
      mParent->deleteObject();
   }

   ComponentFamily(const ComponentFamily&) = delete;
   ComponentFamily& operator=(const ComponentFamily&) = delete;

   SimComponent* mParent;
   SimpleComponent* mSimple;
   MoreAdvancedComponent* mAdvanced = nullptr;
};

// The one "example"/"isfortytwo" interface the parent cached is the simple component's own.
bool parentFindsSimpleInterface(ComponentFamily& family)
{
   ComponentInterfaceList interfaces;
   return family.mParent->getInterfaces(&interfaces, "example", "isfortytwo") && interfaces.size() == 1 &&
          interfaces[0] == family.mSimple->getInterface();
}
} // namespace

CreateUnitTest(TestSimpleComponent, "Components/SimpleComponent")
{
   void run() override
   {
      ComponentFamily family(false);
      test(family.mParent->isProperlyAdded(), "Parent component not properly added!");
      test(parentFindsSimpleInterface(family), "This really shouldn't be possible to fail given the setup of the test");
   }
};

CreateUnitTest(TestMoreAdvancedComponent, "Component/MoreAdvancedComponent")
{
   void run() override
   {
      ComponentFamily family(true);
      test(family.mParent->isProperlyAdded(), "Parent component not properly added!");
      test(family.mAdvanced->testDependentInterface(), "Dependent interface test failed.");
      test(parentFindsSimpleInterface(family), "This really shouldn't be possible to fail given the setup of the test");
   }
};
