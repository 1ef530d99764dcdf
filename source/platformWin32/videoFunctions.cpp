// The script functions of the video layer: devices, modes, gamma and vertical sync, the
// window's minimise and restore, and the display adapter report.
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"
#include "platformWin32/displayDevice.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winWindowCreation.h"
#include "winapi/winDisplay.h"
#include "winapi/winWindow.h"

namespace
{
// "%d %d %d" of three values, in a buffer kept per function.
const char* formatMode(char (&buffer)[16], S32 width, S32 height, S32 depth)
{
   // The 16 bytes hold 15 characters and the terminator: "1920 1080 32" takes 12 characters, and
   // longer text is cut short rather than written past the end.
   std::snprintf(buffer, sizeof(buffer), "%d %d %d", width, height, depth);
   return buffer;
}

// The 8 characters from "VEN_" or "DEV_" in the adapter id, or the tag with four zeros.
void findPciId(const char* deviceId, const char* tag, char (&id)[9])
{
   const char* found = std::strstr(deviceId, tag);
   // Precision 8 takes the tag and the four characters after it, so "VEN_1234&DEV_5678" searched
   // for "DEV_" gives "DEV_5678". The ninth byte is the terminator.
   std::snprintf(id, sizeof(id), "%.8s", found ? found : "");
   if (!found)
      std::snprintf(id, sizeof(id), "%s0000", tag);
}
} // namespace

ConsoleFunctionGroupBegin(Video, "Video control functions.");

ConsoleFunction(setDisplayDevice, bool, 2, 6, "( deviceName [, width [ , height [, bpp [, fullScreen ]]]] ) Activates the named display device, in the given mode or the current one.")
{
   const Resolution current = Video::getResolution();
   const U32 width = argc > 2 ? U32(strToInt(argv[2])) : current.w;
   const U32 height = argc > 3 ? U32(strToInt(argv[3])) : current.h;
   const U32 bpp = argc > 4 ? U32(strToInt(argv[4])) : current.bpp;
   const bool fullScreen = argc > 5 ? strToBool(argv[5]) : Video::isFullScreen();
   // Arguments left out keep the current mode's values. The preferences may still redirect the
   // request to the other device, and the mode then comes from the preferences too.
   return Video::setDevice(argv[1], width, height, bpp, fullScreen);
}

ConsoleFunction(setScreenMode, bool, 5, 5, "( width , height , bpp , fullScreen ) Switches the current device to the mode.")
{
   // A zero width or height becomes 320 and a zero depth 16 in Video::setScreenMode, unlike
   // setRes, where a zero depth means the current one.
   return Video::setScreenMode(U32(strToInt(argv[1])), U32(strToInt(argv[2])), U32(strToInt(argv[3])),
                               strToBool(argv[4]));
}

ConsoleFunction(toggleFullScreen, bool, 1, 1, "() Use the toggleFullScreen function to switch between full screen and a window.")
{
   return Video::toggleFullScreen();
}

ConsoleFunction(isFullScreen, bool, 1, 1, "() Use the isFullScreen function to learn whether the game runs in full screen.")
{
   return Video::isFullScreen();
}

ConsoleFunction(switchBitDepth, bool, 1, 1, "() Use the switchBitDepth function to switch between 16 and 32 bits in full screen.")
{
   if (!Video::isFullScreen())
   {
      Con::warnf("Can only switch bit depth in full-screen mode!");
      return false;
   }
   const Resolution current = Video::getResolution();
   // Only 16 leads to 32; from any other depth the switch goes to 16. The size stays.
   return Video::setResolution(current.w, current.h, current.bpp == 16 ? 32 : 16);
}

ConsoleFunction(prevResolution, bool, 1, 1, "() Use the prevResolution function to step to the next smaller mode.")
{
   // Searches down from the list's end for the current depth, a width no larger and a different
   // height, and falls back to the first entry. With 640x480, 800x600 and 1024x768 at one depth,
   // 800x600 steps to 640x480. A fallback entry of another depth is refused.
   return Video::prevResolution();
}

ConsoleFunction(nextResolution, bool, 1, 1, "() Use the nextResolution function to step to the next larger mode.")
{
   // The mirror search runs up from the first entry and falls back to the last, so from the
   // largest mode the last entry is set again.
   return Video::nextResolution();
}

ConsoleFunction(getRes, const char*, 1, 1, "Get the width, height, and bitdepth of the screen.")
{
   // Static because the returned pointer outlives the call; the next call overwrites the text.
   static char buffer[16];
   const Resolution current = Video::getResolution();
   return formatMode(buffer, S32(current.w), S32(current.h), S32(current.bpp));
}

ConsoleFunction(setRes, bool, 3, 4, "( width , height , bpp ) Changes the size of the current mode; a bpp other than 16 or 32 keeps the depth.")
{
   // Zero tells Video::setResolution to keep the current depth, so a request for 24 changes the
   // size alone.
   U32 bpp = 0;
   if (argc == 4)
   {
      const S32 requested = strToInt(argv[3]);
      if (requested == 16 || requested == 32)
         bpp = U32(requested);
   }
   return Video::setResolution(U32(strToInt(argv[1])), U32(strToInt(argv[2])), bpp);
}

ConsoleFunction(getDesktopResolution, const char*, 1, 1, "() Use the getDesktopResolution function to learn the desktop's width, height and depth.")
{
   static char buffer[16];
   const DesktopRecord& desktop = Platform::getDesktop();
   return formatMode(buffer, desktop.width, desktop.height, desktop.depth);
}

ConsoleFunction(getDisplayDeviceList, const char*, 1, 1, "() Use the getDisplayDeviceList function to list the installed display devices.")
{
   // Null when no device is installed; the script gets an empty string instead.
   const char* list = Video::getDeviceList();
   return list ? list : "";
}

ConsoleFunction(getResolutionList, const char*, 2, 2, "( devicename ) The modes of the named device, tab-separated.")
{
   // The name must match in case: "opengl" does not find "OpenGL".
   DisplayDevice* device = Video::getDevice(argv[1]);
   if (!device)
   {
      Video::warnDeviceNotFound(argv[1]);
      return "";
   }
   // Asks the named device itself, which need not be the current one.
   const char* list = device->getResolutionList();
   return list ? list : "";
}

ConsoleFunction(getVideoDriverInfo, const char*, 1, 1, "() Use the getVideoDriverInfo function to read the driver's vendor, renderer, version and extensions.")
{
   const char* info = Video::getDriverInfo();
   return info ? info : "";
}

ConsoleFunction(isDeviceFullScreenOnly, bool, 2, 2, "( devicename ) Whether the named device runs only in full screen.")
{
   DisplayDevice* device = Video::getDevice(argv[1]);
   if (!device)
   {
      Video::warnDeviceNotFound(argv[1]);
      return false;
   }
   // An unknown name answers false as well, so only the console warning tells the two cases apart.
   return device->mFullScreenOnly;
}

ConsoleFunction(videoSetGammaCorrection, void, 2, 2, "( gamma ) Adjusts the desktop gamma: 0.5 keeps it.")
{
   // The value is clamped to 0..1 and subtracted from 0.5, so 0.7 gives an offset of -0.2: larger
   // values lower the gamma sent to the device. An unchanged offset sends nothing.
   Video::setGammaOffsetFromScript(strToFloat(argv[1]));
}

ConsoleFunction(setVerticalSync, bool, 2, 2, "( enable ) Waits for the vertical retrace on each swap, or not.")
{
   return Video::setVerticalSync(strToBool(argv[1]));
}

ConsoleFunction(minimizeWindow, void, 1, 1, "minimizeWindow() - Minimize the game window")
{
   ShowWindow(winState.appWindow, SW_MINIMIZE);
}

ConsoleFunction(restoreWindow, void, 1, 1, "restoreWindow() - Restore the game window")
{
   ShowWindow(winState.appWindow, SW_RESTORE);
}

ConsoleFunction(initDisplayDeviceInfo, void, 1, 1, "() Prints display device info to console")
{
   Con::printf("Reading Display Device information...");
   DISPLAY_DEVICE adapter = {};
   // EnumDisplayDevices needs the structure's size filled in before the call.
   adapter.cb = sizeof(adapter);
   bool found = false;
   // Ends when the system has no adapter at the index; the break leaves the primary adapter's
   // record in place.
   for (DWORD index = 0; EnumDisplayDevices(nullptr, index, &adapter, 0); ++index)
      if (adapter.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE)
      {
         found = true;
         break;
      }
   // Without a primary adapter the record may still hold the last one listed. Clearing its id
   // makes both lookups fall back to "VEN_0000" and "DEV_0000".
   if (!found)
      adapter.DeviceID[0] = 0;
   Con::printf("   Primary Display Device Found:");
   char vendor[9], device[9];
   findPciId(adapter.DeviceID, "VEN_", vendor);
   findPciId(adapter.DeviceID, "DEV_", device);
   Con::printf("      Vendor Id: %s", vendor);
   Con::printf("      Device Id: %s", device);
   Con::setVariable("$PCI_VEN", vendor);
   Con::setVariable("$PCI_DEV", device);
   OSVERSIONINFO version = {};
   version.dwOSVersionInfoSize = sizeof(version);
   // Major version 5 gives true and 6 gives false; a failed version query also gives false.
   Con::setBoolVariable("$WIN_XP", GetVersionEx(&version) && version.dwMajorVersion <= 5);
}

ConsoleFunctionGroupEnd(Video);
