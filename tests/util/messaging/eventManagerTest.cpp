// Tests of the event manager: events and subscribers, default callbacks, stopping an event,
// the queue field, deleted subscribers, and events dispatched to the queue by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"
#include "util/messaging/dispatcher.h"
#include "util/messaging/eventManager.h"

using ObjectModel::call;

namespace
{
std::vector<std::string> gCalls;
// What the next callbacks answer, by the subscriber's name.
std::string gFirstAnswer;

// Script callback shared by all the test methods. It notes who was called and answers with the
// preset text for the object named "First" and with an empty string for others.
const char* record(SimObject* object, S32 argc, const char** argv)
{
   // argv[0] is the method name and argv[2] the event's data, so First hearing Hit with "5" gives
   // "First.onHit(5)". Without data the brackets stay empty.
   gCalls.push_back(std::string(object->getName() ? object->getName() : "?") + "." + argv[0] + "(" +
                    (argc > 2 ? argv[2] : "") + ")");
   if (object->getName() && std::string(object->getName()) == "First")
      return gFirstAnswer.c_str();
   return "";
}

class EventManagerTest : public testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      // Script commands outlive a single test, so they are added just once, by the first test that
      // runs.
      static bool methods = false;
      if (!methods)
      {
         methods = true;
         for (const char* method : {"onHit", "custom", "onMiss"})
            Con::addCommand("EventTestSubscriber", method, record, "", 3, 3);
      }
      gCalls.clear();
      gFirstAnswer.clear();
      manager = objects.add(new EventManager);
      // Giving the manager a queue name also registers that queue with the dispatcher. Without
      // one, posting fails.
      manager->setDataField(StringTable::insert("queue"), nullptr, "A");
   }

   // Makes a named script object whose class supplies the callbacks. The name matters, since tests
   // subscribe by it and the callback looks at it to choose the answer.
   SimObject* subscriber(const char* name, const char* scriptClass = "EventTestSubscriber")
   {
      SimObject* object = new SimObject(SimObject::LinkClassName);
      object->setClassNamespace(scriptClass);
      return objects.add(object, name);
   }

   ObjectModel::Objects objects;
   EventManager* manager = nullptr;
};
} // namespace

TEST_F(EventManagerTest, SubscribersHearTheEventWithItsData)
{
   SimObject* first = subscriber("First");
   SimObject* second = subscriber("Second");
   EXPECT_STREQ(call(manager, "registerEvent", "Hit"), "1");
   EXPECT_STREQ(call(manager, "subscribe", "First", "Hit"), "1");          // default callback onHit
   // A callback named in the subscription replaces the default, which is "on" followed by the
   // event name.
   EXPECT_STREQ(call(manager, "subscribe", "Second", "Hit", "custom"), "1");
   EXPECT_STREQ(call(manager, "postEvent", "Hit", "5"), "1");
   // Subscribers are called in the order in which they subscribed.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"First.onHit(5)", "Second.custom(5)"}));
   (void)first;
   (void)second;
}

TEST_F(EventManagerTest, FalseAnswerStopsTheEventAnEmptyOneDoesNot)
{
   subscriber("First");
   subscriber("Second");
   manager->registerEvent("Hit");
   manager->subscribe(Sim::findObject("First"), "Hit");
   manager->subscribe(Sim::findObject("Second"), "Hit");
   // "0" is a false answer and ends the event at First. Second is never called, and the post
   // itself returns "0".
   gFirstAnswer = "0";
   startConsoleCapture();
   EXPECT_STREQ(call(manager, "postEvent", "Hit"), "0");
   EXPECT_NE(takeConsoleCapture().find("GEM EVENT STOPPED"), std::string::npos);
   EXPECT_EQ(gCalls, (std::vector<std::string>{"First.onHit()"}));

   gCalls.clear();
   // Callbacks that return nothing yield an empty string. That must not stop the event, unlike the
   // empty answer of a script listener on a dispatcher queue.
   gFirstAnswer = "";
   EXPECT_TRUE(manager->postEvent("Hit", ""));
   EXPECT_EQ(gCalls.size(), 2u);
}

TEST_F(EventManagerTest, RegistrationRefusalsWarn)
{
   // The first registration succeeds and comes before the capture starts, so the text taken below
   // belongs to the calls after it.
   EXPECT_TRUE(manager->registerEvent("Hit"));
   startConsoleCapture();
   EXPECT_STREQ(call(manager, "registerEvent", "Hit"), "0");
   EXPECT_STREQ(call(manager, "isRegisteredEvent", "Hit"), "0");
   EXPECT_STREQ(call(manager, "isRegisteredEvent", "Fresh"), "1");
   EXPECT_STREQ(call(manager, "subscribe", "NoSuchObject", "Hit"), "0");
   // First has to exist before the next call, so that the refusal there is due to the unknown
   // event and not to the listener.
   subscriber("First");
   EXPECT_STREQ(call(manager, "subscribe", "First", "Unknown"), "0");
   std::string messages = takeConsoleCapture();
   EXPECT_NE(messages.find("EventManager::registerEvent - event Hit already registered"), std::string::npos);
   EXPECT_NE(messages.find("EventManager::subscribe - Invalid listener."), std::string::npos);
   EXPECT_NE(messages.find("EventManager::subscribe - Unknown is not a registered event."), std::string::npos);
   // A name differing only in case is the same event.
   EXPECT_TRUE(manager->subscribe(Sim::findObject("First"), "HIT"));
   // Three spellings meet here: registered as "Hit", subscribed as "HIT", posted as "hit". The
   // callback still reads "onHit".
   EXPECT_TRUE(manager->postEvent("hit", ""));
   // Method names are interned without regard to case: the first spelling stays.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"First.onHit()"}));
}

TEST_F(EventManagerTest, ChangingTheQueueDropsEventsAndTheOldQueue)
{
   manager->registerEvent("Hit");
   EXPECT_TRUE(Dispatcher::isQueueRegistered("A"));
   // A new queue name is more than a rename: the old queue is unregistered, the new one
   // registered, and the events are dropped with their subscriptions.
   manager->setDataField(StringTable::insert("queue"), nullptr, "B");
   EXPECT_STREQ(manager->getDataField(StringTable::insert("queue"), nullptr), "B");
   EXPECT_FALSE(Dispatcher::isQueueRegistered("A"));
   EXPECT_TRUE(Dispatcher::isQueueRegistered("B"));
   EXPECT_FALSE(manager->isRegisteredEvent("Hit"));
   // An unknown event gives a null pointer, while a known event without subscribers gives an empty
   // list. Callers have to tell the two apart.
   EXPECT_EQ(manager->getSubscribers("Hit"), nullptr);
}

TEST_F(EventManagerTest, DeletedSubscriberLeavesEverySubscription)
{
   SimObject* first = subscriber("First");
   manager->registerEvent("Hit");
   manager->registerEvent("Miss");
   manager->subscribe(first, "Hit");
   // Subscribing twice is allowed and counts twice, so the list holds 2 entries for the same
   // object.
   manager->subscribe(first, "Hit");
   manager->subscribe(first, "Miss");
   EXPECT_EQ(manager->getSubscribers("Hit")->size(), 2u);
   // One remove call takes away one subscription and not both, so a second entry is left for the
   // deletion to clean up.
   call(manager, "remove", "First", "Hit");
   EXPECT_EQ(manager->getSubscribers("Hit")->size(), 1u);
   // Deleting the object must clear its entries under both events, or a later post would call a
   // dead object.
   first->deleteObject();
   EXPECT_EQ(manager->getSubscribers("Hit")->size(), 0u);
   EXPECT_EQ(manager->getSubscribers("Miss")->size(), 0u);
   // An event that nobody listens to still counts as posted.
   EXPECT_TRUE(manager->postEvent("Hit", "x"));
   EXPECT_TRUE(gCalls.empty());
}

TEST_F(EventManagerTest, SubscriberDeletedDuringTheEventIsSkipped)
{
   Con::addCommand("EventTestKiller", "custom",
                   [](SimObject*, S32, const char**) -> const char* {
                      // The object must exist when this runs, as the result of the search is used
                      // directly. The test posts the event once, so it does.
                      Sim::findObject("Second")->deleteObject();
                      return "";
                   },
                   "", 3, 3);
   SimObject* killer = subscriber("Killer", "EventTestKiller");
   SimObject* second = subscriber("Second");
   manager->registerEvent("Hit");
   // The killer subscribes first and so is called before Second, which is then deleted while its
   // turn is still to come.
   manager->subscribe(killer, "Hit", "custom");
   manager->subscribe(second, "Hit");
   EXPECT_TRUE(manager->postEvent("Hit", ""));
   // The killer's callback writes nothing to the list, so an entry here could come only from
   // Second.
   EXPECT_TRUE(gCalls.empty());
   EXPECT_EQ(Sim::findObject("Second"), nullptr);
}

TEST_F(EventManagerTest, DispatchByNameReachesSubscribers)
{
   subscriber("First");
   manager->registerEvent("Hit");
   manager->subscribe(Sim::findObject("First"), "Hit");
   // The manager listens on its own queue, so a plain dispatch that names a registered event
   // reaches the subscribers just as postEvent does.
   EXPECT_STREQ(call(nullptr, "dispatchMessage", "A", "Hit", "5"), "1");
   EXPECT_EQ(gCalls, (std::vector<std::string>{"First.onHit(5)"}));
}

TEST_F(EventManagerTest, ManagerWithoutQueuePostsNothing)
{
   EventManager* idle = objects.add(new EventManager);
   // Without a queue there is nowhere to send the event, and the post returns false.
   idle->registerEvent("Hit");
   EXPECT_FALSE(idle->postEvent("Hit", ""));
}

TEST_F(EventManagerTest, DumpsListEventsAndSubscribers)
{
   subscriber("First");
   manager->registerEvent("Hit");
   manager->subscribe(Sim::findObject("First"), "Hit");
   startConsoleCapture();
   call(manager, "dumpEvents");
   call(manager, "dumpSubscribers");
   // Without an event name the dump covers the manager's events, and an unknown name gives a
   // warning. The headings use the queue name for events and the event name for subscribers.
   call(manager, "dumpSubscribers", "Nope");
   std::string messages = takeConsoleCapture();
   EXPECT_NE(messages.find("A Events\n   Hit\n"), std::string::npos) << messages;
   EXPECT_NE(messages.find("Hit Subscribers\n   First -> onHit\n"), std::string::npos) << messages;
   EXPECT_NE(messages.find("EventManager::dumpSubscriber - Nope is not a valid event."), std::string::npos);
}
