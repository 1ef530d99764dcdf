// The headless platform layer: $platform, console lines on the standard output, the quit
// message turned into a QuitEvent by the per-frame step, the window size and the mouse lock.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "platform/gameInterface.h"
#include "platform/platformWindowState.h"
#include "platformWin32/platformMain.h"
#include "platformWin32/platformQuit.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winDirectInput.h"
#include "support/engineStart.h"

namespace
{
class QuitGame : public GameInterface
{
public:
   int quits = 0;
   void processQuitEvent() override
   {
      quits++;
      setRunning(false);
   }
};

} // namespace

TEST(PlatformMain, InitShowsConsoleLinesUntilShutdown)
{
   EngineStart::startConsole();
   testing::internal::CaptureStdout();
   Platform::init();
   // The input layer reports its start when it looks for its devices, which Platform::init
   // leaves to the first window or use of input.
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
   testing::internal::CaptureStdout();
   Input::start();
   Con::printf("visible %d", 1);
   Con::errorf("\x03" "coloured");
   // Routine lines reach the terminal only when it was asked to show them (-verbose); a
   // routine scope's warnings reach it unless the scope takes them for routine too.
   Con::routinef("routine kept");
   Log::setShowsRoutineOnTerminal(true);
   Con::routinef("routine shown");
   Log::setShowsRoutineOnTerminal(false);
   {
      Con::RoutineOutput routine;
      Con::warnf("warning shown");
   }
   {
      Con::RoutineOutput routine(Con::RoutineOutput::WarningsToo);
      Con::warnf("warning kept");
      Con::errorf("error shown");
   }
   Platform::shutdown();
   Con::printf("not shown");
   // The input layer's start is routine output, kept from the terminal.
   const std::string out = testing::internal::GetCapturedStdout();
   EXPECT_EQ(out, "visible 1\ncoloured\nroutine shown\nwarning shown\nerror shown\n");
   EXPECT_STREQ(Con::getVariable("$platform"), "windows");
}

struct QuitCase
{
   const char* name;
   bool postedBeforeInit; // asked for before the message queue existed
};

TEST(PlatformMain, TheQuitMessageBecomesAQuitEvent)
{
   const QuitCase cases[] = {{"posted while running", false}, {"kept from before start-up", true}};
   for (const QuitCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      EngineStart::startConsole();
      Platform::takeQuitMessage();
      QuitGame game;
      if (c.postedBeforeInit)
         Platform::postQuitMessage(0);
      Platform::init();
      if (!c.postedBeforeInit)
      {
         Platform::process();
         game.processEvents();
         EXPECT_EQ(game.quits, 0);
         EXPECT_FALSE(winState.background);
         Platform::postQuitMessage(0);
      }
      Platform::process();
      game.processEvents();
      EXPECT_EQ(game.quits, 1);
      EXPECT_FALSE(game.isRunning());
      Platform::shutdown();
   }
}

TEST(PlatformMain, WindowSizeAndMouseLock)
{
   Platform::setWindowSize(800, 600);
   S32 width = 0, height = 0;
   Platform::getWindowSize(width, height);
   EXPECT_EQ(width, 800);
   EXPECT_EQ(height, 600);
   Platform::setWindowSize(0, 0);
   Platform::getWindowSize(width, height);
   EXPECT_EQ(width, 0);

   Platform::setMouseLock(true);
   EXPECT_TRUE(winState.mouseLocked);
   EngineStart::startConsole();
   Platform::shutdown();
   EXPECT_FALSE(winState.mouseLocked);
}
