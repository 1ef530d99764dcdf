// The time-event road: the object model's clock, the 1024 ms cap, timeScale and timeAdvance, the
// server's first tick, and the clock and frame-rate variables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/demoGame.h"
#include "platform/platformTime.h"
#include "sim/simEvents.h"
#include "support/manualClock.h"
#include "support/simStart.h"
#include "sim/net/netConnection.h"
#include "sim/net/netHarness.h"
#include "sim/net/netInterface.h"

namespace
{
class TimeEventRoad : public ::testing::Test
{
protected:
   void SetUp() override
   {
      mSim = std::make_unique<SimStarted>();
      DemoGame::smTimeScale = 1.0f;
      DemoGame::smTimeAdvance = 0;
      mClock.ticks = 100000;
   }
   void TearDown() override
   {
      DemoGame::smTimeScale = 1.0f;
      DemoGame::smTimeAdvance = 0;
      mSim.reset();
   }

   // Dispatches one time event through the queue, as the main loop does.
   void timeEvent(U32 elapsedMs)
   {
      TimeEvent event;
      event.elapsedTime = elapsedMs;
      mGame.post(event);
      mGame.processEvents();
   }

   // The real clock the frame-rate variables read.
   ManualClock mClock;
   std::unique_ptr<SimStarted> mSim;
   DemoGame mGame;
};
} // namespace

TEST_F(TimeEventRoad, ATimeEventAdvancesTheObjectModelAndTheClocks)
{
   const U32 virtualBefore = Platform::getVirtualMilliseconds();
   timeEvent(40);
   EXPECT_EQ(Sim::getCurrentTime(), 40u);
   EXPECT_EQ(Platform::getVirtualMilliseconds() - virtualBefore, 40u);
   EXPECT_FLOAT_EQ(Con::getFloatVariable("Sim::Time"), F32(Platform::getVirtualMilliseconds()) / 1000.0f);
}

TEST_F(TimeEventRoad, TheServerTicksOnceThirtyTwoMillisecondsHaveAccumulated)
{
   EXPECT_FALSE(mGame.serverProcess(16));
   EXPECT_FALSE(mGame.serverProcess(15));
   EXPECT_TRUE(mGame.serverProcess(1));
   // From then on at every time event, even an empty step.
   EXPECT_TRUE(mGame.serverProcess(0));
}

TEST_F(TimeEventRoad, ASlowFrameIsCappedAt1024)
{
   const U32 virtualBefore = Platform::getVirtualMilliseconds();
   DemoGame::smTimeScale = 2.0f;
   timeEvent(5000);
   EXPECT_EQ(Sim::getCurrentTime(), 2048u);
   EXPECT_EQ(Platform::getVirtualMilliseconds() - virtualBefore, 1024u);
   EXPECT_FLOAT_EQ(Con::getFloatVariable("Sim::Time"), F32(Platform::getVirtualMilliseconds()) / 1000.0f);
}

TEST_F(TimeEventRoad, StepsByScaleAndAdvance)
{
   const struct
   {
      F32 scale;
      S32 advance;
      U32 elapsed;
      U32 step;
   } cases[] = {
      {1.0f, 0, 5000, 1024}, {0.5f, 0, 15, 7},   {1.0f, 10, 5000, 10}, {1.0f, 10, 3, 10}, {0.0f, 0, 100, 0},
      {3.0f, 0, 16, 48},     {0.25f, 0, 1024, 256}, {-1.0f, 0, 50, 0}, {1.0f, -5, 50, 0}, {1.0f, 0, 0, 0},
   };
   for (const auto& c : cases)
   {
      DemoGame::smTimeScale = c.scale;
      DemoGame::smTimeAdvance = c.advance;
      EXPECT_EQ(DemoGame::gameStep(c.elapsed), c.step) << c.scale << " " << c.advance << " " << c.elapsed;
   }
}

TEST_F(TimeEventRoad, TimeAdvanceFixesTheStepButNotTheClock)
{
   DemoGame::smTimeAdvance = 10;
   const U32 virtualBefore = Platform::getVirtualMilliseconds();
   timeEvent(33);
   EXPECT_EQ(Sim::getCurrentTime(), 10u);
   timeEvent(2000);
   EXPECT_EQ(Sim::getCurrentTime(), 20u);
   EXPECT_EQ(Platform::getVirtualMilliseconds() - virtualBefore, 33u + 1024u);
}

TEST_F(TimeEventRoad, EveryTimeEventRunsTheConnectionTimeOuts)
{
   // A connection attempt that gets no answer is sent again once the virtual clock has moved
   // on far enough, and only through time events.
   NetHarness::CapturingTransport wire;
   NetConnection connection;
   connection.setNetAddress(NetHarness::loopback(29100));
   timeEvent(NetInterface::TimeoutCheckIntervalMs + 1);
   NetInterface::get().startConnection(&connection);
   EXPECT_EQ(wire.take().size(), 1u);
   for (U32 i = 0; i < 5; i++)
      timeEvent(1000);
   EXPECT_EQ(wire.take().size(), 1u);
   NetInterface::get().removePendingConnection(&connection);
}

TEST_F(TimeEventRoad, FrameRateVariablesFollowTheRealClock)
{
   Con::setVariable("fps::real", "");
   // 20 frames 16 ms apart: published once the real time passes 0.75 s after the first.
   for (int i = 0; i < 60; i++)
   {
      timeEvent(16);
      mClock.ticks += 16;
   }
   const std::string text = Con::getVariable("fps::real");
   ASSERT_FALSE(text.empty());
   const F32 fps = F32(std::atof(text.c_str()));
   // The smoothing starts from zero, so the figure approaches 62.5 from above.
   EXPECT_GT(fps, 62.0f);
   EXPECT_EQ(text.find('.'), text.size() - 2);
}

TEST_F(TimeEventRoad, AFrameRateTrackerPublishesAboutEveryThreeQuarterSeconds)
{
   FpsTracker tracker;
   Con::setVariable("fps::virtual", "unset");
   tracker.update(10000, 0);
   tracker.update(10250, 250);
   EXPECT_STREQ(Con::getVariable("fps::virtual"), "unset");
   tracker.update(10751, 500);
   EXPECT_STRNE(Con::getVariable("fps::virtual"), "unset");
   EXPECT_NEAR(tracker.getRealInterval(), 0.07 * 0.25 * 0.93 + 0.07 * 0.501, 1e-9);
   // A machine up for weeks still measures milliseconds.
   FpsTracker late;
   late.update(3000000000u, 0);
   late.update(3000000016u, 16);
   EXPECT_NEAR(late.getRealInterval(), 0.07 * 0.016, 1e-9);
}
