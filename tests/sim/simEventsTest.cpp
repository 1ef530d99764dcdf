// Tests of the timed-event queue: ordering, cancelling, the queries, schedule and the object
// schedule method, progress callbacks, and calls handed to the main thread from other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "support/consoleTestSupport.h"
#include "sim/simEvents.h"
#include "sim/simSet.h"
#include "platform/platformString.h"
#include "support/objectModel.h"
#include "support/simStart.h"

using ObjectModel::call;

namespace
{
// Shared log of the recording events and the console functions below. Tests compare the whole
// vector, so a missing, extra or misplaced call fails as surely as a wrong one.
std::vector<std::string> gCalls;

// The arguments of a call joined by spaces.
std::string joined(S32 argc, const char** argv, S32 first)
{
   // The space goes in front of every argument but the first one taken, so nothing trails the
   // text. With `first` 0 the name of the called function leads it; with `first` at or past `argc`
   // the text is empty.
   std::string text;
   for (S32 i = first; i < argc; i++)
      text += (i > first ? " " : "") + std::string(argv[i]);
   return text;
}

// An event running a piece of test code; it counts its destructions.
S32 gEventsDestroyed = 0;
class TestEvent : public SimEvent
{
public:
   // Without a body the event does nothing when it runs, which is enough for tests that look only
   // at ids, times or destruction.
   explicit TestEvent(std::function<void(SimObject*)> body = nullptr) : mBody(std::move(body)) {}
   // Counts however the event ends: run, cancelled or refused. Tests read the count to see that
   // the queue has deleted an event it was given.
   ~TestEvent() override { gEventsDestroyed++; }
   void process(SimObject* object) override
   {
      if (mBody)
         mBody(object);
   }

private:
   std::function<void(SimObject*)> mBody;
};

// The name is captured by value because the event runs in a later advance, when the caller's
// string may be gone. The caller hands the raw pointer to the queue and does not delete it.
TestEvent* recordingEvent(const std::string& name)
{
   return new TestEvent([name](SimObject*) { gCalls.push_back(name); });
}

// Each test gets its own fixture object and so its own `mSim`. Tests that name exact ids or times
// rely on the clock starting at 0 and the event ids at 1.
class SimEvents : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Both globals outlive a single test, so what an earlier test left in them has to go before
      // counts are compared.
      gCalls.clear();
      gEventsDestroyed = 0;
   }

   SimGroup* root() { return Sim::getRootGroup(); }

   // Members are destroyed in reverse order, so `mObjects` goes before `mSim`. Swapping the two
   // declarations would swap that order too.
   SimStarted mSim;
   ObjectModel::Objects mObjects;
};
} // namespace

// Stand-ins for script functions and methods that scheduled events call.
ConsoleFunction(simEventsTestRecord, void, 1, 0, "(args...) Records a call for the event tests.")
{
   // Joining from argument 0 keeps the function's own name, so a call with x and y is recorded as
   // "simEventsTestRecord x y".
   gCalls.push_back(joined(argc, argv, 0));
}

ConsoleFunction(simEventsTestUpper, const char*, 2, 2, "(text) The text in capitals.")
{
   // One byte more than the text, for the closing 0 written after the loop.
   char* buffer = Con::getReturnBuffer(strLength(argv[1]) + 1);
   U32 i = 0;
   // `i` is declared outside the loop because it marks where the closing 0 goes. The U8 cast
   // matters for characters above 127: where char is signed they would reach `toupper` as negative
   // values, which it does not accept.
   for (; argv[1][i]; i++)
      buffer[i] = char(std::toupper(U8(argv[1][i])));
   buffer[i] = 0;
   return buffer;
}

ConsoleNamespaceFunction(SimEventsTestSpace, act, void, 1, 0, "(args...) Records a namespaced call.")
{
   // Joins from argument 1, leaving out the called name, so `act` with "go" gives "space go".
   gCalls.push_back("space " + joined(argc, argv, 1));
}

ConsoleMethod(SimObject, simEventsTestPing, void, 2, 0, "(args...) Records a method call.")
{
   // A method gets its name in argv[0], the object's id in argv[1] and the caller's arguments from
   // argv[2] on, hence the minimum of 2. The test on `argc` avoids a trailing space when there are
   // none: "ping 12" against "ping 12 a b".
   gCalls.push_back(std::string("ping ") + argv[1] + (argc > 2 ? " " + joined(argc, argv, 2) : ""));
}

// Has the shape of a progress callback, which takes the value as its one argument. The value is
// ignored; what counts is that the object goes while its own event is being handled.
ConsoleMethod(SimObject, simEventsTestDeleteSelf, void, 3, 3, "(value) Deletes the object.")
{
   object->deleteObject();
}

ConsoleMethod(SimObject, simEventsTestProgress, void, 3, 3, "(value) Records a progress value.")
{
   // The value is recorded as the text it arrives in, so tests also pin how the number is written:
   // "0.25", "1".
   gCalls.push_back(std::string("progress ") + argv[2]);
}

TEST_F(SimEvents, EqualTimesRunInPostingOrder)
{
   Sim::postEvent(root(), recordingEvent("a"), 10);
   Sim::postEvent(root(), recordingEvent("b"), 5);
   Sim::postEvent(root(), recordingEvent("c"), 10);
   Sim::postEvent(root(), recordingEvent("d"), 5);
   Sim::postEvent(root(), recordingEvent("e"), 11);
   // Runs up to and including time 10: b and d, due at 5, then a and c, due at 10, each pair in
   // posting order. e, due at 11, stays queued for the next advance.
   Sim::advanceTime(10);
   EXPECT_EQ(gCalls, (std::vector<std::string>{"b", "d", "a", "c"}));
   EXPECT_EQ(Sim::getCurrentTime(), 10u);
   EXPECT_EQ(Sim::getTargetTime(), 10u);
   Sim::advanceTime(1);
   EXPECT_EQ(gCalls.back(), "e");
}

TEST_F(SimEvents, SequenceNumbersStartAtOneAndRefusedEventsAreDeleted)
{
   // The first two ids of a fresh queue. Starting at 1 leaves 0 free to mean that the event was
   // refused.
   EXPECT_EQ(Sim::postEvent(root(), new TestEvent, 5), 1u);
   EXPECT_EQ(Sim::postEvent(root(), new TestEvent, 5), 2u);

   // `postEvent` owns the event even when it refuses it, so the caller has nothing to delete on
   // failure. The destruction count goes up by one for each refusal.
   EXPECT_EQ(Sim::postEvent(nullptr, new TestEvent, 5), 0u);
   EXPECT_EQ(gEventsDestroyed, 1);

   // An object that was never registered would not have its events cancelled when it goes.
   SimObject loose;
   ConsoleTest::Capture capture;
   EXPECT_EQ(Sim::postEvent(&loose, new TestEvent, 5), 0u);
   EXPECT_EQ(gEventsDestroyed, 2);
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "Sim::postEvent - object 0 is not registered; the event is dropped."));
   // Refusals use up no numbers: after ids 1 and 2 and two refused events, the next id is 3.
   EXPECT_EQ(Sim::postEvent(root(), new TestEvent, 5), 3u);
}

TEST_F(SimEvents, CurrentTimeMarkerAndPastTimesAreDueAtTheNextAdvance)
{
   Sim::advanceTime(100);
   // The clock stands at 100, so this event counts as due at 100 while the next one keeps its time
   // of 40. That is why "past" runs first although it was posted second.
   U32 now = Sim::postEvent(root(), recordingEvent("now"), Sim::CurrentTime);
   U32 past = Sim::postEvent(root(), recordingEvent("past"), 40);
   EXPECT_EQ(Sim::getEventTimeLeft(now), 0);
   // Posting runs nothing, not even an event already overdue; it waits in the queue for an
   // advance.
   EXPECT_TRUE(gCalls.empty());
   EXPECT_TRUE(Sim::isEventPending(past));
   // An advance by nothing still runs whatever is due. The clock does not step back to 40 for the
   // overdue event and reads 100 afterwards.
   Sim::advanceTime(0);
   EXPECT_EQ(gCalls, (std::vector<std::string>{"past", "now"}));
   EXPECT_EQ(Sim::getCurrentTime(), 100u);
}

TEST_F(SimEvents, CancelRemovesOnlyThatEvent)
{
   U32 first = Sim::postEvent(root(), recordingEvent("first"), 5);
   U32 second = Sim::postEvent(root(), recordingEvent("second"), 5);
   Sim::cancelEvent(first);
   // Cancelling deletes the event at once instead of leaving it for the advance to skip.
   EXPECT_EQ(gEventsDestroyed, 1);
   EXPECT_FALSE(Sim::isEventPending(first));
   EXPECT_TRUE(Sim::isEventPending(second));
   EXPECT_EQ(Sim::findEvent(first), nullptr);
   EXPECT_NE(Sim::findEvent(second), nullptr);
   // Ids that were not handed out, or whose event is already gone, are ignored, so a holder of an
   // old id may cancel it again.
   Sim::cancelEvent(9999);
   Sim::cancelEvent(first);
   Sim::advanceTime(5);
   EXPECT_EQ(gCalls, (std::vector<std::string>{"second"}));
}

TEST_F(SimEvents, QueriesReportTimesOfQueuedEventsOnly)
{
   Sim::advanceTime(30);
   // The time is absolute, not a delay: posted at 30 and due at 80. After the advance to 50 there
   // are 80 - 50 = 30 left, the whole wait is 80 - 30 = 50, and 50 - 30 = 20 have passed.
   U32 id = Sim::postEvent(root(), new TestEvent, 80);
   Sim::advanceTime(20);
   EXPECT_EQ(Sim::getEventTimeLeft(id), 30);
   EXPECT_EQ(Sim::getScheduleDuration(id), 50);
   EXPECT_EQ(Sim::getTimeSinceStart(id), 20);
   EXPECT_STREQ(call(nullptr, "getEventTimeLeft", std::to_string(id).c_str()), "30");
   EXPECT_STREQ(call(nullptr, "getScheduleDuration", std::to_string(id).c_str()), "50");
   EXPECT_STREQ(call(nullptr, "getTimeSinceStart", std::to_string(id).c_str()), "20");
   EXPECT_STREQ(call(nullptr, "isEventPending", std::to_string(id).c_str()), "1");

   // Reaches 80 and runs the event. From then on its id is unknown to the queue and the three time
   // queries answer 0, so 0 alone does not tell a finished event from one that is due now;
   // `isEventPending` does.
   Sim::advanceTime(30);
   EXPECT_EQ(Sim::getEventTimeLeft(id), 0);
   EXPECT_EQ(Sim::getScheduleDuration(id), 0);
   EXPECT_EQ(Sim::getTimeSinceStart(id), 0);
   EXPECT_STREQ(call(nullptr, "isEventPending", std::to_string(id).c_str()), "0");
}

TEST_F(SimEvents, TimeLeftOfTheRunningEventIsZero)
{
   // Starts at -1 so that the 0 expected below can come only from the event having run.
   S32 seen = -1;
   U32 id = 0;
   // The body captures `id` by reference because the id is known only once `postEvent` has
   // returned. The event runs later, in the advance, when `id` is already set.
   id = Sim::postEvent(root(), new TestEvent([&](SimObject*) { seen = Sim::getEventTimeLeft(id); }), 10);
   Sim::advanceTime(10);
   EXPECT_EQ(seen, 0);
}

TEST_F(SimEvents, EventsPostedWhileRunningThatAreDueRunInTheSameAdvance)
{
   Sim::postEvent(root(),
                  new TestEvent(
                     [this](SimObject*)
                     {
                        gCalls.push_back("outer");
                        // While an event runs the clock shows that event's own time, 10, and not
                        // the 20 the advance is heading for.
                        EXPECT_EQ(Sim::getCurrentTime(), 10u);
                        // Due at 15, within the running advance to 20, so it runs before that
                        // advance returns. The one due at 25 has to wait, which shows the queue is
                        // looked at again after each event.
                        Sim::postEvent(root(), recordingEvent("inner-due"), 15);
                        Sim::postEvent(root(), recordingEvent("inner-later"), 25);
                     }),
                  10);
   Sim::advanceTime(20);
   EXPECT_EQ(gCalls, (std::vector<std::string>{"outer", "inner-due"}));
   // Once the due events have run, the clock moves on to the target although the last of them was
   // due at 15.
   EXPECT_EQ(Sim::getCurrentTime(), 20u);
   Sim::advanceTime(5);
   EXPECT_EQ(gCalls.back(), "inner-later");
}

TEST_F(SimEvents, EventsOfADeletedObjectAreCancelled)
{
   SimObject* object = mObjects.add(new SimObject);
   U32 id = Sim::postEvent(object, recordingEvent("never"), 5);
   U32 other = Sim::postEvent(root(), recordingEvent("kept"), 5);
   // Both events are due at 5, so only the object they belong to can decide which of them
   // survives.
   object->deleteObject();
   EXPECT_FALSE(Sim::isEventPending(id));
   EXPECT_TRUE(Sim::isEventPending(other));
   Sim::advanceTime(5);
   EXPECT_EQ(gCalls, (std::vector<std::string>{"kept"}));
}

TEST_F(SimEvents, ScheduleWithTimeZeroRunsAtTheNextAdvanceNotAtOnce)
{
   // `schedule` answers the new event's id as text, and a delay of 0 still goes through the queue.
   // Calling code can therefore finish before the scheduled function runs.
   const char* id = call(nullptr, "schedule", "0", "0", "simEventsTestRecord", "x", "y");
   EXPECT_GT(strToInt(id), 0);
   EXPECT_TRUE(gCalls.empty());
   Sim::advanceTime(0);
   EXPECT_EQ(gCalls, (std::vector<std::string>{"simEventsTestRecord x y"}));
}

TEST_F(SimEvents, ScheduleTargets)
{
   struct Case
   {
      const char* target;
      bool scheduled;
   };
   SimObject* named = mObjects.add(new SimObject, "SimEventsNamed");
   const Case cases[] = {
      {"0", true},             // the root group
      {"0garbage", true},      // begins with '0': the root group too
      {"SimEventsNamed", true},
      {"NoSuchObject", false},
      {"", false},
   };
   for (const Case& c : cases)
   {
      // Cleared in each round so that the size checked below counts this case's calls alone.
      gCalls.clear();
      // The delay is relative here: the clock has moved on by 5 in each earlier round, and the
      // event still falls due in the next advance by 5. A target that is not found gives an id
      // that is not positive and queues nothing.
      S32 id = strToInt(call(nullptr, "schedule", "5", c.target, "simEventsTestRecord", c.target));
      EXPECT_EQ(id > 0, c.scheduled) << c.target;
      Sim::advanceTime(5);
      EXPECT_EQ(gCalls.size(), c.scheduled ? 1u : 0u) << c.target;
   }

   // Deleting the object the event belongs to cancels it.
   S32 id = strToInt(call(nullptr, "schedule", "5", "SimEventsNamed", "simEventsTestRecord"));
   named->deleteObject();
   EXPECT_STREQ(call(nullptr, "isEventPending", std::to_string(id).c_str()), "0");
}

TEST_F(SimEvents, ScheduleReadsTheDelayAsATruncatedNumber)
{
   struct Case
   {
      const char* delay;
      S32 expected;
   };
   // A negative delay is due at once rather than wrapping round into the far future.
   const Case cases[] = {{"12.9", 12}, {"7", 7}, {"-40", 0}, {"abc", 0}, {"0.5", 0}};
   for (const Case& c : cases)
   {
      S32 id = strToInt(call(nullptr, "schedule", c.delay, "0", "simEventsTestRecord"));
      // The fraction is cut off, not rounded: "12.9" waits 12 and "0.5" waits 0. Text that is no
      // number counts as 0 as well.
      EXPECT_EQ(Sim::getScheduleDuration(U32(id)), c.expected) << c.delay;
   }
   gCalls.clear();
   Sim::advanceTime(0);
   // The three delays that came out as 0 ("-40", "abc" and "0.5") run in an advance by nothing;
   // those of 12 and 7 are still waiting.
   EXPECT_EQ(gCalls.size(), 3u);
}

TEST_F(SimEvents, NamespacedFunctionsRunAndUnknownOnesAreSilent)
{
   call(nullptr, "schedule", "1", "0", "SimEventsTestSpace::act", "go");
   call(nullptr, "schedule", "1", "0", "NoSuchSpace::act", "go");
   // Starts after the two `schedule` calls, so the silence checked below is that of the events
   // firing.
   ConsoleTest::Capture capture;
   Sim::advanceTime(1);
   EXPECT_EQ(gCalls, (std::vector<std::string>{"space go"}));
   EXPECT_TRUE(capture.messages.empty());

   // A plain unknown function is reported when the event fires.
   call(nullptr, "schedule", "1", "0", "simEventsNoSuchFunction");
   // The name is looked up when the event runs, which is why the warning turns up in this advance.
   Sim::advanceTime(1);
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning, "simEventsNoSuchFunction: Unknown command."));
}

TEST_F(SimEvents, ObjectScheduleCallsTheMethodWithItsArguments)
{
   SimObject* object = mObjects.add(new SimObject);
   // Copied while the object lives, to compare with the id the method receives as its argv[1].
   std::string id = object->getIdString();
   S32 event = strToInt(call(object, "schedule", "25", "simEventsTestPing", "a", "b"));
   EXPECT_GT(event, 0);
   EXPECT_EQ(Sim::getScheduleDuration(U32(event)), 25);
   // One short of the delay of 25 nothing may run; the advance by 1 that follows makes it due.
   Sim::advanceTime(24);
   EXPECT_TRUE(gCalls.empty());
   Sim::advanceTime(1);
   EXPECT_EQ(gCalls, (std::vector<std::string>{"ping " + id + " a b"}));

   // Deleting the object cancels its scheduled calls.
   event = strToInt(call(object, "schedule", "5", "simEventsTestPing"));
   object->deleteObject();
   EXPECT_FALSE(Sim::isEventPending(U32(event)));
   // Drops the ping of the first half, so an empty log at the end means the cancelled call did not
   // run.
   gCalls.clear();
   Sim::advanceTime(10);
   EXPECT_TRUE(gCalls.empty());
}

TEST_F(SimEvents, CancelScriptFunction)
{
   S32 id = strToInt(call(nullptr, "schedule", "5", "0", "simEventsTestRecord"));
   call(nullptr, "cancel", std::to_string(id).c_str());
   EXPECT_FALSE(Sim::isEventPending(U32(id)));
   Sim::advanceTime(5);
   EXPECT_TRUE(gCalls.empty());
}

TEST_F(SimEvents, ProgressFollowsAFieldAndEndsAtTheEndValue)
{
   SimObject* object = mObjects.add(new SimObject);
   S32 id = strToInt(call(object, "schedule", "100", "simEventsTestPing"));
   // No method is called "fade", so the progress value is written to a field of that name on the
   // event's object. Without a range it runs from 0 to 1: 25 of 100 gives 0.25.
   EXPECT_STREQ(call(nullptr, "addProgressCallback", "fade", std::to_string(id).c_str()), "1");
   StringTableEntry fade = StringTable::insert("fade");

   Sim::advanceTime(25);
   EXPECT_STREQ(object->getDataField(fade, nullptr), "0.25");
   Sim::advanceTime(50);
   EXPECT_STREQ(object->getDataField(fade, nullptr), "0.75");
   // An empty value removes the field, so the "1" read next must have been written by the last
   // advance.
   object->setDataField(fade, nullptr, "");
   Sim::advanceTime(25);
   // Once more with the end value just before the event runs.
   EXPECT_STREQ(object->getDataField(fade, nullptr), "1");
   // The single call is the scheduled ping; progress written to a field calls nothing.
   EXPECT_EQ(gCalls.size(), 1u);
}

// A progress callback given to a queued event found by its id, without addProgressCallback,
// follows the event's time at every advance as one given through it does.
TEST_F(SimEvents, ProgressSetOnAFoundEventFollowsItsTime)
{
   SimObject* object = mObjects.add(new SimObject);
   U32 id = Sim::postEvent(object, recordingEvent("ran"), 100);
   // Keeps the queue from running empty after the first event, so the last advance below still has
   // a pending event of the same object to pass over.
   Sim::postEvent(object, recordingEvent("later"), 300);
   Sim::findEvent(id)->setProgress(StringTable::insert("fade"), nullptr, nullptr);
   StringTableEntry fade = StringTable::insert("fade");
   Sim::advanceTime(50);
   EXPECT_STREQ(object->getDataField(fade, nullptr), "0.5");
   Sim::advanceTime(100);
   EXPECT_EQ(gCalls, std::vector<std::string>{"ran"});
   object->setDataField(fade, nullptr, "");
   // The event ran at 100 and its progress ended with it: at 160 the emptied field stays empty.
   Sim::advanceTime(10);
   EXPECT_STREQ(object->getDataField(fade, nullptr), "");
}

TEST_F(SimEvents, ProgressRanges)
{
   struct Case
   {
      std::vector<const char*> range;
      const char* atQuarter;
      const char* atEnd;
   };
   const Case cases[] = {
      {{}, "0.25", "1"},
      {{"10"}, "7.5", "0"}, // from alone counts down toward 0
      {{"2", "4"}, "2.5", "4"},
   };
   for (const Case& c : cases)
   {
      gCalls.clear();
      SimObject* object = mObjects.add(new SimObject);
      S32 id = strToInt(call(object, "schedule", "100", "simEventsTestPing"));
      std::string idText = std::to_string(id);
      // Holds pointers into `idText`, which therefore has to be a named string that lives until
      // the call has returned.
      std::vector<const char*> argv = {"addProgressCallback", "simEventsTestProgress", idText.c_str()};
      argv.insert(argv.end(), c.range.begin(), c.range.end());
      EXPECT_STREQ(Con::execute(S32(argv.size()), argv.data()), "1");
      // Progress is reported once per advance, so the two advances give two values. At a quarter,
      // 2 to 4 gives 2 + 2 * 0.25 = 2.5, and 10 alone gives 10 - 10 * 0.25 = 7.5.
      Sim::advanceTime(25);
      Sim::advanceTime(75);
      ASSERT_EQ(gCalls.size(), 3u);
      EXPECT_EQ(gCalls[0], std::string("progress ") + c.atQuarter);
      EXPECT_EQ(gCalls[1], std::string("progress ") + c.atEnd);
      // The end value is reported before the event itself runs, so the ping comes third. `rfind`
      // from position 0 tests for a prefix, since the object's id follows the word.
      EXPECT_EQ(gCalls[2].rfind("ping", 0), 0u);
   }
}

TEST_F(SimEvents, ProgressOfAnEventWithoutDurationIsItsEndValue)
{
   SimObject* object = mObjects.add(new SimObject);
   S32 id = strToInt(call(object, "schedule", "0", "simEventsTestPing"));
   call(nullptr, "addProgressCallback", "simEventsTestProgress", std::to_string(id).c_str(), "3", "8");
   Sim::advanceTime(0);
   // With no duration there is no fraction to compute, and the end of the range, 8, is reported
   // instead of its start, 3. It still comes ahead of the ping.
   EXPECT_EQ(gCalls.front(), "progress 8");
}

TEST_F(SimEvents, AddProgressCallbackErrors)
{
   // A real pending event, so that the cases using its id fail for their callback name or their
   // scene and not for the id.
   S32 id = strToInt(call(nullptr, "schedule", "10", "0", "simEventsTestRecord"));
   std::string idText = std::to_string(id);
   struct Case
   {
      std::vector<const char*> argv;
      std::string warning;
   };
   const Case cases[] = {
      {{"addProgressCallback", "", idText.c_str()}, "Call to addProgressCallback without a given callback name!"},
      {{"addProgressCallback", "cb", "9999"}, "addProgressCallback: Couldn't find event '9999'!"},
      {{"addProgressCallback", "cb", idText.c_str(), "0", "1", "NoSuchScene"},
       "addProgressCallback: Couldn't find scenegraph 'NoSuchScene'!"},
      // An object that is no scene graph keeps no scene events: it is no graph to search.
      {{"addProgressCallback", "cb", idText.c_str(), "0", "1", "RootGroup"},
       "addProgressCallback: Couldn't find scenegraph 'RootGroup'!"},
   };
   for (const Case& c : cases)
   {
      ConsoleTest::Capture capture;
      EXPECT_STREQ(Con::execute(S32(c.argv.size()), const_cast<const char**>(c.argv.data())), "0");
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning, c.warning)) << c.warning;
   }
   // The scene cases fail after a valid name and event id were given, and still the event has no
   // callback: a call that answers "0" changes nothing on it.
   EXPECT_EQ(Sim::findEvent(U32(id))->progressCallback, nullptr);
}

TEST_F(SimEvents, ProgressCallbackThatDeletesItsObjectStopsTheEvent)
{
   SimObject* object = mObjects.add(new SimObject);
   // Becomes null when the object is deleted, which lets the test ask about the object without
   // touching its memory.
   SimObjectPtr<SimObject> watch(object);
   U32 id = Sim::postEvent(object, recordingEvent("ran"), 10);
   Sim::findEvent(id)->progressCallback = StringTable::insert("simEventsTestDeleteSelf");
   // The last progress call, right before the event would run, deletes the object.
   Sim::advanceTime(10);
   EXPECT_TRUE(watch.isNull());
   // Deleting the object cancels its events, including the one whose progress is being reported.
   // The advance must notice this and not run the event, and the count of 1 shows it is deleted
   // exactly once.
   EXPECT_TRUE(gCalls.empty());
   EXPECT_EQ(gEventsDestroyed, 1);
}

TEST_F(SimEvents, CallsFromAnotherThreadRunAtTheNextAdvanceAndGetTheirResult)
{
   // Two promises set the order between the threads: this one carries the result out of the
   // worker, the other holds the worker back until the main thread has made a call of its own.
   std::promise<std::string> firstResult;
   std::promise<void> mainRanAnotherCall;
   std::atomic<bool> done{false};
   std::string laterCopy;
   std::thread worker(
      [&]
      {
         const char* argv[] = {"simEventsTestUpper", "hello"};
         // Blocks the worker until an advance on the main thread has run the function and handed
         // back its text.
         const char* result = Con::execute(2, argv);
         firstResult.set_value(result);
         // The text is the thread's own copy: the main thread's later calls leave it alone.
         mainRanAnotherCall.get_future().wait();
         laterCopy = result;
         done = true;
      });

   std::future<std::string> result = firstResult.get_future();
   // The main thread has to go on advancing while it waits, because the worker's call runs inside
   // an advance. Waiting on the future alone would leave both threads stuck. The count bounds the
   // loop.
   for (S32 i = 0; i < 5000 && result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready; i++)
      Sim::advanceTime(1);
   ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
   EXPECT_EQ(result.get(), "HELLO");
   EXPECT_STREQ(call(nullptr, "simEventsTestUpper", "other"), "OTHER");
   // Has to come before the join: the worker waits for this promise and would not end without it.
   mainRanAnotherCall.set_value();
   worker.join();
   EXPECT_TRUE(done);
   EXPECT_EQ(laterCopy, "HELLO");
}

TEST_F(SimEvents, AWaitingThreadIsReleasedWithNothingAtShutdown)
{
   std::promise<std::string> result;
   std::thread worker(
      [&]
      {
         const char* argv[] = {"simEventsTestRecord", "late"};
         result.set_value(Con::execute(2, argv));
      });
   // The hand-off is the first event of this queue.
   for (S32 i = 0; i < 5000 && !Sim::isEventPending(1); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   ASSERT_TRUE(Sim::isEventPending(1));
   Sim::shutdown();
   // Returns only if the shutdown has woken the worker, which is still waiting for its result at
   // that point.
   worker.join();
   EXPECT_EQ(result.get_future().get(), "");
   // The queued call was dropped, not run on the way out.
   EXPECT_TRUE(gCalls.empty());

   // With the object model stopped, a call from another thread is refused at once.
   ConsoleTest::Capture capture;
   // Not empty at the start, so the empty text expected below must have come from the refused
   // call.
   std::string refused = "x";
   std::thread late(
      [&]
      {
         const char* argv[] = {"simEventsTestRecord"};
         refused = Con::execute(1, argv);
      });
   late.join();
   EXPECT_EQ(refused, "");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "simEventsTestRecord: the object model is not running; the "
                                                        "call from another thread is dropped."));
}
