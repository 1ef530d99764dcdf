// The script functions of "GameFunctions", "Platform" and "CompileInformation".
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "game/gameTestSupport.h"
#include "platform/platformTime.h"
#include "platformWin32/platformWin32.h"
#include "support/engineStart.h"
#include "support/tempFolder.h"

namespace
{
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
      if (!gResourceManager)
         ResourceManager::create();
   }

   GameTest::SavedHooks mSavedHooks;
};

// A 2 x 3 front buffer, bottom row first, as GL reads it.
bool readFrontBuffer(S32 width, S32 height, U8* rgb)
{
   for (S32 i = 0; i < width * height * 3; i++)
      rgb[i] = U8(i / (width * 3)); // each byte holds its row number
   return true;
}

std::vector<std::string> gWrites;

bool writeBitmap(Stream& stream, const U8* rgb, S32 width, S32 height, bool jpeg)
{
   std::string rows;
   for (S32 y = 0; y < height; y++)
      rows += char('0' + rgb[y * width * 3]);
   gWrites.push_back(std::string(jpeg ? "jpeg:" : "png:") + rows);
   return stream.write(U32(rows.size()), rows.data());
}
} // namespace

TEST_F(GameFunctions, CompileInformation)
{
   EXPECT_EQ(call({"getVersionNumber"}), "1430");
   EXPECT_EQ(call({"getVersionString"}), "Halvix Studio 1.1.5 (Dunmar 1.4.2)");
   EXPECT_EQ(call({"getBuildString"}), "Release");
   EXPECT_EQ(call({"isDebugBuild"}), "0");
   const std::string compiled = call({"getCompileTimeString"});
   EXPECT_TRUE(std::regex_match(compiled, std::regex("[A-Z][a-z]{2} [ 0-3][0-9] [0-9]{4} at [0-9]{2}:[0-9]{2}:[0-9]{2}")))
      << compiled;
}

TEST_F(GameFunctions, Clocks)
{
   const U32 before = Platform::getRealMilliseconds();
   const U32 real = U32(std::stoul(call({"getRealTime"})));
   EXPECT_GE(real, before);
   EXPECT_LE(real - before, 1000u);

   gameHooks().objectModel.getCurrentTime = nullptr;
   EXPECT_EQ(call({"getSimTime"}), "0");
   gameHooks().objectModel.getCurrentTime = [] { return U32(4321); };
   EXPECT_EQ(call({"getSimTime"}), "4321");
}

TEST_F(GameFunctions, MouseLockAndNetPort)
{
   call({"lockMouse", "1"});
   EXPECT_TRUE(winState.mouseLocked);
   call({"lockMouse", "false"});
   EXPECT_FALSE(winState.mouseLocked);

   GameTest::ConsoleCapture capture;
   gameHooks().net.openPort = nullptr;
   EXPECT_EQ(call({"setNetPort", "28000"}), "0");
   EXPECT_TRUE(capture.contains("setNetPort - there is no network layer to open port 28000."));
   static S32 opened = 0;
   gameHooks().net.openPort = [](S32 port) {
      opened = port;
      return port > 0;
   };
   EXPECT_EQ(call({"setNetPort", "28001"}), "1");
   EXPECT_EQ(opened, 28001);
   EXPECT_EQ(call({"setNetPort", "-1"}), "0");
}

TEST_F(GameFunctions, CompanyAndProduct)
{
   call({"setCompanyAndProduct", "Acme Games", "Rocket Run"});
   EXPECT_STREQ(Con::getVariable("$Game::CompanyName"), "Acme Games");
   EXPECT_STREQ(Con::getVariable("$Game::ProductName"), "Rocket Run");
}

TEST_F(GameFunctions, ScreenShotsFlipRowsAndChooseTheFormat)
{
   TempFolder folder;
   GameTest::RecordedHooks hooks;
   gameHooks().canvas.getExtent = [](GuiCanvas*, S32& width, S32& height) {
      width = 2;
      height = 3;
   };
   gameHooks().render.readFrontBuffer = readFrontBuffer;
   gameHooks().render.writeBitmap = writeBitmap;
   gWrites.clear();

   const std::string png = folder / "shot.png";
   const std::string jpeg = folder / "shot.jpg";
   const std::string lower = folder / "lower.jpg";
   gResourceManager->setWritablePaths(folder.path().c_str());
   call({"screenShot", png.c_str(), "PNG"});
   call({"screenShot", jpeg.c_str(), "JPEG"});
   call({"screenShot", lower.c_str(), "jpeg"});
   // The bitmap's first row is the top of the screen: the front buffer's last row.
   EXPECT_EQ(gWrites, (std::vector<std::string>{"png:210", "jpeg:210", "png:210"}));
   EXPECT_EQ(TempFolder::readFile(png), "210");

   GameTest::ConsoleCapture capture;
   const std::string unwritable = "/nonexistent-folder/shot.png";
   call({"screenShot", unwritable.c_str(), "PNG"});
   EXPECT_TRUE(capture.contains("Failed to open file '" + unwritable + "'."));
   EXPECT_EQ(gWrites.size(), 3u);

   // Without a canvas there is nothing to capture, and no file is made.
   Canvas = nullptr;
   const std::string none = folder / "none.png";
   call({"screenShot", none.c_str(), "PNG"});
   EXPECT_FALSE(std::filesystem::exists(none));
   EXPECT_TRUE(capture.contains("screenShot - there is no drawn canvas to capture; nothing was written."));
}
