// The main window's procedure: sizing, closing, activation, focus callbacks, system commands
// and power notices, driven by messages handed to it directly.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "platform/platformWindowState.h"
#include "platformWin32/platformMain.h"
#include "platformWin32/platformWin32.h"
#include "support/windowTestSupport.h"
#include "winapi/winMessages.h"

namespace
{
// Messages go to the procedure through WindowTest::dispatch, or straight to mainWindowProc where
// the return value matters. The tests then look at winState, the size and active flag held by
// Platform, script variables, or the events a RecordingGame collects. Input and quit events are
// queued, so they show up only after processEvents. The window state is global, which is why SetUp
// resets it before each test.
class WindowProc : public testing::Test
{
protected:
   void SetUp() override { WindowTest::resetWindowState(); }

   // True when the quit message is waiting (and takes it).
   static bool takeQuit()
   {
      // Messages ahead of the quit message are removed and dropped, so a call also serves to empty
      // the queue when no quit is waiting.
      MSG message;
      while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
         if (message.message == WM_QUIT)
            return true;
      return false;
   }
};

struct SizeCase
{
   S32 width;
   S32 height;
   const char* preference; // the windowed-resolution preference afterwards
};

TEST_F(WindowProc, ASizeMessageStoresTheClientSizeAndLargeSizesBecomeThePreference)
{
   // The preference is written only for sizes below 1280 by 1024 and not for 640 by 480. One side
   // at its limit is enough to refuse: 1280 x 900 and 1000 x 1024 leave it empty, while 1279 x
   // 1023 is stored.
   const SizeCase cases[] = {
      {800, 600, "800 600 16"}, {640, 480, ""}, {1280, 900, ""}, {1000, 1024, ""}, {1279, 1023, "1279 1023 16"},
   };
   for (const SizeCase& c : cases)
   {
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
      Con::setVariable("$pref::Video::windowedRes", "");
      // Starting inactive shows that the size message itself turns drawing back on.
      Platform::setWindowActive(false);
      WindowTest::dispatch(WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.width, c.height));
      S32 width = 0, height = 0;
      Platform::getWindowSize(width, height);
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
      EXPECT_TRUE(Platform::isWindowActive());
      EXPECT_STREQ(Con::getVariable("$pref::Video::windowedRes"), c.preference);
   }
}

TEST_F(WindowProc, MinimisingStopsDrawingAndKeepsTheSize)
{
   Platform::setWindowSize(800, 600);
   // The message carries a size of 0 by 0, which must not replace the stored 800 by 600.
   WindowTest::dispatch(WM_SIZE, SIZE_MINIMIZED, 0);
   EXPECT_FALSE(Platform::isWindowActive());
   S32 width = 0, height = 0;
   Platform::getWindowSize(width, height);
   EXPECT_EQ(width, 800);
   EXPECT_EQ(height, 600);
}

TEST_F(WindowProc, CloseQuitsUnlessTheScriptDefinesOnExit)
{
   RecordingGame game;
   // Removes a quit message left in the queue earlier, so the next check sees only the one
   // WM_CLOSE posts.
   takeQuit();
   WindowTest::dispatch(WM_CLOSE, 0, 0);
   EXPECT_TRUE(takeQuit());

   // Once onExit exists the procedure calls it instead of posting the quit message, leaving the
   // decision to the script.
   Con::evaluate("function onExit() { $exitCalls = $exitCalls + 1; }");
   WindowTest::dispatch(WM_CLOSE, 0, 0);
   EXPECT_FALSE(takeQuit());
   EXPECT_STREQ(Con::getVariable("$exitCalls"), "1");

   // A game that is not running calls no script; the window closes the run.
   game.setRunning(false);
   WindowTest::dispatch(WM_CLOSE, 0, 0);
   EXPECT_TRUE(takeQuit());
   EXPECT_STREQ(Con::getVariable("$exitCalls"), "1");
}

TEST_F(WindowProc, DeactivationReleasesTheHeldButtonsAndStopsDrawing)
{
   RecordingGame game;
   // The press becomes inputs[0]; the deactivation then adds the release as inputs[1], although no
   // button-up message was sent.
   WindowTest::dispatch(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
   WindowTest::dispatch(WM_ACTIVATE, WA_INACTIVE, 0);
   game.processEvents();
   ASSERT_EQ(game.inputs.size(), 2u);
   const InputEvent& release = game.inputs[1];
   EXPECT_EQ(release.deviceType, MouseDeviceType);
   EXPECT_EQ(release.objType, SI_BUTTON);
   EXPECT_EQ(release.objInst, KEY_BUTTON1);
   EXPECT_EQ(release.action, SI_BREAK);
   EXPECT_EQ(release.fValue, 0.0f);
   EXPECT_FALSE(winState.foreground);
   EXPECT_TRUE(winState.deactivated);
   EXPECT_FALSE(Platform::isWindowActive());
   // Mouse buttons are kept after the virtual keys in the same table, with the right button at
   // offset 1.
   EXPECT_EQ(winState.keyStates[Win32PlatState::VirtualKeyCount + 1], 0);

   WindowTest::dispatch(WM_ACTIVATE, WA_ACTIVE, 0);
   EXPECT_TRUE(winState.foreground);
   EXPECT_FALSE(winState.deactivated);
}

TEST_F(WindowProc, FocusChangesReachTheScript)
{
   RecordingGame game;
   Con::evaluate("function onWindowFocusChange(%focused) { $focus = $focus @ %focused; }"
                 "function onWindowLeave() { $left = $left + 1; }");
   WindowTest::dispatch(WM_KILLFOCUS, 0, 0);
   EXPECT_TRUE(winState.pointerElsewhere);
   WindowTest::dispatch(WM_SETFOCUS, 0, 0);
   EXPECT_FALSE(winState.pointerElsewhere);
   WindowTest::dispatch(WM_ACTIVATEAPP, FALSE, 0);
   EXPECT_TRUE(winState.imeRestorePending);
   WindowTest::dispatch(WM_ACTIVATEAPP, TRUE, 0);
   WindowTest::dispatch(WM_MOUSELEAVE, 0, 0);
   // One digit per message in order: focus lost 0, gained 1, application deactivated 0, activated
   // 1. WM_MOUSELEAVE adds none, since it calls only onWindowLeave.
   EXPECT_STREQ(Con::getVariable("$focus"), "0101");
   EXPECT_STREQ(Con::getVariable("$left"), "1");
   EXPECT_FALSE(winState.deactivated);
}

TEST_F(WindowProc, PowerBroadcastsRefuseOnlyASuspend)
{
   EXPECT_EQ(mainWindowProc(nullptr, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), BROADCAST_QUERY_DENY);
   EXPECT_EQ(mainWindowProc(nullptr, WM_POWERBROADCAST, 0x0004, 0), TRUE);
   // Returning 0 tells Windows that the background was not erased.
   EXPECT_EQ(mainWindowProc(nullptr, WM_ERASEBKGND, 0, 0), 0);
}

TEST_F(WindowProc, TheSmallestTrackingSizeIs640By480)
{
   // Zeroed first, so the 640 and 480 can only come from the procedure.
   MINMAXINFO info = {};
   mainWindowProc(nullptr, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
   EXPECT_EQ(info.ptMinTrackSize.x, 640);
   EXPECT_EQ(info.ptMinTrackSize.y, 480);
}

TEST_F(WindowProc, MenuMessagesMoveThePointerAwayAndBack)
{
   WindowTest::dispatch(WM_MENUSELECT, 0, 0);
   EXPECT_TRUE(winState.pointerElsewhere);
   WindowTest::dispatch(WM_COMMAND, 7, 0);
   EXPECT_FALSE(winState.pointerElsewhere);
}

TEST_F(WindowProc, TheQuitMessageBecomesOneQuitEventAndEndsThePump)
{
   class QuitGame : public RecordingGame
   {
   public:
      int quits = 0;
      void processQuitEvent() override { quits++; }
   } game;
   // A pump with nothing to quit must produce no event, so the later count of 1 belongs to
   // PostQuitMessage.
   Platform::process();
   game.processEvents();
   EXPECT_EQ(game.quits, 0);
   PostQuitMessage(0);
   // The pump turns the queued message into a game event; processEvents then delivers it to
   // processQuitEvent.
   Platform::process();
   game.processEvents();
   EXPECT_EQ(game.quits, 1);
}
} // namespace
