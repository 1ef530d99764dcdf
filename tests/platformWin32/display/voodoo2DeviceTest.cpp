// The Voodoo2 display device with virtual Glide libraries standing in for the board's: the probe
// and the mode list the board's memory and SLI give, and full-screen mode switches through a
// virtual board GL library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "gl/glBinding.h"
#include "gl/glRecordingModule.h"
#include "platformWin32/glideTypes.h"
#include "platformWin32/platformMain.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/voodoo2Device.h"
#include "platformWin32/winWindowCreation.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "support/windowTestSupport.h"
#include "winapi/winDisplay.h"
#include "winapi/winLibrary.h"
#include "winapi/winMessageBox.h"

namespace
{
// What the virtual board reports.
struct Board
{
   // Zero makes the probe give no device.
   S32 boards;
   S32 megabytes;
   S32 sli;
   // May be null, as when the library has no answer to the hardware query; the probe then gives no
   // device.
   const char* hardware;
};
// The Glide functions below take no context argument, so they read the board from this global. A
// test changes it before it calls Voodoo2Device::create().
Board gBoard;
// Both libraries' tables point to the same start and shutdown functions, so one full probe adds
// two to each counter.
U32 gInits = 0;
U32 gShutdowns = 0;

S32 queryBoards(GlideHardwareRecord* hardware)
{
   hardware->boardCount = gBoard.boards;
   return 1;
}

// Fills the first board's record only, whatever the board count; the other records keep what the
// caller put there.
S32 queryHardware(GlideHardwareRecord* hardware)
{
   hardware->boardCount = gBoard.boards;
   hardware->boards[0].frameBufferMegabytes = gBoard.megabytes;
   hardware->boards[0].sliDetected = gBoard.sli;
   hardware->boards[0].texelUnits = 2;
   return 1;
}

void glideInit()
{
   ++gInits;
}

void glideShutdown()
{
   ++gShutdowns;
}

const char* getString(U32 name)
{
   return name == GlideHardwareString ? gBoard.hardware : nullptr;
}

// The names carry the stdcall decoration, where the number after @ is the size of the arguments in
// bytes: 4 for one pointer, 0 for none.
const WinSymbol Glide2[] = {
   {"_grSstQueryBoards@4", reinterpret_cast<FARPROC>(&queryBoards)},
   {"_grGlideInit@0", reinterpret_cast<FARPROC>(&glideInit)},
   {"_grSstQueryHardware@4", reinterpret_cast<FARPROC>(&queryHardware)},
   {"_grGlideShutdown@0", reinterpret_cast<FARPROC>(&glideShutdown)},
};
const WinSymbol Glide3[] = {
   {"_grGlideInit@0", reinterpret_cast<FARPROC>(&glideInit)},
   {"_grGetString@4", reinterpret_cast<FARPROC>(&getString)},
   {"_grGlideShutdown@0", reinterpret_cast<FARPROC>(&glideShutdown)},
};

// The board GL library's one pixel format: 16 colour, 16 depth and 8 stencil bits.
int32_t describe(HDC, int32_t, UINT, PIXELFORMATDESCRIPTOR* format)
{
   // A caller may pass null to learn just the number of formats, which is the return value either
   // way.
   if (format)
   {
      *format = {};
      // PFD_GENERIC_FORMAT is left out, so the format does not count as a software one.
      format->dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
      format->iPixelType = PFD_TYPE_RGBA;
      format->cColorBits = 16;
      format->cDepthBits = 16;
      format->cStencilBits = 8;
   }
   return 1;
}

HGLRC createContext(HDC)
{
   // Any non-null value passes for success. It refers to no real context and must not reach a real
   // GL library.
   return reinterpret_cast<HGLRC>(0x1);
}

int32_t answerBox(const char*, const char*, UINT)
{
   return IDOK;
}

std::vector<std::string> modesOf(const DisplayDevice& device)
{
   // The list's order is kept, so comparing the result checks the order of the modes as well as
   // their sizes.
   std::vector<std::string> modes;
   for (const Resolution& mode : device.mResolutionList)
      modes.push_back(std::to_string(mode.w) + "x" + std::to_string(mode.h) + "x" + std::to_string(mode.bpp));
   return modes;
}

class Voodoo2DeviceTest : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      // The last arguments are the lengths of the tables and must change with them.
      WinLibrary::registerVirtualModule("glide2x", Glide2, 4);
      WinLibrary::registerVirtualModule("glide3x", Glide3, 3);
      // One 4 MB board without SLI, which lists 640x480 and 800x600. Tests change only what they
      // need.
      gBoard = {1, 4, 0, "Voodoo2"};
      gInits = gShutdowns = 0;
   }
   void TearDown() override
   {
      // Some tests have removed these modules already, so a name may be unregistered twice.
      WinLibrary::unregisterVirtualModule("glide2x");
      WinLibrary::unregisterVirtualModule("glide3x");
   }
};

TEST_F(Voodoo2DeviceTest, MemoryAndSLIDecideTheModes)
{
   struct Case
   {
      S32 megabytes;
      S32 sli;
      std::vector<std::string> modes;
   };
   // Two boards in SLI count together: 2 MB with SLI lists the same modes as 4 MB without. Beyond
   // 4 MB with SLI more memory adds nothing, as the 12 MB case shows.
   const Case cases[] = {
      {2, 0, {"640x480x16"}},
      {4, 0, {"640x480x16", "800x600x16"}},
      {2, 1, {"640x480x16", "800x600x16"}},
      {4, 1, {"640x480x16", "800x600x16", "960x720x16", "1024x768x16"}},
      {12, 1, {"640x480x16", "800x600x16", "960x720x16", "1024x768x16"}},
   };
   for (const Case& c : cases)
   {
      gBoard.megabytes = c.megabytes;
      gBoard.sli = c.sli;
      startConsoleCapture();
      DisplayDevice* device = Voodoo2Device::create();
      const std::string log = takeConsoleCapture();
      ASSERT_NE(device, nullptr) << c.megabytes << " MB";
      EXPECT_STREQ(device->mDeviceName, "Voodoo2");
      EXPECT_TRUE(device->mFullScreenOnly);
      EXPECT_EQ(modesOf(*device), c.modes) << c.megabytes << " MB, SLI " << c.sli;
      // The SLI line is expected only with the four-mode list, so 2 MB with SLI must not print it.
      EXPECT_EQ(log.find("SLI detected.") != std::string::npos, c.modes.size() == 4) << log;
      delete device;
   }
   // Each library was started and shut down once per probe.
   EXPECT_EQ(gInits, 10u);
   // Five cases times two libraries make ten; a probe that left a library running would make this
   // count fall short.
   EXPECT_EQ(gShutdowns, 10u);
}

TEST_F(Voodoo2DeviceTest, AnotherBoardOrNoBoardGivesNoDevice)
{
   gBoard.hardware = "Voodoo3";
   EXPECT_EQ(Voodoo2Device::create(), nullptr);
   gBoard.hardware = nullptr;
   EXPECT_EQ(Voodoo2Device::create(), nullptr);
   // The name is valid again, so the board count of zero is the only reason left for a refusal.
   gBoard = {0, 4, 0, "Voodoo2"};
   EXPECT_EQ(Voodoo2Device::create(), nullptr);
}

TEST_F(Voodoo2DeviceTest, WithoutTheGlideLibrariesThereIsNoDevice)
{
   // With glide2x still present, this shows that glide3x alone is required too.
   WinLibrary::unregisterVirtualModule("glide3x");
   EXPECT_EQ(Voodoo2Device::create(), nullptr);
   WinLibrary::unregisterVirtualModule("glide2x");
   EXPECT_EQ(Voodoo2Device::create(), nullptr);
}

TEST_F(Voodoo2DeviceTest, AGlideWithoutItsHardwareQueryOffersTheSmallestMode)
{
   const WinSymbol boardsOnly[] = {{"_grSstQueryBoards@4", reinterpret_cast<FARPROC>(&queryBoards)}};
   WinLibrary::registerVirtualModule("glide2x", boardsOnly, 1);
   // With 4 MB and SLI the full list would have four modes. Without the hardware query neither
   // value can be read, so just the smallest remains.
   gBoard.sli = 1;
   DisplayDevice* device = Voodoo2Device::create();
   ASSERT_NE(device, nullptr);
   EXPECT_EQ(modesOf(*device), std::vector<std::string>{"640x480x16"});
   delete device;
}

class Voodoo2ModeTest : public Voodoo2DeviceTest
{
protected:
   // The board's modes keep the desktop's depth: only their size is asked for.
   const DEVMODE DisplayModes[4] = {
      {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 32, 1280, 1024},
      {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 32, 1024, 768},
      {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 32, 800, 600},
      {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 32, 640, 480},
   };

   void SetUp() override
   {
      // Comes first because it starts the console that the later steps use.
      Voodoo2DeviceTest::SetUp();
      WindowTest::resetWindowState();
      Platform::init();
      SetMessageBoxAnswerHook(answerBox);
      WinDisplay::setFakeModes(DisplayModes, 4);
      GLRecording::registerModule("glu32", "wgl");
      GLRecording::registerModule("3dfxvgl", "wgl", {},
                                  {{"wglDescribePixelFormat", reinterpret_cast<PROC>(&describe)},
                                   {"wglCreateContext", reinterpret_cast<PROC>(&createContext)}});
      // Starts at 0 so that the 1 expected after activation must come from the device.
      Con::setVariable("$pref::OpenGL::mipReduction", "0");
   }
   void TearDown() override
   {
      // The GL table is unbound before the modules behind it are removed, and the base fixture's
      // libraries go last.
      unbindGLLibrary();
      WinLibrary::unregisterVirtualModule("3dfxvgl");
      WinLibrary::unregisterVirtualModule("glu32");
      Platform::shutdown();
      WinDisplay::clearFakeModes();
      SetMessageBoxAnswerHook(nullptr);
      Voodoo2DeviceTest::TearDown();
   }
};

TEST_F(Voodoo2ModeTest, AWindowedRequestWarnsAndTakesTheNearestFullScreenMode)
{
   // SLI with the default 4 MB brings 1024x768 into the list.
   gBoard.sli = 1;
   DisplayDevice* device = Voodoo2Device::create();
   ASSERT_NE(device, nullptr);
   startConsoleCapture();
   ASSERT_TRUE(device->activate(640, 480, 16, true));
   EXPECT_TRUE(Video::getResolution() == Resolution(640, 480, 16));
   // The display has 1280x1024 but the board's list does not. The nearest entry is 1024x768, 256
   // less in each direction, and the depth becomes 16.
   EXPECT_TRUE(device->setScreenMode(1280, 1024, 32, false, false, false));
   const std::string log = takeConsoleCapture();
   size_t warnings = 0;
   // Each search restarts one character past the last match, so a repeated warning is counted and
   // fails the check for exactly one.
   for (size_t at = log.find("Sorry, the Voodoo 2 display device only supports full-screen!"); at != std::string::npos;
        at = log.find("Sorry, the Voodoo 2", at + 1))
      ++warnings;
   EXPECT_EQ(warnings, 1u) << log;
   EXPECT_TRUE(Video::getResolution() == Resolution(1024, 768, 16));
   EXPECT_TRUE(Video::isFullScreen());
   EXPECT_STREQ(Con::getVariable("$pref::Video::resolution"), "1024 768 16");
   EXPECT_STREQ(Con::getVariable("$pref::Video::displayDevice"), "Voodoo2");
   EXPECT_EQ(Con::getIntVariable("$pref::OpenGL::mipReduction"), 1);
   EXPECT_NE(log.find("  16 color bits, 16 depth bits, 8 stencil bits"), std::string::npos) << log;
   F32 gamma = 0;
   EXPECT_TRUE(device->getGammaCorrection(gamma));
   EXPECT_FLOAT_EQ(gamma, 0.8f);
   EXPECT_FALSE(device->setVerticalSync(true));
   device->shutdown();
   delete device;
}

TEST_F(Voodoo2ModeTest, AFailedDisplayChangeKeepsTheModeAndTellsWhy)
{
   DisplayDevice* device = Voodoo2Device::create();
   ASSERT_NE(device, nullptr);
   ASSERT_TRUE(device->activate(640, 480, 16, true));
   // Set after activation, so that the device first holds a working 640x480 mode to keep.
   WinDisplay::setChangeAnswer(DISP_CHANGE_BADMODE);
   // The default board lists 800x600, so the display's answer alone makes this fail.
   EXPECT_FALSE(device->setScreenMode(800, 600, 16, true, false, false));
   // This fixture's TearDown does not reset the answer; left in place, it would also refuse
   // display changes in later tests.
   WinDisplay::setChangeAnswer(DISP_CHANGE_SUCCESSFUL);
   EXPECT_TRUE(Video::getResolution() == Resolution(640, 480, 16));
   device->shutdown();
   delete device;
}
} // namespace
