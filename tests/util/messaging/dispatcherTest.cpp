// Tests of the message dispatcher: queues, listeners in joining order, declining listeners,
// message objects with their ids and references, script listeners and forwarders, and
// dispatches that survive listeners leaving, queues dropped and messages deleted mid-way.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"
#include "util/messaging/dispatcher.h"
#include "util/messaging/message.h"
#include "util/messaging/scriptMsgListener.h"

using ObjectModel::call;

namespace
{
// An engine listener that records what it hears and can act during a call.
class RecordingListener : public Dispatcher::IMessageListener
{
public:
   // The log is held by reference, so several listeners in one test write to the same vector and
   // the order of their calls can be read from it. It has to outlive the listener. The answer is
   // fixed for the listener's life, and false means it declines.
   explicit RecordingListener(std::vector<std::string>& log, const char* name, bool answer = true)
      : mLog(log), mName(name), mAnswer(answer)
   {
   }
   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override
   {
      // The entry is written before the action runs, so the call is on record even when the action
      // removes a listener, drops the queue or deletes an object. Listener "A" hearing event "hit"
      // with data "5" on queue "Q" writes "A:Q:hit:5".
      mLog.push_back(mName + ":" + queue + ":" + event + ":" + data);
      // An empty std::function throws when called, so the action runs only if a test has set one.
      if (mAction)
         mAction();
      return mAnswer;
   }
   bool onMessageObjectReceived(StringTableEntry queue, Message* msg) override
   {
      // The id comes last, after the final colon, because one test cuts it out of the entry again.
      // It is read before the action, which may delete the message.
      mLog.push_back(mName + ":" + queue + ":object:" + std::to_string(msg->getId()));
      if (mAction)
         mAction();
      return mAnswer;
   }
   std::function<void()> mAction;

private:
   std::vector<std::string>& mLog;
   std::string mName;
   bool mAnswer;
};

// The script side of the listeners: native methods in a script class namespace.
std::vector<std::string> gScriptLog;
// The script callbacks below capture nothing, so they share their log and their answer through
// globals. A test changes this one to make its script listener decline.
const char* gScriptAnswer = "1";

// Writes the method label and the call's arguments as one entry and gives back the current script
// answer.
const char* joinArgs(const char* method, S32 argc, const char** argv)
{
   std::string line = method;
   // The first two slots hold the method name and the object, so the callback's own arguments
   // start at index 2. An empty argument still adds its colon: queue "A", event "pong" and no data
   // give "received:A:pong:".
   for (S32 i = 2; i < argc; i++)
      line += std::string(":") + argv[i];
   gScriptLog.push_back(line);
   return gScriptAnswer;
}

void addScriptMethods(const char* ns)
{
   // The argument limits count the two leading slots as well: queue, event and data make 5. In the
   // same way a message object callback takes 4, and joining or leaving a queue takes 3.
   Con::addCommand(ns, "onMessageReceived",
                   [](SimObject*, S32 argc, const char** argv) -> const char* {
                      return joinArgs("received", argc, argv);
                   },
                   "", 5, 5);
   Con::addCommand(ns, "onMessageObjectReceived",
                   [](SimObject*, S32 argc, const char** argv) -> const char* {
                      return joinArgs("object", argc, argv);
                   },
                   "", 4, 4);
   Con::addCommand(ns, "onAddToQueue",
                   [](SimObject*, S32 argc, const char** argv) -> const char* { return joinArgs("add", argc, argv); },
                   "", 3, 3);
   Con::addCommand(ns, "onRemoveFromQueue",
                   [](SimObject*, S32 argc, const char** argv) -> const char* {
                      return joinArgs("remove", argc, argv);
                   },
                   "", 3, 3);
}

// Members are destroyed in reverse order, so the objects go before the log. Listeners that are
// locals of a test body are gone before TearDown drops the queues.
class DispatcherTest : public testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      gScriptLog.clear();
      gScriptAnswer = "1";
   }
   void TearDown() override
   {
      // Queues belong to the dispatcher and not to the fixture, so they would carry over into the
      // next test, and some tests check that "Q" does not exist yet. "Q" and "q" are two queues
      // and need a call each. A test that uses a new queue name has to add it here.
      for (const char* queue : {"Q", "A", "B", "q"})
         Dispatcher::unregisterMessageQueue(queue);
   }

   ScriptMsgListener* scriptListener(const char* scriptClass)
   {
      addScriptMethods(scriptClass);
      ScriptMsgListener* listener = new ScriptMsgListener;
      // The class is set before the object goes to the object list, so its script methods are
      // already in reach when it joins its first queue.
      listener->setClassNamespace(scriptClass);
      return objects.add(listener);
   }

   std::vector<std::string> log;
   ObjectModel::Objects objects;
};
} // namespace

TEST_F(DispatcherTest, ListenersHearInJoiningOrderUntilOneDeclines)
{
   // A declines and stands first, so B's silence in the first dispatch shows that the walk ends at
   // the first false answer.
   RecordingListener a(log, "A", false), b(log, "B");
   EXPECT_FALSE(Dispatcher::isQueueRegistered("Q"));
   // Registering a listener creates the queue if there is none, as the checks before and after
   // this call show.
   EXPECT_TRUE(Dispatcher::registerMessageListener("Q", &a));
   EXPECT_TRUE(Dispatcher::isQueueRegistered("Q"));
   EXPECT_TRUE(Dispatcher::registerMessageListener("Q", &b));
   // A second registration on the same queue is refused. It adds no second entry either, since one
   // unregister call below takes A off completely.
   EXPECT_FALSE(Dispatcher::registerMessageListener("Q", &a));
   EXPECT_FALSE(Dispatcher::dispatchMessage("Q", "hit", "5"));
   EXPECT_EQ(log, (std::vector<std::string>{"A:Q:hit:5"}));

   // With A gone, the same dispatch reaches B and returns true. Each listener also keeps its own
   // list of queues, and leaving must update both sides.
   Dispatcher::unregisterMessageListener("Q", &a);
   log.clear();
   EXPECT_TRUE(Dispatcher::dispatchMessage("Q", "hit", "6"));
   EXPECT_EQ(log, (std::vector<std::string>{"B:Q:hit:6"}));
   EXPECT_EQ(a.getQueues().size(), 0u);
   ASSERT_EQ(b.getQueues().size(), 1u);
   EXPECT_STREQ(b.getQueues()[0], "Q");
}

TEST_F(DispatcherTest, UnknownQueueIsAnErrorThatLetsTheMessagePass)
{
   startConsoleCapture();
   // An unknown queue has no listener that could decline, so the answer is "1", and the error
   // shows up only in the console text.
   EXPECT_STREQ(call(nullptr, "dispatchMessage", "nowhere", "e"), "1");
   EXPECT_NE(takeConsoleCapture().find("Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue 'nowhere'"),
             std::string::npos);
}

TEST_F(DispatcherTest, QueuesDifferingInCaseStayApart)
{
   RecordingListener upper(log, "U"), lower(log, "L");
   Dispatcher::registerMessageListener("Q", &upper);
   Dispatcher::registerMessageListener("q", &lower);
   Dispatcher::dispatchMessage("q", "e", "");
   EXPECT_EQ(log, (std::vector<std::string>{"L:q:e:"}));
   // Dropping "Q" must take the queue out of its listener's own list too, while the listener on
   // "q" keeps its entry.
   Dispatcher::unregisterMessageQueue("Q");
   EXPECT_TRUE(upper.getQueues().empty());
   EXPECT_EQ(lower.getQueues().size(), 1u);
}

TEST_F(DispatcherTest, DestroyedListenerLeavesItsQueues)
{
   {
      // The inner scope ends the listener's life while it is on two queues. Its destructor has to
      // take it off both, or the dispatches below would call through a dangling pointer.
      RecordingListener shortLived(log, "S");
      Dispatcher::registerMessageListener("A", &shortLived);
      Dispatcher::registerMessageListener("B", &shortLived);
   }
   // A dispatch to an unknown queue returns true as well, so these answers alone prove little. The
   // empty log is what shows that nobody was called.
   EXPECT_TRUE(Dispatcher::dispatchMessage("A", "e", ""));
   EXPECT_TRUE(Dispatcher::dispatchMessage("B", "e", ""));
   EXPECT_TRUE(log.empty());
}

TEST_F(DispatcherTest, DispatchSurvivesListenersLeavingAndQueuesDropped)
{
   RecordingListener first(log, "1"), second(log, "2"), third(log, "3");
   for (RecordingListener* listener : {&first, &second, &third})
      Dispatcher::registerMessageListener("Q", listener);
   // The first takes the second off the queue: the second is skipped.
   first.mAction = [&] { Dispatcher::unregisterMessageListener("Q", &second); };
   // The second listener leaves while the walk stands at the first. The walk must neither call it
   // nor lose its place, so the third still hears the event.
   EXPECT_TRUE(Dispatcher::dispatchMessage("Q", "e", ""));
   EXPECT_EQ(log, (std::vector<std::string>{"1:Q:e:", "3:Q:e:"}));

   // The first drops the whole queue: nobody else hears.
   log.clear();
   // The third listener is still on the queue here, so its absence from the log comes from the
   // drop. No listener declined, and the dispatch therefore returns true.
   first.mAction = [&] { Dispatcher::unregisterMessageQueue("Q"); };
   EXPECT_TRUE(Dispatcher::dispatchMessage("Q", "e", ""));
   EXPECT_EQ(log, (std::vector<std::string>{"1:Q:e:"}));
   EXPECT_FALSE(Dispatcher::isQueueRegistered("Q"));
}

TEST_F(DispatcherTest, ListenerDeletedByAnotherDuringDispatchIsSkipped)
{
   RecordingListener first(log, "1");
   RecordingListener* doomed = new RecordingListener(log, "doomed");
   Dispatcher::registerMessageListener("Q", &first);
   Dispatcher::registerMessageListener("Q", doomed);
   // The listener is deleted while the dispatch is running and is next in line. Its destructor
   // takes it off the queue, and the walk has to notice that before it takes its next step.
   first.mAction = [&] {
      delete doomed;
      doomed = nullptr;
   };
   EXPECT_TRUE(Dispatcher::dispatchMessage("Q", "e", ""));
   EXPECT_EQ(log, (std::vector<std::string>{"1:Q:e:"}));
}

TEST_F(DispatcherTest, NewMessageGetsAMessageIdAndIsDeletedAfterDispatch)
{
   RecordingListener listener(log, "L");
   Dispatcher::registerMessageListener("Q", &listener);
   // The message goes in unregistered and gets its id during the dispatch. The SimObjectPtr turns
   // null when the object is deleted, which a raw pointer could not show.
   SimObjectPtr<Message> msg = new Message;
   EXPECT_TRUE(Dispatcher::dispatchMessageObject("Q", msg));
   ASSERT_EQ(log.size(), 1u);
   // Takes the digits after the last colon of an entry such as "L:Q:object:N", because the message
   // itself is already gone.
   U32 id = U32(std::stoul(log[0].substr(log[0].rfind(':') + 1)));
   EXPECT_GE(id, U32(MessageObjectIdFirst));
   EXPECT_LE(id, U32(MessageObjectIdLast));
   EXPECT_TRUE(msg.isNull());

   // With a reference held it survives and keeps its id.
   SimObjectPtr<Message> kept = new Message;
   // The reference must be taken before the dispatch, since a message without one is deleted at
   // its end.
   kept->addReference();
   EXPECT_TRUE(Dispatcher::dispatchMessageObject("Q", kept));
   ASSERT_FALSE(kept.isNull());
   SimObjectId keptId = kept->getId();
   EXPECT_GE(keptId, U32(MessageObjectIdFirst));
   // The message is registered by now, so a second dispatch must use it as it is and not give it a
   // new id.
   EXPECT_TRUE(Dispatcher::dispatchMessageObject("Q", kept));
   EXPECT_EQ(kept->getId(), keptId);
   EXPECT_STREQ(call(kept, "getType"), "Message");
   // This frees the one reference held, which deletes the message.
   call(kept, "freeReference");
   EXPECT_TRUE(kept.isNull());
}

TEST_F(DispatcherTest, MessageDeletedByAListenerReachesNobodyElse)
{
   RecordingListener killer(log, "K"), after(log, "A");
   Dispatcher::registerMessageListener("Q", &killer);
   Dispatcher::registerMessageListener("Q", &after);
   SimObjectPtr<Message> msg = new Message;
   // The killer answers true, so the second listener's silence comes from the deletion and not
   // from declining. The dispatch still returns true.
   killer.mAction = [&] { msg->deleteObject(); };
   EXPECT_TRUE(Dispatcher::dispatchMessageObject("Q", msg));
   EXPECT_EQ(log.size(), 1u);
   EXPECT_TRUE(msg.isNull());
}

TEST_F(DispatcherTest, MessageIdsRunOut)
{
   RecordingListener listener(log, "L");
   Dispatcher::registerMessageListener("Q", &listener);
   std::vector<Message*> held;
   // Takes each free id in the message range, both ends included, and passes over ids already in
   // use. The reference on each message keeps it, and so its id, until the test lets go.
   for (SimObjectId id = MessageObjectIdFirst; id <= MessageObjectIdLast; id++)
      if (!Sim::findObject(id))
      {
         Message* msg = new Message;
         msg->addReference();
         ASSERT_TRUE(msg->registerObject(id));
         held.push_back(msg);
      }
   EXPECT_EQ(Sim::findFreeMessageId(), -1);
   Message* extra = new Message;
   // The reference keeps the message in the test's hands when the dispatch refuses it, so it can
   // be released below.
   extra->addReference();
   startConsoleCapture();
   // With no id to give, the dispatch fails before a listener hears anything, as the empty log
   // confirms.
   EXPECT_FALSE(Dispatcher::dispatchMessageObject("Q", extra));
   EXPECT_NE(takeConsoleCapture().find("no more object IDs are available for messages"), std::string::npos);
   EXPECT_TRUE(log.empty());
   extra->freeReference();
   for (Message* msg : held)
      msg->freeReference();
   // Freeing the held messages must give their ids back, or later tests could not dispatch message
   // objects.
   EXPECT_EQ(Sim::findFreeMessageId(), S32(MessageObjectIdFirst));
}

TEST_F(DispatcherTest, ScriptListenerCallsItsScriptMethods)
{
   ScriptMsgListener* listener = scriptListener("TestScriptListener");
   EXPECT_STREQ(call(nullptr, "registerMessageListener", "A", listener->getIdString()), "1");
   EXPECT_STREQ(call(nullptr, "registerMessageListener", "B", listener->getIdString()), "1");
   EXPECT_STREQ(call(nullptr, "registerMessageListener", "Q", listener->getIdString()), "1");
   EXPECT_STREQ(call(nullptr, "dispatchMessage", "A", "ping", "data"), "1");
   // An empty script answer counts as declining, so the next dispatch returns "0".
   gScriptAnswer = "";
   EXPECT_STREQ(call(nullptr, "dispatchMessage", "A", "pong"), "0");
   EXPECT_EQ(gScriptLog, (std::vector<std::string>{"add:A", "add:B", "add:Q", "received:A:ping:data",
                                                   "received:A:pong:"}));
   // Deleting it leaves all three queues, and its script hears each.
   gScriptLog.clear();
   // The listener leaves its queues in the order it joined them, and its script methods can still
   // be called while it is being deleted.
   listener->deleteObject();
   EXPECT_EQ(gScriptLog, (std::vector<std::string>{"remove:A", "remove:B", "remove:Q"}));
   startConsoleCapture();
   EXPECT_STREQ(call(nullptr, "registerMessageListener", "A", "12345678"), "0");
   EXPECT_NE(takeConsoleCapture().find("registerMessageListener - Unable to find listener object"),
             std::string::npos);
}

TEST_F(DispatcherTest, ForwarderHandsMessagesOnBeforeItsOwnCallback)
{
   RecordingListener onB(log, "B");
   Dispatcher::registerMessageListener("B", &onB);
   addScriptMethods("TestForwarder");
   MessageForwarder* forwarder = new MessageForwarder;
   forwarder->setClassNamespace("TestForwarder");
   objects.add(forwarder);
   // Field names are passed as interned strings, hence the StringTable call.
   forwarder->setDataField(StringTable::insert("toQueue"), nullptr, "B");
   Dispatcher::registerMessageListener("A", forwarder);
   // Joining queue "A" may already have called the script, so the log is emptied to leave just the
   // dispatch.
   gScriptLog.clear();
   EXPECT_TRUE(Dispatcher::dispatchMessage("A", "e", "d"));
   // The forwarded copy carries the name of the target queue, with event and data unchanged.
   EXPECT_EQ(log, (std::vector<std::string>{"B:B:e:d"}));
   EXPECT_EQ(gScriptLog, (std::vector<std::string>{"received:A:e:d"}));
}

TEST_F(DispatcherTest, ForwardingLoopEndsAtTheDepthLimit)
{
   MessageForwarder* toB = objects.add(new MessageForwarder);
   MessageForwarder* toA = objects.add(new MessageForwarder);
   toB->setDataField(StringTable::insert("toQueue"), nullptr, "B");
   toA->setDataField(StringTable::insert("toQueue"), nullptr, "A");
   // The two forwarders form a ring: a message on "A" goes to "B", and from there back to "A".
   // Neither declines, so only the nesting limit ends it.
   Dispatcher::registerMessageListener("A", toB);
   Dispatcher::registerMessageListener("B", toA);
   startConsoleCapture();
   Dispatcher::dispatchMessage("A", "loop", "");
   EXPECT_NE(takeConsoleCapture().find("messages nest more than"), std::string::npos);
}

TEST_F(DispatcherTest, MessageCallsItsScriptOnAddAndOnRemove)
{
   Con::addCommand("TestMessageKind", "onAdd",
                   [](SimObject*, S32 argc, const char** argv) -> const char* { return joinArgs("onAdd", argc, argv); },
                   "", 2, 2);
   Con::addCommand("TestMessageKind", "onRemove",
                   [](SimObject*, S32 argc, const char** argv) -> const char* {
                      return joinArgs("onRemove", argc, argv);
                   },
                   "", 2, 2);
   RecordingListener listener(log, "L");
   Dispatcher::registerMessageListener("Q", &listener);
   Message* msg = new Message;
   // The class must be set before the dispatch, because registration happens in there and calls
   // onAdd. It also replaces "Message" as the type name.
   msg->setClassNamespace("TestMessageKind");
   EXPECT_STREQ(msg->getType(), "TestMessageKind");
   // No reference is held, so the message is deleted before this call returns, which is where
   // onRemove comes from. The pointer must not be used afterwards.
   EXPECT_TRUE(Dispatcher::dispatchMessageObject("Q", msg));
   EXPECT_EQ(gScriptLog, (std::vector<std::string>{"onAdd", "onRemove"}));
   EXPECT_EQ(log.size(), 1u);
}
