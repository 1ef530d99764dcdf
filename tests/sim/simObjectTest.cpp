// Tests of SimObject: registration and ids, names, deletion with its notifications and
// SimObjectPtr, namespace linking, copying to a clone, and the identity script methods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/consoleNamespace.h"
#include "support/consoleTestSupport.h"
#include "sim/simBase.h"
#include "sim/simEvents.h"
#include "sim/simSet.h"
#include "support/simTestSupport.h"

using namespace ConsoleTest;
using namespace SimTest;

namespace
{
// Log shared by the recording classes below. Tests compare the whole vector, so order and number
// of callbacks count. Registering a recording object already writes "add", which is why many tests
// clear the log again just before the deletion they examine.
std::vector<std::string> gEvents;

// An object that records its callbacks and can refuse to be added.
class SimRecordingObject : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(SimRecordingObject, SimObject);

   // Has to be set before registerObject, since onAdd reads it during that call.
   bool refuseAdd = false;
   // Counts copy generations: a clone gets its source's value plus one, so a copy of an untouched
   // object holds 1.
   S32 copies = 0;

   // The call is logged before the decision, so a refused attempt shows too. When refusing, the
   // parent's onAdd is skipped by the short circuit.
   bool onAdd() override
   {
      gEvents.push_back("add");
      return !refuseAdd && Parent::onAdd();
   }
   void onRemove() override
   {
      gEvents.push_back("remove");
      Parent::onRemove();
   }
   // Records only the object being deleted, not who was told. Tests where several askers matter
   // use SimWatchingObject instead.
   void onDeleteNotify(SimObject* object) override
   {
      gEvents.push_back(std::string("told ") + object->getIdString());
   }
   // A scene object's clone copies its own state here after the fields.
   void copyTo(SimObject* object) override
   {
      Parent::copyTo(object);
      // The cast is unchecked, so the target must be a SimRecordingObject as well. The clone test
      // gets one by creating it from the source's class name.
      static_cast<SimRecordingObject*>(object)->copies = copies + 1;
   }
};
// Makes the class known to the console by name, which ConsoleObject::create relies on in the clone
// test.
IMPLEMENT_CONSOLE_CLASS(SimRecordingObject);

// An object that records which object it is told about, under its own id.
class SimWatchingObject : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(SimWatchingObject, SimObject);

   // Writing the asker's id first lets a test check which asker was told and in what order.
   void onDeleteNotify(SimObject* object) override
   {
      gEvents.push_back(std::string(getIdString()) + " told " + object->getIdString());
   }
};
IMPLEMENT_CONSOLE_CLASS(SimWatchingObject);

// Fixture for all the tests here: each starts with a running object model and an empty log, and
// runs script methods through call.
class SimObjects : public ::testing::Test
{
protected:
   void SetUp() override
   {
      startObjectModel();
      gEvents.clear();
   }

   // Runs a script method with up to two arguments. The count given to executef includes the
   // method name, so one argument makes 2. An argument b needs an a as well, because both are
   // passed once b is set. Returning a std::string copies the result, so later script calls can't
   // change it.
   static std::string call(SimObject* object, const char* method, const char* a = nullptr, const char* b = nullptr)
   {
      if (b)
         return Con::executef(object, 3, method, a, b);
      if (a)
         return Con::executef(object, 2, method, a);
      return Con::executef(object, 1, method);
   }

   Objects objects;
};
} // namespace

TEST_F(SimObjects, ANewObjectHasOnlyTheFieldFlagsAndNoId)
{
   SimObject object;
   // An id of 0 marks an object that was never registered.
   EXPECT_EQ(object.getId(), 0u);
   EXPECT_EQ(object.getFlags(), U32(SimObject::ModStaticFields | SimObject::ModDynamicFields));
   EXPECT_EQ(object.getName(), nullptr);
   EXPECT_EQ(object.getGroup(), nullptr);
   EXPECT_TRUE(object.getCanSaveDynamicFields());
}

TEST_F(SimObjects, RegistrationTakesTheNextIdOrKeepsAGivenOne)
{
   // Asking for the next id doesn't use it up: the object registered afterwards gets exactly this
   // one.
   SimObjectId next = Sim::getNextObjectId();
   SimObject* first = objects.add(new SimObject);
   EXPECT_EQ(first->getId(), next);
   EXPECT_EQ(Sim::getNextObjectId(), next + 1);
   EXPECT_TRUE(first->isProperlyAdded());
   EXPECT_EQ(Sim::findObject(first->getId()), first);

   // An explicit id is kept even when another object has it; lookups find the later one.
   SimObject* twin = new SimObject;
   // The object is only tracked here, because add would register it with an automatic id and this
   // test needs to choose the id itself.
   objects.track(twin);
   ASSERT_TRUE(twin->registerObject(first->getId()));
   EXPECT_EQ(Sim::findObject(first->getId()), twin);
   twin->deleteObject();
   // The first object is found again, so the twin only hid its entry and did not replace it.
   // Removing an object must therefore take out its own entry, not just whichever one has that id.
   EXPECT_EQ(Sim::findObject(first->getId()), first);
}

TEST_F(SimObjects, ChangingTheIdOfARegisteredObjectMovesIt)
{
   SimObject* object = objects.add(new SimObject);
   SimObjectId old = object->getId();
   object->setId(777777);
   // The cast selects the lookup by number, since findObject also accepts text.
   EXPECT_EQ(Sim::findObject(SimObjectId(777777)), object);
   EXPECT_EQ(Sim::findObject(old), nullptr);
   SimObjectId next = Sim::getNextObjectId();
   // For a registered object 0 is a request for the next automatic id, not an id to store.
   object->setId(0);
   EXPECT_EQ(object->getId(), next);
   EXPECT_EQ(Sim::findObject(next), object);
}

TEST_F(SimObjects, EachObjectKeepsItsOwnIdTextThroughIdChanges)
{
   // Two objects' id texts read together stay each its own (once one shared buffer).
   SimObject* first = objects.add(new SimObject);
   SimObject* second = objects.add(new SimObject);
   const char* firstText = first->getIdString();
   const char* secondText = second->getIdString();
   EXPECT_EQ(std::string(firstText), std::to_string(first->getId()));
   EXPECT_EQ(std::string(secondText), std::to_string(second->getId()));
   EXPECT_STRNE(firstText, secondText);

   // This is the longest text an id can have, ten digits. The six-digit id that follows must leave
   // none of the old digits behind.
   first->setId(4294967295u);
   EXPECT_STREQ(first->getIdString(), "4294967295");
   first->setId(777778);
   EXPECT_STREQ(first->getIdString(), "777778");
   // Text made of digits is looked up as an id, so an object's id text leads back to the object.
   EXPECT_EQ(Sim::findObject(first->getIdString()), first);

   SimObject* unregistered = new SimObject;
   EXPECT_STREQ(unregistered->getIdString(), "0");
   // Without registration the id is simply stored, and the text has to follow it all the same.
   unregistered->setId(42);
   EXPECT_STREQ(unregistered->getIdString(), "42");
   delete unregistered;
}

TEST_F(SimObjects, RegisteringTwiceIsRefused)
{
   SimObject* object = objects.add(new SimObject);
   Capture capture;
   // The second attempt fails but must not undo the first registration, so the object can still be
   // found.
   EXPECT_FALSE(object->registerObject());
   EXPECT_EQ(Sim::findObject(object->getId()), object);
}

TEST_F(SimObjects, AFailedOnAddUnregistersAgain)
{
   SimRecordingObject* object = new SimRecordingObject;
   object->refuseAdd = true;
   object->assignName("RefusedObject");
   EXPECT_FALSE(object->registerObject());
   // The removal callback runs even though onAdd returned false, so an onRemove override has to
   // cope with an object that was only partly added.
   EXPECT_EQ((std::vector<std::string>{"add", "remove"}), gEvents);
   EXPECT_FALSE(object->isProperlyAdded());
   EXPECT_EQ(Sim::findObject("RefusedObject"), nullptr);
   EXPECT_EQ(Sim::findObject(object->getId()), nullptr);
   // A failed registration doesn't destroy the object. It still belongs to the caller, who can use
   // deleteObject although it is unregistered.
   object->deleteObject();
}

TEST_F(SimObjects, WithoutDictionariesNothingIsRegistered)
{
   // Shut down as the object model's shutdown does: the root group first.
   rootGroup()->deleteObject();
   Sim::shutdownDictionaries();
   Capture capture;
   SimObject object;
   EXPECT_FALSE(object.registerObject());
   EXPECT_EQ(capture.messages.size(), 1u);
   // The object model is shared by the whole process, so it is built up again for the tests that
   // follow, dictionaries first because registration fails without them.
   Sim::initDictionaries();
   startObjectModel();
   EXPECT_NE(Sim::getRootGroup(), nullptr);
}

TEST_F(SimObjects, RenamingMovesTheObjectBetweenNames)
{
   SimObject* object = objects.add(new SimObject, "FirstName");
   EXPECT_EQ(Sim::findObject("FirstName"), object);
   object->assignName("SecondName");
   EXPECT_EQ(Sim::findObject("FirstName"), nullptr);
   // Names are looked up without regard to case.
   EXPECT_EQ(Sim::findObject("secondname"), object);
   // An empty name removes the name: getName returns null rather than "", and the old dictionary
   // entry goes.
   object->assignName("");
   EXPECT_EQ(object->getName(), nullptr);
   EXPECT_EQ(Sim::findObject("SecondName"), nullptr);

   // An unnamed registered object that is named enters the global dictionary.
   object->assignName("ThirdName");
   EXPECT_EQ(Sim::findObject("ThirdName"), object);
}

TEST_F(SimObjects, ANameEqualToTheClassNameIsAcceptedWithAnError)
{
   Capture capture;
   // The comparison with the class name ignores case, so "simobject" counts as SimObject. The
   // error is only logged; the object is still registered and found under that name.
   SimObject* object = objects.add(new SimObject, "simobject");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                "SimObject::assignName - Assigning name 'SimObject' to instance of object with type "
                                "'simobject'. This can cause namespace linking issues."));
   EXPECT_EQ(Sim::findObject("simobject"), object);
}

TEST_F(SimObjects, DeletionClearsPointersMembershipsAndPendingEvents)
{
   // The queue may be running already. The test starts one only if needed and at the end stops
   // only what it started itself.
   const bool queueWasStarted = Sim::isEventQueueStarted();
   if (!queueWasStarted)
      Sim::initEventQueue();
   SimObject* object = new SimObject;
   ASSERT_TRUE(object->registerObject());
   // Due 1000 after the current time, so the event can't have run by the time the object is
   // deleted. Only the deletion can end its pending state.
   const U32 event = Sim::postEvent(object, new SimConsoleEvent(0, nullptr, false), Sim::getCurrentTime() + 1000);
   ASSERT_TRUE(Sim::isEventPending(event));
   SimSet* setA = objects.add(new SimSet);
   SimSet* setB = objects.add(new SimSet);
   setA->addObject(object);
   setB->addObject(object);
   SimObjectPtr<SimObject> pointer = object;
   // A copied pointer has to register with the object on its own, otherwise it would be left
   // pointing at freed memory while the first one is cleared.
   SimObjectPtr<SimObject> copy = pointer;

   object->deleteObject();
   EXPECT_TRUE(pointer.isNull());
   EXPECT_TRUE(copy.isNull());
   EXPECT_EQ(setA->size(), 0u);
   EXPECT_EQ(setB->size(), 0u);
   EXPECT_FALSE(Sim::isEventPending(event));
   if (!queueWasStarted)
      Sim::shutdownEventQueue();
}

TEST_F(SimObjects, SimObjectPtrFollowsAssignments)
{
   SimObject* a = objects.add(new SimObject);
   SimObject* b = objects.add(new SimObject);
   SimObjectPtr<SimObject> pointer(a);
   pointer = a; // the same object registers nothing more
   // Moving on to b must also withdraw the registration with a. If it stayed, deleting a would
   // clear a pointer that now refers to b.
   pointer = b;
   a->deleteObject();
   EXPECT_EQ(pointer.getObject(), b);
   {
      // This pointer dies before its object. Its destructor has to withdraw the registration, or
      // deleting b would write into a stack slot that no longer exists.
      SimObjectPtr<SimObject> scoped(b);
   }
   b->deleteObject();
   EXPECT_TRUE(pointer.isNull());
}

TEST_F(SimObjects, AnAskerDeletedFirstLeavesNothingBehind)
{
   SimRecordingObject* watcher = objects.add(new SimRecordingObject);
   SimRecordingObject* watched = objects.add(new SimRecordingObject);
   watcher->deleteNotify(watched);
   watcher->deleteObject();
   // Drops the two "add" entries and the watcher's own "remove", so that only the next deletion is
   // in the log.
   gEvents.clear();
   // Deleting the watched object tells nobody: the request went with the asker.
   watched->deleteObject();
   EXPECT_EQ((std::vector<std::string>{"remove"}), gEvents);
}

TEST_F(SimObjects, DeleteNotificationsTellTheAskerOnce)
{
   SimRecordingObject* watcher = objects.add(new SimRecordingObject);
   SimRecordingObject* watched = objects.add(new SimRecordingObject);
   SimRecordingObject* cancelled = objects.add(new SimRecordingObject);
   watcher->deleteNotify(watched);
   watcher->deleteNotify(cancelled);
   // Withdraws one request only; the one for watched stays.
   watcher->clearNotify(cancelled);
   // Built beforehand, because the id can't be read from the object once it is deleted.
   std::string told = std::string("told ") + watched->getIdString();
   gEvents.clear();
   watched->deleteObject();
   cancelled->deleteObject();
   // The object's own onRemove comes first and its askers are told after it. The last "remove"
   // belongs to the cancelled object and has no "told" behind it.
   EXPECT_EQ((std::vector<std::string>{"remove", told, "remove"}), gEvents);
}

// Many askers of one object and many objects of one asker: each standing request tells its
// asker once, the newest request first, and withdrawn ones (by either side) tell nobody.
TEST_F(SimObjects, ManyRequestsTellEachStandingAskerOnceNewestFirst)
{
   SimWatchingObject* watched = objects.add(new SimWatchingObject);
   SimWatchingObject* busy = objects.add(new SimWatchingObject);
   std::vector<SimWatchingObject*> askers;
   std::vector<SimWatchingObject*> others;
   // Every object in others gets two requests, the asker's first and busy's second, so busy's is
   // the newer one.
   for (int i = 0; i < 300; i++)
   {
      askers.push_back(objects.add(new SimWatchingObject));
      others.push_back(objects.add(new SimWatchingObject));
      askers.back()->deleteNotify(watched);
      askers.back()->deleteNotify(others.back());
      busy->deleteNotify(others.back());
   }
   std::vector<std::string> expected;
   // Counting down makes the expected list newest first. Asker 299 (299 % 3 = 2) is told first,
   // 298 is deleted and 297 withdraws, and so on, which leaves 100 of the 300 to be told.
   for (int i = 299; i >= 0; i--)
      if (i % 3 == 0)
         askers[i]->clearNotify(watched);
      else if (i % 3 == 1)
         askers[i]->deleteObject(); // takes its requests with it
      else
         expected.push_back(std::string(askers[i]->getIdString()) + " told " + watched->getIdString());
   gEvents.clear();
   watched->deleteObject();
   EXPECT_EQ(gEvents, expected);

   // busy keeps its requests of the odd others only.
   for (int i = 0; i < 300; i += 2)
      busy->clearNotify(others[i]);
   // The texts are put together before the deletions below, since both ids are read from live
   // objects. Every third asker, such as askers[7], is already deleted and its pointer must not be
   // used again.
   auto told = [](SimObject* asker, SimObject* object) {
      return std::string(asker->getIdString()) + " told " + object->getIdString();
   };
   // others[7]: its asker is gone, busy still asks; others[8]: busy withdrew, its asker asks;
   // others[9]: both ask, busy's request the newer.
   expected = {told(busy, others[7]), told(askers[8], others[8]), told(busy, others[9]), told(askers[9], others[9])};
   gEvents.clear();
   // askers[9] withdrew its request for watched only, so its request for others[9] still stands.
   for (int i : {7, 8, 9})
      others[i]->deleteObject();
   EXPECT_EQ(gEvents, expected);
}

TEST_F(SimObjects, AnObjectWatchingItselfOrTwiceIsSettledOnce)
{
   SimWatchingObject* self = objects.add(new SimWatchingObject);
   SimWatchingObject* asker = objects.add(new SimWatchingObject);
   SimWatchingObject* watched = objects.add(new SimWatchingObject);
   // Here asker and watched are the same object, so unregistering it has to clear both sides of
   // one request without tripping over itself.
   self->deleteNotify(self);
   self->deleteNotify(watched);
   asker->deleteNotify(watched);
   asker->deleteNotify(watched);
   // Two requests for the same object count separately and one clearNotify takes back one of them:
   // 2 - 1 leaves a single notification.
   asker->clearNotify(watched);
   const std::vector<std::string> expected = {std::string(asker->getIdString()) + " told " + watched->getIdString()};
   gEvents.clear();
   // Its own request goes with its other requests when it is unregistered: nobody is told.
   self->deleteObject();
   EXPECT_TRUE(gEvents.empty());
   // Only asker is told, as the request that self made for this object went when self was deleted.
   watched->deleteObject();
   EXPECT_EQ(gEvents, expected);
}

TEST_F(SimObjects, AnUnregisteredObjectDestroyedDirectlyLeavesNoDanglingReferences)
{
   SimObjectPtr<SimObject> pointer;
   SimSet* set = objects.add(new SimSet);
   {
      // Never registered and never passed to deleteObject, so only its destructor can clear the
      // pointer and leave the set when the block ends.
      SimObject local;
      pointer = &local;
      set->addObject(&local);
   }
   EXPECT_TRUE(pointer.isNull());
   EXPECT_EQ(set->size(), 0u);
}

TEST_F(SimObjects, ClassAndNameNamespacesChainMethodLookup)
{
   Namespace* classNs = Con::lookupNamespace("SimObjTestShipClass");
   // The counts 2 and 2 include the method name and the object itself, so "fly" takes no arguments
   // of its own.
   classNs->addCommand(StringTable::insert("fly"), [](SimObject*, S32, const char**) { return "class fly"; }, "", 2,
                       2);
   SimSet* ship = new SimSet; // link mask 3: class and superclass take part
   // The class name must be set before the object is added, because the namespaces are linked
   // during registration.
   ship->setClassNamespace("SimObjTestShipClass");
   objects.add(ship, "SimObjTestShip");
   // The namespace of the object's own name comes first in the chain. "fly" is found further up in
   // the class namespace, and "getCount" comes from SimSet itself.
   EXPECT_EQ(ship->getNamespace(), Namespace::find(StringTable::insert("SimObjTestShip")));
   EXPECT_EQ(call(ship, "fly"), "class fly");
   EXPECT_TRUE(ship->isMethod("fly"));
   EXPECT_TRUE(ship->isMethod("getCount"));
   EXPECT_FALSE(ship->isMethod("land"));
   EXPECT_FALSE(ship->isMethod(""));

   // A plain SimObject (link mask 0) ignores its class name.
   SimObject* plain = new SimObject;
   plain->setClassNamespace("SimObjTestShipClass");
   objects.add(plain);
   EXPECT_FALSE(plain->isMethod("fly"));
}

TEST_F(SimObjects, TwoObjectsOfOneNameKeepTheirLinksWhenOneGoes)
{
   Namespace* classNs = Con::lookupNamespace("SimObjTestTwinClass");
   classNs->addCommand(StringTable::insert("shout"), [](SimObject*, S32, const char**) { return "shout"; }, "", 2, 2);
   SimSet* first = new SimSet;
   first->setClassNamespace("SimObjTestTwinClass");
   objects.add(first, "SimObjTestTwin");
   SimSet* second = new SimSet;
   second->setClassNamespace("SimObjTestTwinClass");
   objects.add(second, "SimObjTestTwin");
   // Both objects use the same link from the name's namespace to the class namespace. The first
   // may give up only its own share of it, or the second would lose "shout".
   first->deleteObject();
   EXPECT_EQ(call(second, "shout"), "shout");
}

TEST_F(SimObjects, SuperclassOnlyChainsTheNameNamespaceUnderIt)
{
   Namespace* superNs = Con::lookupNamespace("SimObjTestSuper");
   superNs->addCommand(StringTable::insert("greet"), [](SimObject*, S32, const char**) { return "super"; }, "", 2, 2);
   Namespace* nameNs = Con::lookupNamespace("SimObjTestSuperChild");
   nameNs->addCommand(StringTable::insert("own"), [](SimObject*, S32, const char**) { return "own"; }, "", 2, 2);
   // A plain SimObject takes no part in class name linking, but its superclass name is still
   // honoured: lookups go from the name's namespace to the superclass one.
   SimObject* object = new SimObject;
   object->setSuperClassNamespace("SimObjTestSuper");
   objects.add(object, "SimObjTestSuperChild");
   EXPECT_EQ(object->getNamespace(), nameNs);
   EXPECT_EQ(call(object, "own"), "own");
   EXPECT_EQ(call(object, "greet"), "super");

   // A superclass without a namespace is created with a warning.
   Capture capture;
   SimObject* lonely = new SimObject;
   lonely->setSuperClassNamespace("SimObjTestNoHierarchy");
   objects.add(lonely);
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning,
                                "Class SimObjTestNoHierarchy uses SuperClass-System without a class hierarchy!"));
   // With neither an object name nor a class name, the superclass namespace is the start of the
   // chain.
   EXPECT_EQ(lonely->getNamespace(), Namespace::find(StringTable::insert("SimObjTestNoHierarchy"), nullptr, false));
}

TEST_F(SimObjects, ALinkThatWouldLoopIsRefused)
{
   Capture capture;
   SimSet* looped = new SimSet;
   // The set is given the name of its own C++ class, so linking the two would make "SimSet" the
   // parent of "SimSet".
   looped->setClassNamespace("SimSet");
   objects.add(looped);
   // The class name would have to be its own parent: it is dropped, and lookups still end.
   EXPECT_STREQ(looped->getClassNamespace(), "");
   EXPECT_EQ(call(looped, "getCount"), "0");
   // A method that doesn't exist forces the lookup to walk the whole chain, which would never end
   // if it contained a loop.
   EXPECT_FALSE(looped->isMethod("noSuchMethodAnywhere"));
}

TEST_F(SimObjects, CopyToGivesACloneTheNamespacesAndState)
{
   Namespace* classNs = Con::lookupNamespace("SimObjTestCloneClass");
   classNs->addCommand(StringTable::insert("ping"), [](SimObject*, S32, const char**) { return "pong"; }, "", 2, 2);
   SimRecordingObject* source = new SimRecordingObject;
   source->setSuperClassNamespace("SimObjTestCloneClass");
   // No class declares "speed", so this creates a dynamic field, which has to reach the clone as
   // well.
   source->setDataField(StringTable::insert("speed"), nullptr, "12");
   objects.add(source);

   // The clone of a scene object: same class, fields copied, registered, then copyTo.
   SimRecordingObject* clone = dynamic_cast<SimRecordingObject*>(ConsoleObject::create(source->getClassName()));
   ASSERT_NE(clone, nullptr);
   // The fields go over before registration, so that names taken from them are in place when the
   // namespaces are linked.
   clone->assignFieldsFrom(source);
   objects.add(clone);
   source->copyTo(clone);
   // The source was never a copy itself, so its 0 plus 1 gives 1. This also shows that copyTo
   // reached the override.
   EXPECT_EQ(clone->copies, 1);
   EXPECT_STREQ(clone->getSuperClassNamespace(), "SimObjTestCloneClass");
   EXPECT_STREQ(clone->getDataField(StringTable::insert("speed"), nullptr), "12");
   EXPECT_EQ(call(clone, "ping"), "pong");
}

TEST_F(SimObjects, MethodNamesCompleteFromTheObjectsNamespace)
{
   SimObject* object = objects.add(new SimObject);
   // The 5 is the length of the typed part, "getNa", which the match has to keep.
   const char* completed = object->tabComplete("getNa", 5, true);
   ASSERT_NE(completed, nullptr);
   EXPECT_STREQ(completed, "getName");
   // An object gets its namespace on registration. Before that there are no methods to complete
   // from, so the result is null.
   SimObject unregistered;
   EXPECT_EQ(unregistered.tabComplete("getNa", 5, true), nullptr);
}

TEST_F(SimObjects, GroupChildhoodWalksUpward)
{
   SimGroup* outer = objects.add(new SimGroup);
   SimGroup* inner = objects.add(new SimGroup);
   outer->addObject(inner);
   SimObject* leaf = objects.add(new SimObject);
   inner->addObject(leaf);
   // The walk takes more than one step: leaf, then inner, then outer.
   EXPECT_TRUE(leaf->isChildOfGroup(outer));
   EXPECT_TRUE(leaf->isChildOfGroup(inner));
   // The walk starts at the object itself, so a group counts as its own child.
   EXPECT_TRUE(inner->isChildOfGroup(inner));
   EXPECT_FALSE(outer->isChildOfGroup(inner));
   EXPECT_FALSE(leaf->isChildOfGroup(nullptr));
}

TEST_F(SimObjects, IdentityScriptMethods)
{
   SimObject* object = objects.add(new SimObject, "SimObjTestIdentity");
   EXPECT_EQ(call(object, "getName"), "SimObjTestIdentity");
   EXPECT_EQ(call(object, "getClassName"), "SimObject");
   EXPECT_EQ(call(object, "getId"), object->getIdString());
   // A script sees "-1" for an object without a group, not an empty text or 0.
   EXPECT_EQ(call(object, "getGroup"), "-1");
   EXPECT_EQ(call(object, "getType"), "0");
   // The class name is compared without regard to case.
   EXPECT_EQ(call(object, "isMemberOfClass", "simobject"), "1");
   EXPECT_EQ(call(object, "isMemberOfClass", "SimSet"), "0");
   EXPECT_EQ(call(object, "isMethod", "getId"), "1");

   // Renaming from script goes through the dictionary too, so the new name can be looked up at
   // once.
   call(object, "setName", "SimObjTestRenamed");
   EXPECT_EQ(Sim::findObject("SimObjTestRenamed"), object);
   call(object, "setInternalName", "inner");
   EXPECT_EQ(call(object, "getInternalName"), "inner");

   SimGroup* group = objects.add(new SimGroup, "SimObjTestGroup");
   group->addObject(object);
   EXPECT_EQ(call(object, "getGroup"), group->getIdString());
   EXPECT_EQ(call(object, "isChildOfGroup", group->getIdString()), "1");
   // A group name is read as an id and names nothing.
   EXPECT_EQ(call(object, "isChildOfGroup", "SimObjTestGroup"), "0");
}

TEST_F(SimObjects, CallRunsTheNamedMethod)
{
   SimObject* object = objects.add(new SimObject, "SimObjTestCaller");
   EXPECT_EQ(call(object, "call", "getName"), "SimObjTestCaller");
   // The arguments after the method name are passed on, so this runs isMemberOfClass with
   // "SimObject".
   EXPECT_EQ(call(object, "call", "isMemberOfClass", "SimObject"), "1");
   Capture capture;
   // Without a method name there is nothing to run: the result is empty and one message is logged.
   EXPECT_EQ(call(object, "call"), "");
   EXPECT_EQ(capture.messages.size(), 1u);
}

TEST_F(SimObjects, NamespaceNameMethodsStoreWithoutRelinking)
{
   SimObject* object = objects.add(new SimObject);
   // The object is registered already, so the names are only stored. As linking happens at
   // registration, its namespace stays that of its class, as checked below.
   call(object, "setClassNamespace", "SimObjTestLater");
   call(object, "setSuperClassNamespace", "SimObjTestLaterSuper");
   EXPECT_EQ(call(object, "getClassNamespace"), "SimObjTestLater");
   EXPECT_EQ(call(object, "getSuperClassNamespace"), "SimObjTestLaterSuper");
   EXPECT_EQ(object->getNamespace(), SimObject::getStaticClassRep()->getNameSpace());
   // Without the name argument the name is cleared; nothing beyond the arguments is read.
   call(object, "setClassNamespace");
   call(object, "setSuperClassNamespace");
   EXPECT_EQ(call(object, "getClassNamespace"), "");
   EXPECT_EQ(call(object, "getSuperClassNamespace"), "");
}

TEST_F(SimObjects, DeleteMethodAndHierarchyDump)
{
   SimObject* object = new SimObject;
   // Registered by hand and not through the objects member, because the script call below deletes
   // it.
   ASSERT_TRUE(object->registerObject());
   // Kept for the final lookup, since the object can't be asked for its id after "delete".
   SimObjectId id = object->getId();
   Capture capture;
   call(object, "dumpClassHierarchy");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning, "SimObject ->"));
   call(object, "delete");
   EXPECT_EQ(Sim::findObject(id), nullptr);
}

TEST_F(SimObjects, TheParentGroupFieldJoinsTheGroup)
{
   SimGroup* group = objects.add(new SimGroup, "SimObjTestParent");
   SimObject* object = objects.add(new SimObject);
   // Writing this field moves the object into the group with that name, and reading it gives the
   // name of the current group.
   object->setDataField(StringTable::insert("parentGroup"), nullptr, "SimObjTestParent");
   EXPECT_EQ(object->getGroup(), group);
   EXPECT_STREQ(object->getDataField(StringTable::insert("parentGroup"), nullptr), "SimObjTestParent");
   // A text naming no group changes nothing.
   object->setDataField(StringTable::insert("parentGroup"), nullptr, "NoSuchGroupAnywhere");
   EXPECT_EQ(object->getGroup(), group);
}

TEST_F(SimObjects, ProcessArgumentsAcceptsNoneButGroupsAcceptAny)
{
   SimObject object;
   SimGroup group;
   const char* args[] = {"a"};
   // A plain object accepts an empty argument list only, while a group also takes the single
   // argument that the object refuses.
   EXPECT_TRUE(object.processArguments(0, args));
   EXPECT_FALSE(object.processArguments(1, args));
   EXPECT_TRUE(group.processArguments(1, args));
}
