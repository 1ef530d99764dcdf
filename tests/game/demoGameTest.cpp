// DemoGame's handlers: console commands run in the object model, and quitting ends the run.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "console/console.h"
#include "game/demoGame.h"
#include "game/gameTestSupport.h"
#include "sim/net/netInterface.h"
#include "sim/simEvents.h"
#include "support/simStart.h"

namespace
{
class DemoGameHandlers : public ::testing::Test
{
protected:
   void SetUp() override
   {
      mSim = std::make_unique<SimStarted>();
      Con::setVariable("$commandRan", "");
   }
   void TearDown() override { mSim.reset(); }

   void dispatch(const Event& event)
   {
      mGame.postEvent(event);
      mGame.processEvents();
   }

   // A console command record holding the text.
   static ConsoleEvent command(const char* text)
   {
      ConsoleEvent event;
      std::strcpy(event.data, text);
      event.header.size = U16(ConsoleEvent::HeaderSize + std::strlen(event.data) + 1);
      return event;
   }

   std::unique_ptr<SimStarted> mSim;
   DemoGame mGame;
};
} // namespace

TEST_F(DemoGameHandlers, ConsoleCommandsRunInTheObjectModelsNextStep)
{
   dispatch(command("$commandRan = \"yes\";").header);
   // The command waits in the event queue, due at once, until the object model runs it.
   EXPECT_STREQ(Con::getVariable("$commandRan"), "");
   Sim::advanceTime(0);
   EXPECT_STREQ(Con::getVariable("$commandRan"), "yes");
}

TEST_F(DemoGameHandlers, AQuitEventEndsTheRun)
{
   EXPECT_TRUE(mGame.isRunning());
   dispatch(QuitEvent().header);
   EXPECT_FALSE(mGame.isRunning());
   // Later records are queued but never dispatched.
   dispatch(command("$commandRan = \"late\";").header);
   Sim::advanceTime(0);
   EXPECT_STREQ(Con::getVariable("$commandRan"), "");
}

TEST_F(DemoGameHandlers, DatagramsGoToTheNetworkInterface)
{
   // A challenge request is logged by the network interface.
   PacketReceiveEvent packet;
   packet.data[0] = NetInterface::ConnectChallengeRequest;
   packet.setDataSize(12);
   GameTest::ConsoleCapture console;
   dispatch(packet.header);
   EXPECT_TRUE(console.contains("Got Connect challenge Request from IP:0.0.0.0:0"));
}
