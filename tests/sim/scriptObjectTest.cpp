// Tests of ScriptObject and ScriptGroup: namespace linking through class and superclass, and
// the onAdd and onRemove script callbacks with their order; and the object-model classes'
// representatives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/dynamicConsoleMethodComponent.h"
#include "component/moreAdvancedComponent.h"
#include "console/consoleConstructor.h"
#include "console/library/consoleLogger.h"
#include "support/consoleTestSupport.h"
#include "sim/scriptObject.h"
#include "sim/simDatablock.h"
#include "support/objectModel.h"
#include "support/simStart.h"

namespace
{
// Records every script callback as a line of text in gCallbacks, so that the tests can compare
// which callbacks ran, in what order, and what state the object was in at that moment. The console
// functions below, in two namespaces, hand their arguments to record; an object linked to such a
// namespace as its class or superclass reaches them when it is registered or deleted. The fixture
// empties the list before each test and keeps the sim running during it. The last test stands
// apart and compares class representatives with a table.
std::vector<std::string> gCallbacks;

// What a callback saw: its name, its arguments, and whether the object was still in a group.
void record(const char* what, S32 argc, const char** argv)
{
   std::string line = what;
   // argv[0] is left out, as the arguments proper start at 1. For an object with id 1091 the line
   // becomes "classAdd 1091 1091 ungrouped".
   for (S32 i = 1; i < argc; i++)
      line += std::string(" ") + argv[i];
   // The object is looked up while the callback runs, so the line shows its state then and not
   // after the operation. One that cannot be found counts as ungrouped.
   SimObject* object = Sim::findObject(argv[1]);
   line += object && object->getGroup() ? " grouped" : " ungrouped";
   if (SimSet* set = dynamic_cast<SimSet*>(object))
      line += " members=" + std::to_string(set->size());
   gCallbacks.push_back(line);
}

class ScriptObjects : public ::testing::Test
{
protected:
   // mSim is a member, so the sim is already up when SetUp runs.
   void SetUp() override { gCallbacks.clear(); }
   SimStarted mSim;
};

std::string idOf(SimObject* object)
{
   return std::to_string(object->getId());
}
} // namespace

ConsoleNamespaceFunction(ScriptObjectTestClass, onAdd, void, 3, 3, "(%this, %id) Records the callback.")
{
   record("classAdd", argc, argv);
}

ConsoleNamespaceFunction(ScriptObjectTestClass, onRemove, void, 3, 3, "(%this, %id) Records the callback.")
{
   record("classRemove", argc, argv);
}

ConsoleNamespaceFunction(ScriptObjectTestSuper, onAdd, void, 3, 3, "(%this, %id) Records the callback.")
{
   record("superAdd", argc, argv);
}

TEST_F(ScriptObjects, ClassNamespaceReceivesOnAddAndOnRemove)
{
   ScriptObject* object = new ScriptObject;
   object->setClassNamespace("ScriptObjectTestClass");
   // The namespace is set before registration because registerObject is what runs onAdd. The
   // object joins the root group only afterwards, hence "ungrouped" below.
   ASSERT_TRUE(object->registerObject());
   Sim::getRootGroup()->addObject(object);
   std::string id = idOf(object);
   ASSERT_EQ(gCallbacks.size(), 1u);
   // The method sees the object and, as its one argument, the object's id.
   EXPECT_EQ(gCallbacks[0], "classAdd " + id + " " + id + " ungrouped");

   object->deleteObject();
   ASSERT_EQ(gCallbacks.size(), 2u);
   // onRemove runs before the object leaves its group.
   EXPECT_EQ(gCallbacks[1], "classRemove " + id + " " + id + " grouped");
}

TEST_F(ScriptObjects, SuperclassNamespaceTakesPart)
{
   ScriptObject* object = new ScriptObject;
   object->setSuperClassNamespace("ScriptObjectTestSuper");
   ASSERT_TRUE(object->registerObject());
   ASSERT_EQ(gCallbacks.size(), 1u);
   // rfind starting at position 0 can match only at the beginning, so this tests the prefix and
   // leaves the ids open.
   EXPECT_EQ(gCallbacks[0].rfind("superAdd", 0), 0u);
   object->deleteObject();
}

TEST_F(ScriptObjects, UndefinedCallbacksAreSkippedSilently)
{
   // The capture begins before either object exists, so a complaint about a missing onAdd or
   // onRemove, from the object or from the group, would show up in it.
   ConsoleTest::Capture capture;
   ScriptObject* object = new ScriptObject;
   ASSERT_TRUE(object->registerObject());
   object->deleteObject();
   ScriptGroup* group = new ScriptGroup;
   ASSERT_TRUE(group->registerObject());
   group->deleteObject();
   EXPECT_TRUE(capture.messages.empty());
   EXPECT_TRUE(gCallbacks.empty());
}

TEST_F(ScriptObjects, ScriptGroupCallsOnRemoveBeforeItsMembersGo)
{
   ScriptGroup* group = new ScriptGroup;
   group->setClassNamespace("ScriptObjectTestClass");
   ASSERT_TRUE(group->registerObject());
   Sim::getRootGroup()->addObject(group);
   // This pointer becomes null when its object is deleted, so it can still be asked about the
   // member after the group has gone.
   SimObjectPtr<SimObject> member = new SimObject;
   member->registerObject();
   group->addObject(member);
   std::string id = idOf(group);

   group->deleteObject();
   ASSERT_EQ(gCallbacks.size(), 2u);
   EXPECT_EQ(gCallbacks[0], "classAdd " + id + " " + id + " ungrouped members=0");
   // The member is still counted during onRemove, so the group deletes its members only after the
   // callback returns.
   EXPECT_EQ(gCallbacks[1], "classRemove " + id + " " + id + " grouped members=1");
   EXPECT_TRUE(member.isNull());
}

TEST(ObjectModelClasses, RepresentativesAndParents)
{
   struct Case
   {
      AbstractClassRep* rep;
      const char* name;
      const char* parent;
   };
   const Case cases[] = {
      {SimDataBlock::getStaticClassRep(), "SimDataBlock", "SimObject"},
      {ScriptObject::getStaticClassRep(), "ScriptObject", "SimObject"},
      {ScriptGroup::getStaticClassRep(), "ScriptGroup", "SimGroup"},
      {ConsoleLogger::getStaticClassRep(), "ConsoleLogger", "SimObject"},
      {SimComponent::getStaticClassRep(), "SimComponent", "SimObject"},
      {DynamicConsoleMethodComponent::getStaticClassRep(), "DynamicConsoleMethodComponent", "SimComponent"},
      {SimpleComponent::getStaticClassRep(), "SimpleComponent", "SimComponent"},
      {MoreAdvancedComponent::getStaticClassRep(), "MoreAdvancedComponent", "SimComponent"},
   };
   // The table above only collects pointers; names, parents and types are read after this start.
   EngineStart::startConsole();
   for (const Case& c : cases)
   {
      EXPECT_STREQ(c.rep->getClassName(), c.name);
      EXPECT_STREQ(c.rep->getParentClass()->getClassName(), c.parent) << c.name;
      EXPECT_EQ(AbstractClassRep::findClassRep(c.name), c.rep);
      // SimDataBlock is the one class in the table expected to have the datablock type. The casts
      // give both branches of the conditional the same type.
      EXPECT_EQ(c.rep->getClassType(), c.rep == SimDataBlock::getStaticClassRep()
                                           ? S32(AbstractClassRep::NetClassTypeDataBlock)
                                           : S32(AbstractClassRep::NetClassTypeNone))
         << c.name;
   }
   // Script objects and groups declare only the fields of SimObject.
   EXPECT_EQ(ScriptObject::getStaticClassRep()->getFieldList().size(),
             SimObject::getStaticClassRep()->getFieldList().size());
   EXPECT_EQ(ScriptGroup::getStaticClassRep()->getFieldList().size(),
             SimObject::getStaticClassRep()->getFieldList().size());
}
