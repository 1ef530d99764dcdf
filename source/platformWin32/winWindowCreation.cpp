// The window classes, the main and curtain windows, centring, the desktop query and the video
// start-up that opens the window when a script creates the canvas.
#include "platformWin32/winWindowCreation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "platform/platformWindowState.h"
#include "platformWin32/d3dDevice.h"
#include "platformWin32/displayDevice.h"
#include "platformWin32/openGLDevice.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/platformWindow.h"
#include "platformWin32/voodoo2Device.h"
#include "platformWin32/winDirectInput.h"
#include "winapi/framePresenter.h"
#include "winapi/winDisplay.h"
#include "winapi/winMenu.h"
#include "winapi/winMessages.h"
#include "winapi/winWindow.h"

namespace
{
// The last desktop query's answer.
DesktopRecord gDesktop;

constexpr DWORD FullScreenStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_MAXIMIZE;
constexpr DWORD WindowedStyle = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD CurtainStyle = WS_POPUP | WS_MAXIMIZE;

// Modes missing from the preference text.
constexpr S32 DefaultWidth = 1024;
constexpr S32 DefaultHeight = 768;
constexpr S32 DefaultDepth = 16;

// Lets the system see the program responding between the steps of a long start-up.
void peekMessages()
{
   MSG message;
   PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
}

struct VideoMode
{
   S32 width = DefaultWidth;
   S32 height = DefaultHeight;
   S32 depth = DefaultDepth;
};

// "width height depth", split at spaces and 'x'; the depth is the rest after the second split.
VideoMode parseMode(const char* text)
{
   VideoMode mode;
   char copy[256];
   std::snprintf(copy, sizeof(copy), "%s", text ? text : "");
   char* rest = copy;
   const char* parts[2] = {nullptr, nullptr};
   for (const char*& part : parts)
   {
      rest += std::strspn(rest, " x");
      if (!*rest)
         break;
      part = rest;
      rest += std::strcspn(rest, " x");
      if (*rest)
         *rest++ = 0;
   }
   rest += std::strspn(rest, " x");
   if (parts[0])
      mode.width = std::atoi(parts[0]);
   if (parts[1])
      mode.height = std::atoi(parts[1]);
   if (parts[1] && *rest)
      mode.depth = std::atoi(rest);
   return mode;
}
} // namespace

bool Platform::registerWindowClasses()
{
   WNDCLASS mainClass = {};
   mainClass.lpfnWndProc = mainWindowProc;
   mainClass.hbrBackground = GetStockBrush(BLACK_BRUSH);
   mainClass.lpszClassName = MainWindowClassName;
   WNDCLASS curtainClass = {};
   curtainClass.lpfnWndProc = DefWindowProc;
   curtainClass.hbrBackground = GetStockBrush(GRAY_BRUSH);
   curtainClass.lpszClassName = CurtainWindowClassName;
   const bool registered = RegisterClass(&mainClass);
   return RegisterClass(&curtainClass) && registered;
}

void Platform::unregisterWindowClasses()
{
   UnregisterClass(MainWindowClassName, nullptr);
   UnregisterClass(CurtainWindowClassName, nullptr);
}

HWND Platform::createMainWindow(S32 width, S32 height, bool fullScreen)
{
   Input::start();
   // Placing the window reads the work area.
   Platform::getDesktop();
   return CreateWindowEx(0, MainWindowClassName, Platform::getWindowTitle(), fullScreen ? FullScreenStyle : WindowedStyle,
                         0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
}

HWND Platform::createCurtainWindow(S32 width, S32 height)
{
   return CreateWindowEx(0, CurtainWindowClassName, "", CurtainStyle, 0, 0, width, height, nullptr, nullptr, nullptr,
                         nullptr);
}

void Platform::centerWindow(bool hasMenu)
{
   RECT frame;
   if (!GetClientRect(winState.appWindow, &frame))
      return;
   AdjustWindowRect(&frame, GetWindowStyle(winState.appWindow), hasMenu);
   const S32 width = frame.right - frame.left;
   const S32 height = frame.bottom - frame.top;
   const S32 left = width < winState.workAreaRight ? (winState.workAreaRight - width) >> 1 : 0;
   const S32 top = height < winState.workAreaBottom ? (winState.workAreaBottom - height) >> 1 : 0;
   SetWindowPos(winState.appWindow, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

bool Platform::hasMenuBar()
{
   return IsMenu(GetMenu(winState.appWindow));
}

bool Platform::attachMenuBar()
{
   if (!hasMenuBar())
   {
      if (!IsWindow(winState.appWindow))
         return false;
      SetMenu(winState.appWindow, CreateMenu());
      DrawMenuBar(winState.appWindow);
      centerWindow(true);
      return true;
   }
   DrawMenuBar(winState.appWindow);
   return true;
}

void Platform::queryDesktop(DesktopRecord& desktop)
{
   DEVMODE mode = {};
   if (EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode))
   {
      desktop.width = S32(mode.dmPelsWidth);
      desktop.height = S32(mode.dmPelsHeight);
      desktop.depth = S32(mode.dmBitsPerPel);
   }
   RECT workArea = {0, 0, desktop.width, desktop.height};
   SystemParametersInfo(SPI_GETWORKAREA, 0, &workArea, 0);
   desktop.workAreaRight = workArea.right;
   desktop.workAreaBottom = workArea.bottom;
   winState.workAreaRight = workArea.right;
   winState.workAreaBottom = workArea.bottom;
   winState.desktopQueried = true;
   gDesktop = desktop;
}

const DesktopRecord& Platform::getDesktop()
{
   if (!winState.desktopQueried)
   {
      DesktopRecord desktop;
      Platform::queryDesktop(desktop);
   }
   return gDesktop;
}

Platform::DisplayModeScan Platform::scanDisplayModes()
{
   DisplayModeScan scan;
   bool has32 = false;
   DEVMODE mode;
   for (DWORD index = 0; EnumDisplaySettings(nullptr, index, &mode); ++index)
      if (mode.dmPelsWidth >= 320 && mode.dmPelsHeight >= 320)
      {
         scan.has16 |= mode.dmBitsPerPel == 16;
         has32 |= mode.dmBitsPerPel == 32;
      }
   scan.has16And32 = scan.has16 && has32;
   return scan;
}

S32 Platform::getOsKind()
{
   OSVERSIONINFO version = {};
   version.dwOSVersionInfoSize = sizeof(version);
   if (!GetVersionEx(&version))
      return 3;
   if (version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 4)
      return 0;
   if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
      return 1;
   return 2;
}

void Platform::recordWindowSize(S32 width, S32 height)
{
   Platform::setWindowSize(width, height);
   winState.processId = GetCurrentProcessId();
}

void initVideo(S32 width, S32 height, const char* title)
{
   // The input layer's start and the devices found are routine output; the activation below
   // says its own.
   {
      Con::RoutineOutput routine;
      // The input layer reports its start before the video's, as it did when it started with the
      // platform.
      Input::start();
      Con::printf("Video Init:");
      Video::destroy();
      peekMessages();
      DesktopRecord desktop;
      Platform::queryDesktop(desktop);
      if (Video::installDevice(OpenGLDevice::create()))
      {
         Con::printf("   Accelerated OpenGL display device detected.");
         Con::setVariable("$HAVE_OGL", "1");
      }
      else
         Con::printf("   Accelerated OpenGL display device not detected.");
      peekMessages();
      // durnix draws into the program's windows only through the host the program gives its
      // software device; without one the device is not offered.
      if (FramePresenter::softDeviceHosted() && Video::installDevice(D3DDevice::create()))
      {
         Con::printf("   Accelerated D3D device detected.");
         Con::setVariable("$HAVE_D3D", "1");
      }
      else
         Con::printf("   Accelerated D3D device not detected.");
      peekMessages();
      if (Video::installDevice(Voodoo2Device::create()))
         Con::printf("   Voodoo 2 display device detected.");
      else
         Con::printf("   Voodoo 2 display device not detected.");
      Con::printf("%s", "");
      peekMessages();
   }
   winState.videoStarted = true;
   Platform::setWindowTitle(title);
   Platform::recordWindowSize(width, height);

   Video::init();
   const bool fullScreen = Con::getBoolVariable("$pref::Video::fullScreen", false);
   const VideoMode mode =
      parseMode(Con::getVariable(fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes"));
   // A game that names no device starts with the list after it, without a warning about the
   // empty name.
   const char* const deviceNames[] = {Con::getVariable("$pref::Video::displayDevice"), "OpenGL", "D3D", "Voodoo2"};
   for (const char* name : deviceNames)
      if (*name && Video::setDevice(name, U32(mode.width), U32(mode.height), U32(mode.depth), fullScreen))
      {
         Platform::centerWindow(Platform::hasMenuBar());
         return;
      }
}
