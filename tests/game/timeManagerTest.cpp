// Frame pacing on a fake clock: the wait for the rest of the interval, the extra millisecond,
// the background interval, the frame that carries a quit, the elapsed time carried by each time
// event, and the preferences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "game/timeManager.h"
#include "platform/gameInterface.h"
#include "platform/platformTimer.h"
#include "support/engineStart.h"
#include "support/manualClock.h"

namespace
{
class TimeGame : public GameInterface
{
public:
   std::vector<U32> elapsed;
   void processTimeEvent(const TimeEvent* event) override { elapsed.push_back(event->elapsedTime); }
};

class FramePacing : public ::testing::Test
{
protected:
   void SetUp() override
   {
      TimeManager::smForegroundInterval = 16;
      TimeManager::smBackgroundInterval = 25;
   }
   void TearDown() override
   {
      TimeManager::smForegroundInterval = 16;
      TimeManager::smBackgroundInterval = 25;
   }

   // One frame after the frame's own work took workUs microseconds.
   void frame(S64 workUs, bool background = false)
   {
      mClock.counter += workUs;
      mPacer.process(background);
      mGame.processEvents();
   }

   // A counter of microseconds that the waits move forward; the timer is built on it.
   ManualClock mClock;
   PlatformTimer mTimer;
   TimeManager mPacer{mTimer};
   TimeGame mGame;
};
} // namespace

TEST_F(FramePacing, AQuickFrameWaitsOutTheIntervalThenOneMillisecondMore)
{
   frame(4000);
   EXPECT_EQ(mClock.waits, (std::vector<std::string>{"wait:12", "sleep:1"}));
   // The event carries what the clock read after the waits.
   EXPECT_EQ(mGame.elapsed, (std::vector<U32>{17}));
}

TEST_F(FramePacing, ASlowFrameDoesNotWait)
{
   frame(5000000);
   EXPECT_TRUE(mClock.waits.empty());
   EXPECT_EQ(mGame.elapsed, (std::vector<U32>{5000}));
}

TEST_F(FramePacing, AFrameThatCarriesAQuitDoesNotWait)
{
   mGame.post(QuitEvent());
   frame(4000);
   EXPECT_TRUE(mClock.waits.empty());
   EXPECT_EQ(mGame.elapsed, (std::vector<U32>{4}));
   // The quit is dispatched: the next frame waits again.
   frame(4000);
   EXPECT_EQ(mClock.waits, (std::vector<std::string>{"wait:12", "sleep:1"}));
}

TEST_F(FramePacing, TheBackgroundIntervalIsLonger)
{
   frame(0, true);
   EXPECT_EQ(mClock.waits, (std::vector<std::string>{"wait:25", "sleep:1"}));
   EXPECT_EQ(TimeManager::currentInterval(true), 25u);
   EXPECT_EQ(TimeManager::currentInterval(false), 16u);
}

TEST_F(FramePacing, FractionsOfAMillisecondCarryToTheNextEvent)
{
   // 16.5 ms per frame of pure work: the events alternate so that no time is lost.
   U32 total = 0;
   for (int i = 0; i < 10; i++)
      frame(16500);
   for (U32 ms : mGame.elapsed)
      total += ms;
   EXPECT_EQ(mGame.elapsed.size(), 10u);
   EXPECT_EQ(total, 165u);
   EXPECT_TRUE(mClock.waits.empty());
}

TEST_F(FramePacing, PreferencesSetTheIntervals)
{
   EngineStart::startConsole();
   TimeManager::bindPreferences();
   EXPECT_EQ(Con::getIntVariable("Pref::timeManagerProcessInterval"), 16);
   EXPECT_EQ(Con::getIntVariable("Pref::backgroundSleepTime"), 25);
   Con::setVariable("Pref::timeManagerProcessInterval", "33");
   Con::setVariable("Pref::backgroundSleepTime", "50");
   frame(3000);
   frame(0, true);
   EXPECT_EQ(mClock.waits, (std::vector<std::string>{"wait:30", "sleep:1", "wait:50", "sleep:1"}));
   // A negative interval means no wait.
   Con::setVariable("Pref::timeManagerProcessInterval", "-5");
   mClock.waits.clear();
   frame(0);
   EXPECT_TRUE(mClock.waits.empty());
}
