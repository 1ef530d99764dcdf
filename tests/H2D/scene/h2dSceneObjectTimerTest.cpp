// Tests of the scene object's timer on the simulation clock: its period truncated to whole
// milliseconds, one pending event however often it is started, stopping from inside "onTimer",
// and the refusal of periods below a millisecond.
#include <string>

#include <gtest/gtest.h>

#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "sim/simEvents.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

namespace
{
// Drives the simulation clock by hand and lets a script callback record when the timer fires. The
// callback appends each time to a script variable, which runFor() returns after advancing the
// clock, so a test compares one string of times relative to its start.
class SceneObjectTimer : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      // Remembers whether the fixture started the queue, so that TearDown shuts down only a queue
      // begun here.
      startedQueue = !Sim::isEventQueueStarted();
      if (startedQueue)
         Sim::initEventQueue();
      // Each call appends the milliseconds since the test began.
      Con::evaluate("function TimerObject::onTimer(%this) { $TimerTest::times = $TimerTest::times @ "
                    "(getSimTime() - $TimerTest::start) @ \" \"; if ($TimerTest::stopAt $= "
                    "(getSimTime() - $TimerTest::start)) %this.setTimerOff(); }");
      // Script variables outlive a test, so both are cleared before the next one uses them.
      Con::setVariable("TimerTest::times", "");
      Con::setVariable("TimerTest::stopAt", "");
      start = Sim::getCurrentTime();
      Con::setIntVariable("TimerTest::start", S32(start));
      // The name ties the object to the TimerObject::onTimer function defined above.
      object = objects.add(new h2dSceneObject, "TimerObject");
   }

   void TearDown() override
   {
      // The timer is stopped before the queue may be shut down. The pointer is null when a test
      // has deleted the object itself.
      if (object)
         object->setTimerOff();
      if (startedQueue)
         Sim::shutdownEventQueue();
   }

   // The time counts from the test's start, not from the previous call: runFor(98) followed by
   // runFor(400) advances 302 milliseconds. The answer likewise covers the whole test so far.
   std::string runFor(U32 ms)
   {
      Sim::advanceToTime(start + ms);
      return Con::getVariable("TimerTest::times");
   }

   ObjectModel::Objects objects;
   h2dSceneObject* object = nullptr;
   U32 start = 0;
   bool startedQueue = false;
};

TEST_F(SceneObjectTimer, AFractionalPeriodIsTruncated)
{
   // 99.9 becomes 99, so nothing has fired at 98, and the fifth firing at 495 lies beyond 400.
   ObjectModel::call(object, "setTimerOn", "99.9");
   EXPECT_EQ(runFor(98), "");
   EXPECT_EQ(runFor(400), "99 198 297 396 ");
}

TEST_F(SceneObjectTimer, StartingAgainLeavesOnePendingTimer)
{
   object->setTimerOn(100);
   Sim::advanceToTime(start + 50);
   // The restart at 50 counts afresh, giving 150, 250 and 350. Had the first timer survived, 100
   // and 200 would appear as well.
   object->setTimerOn(100);
   EXPECT_EQ(runFor(360), "150 250 350 ") << "the second start replaced the first";
   ObjectModel::call(object, "setTimerOff");
   EXPECT_FALSE(object->getTimerOn());
   EXPECT_EQ(runFor(600), "150 250 350 ");
}

TEST_F(SceneObjectTimer, OnTimerMayStopTheTimer)
{
   // The callback records the time before it stops the timer, so 200 is still listed.
   Con::setVariable("TimerTest::stopAt", "200");
   object->setTimerOn(100);
   EXPECT_EQ(runFor(1000), "100 200 ");
   EXPECT_FALSE(object->getTimerOn());
}

TEST_F(SceneObjectTimer, PeriodsBelowAMillisecondAreRefused)
{
   object->setTimerOn(50);
   for (const char* period : {"0.5", "0", "-10", "nonsense"})
   {
      startConsoleCapture();
      ObjectModel::call(object, "setTimerOn", period);
      EXPECT_NE(takeConsoleCapture().find("h2dSceneObject::setTimerOn() - Invalid period"), std::string::npos)
         << period;
   }
   EXPECT_EQ(runFor(120), "50 100 ") << "a refused start leaves the running timer alone";
}

TEST_F(SceneObjectTimer, ADeletedObjectsTimerStops)
{
   object->setTimerOn(10);
   object->deleteObject();
   // Cleared so that TearDown does not touch the deleted object.
   object = nullptr;
   EXPECT_EQ(runFor(100), "");
}
} // namespace
