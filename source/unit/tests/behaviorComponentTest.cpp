// The built-in behavior-component test: a template with fields, an instance of it attached to
// a behavior component through the published "behaviors" interface, and the script methods of
// unitTests/behaviorUnitTest.cs reached through the instance.
#include "component/behaviors/behaviorComponent.h"
#include "component/behaviors/behaviorInstance.h"
#include "component/behaviors/behaviorTemplate.h"
#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platformString.h"
#include "unit/test.h"

namespace
{
// Both tests below run one routine: it loads a script file, builds a template, makes an instance
// from it, attaches that instance to a component through an interface looked up by name, and calls
// two script methods on the instance. Progress hangs on the flag ok: after a failed check the
// remaining ones are skipped by short-circuiting, yet control still reaches the shared cleanup.
// Only the two early returns bypass it, and they come before an instance or component exists.
constexpr const char* ScriptFile = "unitTests/behaviorUnitTest.cs";

// Every step of the test; false ends it after reporting the failure.
bool runBehaviorTest(UnitTesting::UnitTest& test)
{
   if (!test.test(gResourceManager && gResourceManager->isKnown(ScriptFile),
                  "Unable to find behavior unit test script file."))
      return false;
   // The path is spelled out again inside the script text, so a change to ScriptFile has to be
   // repeated here.
   Con::evaluate("exec(\"unitTests/behaviorUnitTest.cs\");");

   BehaviorTemplate* templateObject = new BehaviorTemplate;
   templateObject->assignName("aTestTemplate");
   if (!test.test(templateObject->registerObject(), "Failed to register template"))
   {
      delete templateObject;
      return false;
   }
   templateObject->setDataField(StringTable::insert("friendlyName"), nullptr, "Behavior Unit Test Behavior");
   templateObject->setDataField(StringTable::insert("description"), nullptr, "A behavior to test the behavior component");
   templateObject->setDataField(StringTable::insert("behaviorType"), nullptr, "test");
   templateObject->setDataField(StringTable::insert("fromResource"), nullptr, "The great beyond");
   templateObject->setDataField(StringTable::insert("behaviorClass"), nullptr, "UnitTestBehavior");
   templateObject->setDataField(StringTable::insert("behaviorSuperClass"), nullptr, "UnitTestBehaviorParent");
   templateObject->addBehaviorField("unitTestField", "A test dynamic field", "string");
   // From here on a failure clears ok instead of returning, because the registered template has to
   // be deleted at the end.
   bool ok = test.test(templateObject->getBehaviorFieldCount() == 1, "Dynamic field addition failed");

   // The instance stays null when the field count was wrong; the && chains below then keep it from
   // being dereferenced.
   BehaviorInstance* instance = ok ? templateObject->createInstance() : nullptr;
   ok = ok && test.test(instance != nullptr, "Failed to create behavior instance");
   ok = ok && test.test(instance->isProperlyAdded(), "Behavior was not properly registered by createInstance");
   ok = ok && test.test(instance->getTemplate() == templateObject, "Behavior doesn't know what it's template is.");

   BehaviorComponent* component = new BehaviorComponent;
   SimComponent* testComponent = new SimComponent;
   // Skipped when ok is already false, which leaves the component unregistered; the cleanup
   // therefore has to ask isProperlyAdded().
   ok = ok && test.test(component->registerObject(), "Failed to register behavior component");
   ok = ok && test.test(component->addComponent(testComponent), "Failed to add behavior component");
   ok = ok && test.test(testComponent->registerObject(), "Failed to register test component");

   if (ok)
   {
      ComponentInterfaceList list;
      component->getInterfaces(&list, nullptr, "behaviors");
      ok = test.test(!list.empty(), "Behavior component has not correctly exposed it's BehaviorInterface");
      BehaviorInterface* behaviors = ok ? dynamic_cast<BehaviorInterface*>(list[0]) : nullptr;
      ok = ok && test.test(behaviors != nullptr, "Behavior interface exposed is not a instance of BehaviorInterface");
      ok = ok && test.test(behaviors->isValid(), "Behavior interface is not valid, check registration of interfaces");
      ok = ok && test.test(behaviors->addBehavior(instance), "Failed to add behavior to behavior component.");
   }
   if (ok)
   {
      // Neither result goes into ok, so the parent method is tried even when the first call fails.
      test.test(strToBool(Con::executef(instance, 1, "test")),
                "Script test function failed, check namespace linking and link mask");
      test.test(strToBool(Con::executef(instance, 1, "parent_test")),
                "Script parent test function failed, check namespace linking and link mask");
   }

   // The component takes its behaviors and its components with it; whatever it did not hold
   // goes on its own.
   SimObjectPtr<SimObject> leftInstance(instance);
   // Read before the component is deleted, since the answer comes from its own list. When
   // addComponent() was skipped the list does not hold testComponent, and leftComponent tracks it
   // instead.
   bool held = component->getComponentCount() > 0 && component->getComponent(0) == testComponent;
   SimObjectPtr<SimObject> leftComponent(held ? nullptr : testComponent);
   if (component->isProperlyAdded())
      component->deleteObject();
   else
      delete component;
   if (SimObject* left = leftInstance.getObject())
      left->deleteObject();
   if (SimObject* left = leftComponent.getObject())
      left->deleteObject();
   // The template goes last because the instance refers to it through getTemplate().
   templateObject->deleteObject();
   return ok;
}
} // namespace

CreateUnitTest(BehaviorComponentUnitTest, "Components/BehaviorComponent")
{
   // The result can be dropped: each failed check has already been counted on this test object.
   void run() override { runBehaviorTest(*this); }
};

CreateUnitTest(CompositionUnitTest, "Components/Composition")
{
   void run() override { runBehaviorTest(*this); }
};
