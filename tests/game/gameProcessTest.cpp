// The time-event road: the order of its steps, the 1024 ms cap, timeScale, timeAdvance and
// frameSkip, the server's first tick, drawing only while the window is active, the audio
// update every 125 ms, and the clock and frame-rate variables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/demoGame.h"
#include "game/gameTestSupport.h"
#include "platform/platformTime.h"
#include "platformWin32/platformWin32.h"
#include "sim/net/netConnection.h"
#include "sim/net/netInterface.h"
#include "sim/net/netHarness.h"
#include "support/engineStart.h"

using GameTest::calls;

namespace
{
class TimeEventRoad : public ::testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      mHooks = std::make_unique<GameTest::RecordedHooks>();
      DemoGame::smTimeScale = 1.0f;
      DemoGame::smTimeAdvance = 0;
      DemoGame::smFrameSkip = 0;
      winState.windowActive = true;
      GameTest::fakeNow = 100000;
      mGame.setRealClock(GameTest::fakeClock);
   }
   void TearDown() override
   {
      DemoGame::smTimeScale = 1.0f;
      DemoGame::smTimeAdvance = 0;
      DemoGame::smFrameSkip = 0;
      winState.windowActive = true;
      mHooks.reset();
   }

   // Dispatches one time event through the queue, as the main loop does.
   void timeEvent(U32 elapsedMs)
   {
      TimeEvent event;
      event.elapsedTime = elapsedMs;
      mGame.post(event);
      mGame.processEvents();
   }

   // The calls with the given prefix.
   static std::vector<std::string> callsStartingWith(const std::string& prefix)
   {
      std::vector<std::string> found;
      for (const std::string& call : calls)
         if (call.rfind(prefix, 0) == 0)
            found.push_back(call);
      return found;
   }

   std::unique_ptr<GameTest::RecordedHooks> mHooks;
   DemoGame mGame;
};
} // namespace

TEST_F(TimeEventRoad, StepsRunInTheirOrder)
{
   timeEvent(40);
   const std::vector<std::string> expected = {"serverNet", "sim:40", "alx", "clientNet", "draw:full:swap"};
   EXPECT_EQ(calls, expected);
   EXPECT_EQ(mGame.getFrameCount(), 1u);
}

TEST_F(TimeEventRoad, TheServerTicksOnceThirtyTwoMillisecondsHaveAccumulated)
{
   timeEvent(16);
   EXPECT_TRUE(callsStartingWith("serverNet").empty());
   timeEvent(15);
   EXPECT_TRUE(callsStartingWith("serverNet").empty());
   timeEvent(1);
   EXPECT_EQ(callsStartingWith("serverNet").size(), 1u);
   // From then on at every time event, even an empty step.
   DemoGame::smTimeScale = 0.0f;
   timeEvent(16);
   EXPECT_EQ(callsStartingWith("serverNet").size(), 2u);
}

TEST_F(TimeEventRoad, ASlowFrameIsCappedAt1024)
{
   const U32 virtualBefore = Platform::getVirtualMilliseconds();
   DemoGame::smTimeScale = 2.0f;
   timeEvent(5000);
   EXPECT_EQ(callsStartingWith("sim:"), (std::vector<std::string>{"sim:2048"}));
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
   timeEvent(2000);
   EXPECT_EQ(callsStartingWith("sim:"), (std::vector<std::string>{"sim:10", "sim:10"}));
   EXPECT_EQ(Platform::getVirtualMilliseconds() - virtualBefore, 33u + 1024u);
}

TEST_F(TimeEventRoad, FrameSkipDrawsEveryThirdFrameFully)
{
   DemoGame::smFrameSkip = 3;
   for (int i = 0; i < 7; i++)
      timeEvent(16);
   const std::vector<std::string> expected = {"draw:full:swap",      "draw:prerender:swap", "draw:prerender:swap",
                                              "draw:full:swap",      "draw:prerender:swap", "draw:prerender:swap",
                                              "draw:full:swap"};
   EXPECT_EQ(callsStartingWith("draw:"), expected);
   EXPECT_EQ(mGame.getFrameCount(), 7u);
}

TEST_F(TimeEventRoad, NothingIsDrawnWhileTheWindowIsInactiveOrWithoutCanvas)
{
   winState.windowActive = false;
   timeEvent(16);
   EXPECT_TRUE(callsStartingWith("draw:").empty());
   EXPECT_EQ(callsStartingWith("sim:"), (std::vector<std::string>{"sim:16"}));
   EXPECT_EQ(mGame.getFrameCount(), 0u);

   winState.windowActive = true;
   Canvas = nullptr;
   timeEvent(16);
   EXPECT_TRUE(callsStartingWith("draw:").empty());
   EXPECT_EQ(mGame.getFrameCount(), 0u);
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

TEST_F(TimeEventRoad, AudioUpdatesEvery125RealMilliseconds)
{
   timeEvent(16);
   EXPECT_EQ(callsStartingWith("alx").size(), 1u);
   GameTest::fakeNow += 124;
   timeEvent(16);
   EXPECT_EQ(callsStartingWith("alx").size(), 1u);
   GameTest::fakeNow += 1;
   timeEvent(16);
   EXPECT_EQ(callsStartingWith("alx").size(), 2u);
   GameTest::fakeNow += 10;
   timeEvent(16);
   EXPECT_EQ(callsStartingWith("alx").size(), 2u);
}

TEST_F(TimeEventRoad, FrameRateVariablesFollowTheRealClock)
{
   Con::setVariable("fps::real", "");
   // 20 frames 16 ms apart: published once the real time passes 0.75 s after the first.
   for (int i = 0; i < 60; i++)
   {
      timeEvent(16);
      GameTest::fakeNow += 16;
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
