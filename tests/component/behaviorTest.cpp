// Behaviors: templates and their fields, instances, the call order over behaviors and the
// object, saving behaviors with their owner and recreating them, and the built-in behavior
// unit tests run through the unit-test framework.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "component/behaviors/behaviorComponent.h"
#include "component/behaviors/behaviorInstance.h"
#include "component/behaviors/behaviorTemplate.h"
#include "component/cachedInterfaceExampleComponent.h"
#include "console/consoleConstructor.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/escapes.h"
#include "sim/simManager.h"
#include "core/frameAllocator.h"
#include "core/memStream.h"
#include "core/memory.h"
#include "core/resManager.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"
#include "support/consoleCapture.h"
#include "support/simStart.h"
#include "support/tempFolder.h"
#include "unit/test.h"

namespace
{
// Every call of the stand-in methods below, as "<namespace>:<%this id>:<argument>".
std::vector<std::string> gCalls;

void record(const char* where, SimObject* object, S32 argc, const char** argv)
{
   gCalls.push_back(std::string(where) + ":" + (object ? object->getIdString() : "none") + ":" +
                    (argc > 2 ? argv[2] : ""));
}
} // namespace

// Engine-registered stand-ins for script methods of two templates and the component's class.
ConsoleNamespaceFunction(BehaviorTestFirst, ping, void, 2, 3, "")
{
   record("First", object, argc, argv);
}
ConsoleNamespaceFunction(BehaviorTestSecond, ping, void, 2, 3, "")
{
   record("Second", object, argc, argv);
}
ConsoleMethod(BehaviorComponent, ping, void, 2, 3, "")
{
   record("Object", object, argc, argv);
}
// The second template's namespace has no add or remove callback, so adding one of its instances
// leaves no entry in gCalls.
ConsoleNamespaceFunction(BehaviorTestFirst, onBehaviorAdd, void, 2, 2, "")
{
   record("Added", object, argc, argv);
}
ConsoleNamespaceFunction(BehaviorTestFirst, onBehaviorRemove, void, 2, 2, "")
{
   record("Removed", object, argc, argv);
}
// Gives behaviors of the first template a delete of their own, which the component's delete must
// not be routed to.
ConsoleNamespaceFunction(BehaviorTestFirst, delete, void, 2, 2, "")
{
   record("BehaviorDelete", object, argc, argv);
}

// Until scripts run, the methods the built-in test's script defines have engine stand-ins that
// answer as the script's do; exec'ing the script replaces them.
ConsoleNamespaceFunction(aTestTemplate, test, bool, 2, 2, "")
{
   return true;
}
ConsoleNamespaceFunction(aTestTemplate, parent_test, bool, 2, 2, "")
{
   return true;
}

namespace
{
class Behaviors : public ::testing::Test
{
protected:
   // gCalls and the frame allocator outlive a single test: the first is emptied each time, the
   // second set up by whichever test comes first.
   void SetUp() override
   {
      gCalls.clear();
      if (!FrameAllocator::isInitialized())
         FrameAllocator::init(FrameAllocator::DefaultSize);
   }

   // The name matters beyond lookup: instances of the template take their methods from the
   // namespace of that name. The caller ends the template with deleteObject().
   BehaviorTemplate* makeTemplate(const char* name)
   {
      BehaviorTemplate* templateObject = new BehaviorTemplate;
      templateObject->assignName(name);
      EXPECT_TRUE(templateObject->registerObject());
      return templateObject;
   }

   // Registers the component at once, so it does not suit tests of the "_behavior" fields, which
   // must be set before registration. Those build the component themselves.
   BehaviorComponent* makeComponent(const char* name = nullptr)
   {
      BehaviorComponent* component = new BehaviorComponent;
      if (name)
         component->assignName(name);
      EXPECT_TRUE(component->registerObject());
      return component;
   }

   // Returns a copy, so that a later field call cannot change the text a test is holding.
   static std::string field(SimObject* object, const char* name)
   {
      return object->getDataField(StringTable::insert(name), nullptr);
   }

   static void setField(SimObject* object, const char* name, const char* value)
   {
      object->setDataField(StringTable::insert(name), nullptr, value);
   }

   // A script method call as the console makes it: the method, the object, the arguments.
   static std::string call(SimObject* object, std::vector<std::string> args)
   {
      // Puts the object's id between the method and its arguments, so {"getBehaviorField", "0"}
      // arrives with argc 3 and the index in argv[2]. args must hold at least the method's name;
      // its strings stay alive until the call returns, as the pointers need.
      std::vector<const char*> argv = {args[0].c_str(), object->getIdString()};
      for (size_t i = 1; i < args.size(); i++)
         argv.push_back(args[i].c_str());
      return Con::execute(object, S32(argv.size()), argv.data());
   }

   static std::string written(SimObject* object)
   {
      // The text must fit in these 65536 bytes, as nothing here enlarges the buffer. The stream's
      // position tells how much was written, and the unused rest is left out of the result.
      std::vector<char> buffer(1 << 16);
      MemStream stream(U32(buffer.size()), buffer.data());
      object->write(stream, 0);
      return std::string(buffer.data(), stream.getPosition());
   }

   // Being a member, it is built anew for each test, before SetUp() runs, and destroyed after the
   // test's end.
   SimStarted mSim;
};
} // namespace

TEST_F(Behaviors, TemplateFieldsAndDescriptions)
{
   BehaviorTemplate* templateObject = makeTemplate("FieldTemplate");
   EXPECT_TRUE(Sim::getBehaviorSet()->isMember(templateObject));
   templateObject->addBehaviorField("speed", "How fast", "float", "2.5", "0 10");
   // The name is already taken, so this changes nothing: the count stays at 2, and field 0 stays a
   // float of 2.5.
   templateObject->addBehaviorField("speed", "ignored", "int", "9");
   // A missing description, type and default read back as empty text, so the field is given as its
   // name and two tabs.
   templateObject->addBehaviorField("label", nullptr, nullptr);
   ASSERT_EQ(templateObject->getBehaviorFieldCount(), 2u);

   struct Case
   {
      std::vector<std::string> call;
      const char* expected;
   };
   // With two fields, the indices 2, 5 and -1 lie outside the list and give empty text rather than
   // an error.
   const Case cases[] = {
      {{"getBehaviorFieldCount"}, "2"},
      {{"getBehaviorField", "0"}, "speed\tfloat\t2.5"},
      {{"getBehaviorField", "1"}, "label\t\t"},
      {{"getBehaviorField", "2"}, ""},
      {{"getBehaviorField", "-1"}, ""},
      {{"getBehaviorFieldUserData", "0"}, "0 10"},
      {{"getBehaviorFieldUserData", "5"}, ""},
      {{"getBehaviorFieldDescription", "0"}, "How fast"},
      {{"getBehaviorFieldDescription", "1"}, ""},
   };
   for (const Case& c : cases)
      EXPECT_EQ(call(templateObject, c.call), c.expected) << c.call[0] << " " << c.call.size();

   setField(templateObject, "friendlyName", "Mover");
   setField(templateObject, "behaviorType", "motion");
   setField(templateObject, "description", "Moves things");
   EXPECT_STREQ(templateObject->getFriendlyName(), "Mover");
   EXPECT_STREQ(templateObject->getBehaviorType(), "motion");
   EXPECT_EQ(field(templateObject, "description"), "Moves things");

   templateObject->deleteObject();
   // Deletion also takes the template out of the behavior set, which is empty again.
   EXPECT_EQ(Sim::getBehaviorSet()->size(), 0u);
}

TEST_F(Behaviors, DescriptionLoaderReadsOnlyKnownFilesOfTheGameTree)
{
   TempFolder folder;
   std::string known = folder.writeFile("desc.txt", "from a file");
   if (!gResourceManager)
      ResourceManager::create();
   // The file is already in the folder when the folder is added, which is how the manager comes to
   // know it.
   gResourceManager->addPath(folder.path().c_str());

   char* loaded = BehaviorTemplate::loadDescription(known.c_str());
   ASSERT_NE(loaded, nullptr);
   EXPECT_STREQ(loaded, "from a file");
   // The caller frees the result with Memory::free, also when the text came back just as it was
   // passed in. A null argument gives null, with nothing to free.
   Memory::free(loaded);

   // A path outside the game's tree is kept as text, never read.
   TempFolder outside;
   std::string secret = outside.writeFile("secret.txt", "private");
   loaded = BehaviorTemplate::loadDescription(secret.c_str());
   EXPECT_EQ(std::string(loaded), secret);
   Memory::free(loaded);

   loaded = BehaviorTemplate::loadDescription("plain words");
   EXPECT_STREQ(loaded, "plain words");
   Memory::free(loaded);
   EXPECT_EQ(BehaviorTemplate::loadDescription(nullptr), nullptr);
}

TEST_F(Behaviors, InstancesTakeDefaultsAndTheTemplateNamespace)
{
   BehaviorTemplate* templateObject = makeTemplate("BehaviorTestFirst");
   templateObject->addBehaviorField("speed", "", "float", "2.5");
   // createInstance() also registers the instance and gives it the template's defaults, so the
   // checks below need no further set-up.
   BehaviorInstance* instance = templateObject->createInstance();
   ASSERT_NE(instance, nullptr);
   EXPECT_TRUE(instance->isProperlyAdded());
   EXPECT_EQ(field(instance, "speed"), "2.5");
   EXPECT_EQ(field(instance, "template"), "BehaviorTestFirst");
   // An instance answers its template's methods and BehaviorInstance's; the template answers
   // BehaviorTemplate's and none of its instances'.
   EXPECT_EQ(call(instance, {"getTemplateName"}), "BehaviorTestFirst");
   EXPECT_TRUE(instance->isMethod("ping"));
   EXPECT_FALSE(instance->isMethod("createInstance"));
   EXPECT_FALSE(templateObject->isMethod("ping"));
   EXPECT_FALSE(templateObject->isMethod("getTemplateName"));
   // The script method answers with the new object's id as text, which findObject() turns back
   // into a pointer.
   SimObject* another = Sim::findObject(call(templateObject, {"createInstance"}).c_str());
   ASSERT_NE(dynamic_cast<BehaviorInstance*>(another), nullptr);
   another->deleteObject();
   // Each instance holds its own link: the first still has it after the second is gone.
   EXPECT_TRUE(instance->isMethod("getTemplateName"));

   // Deleting the template leaves the instance without one.
   templateObject->deleteObject();
   // The instance outlives its template. From C++ the missing name is null, but through the
   // console it reads as empty text.
   EXPECT_EQ(instance->getTemplate(), nullptr);
   EXPECT_EQ(instance->getTemplateName(), nullptr);
   EXPECT_EQ(call(instance, {"getTemplateName"}), "");
   // Looked up by name while the instance still exists, so that the link can be checked once the
   // instance is gone.
   Namespace* templateNamespace = Namespace::find(StringTable::insert("BehaviorTestFirst"));
   instance->deleteObject();
   // The last instance takes the link with it.
   EXPECT_EQ(templateNamespace->mParent, nullptr);
}

TEST_F(Behaviors, CallsRunInEveryBehaviorThenTheObject)
{
   BehaviorTemplate* first = makeTemplate("BehaviorTestFirst");
   BehaviorTemplate* second = makeTemplate("BehaviorTestSecond");
   BehaviorComponent* component = makeComponent();
   BehaviorInstance* a = first->createInstance();
   BehaviorInstance* b = second->createInstance();
   ASSERT_TRUE(component->addBehavior(a));
   ASSERT_TRUE(component->addBehavior(b));
   EXPECT_EQ(a->getBehaviorOwner(), component);
   // Two behaviors were added but one entry is expected, since just the first template's namespace
   // has the callback.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"Added:" + std::string(a->getIdString()) + ":"}));

   gCalls.clear();
   // The count covers the method and its arguments, not the object: 2 for ping and "x". The
   // object's place is put in between, so record() still finds "x" in argv[2].
   Con::executef(component, 2, "ping", "x");
   std::string self = component->getIdString();
   EXPECT_EQ(gCalls, (std::vector<std::string>{"First:" + std::string(a->getIdString()) + ":x",
                                               "Second:" + std::string(b->getIdString()) + ":x",
                                               "Object:" + self + ":x"}));

   // A second add moves the behavior to the end.
   ASSERT_TRUE(component->addBehavior(a));
   gCalls.clear();
   Con::executef(component, 1, "ping");
   ASSERT_EQ(gCalls.size(), 3u);
   // The order was a, b; adding a again makes it b, a. The call count stays at three, so a was
   // moved and not attached twice.
   EXPECT_EQ(gCalls[0].substr(0, 7), "Second:");
   EXPECT_EQ(gCalls[1].substr(0, 6), "First:");

   const char* routing = nullptr;
   // "delete" is the object's own, never routed to a behavior that defines it too.
   for (const char* name : {"delete", "DELETE"})
   {
      // Tried in both spellings, because the match must not depend on case.
      EXPECT_TRUE(component->handlesConsoleMethod(name, &routing));
      EXPECT_STREQ(routing, "-1");
   }
   EXPECT_TRUE(component->handlesConsoleMethod("onBehaviorAdd", &routing));
   EXPECT_STREQ(routing, "-2");

   // Kept before the deletion, because the component deletes its attached behaviors and the
   // pointer is then no longer usable. The id can still be looked up.
   SimObjectId aId = a->getId();
   component->deleteObject();
   EXPECT_EQ(Sim::findObject(aId), nullptr);
   first->deleteObject();
   second->deleteObject();
}

TEST_F(Behaviors, SetOperations)
{
   BehaviorTemplate* first = makeTemplate("BehaviorTestFirst");
   BehaviorTemplate* second = makeTemplate("BehaviorTestSecond");
   BehaviorComponent* component = makeComponent("BehaviorTestOwner");
   BehaviorInstance* a = first->createInstance();
   BehaviorInstance* b = second->createInstance();
   // Made without createInstance() and never registered, so addBehavior() refuses it. The test
   // still owns it and ends it with a plain delete.
   BehaviorInstance* loose = new BehaviorInstance(first);
   EXPECT_FALSE(component->addBehavior(nullptr));
   EXPECT_FALSE(component->addBehavior(loose));
   delete loose;
   component->addBehavior(a);
   component->addBehavior(b);

   EXPECT_EQ(component->getBehavior(StringTable::insert("BehaviorTestSecond")), b);
   EXPECT_EQ(component->getBehavior(StringTable::insert("Nothing")), nullptr);
   // Two behaviors are attached, at 0 and 1, so 2 is just past the end. Like -1 it gives null;
   // through the script method a bad index gives "0" instead.
   EXPECT_EQ(component->getBehavior(S32(2)), nullptr);
   EXPECT_EQ(component->getBehavior(S32(-1)), nullptr);
   EXPECT_EQ(call(component, {"getBehaviorCount"}), "2");
   EXPECT_EQ(call(component, {"getBehaviorByIndex", "1"}), std::to_string(b->getId()));
   EXPECT_EQ(call(component, {"getBehaviorByIndex", "7"}), "0");
   EXPECT_EQ(call(component, {"getBehavior", "BehaviorTestFirst"}), std::to_string(a->getId()));
   // Moves b to the front, so a, b becomes b, a.
   EXPECT_EQ(call(component, {"reOrder", b->getIdString(), "0"}), "1");
   EXPECT_EQ(component->getBehavior(S32(0)), b);
   // With two behaviors the last position is 1, so 2 is refused.
   EXPECT_FALSE(component->reOrder(b, 2));

   // Removing without deleting keeps the instance; an instance not attached cannot be removed.
   gCalls.clear();
   EXPECT_EQ(call(component, {"removeBehavior", a->getIdString(), "false"}), "1");
   // The remove callback runs although the instance is kept; the "false" governs just the
   // deletion.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"Removed:" + std::string(a->getIdString()) + ":"}));
   EXPECT_TRUE(a->isProperlyAdded());
   EXPECT_FALSE(component->removeBehavior(a, true));

   // A behavior deleted on its own leaves the set without its remove callback.
   component->addBehavior(a);
   gCalls.clear();
   a->deleteObject();
   EXPECT_EQ(component->getBehaviorCount(), 1u);
   // rfind() from position 0 can match at the start alone, so this asks whether the first entry
   // begins with "Removed". Other entries would be allowed.
   EXPECT_TRUE(gCalls.empty() || gCalls[0].rfind("Removed", 0) != 0);

   // clearBehaviors() deletes what it takes out, so b must not be used afterwards and its id
   // stands in for it.
   SimObjectId bId = b->getId();
   component->clearBehaviors();
   EXPECT_EQ(component->getBehaviorCount(), 0u);
   EXPECT_EQ(Sim::findObject(bId), nullptr);
   component->deleteObject();
   first->deleteObject();
   second->deleteObject();
}

TEST_F(Behaviors, BehaviorFieldsAreCreatedOnAddWithoutGaps)
{
   BehaviorTemplate* first = makeTemplate("BehaviorTestFirst");
   first->addBehaviorField("speed", "", "float", "2.5");
   first->addBehaviorField("name", "", "string", "bob");
   // Not made with makeComponent(), because registration is what turns the "_behavior" fields into
   // instances, and they have to be set by then.
   BehaviorComponent* component = new BehaviorComponent;
   // The template's name comes first, then field names and values in turn, split by tabs. The last
   // name has no value after it, so the field becomes empty instead of keeping its default "bob".
   setField(component, "_behavior0", "BehaviorTestFirst\tspeed\t7\tname");
   // Number 1 is left out on purpose: the walk stops at the first missing number, so this one
   // makes no behavior and stays an ordinary field.
   setField(component, "_behavior2", "BehaviorTestFirst");
   ASSERT_TRUE(component->registerObject());
   ASSERT_EQ(component->getBehaviorCount(), 1u);
   BehaviorInstance* made = component->getBehavior(S32(0));
   EXPECT_EQ(field(made, "speed"), "7");
   EXPECT_EQ(field(made, "name"), "");
   // A field that has been used is emptied, so it cannot make its behavior a second time.
   EXPECT_EQ(field(component, "_behavior0"), "");
   EXPECT_EQ(field(component, "_behavior2"), "BehaviorTestFirst");
   component->deleteObject();

   startConsoleCapture();
   component = new BehaviorComponent;
   setField(component, "_behavior0", "NoSuchTemplate");
   // A missing template does not fail the registration: the component warns, goes without the
   // behavior and empties the field.
   ASSERT_TRUE(component->registerObject());
   EXPECT_NE(takeConsoleCapture().find("BehaviorComponent::addBehaviors - Missing Behavior NoSuchTemplate"),
             std::string::npos);
   EXPECT_EQ(component->getBehaviorCount(), 0u);
   EXPECT_EQ(field(component, "_behavior0"), "");
   component->deleteObject();
   first->deleteObject();
}

TEST_F(Behaviors, SavedBehaviorsRoundTrip)
{
   BehaviorTemplate* first = makeTemplate("BehaviorTestFirst");
   first->addBehaviorField("speed", "", "float", "2.5");
   first->addBehaviorField("name", "", "string", "bob");
   BehaviorTemplate* second = makeTemplate("BehaviorTestSecond");
   second->addBehaviorField("tricky", "", "string", "plain");

   BehaviorComponent* component = makeComponent("BehaviorSaveTest");
   BehaviorInstance* a = first->createInstance();
   BehaviorInstance* b = second->createInstance();
   component->addBehavior(a);
   component->addBehavior(b);
   // Empty differs from the default "bob", so the field has to be saved; the line expected below
   // holds 0 in its place. speed is still at its default and is left out.
   setField(a, "name", "");
   // Holds the characters that could break the saved line: the tab that splits its parts, the
   // quote that ends the value, the backslash that starts an escape, and a line break.
   const char* tricky = "tab\there \"quoted\" back\\slash\nline";
   setField(b, "tricky", tricky);

   std::string text = written(component);
   EXPECT_NE(text.find("   _behavior0 = \"BehaviorTestFirst\\tname\\t0\";\r\n"), std::string::npos) << text;
   EXPECT_NE(text.find("_behavior1 = \"BehaviorTestSecond\\ttricky\\t"), std::string::npos) << text;

   // A behavior at its defaults is its template name alone.
   setField(a, "name", "bob");
   text = written(component);
   EXPECT_NE(text.find("_behavior0 = \"BehaviorTestFirst\";\r\n"), std::string::npos) << text;
   setField(a, "speed", "9");

   // Written before the component is deleted, as nothing else keeps the state. It now holds speed
   // 9 and the awkward text, with name back at its default.
   text = written(component);
   component->deleteObject();
   // What executing the text does for the behavior lines: each quoted value, its escapes
   // collapsed as the script compiler does, becomes a dynamic field of a new object.
   BehaviorComponent* restored = new BehaviorComponent;
   std::istringstream lines(text);
   for (std::string line; std::getline(lines, line);)
   {
      size_t at = line.find("_behavior");
      size_t open = line.find(" = \"");
      // Searched from the end, so that a quote and semicolon inside the value would not be taken
      // for its close.
      size_t close = line.rfind("\";");
      if (at == std::string::npos || open == std::string::npos || close == std::string::npos)
         continue;
      // The 4 characters skipped are the space, the equals sign, the space and the opening quote.
      std::string value = line.substr(open + 4, close - open - 4);
      // Works in place on the string's buffer and does not change the string's size, so the value
      // is passed on by c_str(), which is read up to the terminating null.
      ASSERT_TRUE(collapseEscape(value.data()));
      setField(restored, line.substr(at, open - at).c_str(), value.c_str());
   }
   // Registration makes the behaviors again in the order of their numbers, so index 0 is the first
   // template's and index 1 the second's.
   ASSERT_TRUE(restored->registerObject());
   ASSERT_EQ(restored->getBehaviorCount(), 2u);
   EXPECT_EQ(restored->getBehavior(S32(0))->getTemplate(), first);
   EXPECT_EQ(field(restored->getBehavior(S32(0)), "speed"), "9");
   EXPECT_EQ(field(restored->getBehavior(S32(0)), "name"), "bob");
   EXPECT_EQ(restored->getBehavior(S32(1))->getTemplate(), second);
   EXPECT_EQ(field(restored->getBehavior(S32(1)), "tricky"), tricky);
   restored->deleteObject();
   first->deleteObject();
   second->deleteObject();
}

TEST_F(Behaviors, BehaviorInterfaceForwardsToItsOwner)
{
   BehaviorTemplate* first = makeTemplate("BehaviorTestFirst");
   BehaviorComponent* component = makeComponent();
   ComponentInterfaceList list;
   // Asks the component for the interface it offers under the name "behaviors"; the cast below
   // gives null if the entry were of another type.
   ASSERT_TRUE(component->getInterfaces(&list, nullptr, "behaviors"));
   BehaviorInterface* behaviors = dynamic_cast<BehaviorInterface*>(list[0]);
   ASSERT_NE(behaviors, nullptr);
   EXPECT_TRUE(behaviors->isValid());
   BehaviorInstance* a = first->createInstance();
   EXPECT_TRUE(behaviors->addBehavior(a));
   EXPECT_EQ(behaviors->getBehaviorCount(), 1u);
   EXPECT_EQ(behaviors->getBehavior(S32(0)), a);
   EXPECT_EQ(behaviors->getBehavior(StringTable::insert("BehaviorTestFirst")), a);
   gCalls.clear();
   // The empty text fills the place of the object's id, so that "y" stands in argv[2], where
   // record() looks.
   const char* argv[] = {"ping", "", "y"};
   behaviors->callMethod(3, argv);
   // callMethod() reaches the behaviors but not the component's own ping, so there is no "Object"
   // entry here, unlike after Con::executef().
   EXPECT_EQ(gCalls, (std::vector<std::string>{"First:" + std::string(a->getIdString()) + ":y"}));
   SimObjectId aId = a->getId();
   // The second argument is left at its default, which deletes the instance; the id taken above
   // shows that it is gone.
   EXPECT_TRUE(behaviors->removeBehavior(a));
   EXPECT_EQ(Sim::findObject(aId), nullptr);
   component->deleteObject();
   first->deleteObject();
}

TEST_F(Behaviors, CachedInterfaceExampleFindsTheOtherProperty)
{
   SimComponent* parent = new SimComponent;
   CachedInterfaceExampleComponent* one = new CachedInterfaceExampleComponent;
   CachedInterfaceExampleComponent* two = new CachedInterfaceExampleComponent;
   // The top 8 bits hold 1, and the second object's value is one higher than the first's. The
   // exact number is not checked, just this relation.
   EXPECT_EQ(one->getValue() & 0xFF000000u, 1u << 24);
   EXPECT_EQ(two->getValue(), one->getValue() + 1);
   // Both go in before the parent registers, because the search for the other's property is part
   // of registration.
   parent->addComponent(one);
   parent->addComponent(two);
   ASSERT_TRUE(parent->registerObject());
   ASSERT_NE(one->getCachedProperty(), nullptr);
   EXPECT_EQ(one->getCachedProperty()->value, two->getValue());
   EXPECT_EQ(two->getCachedProperty()->value, one->getValue());
   parent->deleteObject();

   // Alone, it finds nothing and its owner's registration fails.
   SimComponent* lonely = new SimComponent;
   lonely->addComponent(new CachedInterfaceExampleComponent);
   EXPECT_FALSE(lonely->registerObject());
   // A failed registration leaves the object with the test, so it is deleted plainly and not
   // through deleteObject().
   delete lonely;
}

TEST_F(Behaviors, BuiltInBehaviorTestsPass)
{
   TempFolder game;
   std::ifstream in(std::string(QUORREL_TEST_DATA) + "/../../example/unitTests/behaviorUnitTest.cs");
   std::stringstream script;
   script << in.rdbuf();
   // A file that cannot be opened gives empty text and no error, so this check stops the test
   // before it changes any folder.
   ASSERT_FALSE(script.str().empty());
   game.writeFile("unitTests/behaviorUnitTest.cs", script.str());
   StringTableEntry previousStartup = Platform::startupFolder();
   // The working folder and the start-up folder belong to the whole process, so both are
   // remembered here and put back after the run. Otherwise later tests would start in this
   // temporary folder.
   std::string previous = std::filesystem::current_path();
   Platform::setStartupFolder(game.path().c_str());
   std::filesystem::current_path(game.path());
   if (!gResourceManager)
      ResourceManager::create();
   // A relative path, so it must come after the change of working folder, where the script was
   // written to unitTests.
   gResourceManager->addPath("unitTests");

   startConsoleCapture();
   UnitTesting::TestTotals totals;
   // The text picks tests by the start of their names, here the three whose names begin with
   // "Components/".
   bool passed = UnitTesting::runTests("Components/", &totals);
   std::string output = takeConsoleCapture();
   std::filesystem::current_path(previous);
   Platform::setStartupFolder(previousStartup);

   EXPECT_TRUE(passed) << output;
   EXPECT_EQ(totals.testsRun, 3u); // BehaviorComponent, Composition, SimpleComponent
   EXPECT_EQ(totals.failures, 0u) << output;
   EXPECT_NE(output.find("-- Testing: Components/BehaviorComponent"), std::string::npos);
   EXPECT_NE(output.find("-- Testing: Components/Composition"), std::string::npos);
   // The run has to clean up after itself: neither its template nor an entry in the behavior set
   // may remain.
   EXPECT_EQ(Sim::findObject("aTestTemplate"), nullptr);
   EXPECT_EQ(Sim::getBehaviorSet()->size(), 0u);
}

TEST_F(Behaviors, BuiltInBehaviorTestReportsAMissingScript)
{
   TempFolder empty;
   StringTableEntry previousStartup = Platform::startupFolder();
   std::string previous = std::filesystem::current_path();
   Platform::setStartupFolder(empty.path().c_str());
   std::filesystem::current_path(empty.path());
   // Made anew, since a manager left by an earlier test could still know the script, and the
   // search for it would then succeed.
   ResourceManager::destroy();
   ResourceManager::create();
   startConsoleCapture();
   UnitTesting::TestTotals totals;
   // The full name narrows the run to one test, whose missing script must count as exactly one
   // failure.
   EXPECT_FALSE(UnitTesting::runTests("Components/BehaviorComponent", &totals));
   std::string output = takeConsoleCapture();
   std::filesystem::current_path(previous);
   Platform::setStartupFolder(previousStartup);
   EXPECT_NE(output.find("** Failed: Unable to find behavior unit test script file."), std::string::npos) << output;
   EXPECT_EQ(totals.failures, 1u);
}

TEST_F(Behaviors, AnUnregisteredComponentLeavesItsBehaviorsSound)
{
   BehaviorTemplate* first = makeTemplate("BehaviorTestFirst");
   BehaviorInstance* a = first->createInstance();
   BehaviorComponent* component = new BehaviorComponent;
   // Attaching works before the component is registered, and so the owner link has to be undone by
   // the destructor as well.
   ASSERT_TRUE(component->addBehavior(a));
   delete component;
   // The instance lives on without an owner, and its deletion touches nothing freed.
   EXPECT_EQ(a->getBehaviorOwner(), nullptr);
   a->deleteObject();
   first->deleteObject();
}
