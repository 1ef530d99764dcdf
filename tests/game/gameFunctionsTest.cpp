// The script functions of "GameFunctions", "Platform" and "CompileInformation".
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "game/gameTestSupport.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "platformWin32/platformWin32.h"
#include "sim/simEvents.h"
#include "support/engineStart.h"
#include "support/simStart.h"
#include "support/tempFolder.h"

namespace
{
// The first element is the function's name and the rest are its arguments, as in a script call.
// The vector is taken by value so that data() gives the non-const array of pointers that execute
// is passed.
std::string call(std::vector<const char*> argv)
{
   return Con::execute(S32(argv.size()), argv.data());
}

class GameFunctions : public ::testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      // The resource manager is global and outlives a test, so it is created just once per
      // process.
      if (!gResourceManager)
         ResourceManager::create();
   }
};

} // namespace

TEST_F(GameFunctions, CompileInformation)
{
   EXPECT_EQ(call({"getVersionNumber"}), "1430");
   EXPECT_EQ(call({"getVersionString"}), "Halvix Studio 1.1.5 (Dunmar 1.4.2)");
   EXPECT_EQ(call({"getBuildString"}), "Release");
   EXPECT_EQ(call({"isDebugBuild"}), "0");
   const std::string compiled = call({"getCompileTimeString"});
   // The day may start with a space because the compiler's date pads single digits: the 5th is
   // written " 5".
   EXPECT_TRUE(std::regex_match(compiled, std::regex("[A-Z][a-z]{2} [ 0-3][0-9] [0-9]{4} at [0-9]{2}:[0-9]{2}:[0-9]{2}")))
      << compiled;
}

TEST_F(GameFunctions, Clocks)
{
   const U32 before = Platform::getRealMilliseconds();
   const U32 real = U32(std::stoul(call({"getRealTime"})));
   EXPECT_GE(real, before);
   // The difference is unsigned: if the clock had gone backwards it would wrap to a huge number
   // and fail here too.
   EXPECT_LE(real - before, 1000u);

   SimStarted sim;
   // Simulation time starts at 0 with a fresh object model and moves by advanceTime alone, so the
   // figure is exact, unlike the real clock's.
   EXPECT_EQ(call({"getSimTime"}), "0");
   Sim::advanceTime(4321);
   EXPECT_EQ(call({"getSimTime"}), "4321");
}

TEST_F(GameFunctions, MouseLockAndNetPort)
{
   // Both spellings of a truth value are tried, a number to lock and a word to unlock.
   call({"lockMouse", "1"});
   EXPECT_TRUE(winState.mouseLocked);
   call({"lockMouse", "false"});
   EXPECT_FALSE(winState.mouseLocked);

   // Port 0 lets the system choose a free port, so parallel tests never collide.
   GameTest::ConsoleCapture capture;
   ASSERT_TRUE(Net::init());
   EXPECT_EQ(call({"setNetPort", "0"}), "1");
   // The log names the port that was asked for, 0, and not the one the system picked.
   EXPECT_TRUE(capture.contains("UDP initialized on port 0"));
   Net::shutdown();
}

TEST_F(GameFunctions, CompanyAndProduct)
{
   call({"setCompanyAndProduct", "Acme Games", "Rocket Run"});
   EXPECT_STREQ(Con::getVariable("$Game::CompanyName"), "Acme Games");
   EXPECT_STREQ(Con::getVariable("$Game::ProductName"), "Rocket Run");
}

TEST_F(GameFunctions, WithNoWindowAScreenShotWritesNoFile)
{
   // The folder is new, so a file found at this path could come from nothing but the call.
   TempFolder folder;
   GameTest::ConsoleCapture capture;
   const std::string none = folder / "none.png";
   call({"screenShot", none.c_str(), "PNG"});
   EXPECT_FALSE(std::filesystem::exists(none));
   EXPECT_TRUE(capture.contains("screenShot - there is no window to capture; nothing was written."));
}
