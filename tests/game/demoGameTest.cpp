// DemoGame's handlers: the input road (canvas, then "GlobalActionMap", then the pushed maps),
// mouse moves, console commands, quitting, the window's redraws, textures and network events.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/demoGame.h"
#include "game/gameTestSupport.h"
#include "sim/net/netInterface.h"
#include "support/engineStart.h"

using GameTest::calls;
using GameTest::RecordedHooks;

namespace
{
class DemoGameHandlers : public ::testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      mHooks = std::make_unique<RecordedHooks>();
   }
   void TearDown() override { mHooks.reset(); }

   void dispatch(const Event& event)
   {
      mGame.postEvent(event);
      mGame.processEvents();
   }

   static InputEvent key(U16 code)
   {
      InputEvent event;
      event.deviceType = KeyboardDeviceType;
      event.objType = SI_KEY;
      event.objInst = code;
      event.action = SI_MAKE;
      event.fValue = 1.0f;
      return event;
   }

   std::unique_ptr<RecordedHooks> mHooks;
   DemoGame mGame;
};
} // namespace

TEST_F(DemoGameHandlers, TheInputRoad)
{
   const struct
   {
      bool canvas;
      bool canvasTakes;
      bool globalTakes;
      std::vector<std::string> road;
   } cases[] = {
      {true, true, false, {"canvas:30"}},
      {true, false, true, {"canvas:30", "global:30"}},
      {true, false, false, {"canvas:30", "global:30", "pushed:30"}},
      {false, true, false, {"global:30", "pushed:30"}},
      {false, false, true, {"global:30"}},
   };
   GuiCanvas* const canvas = Canvas;
   for (const auto& c : cases)
   {
      calls.clear();
      Canvas = c.canvas ? canvas : nullptr;
      RecordedHooks::canvasTakesInput = c.canvasTakes;
      RecordedHooks::globalMapTakesInput = c.globalTakes;
      dispatch(key(30).header);
      EXPECT_EQ(calls, c.road) << c.canvas << c.canvasTakes << c.globalTakes;
   }
}

TEST_F(DemoGameHandlers, InputWithoutActionMapsIsDropped)
{
   gameHooks().input = GameHooks::Input();
   Canvas = nullptr;
   dispatch(key(30).header);
   EXPECT_TRUE(calls.empty());
}

TEST_F(DemoGameHandlers, MouseMovesGoToTheCanvasWhenItExists)
{
   MouseMoveEvent move;
   move.xPos = 55;
   dispatch(move.header);
   Canvas = nullptr;
   move.xPos = 66;
   dispatch(move.header);
   EXPECT_EQ(calls, (std::vector<std::string>{"canvasMove:55"}));
}

TEST_F(DemoGameHandlers, ConsoleCommandsArePostedToTheObjectModel)
{
   ConsoleEvent command;
   std::strcpy(command.data, "echo(\"hi\");");
   command.header.size = U16(ConsoleEvent::HeaderSize + std::strlen(command.data) + 1);
   dispatch(command.header);
   EXPECT_EQ(calls, (std::vector<std::string>{"eval:echo(\"hi\");"}));

   gameHooks().objectModel.postConsoleEval = nullptr;
   GameTest::ConsoleCapture capture;
   dispatch(command.header);
   EXPECT_TRUE(capture.contains("DemoGame::processConsoleEvent - no object model to run \"echo(\"hi\");\"; ignored."));
}

TEST_F(DemoGameHandlers, AQuitEventEndsTheRun)
{
   EXPECT_TRUE(mGame.isRunning());
   dispatch(QuitEvent().header);
   EXPECT_FALSE(mGame.isRunning());
   // Later records are queued but never dispatched.
   dispatch(key(30).header);
   EXPECT_TRUE(calls.empty());
}

TEST_F(DemoGameHandlers, WindowAndTextureCalls)
{
   mGame.refreshWindow();
   mGame.releaseTextures();
   mGame.resurrectTextures();
   Canvas = nullptr;
   mGame.refreshWindow();
   EXPECT_EQ(calls, (std::vector<std::string>{"resetDirty", "kill", "resurrect"}));
}

TEST_F(DemoGameHandlers, NetworkEventsGoToTheNetworkLayer)
{
   // A datagram reaches the network interface: a challenge request is logged there.
   PacketReceiveEvent packet;
   packet.data[0] = NetInterface::ConnectChallengeRequest;
   packet.setDataSize(12);
   {
      GameTest::ConsoleCapture console;
      dispatch(packet.header);
      EXPECT_TRUE(console.contains("Got Connect challenge Request from IP:0.0.0.0:0"));
   }

   ConnectedReceiveEvent received;
   received.tag = 4;
   received.setDataSize(2);
   ConnectedAcceptEvent accept;
   accept.connectionTag = 8;
   ConnectedNotifyEvent notify;
   notify.state = ConnectedNotifyEvent::Connected;
   dispatch(received.header);
   dispatch(accept.header);
   dispatch(notify.header);
   EXPECT_EQ(calls, (std::vector<std::string>{"tcpReceive:4", "tcpAccept:8", "tcpNotify:2"}));

   // Without a network layer they are dropped.
   calls.clear();
   gameHooks().net = GameHooks::Net();
   dispatch(notify.header);
   EXPECT_TRUE(calls.empty());
}
