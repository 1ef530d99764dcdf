// The display adapter report, the system kind, the desktop query and the mode scan, and a
// device's mode list over fake display modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "platformWin32/winGLDevice.h"
#include "platformWin32/winWindowCreation.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "winapi/winDisplay.h"

namespace
{
// Feeds made-up adapter ids, system versions and mode lists to the WinDisplay layer and checks
// what the platform code derives from them. Those settings outlast a single call, so each test
// that makes one undoes it at its end. The mode test also runs a minimal device whose inherited
// initDevice builds the resolution list from the same fake modes.
struct AdapterCase
{
   const char* deviceId;
   const char* vendor;
   const char* device;
};

TEST(DisplayInfo, ThePrimaryAdaptersIdsBecomeVariables)
{
   EngineStart::startConsole();
   // A part missing from the id falls back to zeros: the second case must give VEN_0000 and not
   // keep VEN_10DE from the first.
   const AdapterCase cases[] = {
      {"PCI\\VEN_10DE&DEV_0110&SUBSYS_00000000", "VEN_10DE", "DEV_0110"},
      {"PCI\\DEV_0110", "VEN_0000", "DEV_0110"},
      {"", "VEN_0000", "DEV_0000"},
   };
   for (const AdapterCase& c : cases)
   {
      WinDisplay::setAdapterId(c.deviceId);
      // Capture starts before the call because the report's lines are checked as well as the
      // variables.
      startConsoleCapture();
      Con::evaluate("initDisplayDeviceInfo();");
      const std::string log = takeConsoleCapture();
      EXPECT_STREQ(Con::getVariable("$PCI_VEN"), c.vendor);
      EXPECT_STREQ(Con::getVariable("$PCI_DEV"), c.device);
      EXPECT_NE(log.find(std::string("      Vendor Id: ") + c.vendor), std::string::npos) << log;
      EXPECT_NE(log.find("   Primary Display Device Found:"), std::string::npos) << log;
   }
   WinDisplay::setAdapterId(nullptr);
   // Still the result of the loop's last call, made before any version was faked; major version 6
   // below turns it to 0.
   EXPECT_STREQ(Con::getVariable("$WIN_XP"), "1");
   OSVERSIONINFO vista = {};
   vista.dwPlatformId = VER_PLATFORM_WIN32_NT;
   vista.dwMajorVersion = 6;
   WinDisplay::setVersion(&vista);
   Con::evaluate("initDisplayDeviceInfo();");
   EXPECT_STREQ(Con::getVariable("$WIN_XP"), "0");
   WinDisplay::setVersion(nullptr);
}

TEST(DisplayInfo, TheSystemKind)
{
   struct KindCase
   {
      DWORD platform, major;
      S32 kind;
   };
   // NT counts as kind 0 from major version 4 up, the Windows 9x platform is kind 1, and the rest,
   // NT 3 and Win32s, is kind 2.
   const KindCase cases[] = {{VER_PLATFORM_WIN32_NT, 5, 0}, {VER_PLATFORM_WIN32_NT, 4, 0},
                             {VER_PLATFORM_WIN32_WINDOWS, 4, 1}, {VER_PLATFORM_WIN32_NT, 3, 2},
                             {VER_PLATFORM_WIN32s, 3, 2}};
   for (const KindCase& c : cases)
   {
      OSVERSIONINFO version = {};
      version.dwPlatformId = c.platform;
      version.dwMajorVersion = c.major;
      WinDisplay::setVersion(&version);
      EXPECT_EQ(Platform::getOsKind(), c.kind) << c.platform << " " << c.major;
   }
   WinDisplay::setVersion(nullptr);
   // A version query that fails has a kind of its own, 3, distinct from the 2 of an old system.
   WinDisplay::failVersion(true);
   EXPECT_EQ(Platform::getOsKind(), 3);
   WinDisplay::failVersion(false);
}

// The overrides refuse or do nothing, since the test only runs the inherited initDevice and reads
// the list it leaves.
class ModeListDevice : public WinDisplayDevice
{
public:
   ModeListDevice() : WinDisplayDevice("ModeList", "", "") {}
   bool setGammaCorrection(F32) override { return false; }

protected:
   bool finishActivation(bool, const WinDevice::CardNames&) override { return false; }
   void leaveDisplayMode() override {}
   bool enterModeWithWindow(ModeRequest&, bool) override { return false; }
};

TEST(DisplayInfo, ADevicesModesStartWithTheDesktopAndSkipSmallOddAndRepeatedModes)
{
   EngineStart::startConsole();
   // Each entry reads depth, width, height after the leading 0. The 8 and 24 bit modes drop out
   // for their depth and 320 x 200 for its size, while 320 x 320 is just large enough. The second
   // 640 x 480 and 1280 x 1024 are repeats.
   const DEVMODE modes[] = {
      {0, 32, 1280, 1024}, {0, 16, 640, 480}, {0, 8, 800, 600}, {0, 16, 320, 200},
      {0, 24, 1024, 768},  {0, 32, 320, 320}, {0, 16, 640, 480}, {0, 32, 1280, 1024},
   };
   WinDisplay::setFakeModes(modes, sizeof(modes) / sizeof(modes[0]));
   DesktopRecord desktop;
   Platform::queryDesktop(desktop);
   EXPECT_EQ(desktop.width, 1280);
   EXPECT_EQ(desktop.height, 1024);
   EXPECT_EQ(desktop.depth, 32);
   const Platform::DisplayModeScan scan = Platform::scanDisplayModes();
   EXPECT_TRUE(scan.has16);
   EXPECT_TRUE(scan.has16And32);

   ModeListDevice device;
   device.initDevice();
   // The work area with the desktop's depth comes first, then the listed modes in their order.
   std::vector<Resolution> expected = {Resolution(U32(desktop.workAreaRight), U32(desktop.workAreaBottom), 32)};
   // When the work area covers the whole desktop, 1280 x 1024 x 32 is already the first entry and
   // must not be expected twice.
   for (const Resolution& mode : {Resolution(1280, 1024, 32), Resolution(640, 480, 16), Resolution(320, 320, 32)})
      if (!(mode == expected[0]))
         expected.push_back(mode);
   // Stops the test on a size mismatch, so the loop below cannot index past the device's list.
   ASSERT_EQ(device.mResolutionList.size(), U32(expected.size()));
   for (U32 i = 0; i < expected.size(); ++i)
      EXPECT_EQ(device.mResolutionList[i], expected[i]) << i;
   WinDisplay::clearFakeModes();
}
} // namespace
