// Tests of SimComponent and DynamicConsoleMethodComponent: the component list, owner links and
// interface caches after registration, deletion of the subtree, call forwarding with its order,
// the script methods, the Enabled field and writing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/dynamicConsoleMethodComponent.h"
#include "component/moreAdvancedComponent.h"
#include "component/simpleComponent.h"
#include "console/consoleConstructor.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "core/memStream.h"
#include "platform/platformString.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"
#include "support/simStart.h"

using ObjectModel::call;

namespace
{
// Log shared by the script methods below, which are free functions and cannot reach the fixture.
// Tests compare it as a whole, so both the order and the number of calls count.
std::vector<std::string> gCalls;

// A component that can refuse to be added or to take an owner, and counts its destructions.
S32 gDestroyed = 0;
class TestComponent : public SimComponent
{
public:
   DECLARE_CONSOLE_CLASS(TestComponent, SimComponent);
   ~TestComponent() override { gDestroyed++; }

   bool refuseAdd = false;
   bool refuseOwner = false;

   // A refusal skips the base class's handler altogether, since && stops at the first false.
   bool onComponentAdd(SimComponent* owner) override { return !refuseAdd && Parent::onComponentAdd(owner); }
   // Here the base class runs first, so the owner may already be set when the refusal is returned.
   // The caller has to cope with this late refusal, unlike the early one of onComponentAdd.
   bool setOwner(SimComponent* owner) override { return Parent::setOwner(owner) && !refuseOwner; }
};

// Fixture that gives each test a started simulation and deletes what the test tracked. Deletion
// happens in TearDown, which runs before the members are destroyed, so the objects go while the
// simulation is still up.
class Components : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // The log and the counter are globals that outlive a test, so they start afresh here;
      // otherwise the exact comparisons would depend on which tests ran before.
      gCalls.clear();
      gDestroyed = 0;
   }

   void TearDown() override
   {
      // Newest first. The pointers turn null when their object is deleted, so an object that the
      // test or an owner's deletion already took is passed over and not deleted twice.
      for (auto it = mTracked.rbegin(); it != mTracked.rend(); ++it)
         if (SimObject* object = it->getObject())
            object->deleteObject();
   }

   // Makes an object that TearDown will delete. The name is given before registration, so the
   // object is registered under it. Tests that need other settings made before registration build
   // the object by hand and call track themselves.
   template <class T = SimComponent>
   T* registered(const char* name = nullptr)
   {
      T* object = new T;
      if (name)
         object->assignName(name);
      object->registerObject();
      track(object);
      return object;
   }
   // Deletes the object at the end of the test unless it went already.
   void track(SimObject* object) { mTracked.emplace_back(object); }

   // Declared before mTracked and so destroyed after it: the tracked pointers are gone before the
   // simulation ends.
   SimStarted mSim;
   std::vector<SimObjectPtr<SimObject>> mTracked;
};

// Copies the list by index so that a test can compare members and order in one expectation.
std::vector<SimComponent*> listOf(SimComponent* component)
{
   std::vector<SimComponent*> list;
   for (U32 i = 0; i < component->getComponentCount(); i++)
      list.push_back(component->getComponent(i));
   return list;
}
} // namespace

IMPLEMENT_CONSOLE_CLASS(TestComponent);

// Stand-ins for script methods that forwarding reaches.
ConsoleMethod(DynamicConsoleMethodComponent, componentTestRecord, void, 2, 0, "(args...) Records a forwarded call.")
{
   // argv[0] is the method and argv[1] the object, so the real arguments start at 2. A call with
   // "x" on the object named Parent is logged as "Parent x"; an object without a name is logged by
   // what argv[1] holds.
   std::string line = object->getName() ? object->getName() : argv[1];
   for (S32 i = 2; i < argc; i++)
      line += std::string(" ") + argv[i];
   gCalls.push_back(line);
}

// Belongs to a namespace that a component joins through setClassNamespace, so a test can give the
// method to one component and not to others of the same class.
ConsoleNamespaceFunction(ComponentTestChild, onlyChild, void, 2, 2, "() A method only one component has.")
{
   gCalls.push_back("onlyChild");
}

// argv[1] is the component called and argv[2] its owner, given as an id, which is why the test
// compares with getIdString.
ConsoleNamespaceFunction(ComponentTestWatcher, onComponentAdd, void, 3, 3, "(%this, %owner) Records the call.")
{
   gCalls.push_back(std::string("add to ") + argv[2]);
}

ConsoleNamespaceFunction(ComponentTestWatcher, onComponentRemove, void, 3, 3, "(%this, %owner) Records the call.")
{
   gCalls.push_back(std::string("remove from ") + argv[2]);
}

TEST_F(Components, AddComponentOnceAndRefusals)
{
   SimComponent* parent = registered();
   TestComponent* child = registered<TestComponent>();
   EXPECT_FALSE(parent->addComponent(nullptr));
   EXPECT_TRUE(parent->addComponent(child));
   // Adding a component that is already in the list succeeds but does not list it twice, so the
   // count stays at 1.
   EXPECT_TRUE(parent->addComponent(child));
   EXPECT_EQ(parent->getComponentCount(), 1u);
   EXPECT_EQ(child->getOwner(), parent);

   TestComponent* refusing = registered<TestComponent>();
   refusing->refuseAdd = true;
   // A refusal by onComponentAdd must leave no trace: the list keeps its one entry and the refused
   // component has no owner.
   EXPECT_FALSE(parent->addComponent(refusing));
   EXPECT_EQ(parent->getComponentCount(), 1u);
   EXPECT_EQ(refusing->getOwner(), nullptr);

   // A component cannot end up inside itself.
   startConsoleCapture();
   // First the direct case, then a loop over two levels: child is already inside parent, so taking
   // parent into child would close a circle.
   EXPECT_FALSE(parent->addComponent(parent));
   EXPECT_FALSE(child->addComponent(parent));
   EXPECT_NE(takeConsoleCapture().find("cannot contain itself; refused."), std::string::npos);
}

TEST_F(Components, ScriptCallbacksOnAddAndRemove)
{
   SimComponent* parent = registered();
   // Built by hand because the class namespace is set between construction and registration, which
   // registered() leaves no room for.
   SimComponent* child = new SimComponent;
   child->setClassNamespace("ComponentTestWatcher");
   child->registerObject();
   track(child);
   std::string parentId = parent->getIdString();
   parent->addComponent(child);
   parent->removeComponent(child);
   EXPECT_EQ(gCalls, (std::vector<std::string>{"add to " + parentId, "remove from " + parentId}));
}

TEST_F(Components, RemoveComponentKeepsTheOrderOfTheOthers)
{
   SimComponent* parent = registered();
   SimComponent* a = registered();
   SimComponent* b = registered();
   SimComponent* c = registered();
   for (SimComponent* child : {a, b, c})
      parent->addComponent(child);
   // Taking out b clears its owner and leaves a before c. A second removal finds no such entry and
   // answers false.
   EXPECT_TRUE(parent->removeComponent(b));
   EXPECT_EQ(b->getOwner(), nullptr);
   EXPECT_FALSE(parent->removeComponent(b));
   EXPECT_EQ(listOf(parent), (std::vector<SimComponent*>{a, c}));
   parent->forgetComponents();
   EXPECT_EQ(parent->getComponentCount(), 0u);
}

TEST_F(Components, RegistrationSetsTheTopAsOwnerOfTheSubtreeAndCachesItsInterfaces)
{
   // The tree is put together while none of its parts is registered; registering top then has to
   // deal with the components below it. Only top is tracked, because deleting it takes its
   // components along.
   SimComponent* top = new SimComponent;
   SimComponent* middle = new SimComponent;
   SimpleComponent* leaf = new SimpleComponent;
   middle->addComponent(leaf);
   top->addComponent(middle);
   ASSERT_TRUE(top->registerObject());
   track(top);

   EXPECT_EQ(middle->getOwner(), top);
   // leaf was added to middle, yet registration makes the top of the tree its owner, not its
   // direct parent.
   EXPECT_EQ(leaf->getOwner(), top);
   ComponentInterfaceList list;
   EXPECT_TRUE(top->getInterfaces(&list, "example", "isfortytwo"));
   ASSERT_EQ(list.size(), 1u);
   EXPECT_EQ(list[0], leaf->getInterface());
   // The interface is found through top's cache but still names leaf as its owner.
   EXPECT_EQ(leaf->getInterface()->getOwner(), leaf);
   // With no list the call just tells whether there is a match. middle has none, although leaf
   // sits directly in it, because the interface was published to the owner, top.
   EXPECT_FALSE(middle->getInterfaces(nullptr));
}

TEST_F(Components, AdvancedComponentFindsItsDependency)
{
   SimComponent* parent = new SimComponent;
   SimpleComponent* simple = new SimpleComponent;
   MoreAdvancedComponent* advanced = new MoreAdvancedComponent;
   parent->addComponent(simple);
   parent->addComponent(advanced);
   // The dependency is looked up during registration, so before it there is nothing to test
   // against. The same call succeeds once parent is registered.
   EXPECT_FALSE(advanced->testDependentInterface());
   ASSERT_TRUE(parent->registerObject());
   track(parent);
   EXPECT_TRUE(advanced->testDependentInterface());

   // Without a simple component among the owner's interfaces the owner is refused, and with it
   // the registration.
   SimComponent* lonely = new SimComponent;
   // No pointer to the inner component is kept, as the failed registration disposes of it; the
   // next test counts that with gDestroyed.
   lonely->addComponent(new MoreAdvancedComponent);
   EXPECT_FALSE(lonely->registerObject());
   // The failed registration empties the list but leaves lonely itself alive, so the test deletes
   // it.
   EXPECT_EQ(lonely->getComponentCount(), 0u);
   delete lonely;
}

TEST_F(Components, RefusedOwnerFailsTheRegistration)
{
   // The refusing component sits two levels down, so its answer has to travel through middle
   // before it can fail the registration of top.
   SimComponent* top = new SimComponent;
   SimComponent* middle = new SimComponent;
   TestComponent* refusing = new TestComponent;
   refusing->refuseOwner = true;
   middle->addComponent(refusing);
   top->addComponent(middle);
   EXPECT_FALSE(top->registerObject());
   EXPECT_FALSE(top->isProperlyAdded());
   // The failed registration took the unregistered components with it.
   EXPECT_EQ(gDestroyed, 1);
   // top was never registered or tracked, so it is deleted directly and not through deleteObject.
   delete top;
}

TEST_F(Components, DeletingAComponentTakesItsComponents)
{
   // The tree mixes a registered child that has a registered child of its own with a component
   // that was never registered. The first two are watched through pointers that turn null on
   // deletion, the loose one through the destructor count, so nothing reads a deleted object.
   SimComponent* parent = registered();
   SimObjectPtr<SimComponent> registeredChild = registered();
   TestComponent* loose = new TestComponent;
   SimObjectPtr<SimComponent> grandChild = registered();
   registeredChild->addComponent(grandChild);
   parent->addComponent(registeredChild);
   parent->addComponent(loose);
   parent->deleteObject();
   EXPECT_TRUE(registeredChild.isNull());
   EXPECT_TRUE(grandChild.isNull());
   EXPECT_EQ(gDestroyed, 1);
}

TEST_F(Components, AComponentDeletedOnItsOwnLeavesItsParentsList)
{
   SimComponent* parent = registered();
   SimComponent* first = registered();
   SimComponent* second = registered();
   parent->addComponent(first);
   parent->addComponent(second);
   // The deletion starts at the child, so the child has to take itself out of parent's list;
   // otherwise parent would keep a pointer to a deleted object.
   first->deleteObject();
   EXPECT_EQ(listOf(parent), (std::vector<SimComponent*>{second}));
   EXPECT_STREQ(call(parent, "getComponentCount"), "1");
}

TEST_F(Components, ForwardingRunsLastToFirstThenTheObjectSkippingDisabled)
{
   DynamicConsoleMethodComponent* parent = registered<DynamicConsoleMethodComponent>("Parent");
   DynamicConsoleMethodComponent* first = registered<DynamicConsoleMethodComponent>("First");
   DynamicConsoleMethodComponent* disabled = registered<DynamicConsoleMethodComponent>("Disabled");
   SimComponent* plain = registered<SimComponent>("Plain");
   DynamicConsoleMethodComponent* last = registered<DynamicConsoleMethodComponent>("Last");
   DynamicConsoleMethodComponent* nested = registered<DynamicConsoleMethodComponent>("Nested");
   // The vector type is spelled out because the pointers differ in type, and a bare braced list
   // would have no single element type to deduce.
   for (SimComponent* child : std::vector<SimComponent*>{first, disabled, plain, last})
      parent->addComponent(child);
   last->addComponent(nested);
   disabled->setEnabled(false);

   // Parent's list is walked from the end: Last comes first, but its own component Nested runs
   // before it. Plain is not a forwarding component and logs nothing, Disabled is skipped, then
   // First runs and finally Parent itself.
   Con::executef(parent, 2, "componentTestRecord", "x");
   EXPECT_EQ(gCalls, (std::vector<std::string>{"Nested x", "Last x", "First x", "Parent x"}));

   // The script method callMethod, run as a compiled call runs a method the object defines.
   gCalls.clear();
   // Kept in a local string, because the argument array below points into it.
   std::string id = parent->getIdString();
   // Slot 0 is the script method and slot 1 the object, as in a compiled call. What is forwarded
   // starts at slot 2 with the name of the method to run, followed by its arguments.
   const char* callArgs[] = {"callMethod", id.c_str(), "componentTestRecord", "y", "z"};
   Namespace::Entry* callMethod = parent->getNamespace()->lookup(StringTable::insert("callMethod"));
   ASSERT_NE(callMethod, nullptr);
   // The current object is global evaluation state. It is set for this one call and then put back,
   // so that later script calls do not see parent as their object.
   SimObject* saved = gEvalState.thisObject;
   gEvalState.thisObject = parent;
   callMethod->execute(5, callArgs, &gEvalState);
   gEvalState.thisObject = saved;
   EXPECT_EQ(gCalls, (std::vector<std::string>{"Nested y z", "Last y z", "First y z", "Parent y z"}));

   // A call limited to the object runs there alone.
   gCalls.clear();
   // Slot 1 is the place for the object, so argc is 2 although the method gets no arguments, and
   // the logged line is the name alone. The last argument of execute limits the call to the
   // object, so First, Last and Nested stay silent.
   const char* argv[] = {"componentTestRecord", ""};
   Con::execute(parent, 2, argv, true);
   EXPECT_EQ(gCalls, (std::vector<std::string>{"Parent"}));
}

TEST_F(Components, HandlesConsoleMethodRoutesToTheObjectOrItsComponents)
{
   DynamicConsoleMethodComponent* parent = registered<DynamicConsoleMethodComponent>();
   DynamicConsoleMethodComponent* child = new DynamicConsoleMethodComponent;
   // This gives child a method that parent's own namespace lacks, so a call to onlyChild on parent
   // can be answered only through its component.
   child->setClassNamespace("ComponentTestChild");
   child->registerObject();
   track(child);
   parent->addComponent(child);

   struct Case
   {
      const char* method;
      bool handled;
      const char* routing;
   };
   // The routing text tells where the method was found: "-1" for the object itself, "-2" for one
   // of its components. For a method that neither has, the text stays empty.
   const Case cases[] = {
      {"componentTestRecord", true, "-1"}, // the object has it, whatever its components have
      {"onlyChild", true, "-2"},
      {"noSuchMethod", false, ""},
   };
   for (const Case& c : cases)
   {
      // Set anew for each row, so that the answer of an earlier row cannot pass for this one.
      const char* routing = "";
      EXPECT_EQ(parent->handlesConsoleMethod(c.method, &routing), c.handled) << c.method;
      EXPECT_STREQ(routing, c.routing) << c.method;
   }
   SimComponent* plain = registered();
   const char* routing = "";
   // The method exists on this object, but a plain SimComponent routes no calls and so answers
   // false even for its own methods.
   EXPECT_FALSE(plain->handlesConsoleMethod("getComponentCount", &routing));

   // A script's method call on the forwarding component reaches its component's method, also
   // after a call on an object of a class that routes none.
   Con::evaluatef("new ScriptObject().delete();");
   gCalls.clear();
   Con::evaluatef("%s.onlyChild();", parent->getIdString());
   EXPECT_EQ(gCalls, (std::vector<std::string>{"onlyChild"}));
}

TEST_F(Components, ScriptMethods)
{
   SimComponent* parent = registered();
   registered("CompA");
   SimComponent* b = registered("CompB");
   startConsoleCapture();
   // One unknown name does not spoil the call: it is reported, the names before and after it are
   // still added, and the answer is "1". CompB therefore lands at index 1.
   EXPECT_STREQ(call(parent, "addComponents", "CompA", "NoSuchComponent", "CompB"), "1");
   EXPECT_NE(takeConsoleCapture().find("SimComponent::addComponents - Invalid Component Object \"NoSuchComponent\""),
             std::string::npos);
   EXPECT_STREQ(call(parent, "getComponentCount"), "2");
   EXPECT_STREQ(call(parent, "getComponent", "1"), b->getIdString());

   // With two components the valid indexes are 0 and 1, so these are the nearest values outside on
   // either side. Both give "0" and a message that names the index.
   for (const char* index : {"-1", "2"})
   {
      startConsoleCapture();
      EXPECT_STREQ(call(parent, "getComponent", index), "0");
      EXPECT_NE(takeConsoleCapture().find(std::string("SimComponent::getComponent - Invalid index ") + index),
                std::string::npos);
   }

   startConsoleCapture();
   // Removal is as lenient as adding: the unknown name is reported, CompA still goes and CompB
   // remains.
   EXPECT_STREQ(call(parent, "removeComponents", "CompA", "Nope"), "1");
   EXPECT_NE(takeConsoleCapture().find("SimComponent::removeComponents - Invalid Component Object \"Nope\""),
             std::string::npos);
   EXPECT_STREQ(call(parent, "getComponentCount"), "1");

   EXPECT_STREQ(call(parent, "isEnabled"), "1");
   call(parent, "setEnabled", "false");
   EXPECT_STREQ(call(parent, "isEnabled"), "0");
}

TEST_F(Components, EnabledFieldIsDeclaredFirstAndCallsSetEnabled)
{
   SimComponent* component = registered();
   const AbstractClassRep::FieldList& fields = component->getFieldList();
   ASSERT_FALSE(fields.empty());
   EXPECT_STREQ(fields[0].fieldName, "Enabled");
   StringTableEntry enabled = StringTable::insert("Enabled");
   // Written as text through the field, the value must reach the flag that isEnabled reads, and
   // come back as text in the same form.
   component->setDataField(enabled, nullptr, "0");
   EXPECT_FALSE(component->isEnabled());
   EXPECT_STREQ(component->getDataField(enabled, nullptr), "0");
   component->setDataField(enabled, nullptr, "1");
   EXPECT_TRUE(component->isEnabled());
}

TEST_F(Components, CreationArgumentsAddComponents)
{
   registered("ArgA");
   // Left unregistered, because the arguments are handed over by a direct call to
   // processArguments.
   SimComponent* component = new SimComponent;
   const char* argv[] = {"ArgA", "ArgMissing"};
   startConsoleCapture();
   // A missing name is reported but does not fail the creation; the component that exists is still
   // added.
   EXPECT_TRUE(component->processArguments(2, argv));
   EXPECT_NE(takeConsoleCapture().find("SimComponent::processArguments - Invalid Component Object \"ArgMissing\""),
             std::string::npos);
   EXPECT_EQ(component->getComponentCount(), 1u);
   // The list is emptied before the delete, so that ArgA stays a matter for TearDown.
   component->forgetComponents();
   delete component;
}

TEST_F(Components, WriteListsTheComponentsAfterTheNote)
{
   SimComponent* parent = registered("WrittenParent");
   SimComponent* child = registered("WrittenChild");
   parent->addComponent(child);
   // Two dynamic fields are set to show the difference: one named owner is left out of the written
   // text, while another such as kept is written.
   parent->setDataField(StringTable::insert("owner"), nullptr, "someone");
   parent->setDataField(StringTable::insert("kept"), nullptr, "yes");

   U8 buffer[4096] = {};
   MemStream stream(sizeof(buffer), buffer, false, true);
   parent->write(stream, 0);
   // Cut to the bytes written; the rest of the 4096-byte buffer is still zero.
   std::string text(reinterpret_cast<char*>(buffer), stream.getPosition());
   EXPECT_EQ(text.find("owner ="), std::string::npos);
   EXPECT_NE(text.find("kept = \"yes\";"), std::string::npos);
   // Matched as one piece, so the line ends, the blank line after the note and the indent of three
   // spaces for a nested object are checked along with the order.
   const std::string note = "\r\n   // Note: This is a list of behaviors, not arbitrary SimObjects as in a SimGroup or "
                            "SimSet.\r\n\r\n   new SimComponent(\"WrittenChild\") {\r\n";
   EXPECT_NE(text.find(note), std::string::npos) << text;
   // The closing text is four characters long, so finding it last at size - 4 means that the
   // output ends with it.
   EXPECT_EQ(text.rfind("};\r\n"), text.size() - 4);
}
