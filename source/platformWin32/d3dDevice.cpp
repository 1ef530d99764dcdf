// The Direct3D display device: its probe, activation, the mode switch that always rebuilds the
// window and the context, shutdown, and the buffer swap that rides out a lost Direct3D device.
#include "platformWin32/d3dDevice.h"

#include <cstring>

#include "console/console.h"
#include "gl/glBinding.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "platform/platformWindowState.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winDeviceSteps.h"
#include "platformWin32/winWindowCreation.h"
#include "winapi/winDisplay.h"
#include "winapi/winMessages.h"
#include "winapi/winWindow.h"

namespace
{
using namespace WinDevice;

constexpr U32 SmallestSide = 320;
// Outer window tops beyond this are taken for an unsigned wrap of a window taller than the
// work area, and the window goes to the top.
constexpr S32 LargestWindowTop = 1000;
constexpr const char* LibraryName = "durnix.dll";
constexpr const char* GLULibraryName = "tolvane.dll";

// Set from every swap's answer; cleared when durnix reports the device usable again.
bool gDeviceLost = false;

// Windows NT before version 5 has no Direct3D 9.
bool isOldWindowsNT()
{
   OSVERSIONINFO version = {};
   version.dwOSVersionInfoSize = sizeof(version);
   return GetVersionEx(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion < 5;
}

// Whether durnix can describe the first pixel format of a pop-up window's device context.
bool describesTestWindow()
{
   WNDCLASS testClass = {};
   testClass.lpfnWndProc = DefWindowProc;
   testClass.lpszClassName = "D3DTest";
   RegisterClass(&testClass);
   HWND window = CreateWindowEx(0, "D3DTest", "", WS_POPUP, 0, 0, 320, 320, nullptr, nullptr, nullptr, nullptr);
   HDC dc = GetDC(window);
   PIXELFORMATDESCRIPTOR format = {};
   const bool described = dc && wglDescribePixelFormat(dc, 1, sizeof(format), &format) != 0;
   ReleaseDC(window, dc);
   DestroyWindow(window);
   UnregisterClass("D3DTest", nullptr);
   return described;
}

// The display runs a depth other than the desktop's for a windowed mode: the 16-bit desktop
// flag is set while the desktop itself is not at 16 bits.
bool needs16BitDesktop()
{
   return gWinDevice.desktopIs16Bit && Platform::getDesktop().depth != 16;
}

// For a windowed request the size of the desktop or larger: from the last listed mode down to
// the second, the first one narrower and lower than the desktop, else the first listed.
Resolution largestWindowedMode(const Vector<Resolution>& list, const Resolution& wanted)
{
   if (list.empty())
      return wanted;
   const DesktopRecord& desktop = Platform::getDesktop();
   for (U32 i = list.size() - 1; i >= 1; --i)
      if (S32(list[i].w) < desktop.width && S32(list[i].h) < desktop.height)
         return list[i];
   return list[0];
}

// The full-screen mode for a request: the equal one, else the nearest while the request fits in
// the work area, else the first listed (the work area's own mode).
Resolution fullScreenMode(const Vector<Resolution>& list, const Resolution& wanted)
{
   const bool fits = S32(wanted.w) <= winState.workAreaRight && S32(wanted.h) <= winState.workAreaBottom;
   const Resolution nearest = nearestMode(list, wanted, true);
   if (fits || nearest == wanted || list.empty())
      return nearest;
   return list[0];
}

// Changes only the display's depth for a windowed mode on a 16-bit-only device.
bool changeDesktopDepth(U32 bpp)
{
   const DesktopRecord& desktop = Platform::getDesktop();
   Con::printf("Changing the display settings to %dx%dx%d...", desktop.width, desktop.height, S32(bpp));
   DEVMODE mode = {DM_BITSPERPEL, bpp, DWORD(desktop.width), DWORD(desktop.height)};
   const LONG answer = ChangeDisplaySettings(&mode, 0);
   if (answer == DISP_CHANGE_SUCCESSFUL)
   {
      gWinDevice.displayChanged = true;
      return true;
   }
   // The game can still run in full screen: mark it so before giving up.
   Video::setFullScreenState(true);
   Con::setBoolVariable("$pref::Video::fullScreen", true);
   restoreDesktopMode();
   Con::errorf("D3DDevice::setScreenMode - ChangeDisplaySettings failed.");
   showDisplayChangeFailed(answer);
   return false;
}

// Leaves a mode of ours for a window: the desktop's mode, or the desktop at 16 bits.
bool leaveFullScreen(U32 bpp)
{
   if (gWinDevice.displayChanged || needs16BitDesktop())
   {
      if (needs16BitDesktop())
      {
         if (!changeDesktopDepth(bpp))
            return false;
      }
      else
      {
         const DesktopRecord& desktop = Platform::getDesktop();
         Con::printf("Changing to the desktop display settings (%dx%dx%d)...", desktop.width, desktop.height,
                     desktop.depth);
         restoreDesktopMode();
      }
   }
   Video::setFullScreenState(false);
   return true;
}

// Sizes the window so that its client area is the mode, centred on the work area (at the top
// when it is taller than the work area).
bool placeWindowed(const Resolution& mode)
{
   RECT frame = {0, 0, S32(mode.w), S32(mode.h)};
   AdjustWindowRect(&frame, GetWindowStyle(winState.appWindow), Platform::hasMenuBar());
   const S32 outerWidth = frame.right - frame.left;
   const S32 outerHeight = frame.bottom - frame.top;
   const S32 left = outerWidth > winState.workAreaRight ? 0 : (winState.workAreaRight - outerWidth) / 2;
   S32 top = outerHeight > winState.workAreaBottom ? 0 : (winState.workAreaBottom - outerHeight) / 2;
   if (top > LargestWindowTop)
      top = 0;
   return SetWindowPos(winState.appWindow, nullptr, left, top, outerWidth, outerHeight, SWP_NOZORDER);
}

// A device context, durnix's first pixel format on it, and a current rendering context.
bool createContext()
{
   if (!acquireDeviceContext())
      return false;
   PIXELFORMATDESCRIPTOR format = {};
   wglDescribePixelFormat(deviceContext(), 1, sizeof(format), &format);
   wglSetPixelFormat(deviceContext(), 1, &format);
   printPixelFormat(format);
   return createCurrentContext();
}

// The card defaults of this device, applied once per vendor and renderer.
void applyCardDefaults()
{
   if (Con::getBoolVariable("$DisableSystemProfiling", false))
      return;
   const char* vendor = glText(GL_VENDOR);
   const char* renderer = glText(GL_RENDERER);
   if (cardWasProfiled(vendor ? vendor : "", renderer ? renderer : ""))
      return;
   Con::setBoolVariable("$pref::Video::safeModeOn", true);
   applyDefaultCardPreferences();
   Con::setBoolVariable("$pref::OpenGL::disableEXTFogCoord", false);
   Con::setVariable("$pref::Video::profiledVendor", vendor ? vendor : "");
   Con::setVariable("$pref::Video::profiledRenderer", renderer ? renderer : "");
}

void callScriptHook(const char* name)
{
   if (Con::isFunction(name))
      Con::executef(1, name);
}
} // namespace

D3DDevice::D3DDevice()
{
   initDevice();
}

void D3DDevice::initDevice()
{
   mDeviceName = "D3D";
   WinDisplayDevice::initDevice();
}

DisplayDevice* D3DDevice::create()
{
   if (isOldWindowsNT())
      return nullptr;
   unbindGLLibrary();
   if (!bindGLLibrary(LibraryName, GLULibraryName))
      return nullptr;
   const bool described = describesTestWindow();
   unbindGLLibrary();
   if (!described)
      return nullptr;
   D3DDevice* device = new D3DDevice;
   const DisplayDevice* openGL = Video::getDevice("OpenGL");
   device->mFullScreenOnly = openGL && openGL->mFullScreenOnly;
   return device;
}

bool D3DDevice::activate(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   bool texturesReleased = false;
   if (!tearDownForActivation(texturesReleased))
      return false;
   unbindGLLibrary();
   bindGLLibrary(LibraryName, GLULibraryName);
   if (!setScreenMode(width, height, bpp, fullScreen || mFullScreenOnly, true, false))
      return false;
   mRestoreGamma = GetDeviceGammaRamp(deviceContext(), gWinDevice.savedRamps);
   printDriverInformation();
   if (texturesReleased)
   {
      Con::printf("Resurrecting the texture manager...");
      Video::resurrectTextures();
   }
   initGLExtensions();
   Con::setVariable("$pref::Video::displayDevice", "D3D");
   Con::setBoolVariable("$SwapIntervalSupported", false);
   Con::setBoolVariable("$pref::OpenGL::allowTexGen", false);
   Con::setBoolVariable("$pref::environmentMaps", false);
   applyCardDefaults();
   return true;
}

void D3DDevice::shutdown()
{
   if (gWinDevice.context)
   {
      if (mRestoreGamma)
         SetDeviceGammaRamp(deviceContext(), gWinDevice.savedRamps);
      deleteContextQuietly();
   }
   releaseDeviceContext(false);
   if (gWinDevice.displayChanged || needs16BitDesktop())
      restoreDesktopMode();
   unbindGLLibrary();
}

bool D3DDevice::refusesSize(U32 width, U32 height) const
{
   if (width >= SmallestSide && height >= SmallestSide)
      return false;
   Con::warnf("D3DDevice::setScreenMode -- can't go smaller than %ix%i!", SmallestSide, SmallestSide);
   return true;
}

bool D3DDevice::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt, bool repaint)
{
   const bool requestedFullScreen = fullScreen;
   Resolution mode(width, height, bpp);
   if (!fullScreen)
   {
      const DesktopRecord& desktop = Platform::getDesktop();
      if (mFullScreenOnly)
      {
         Con::warnf("D3DDevice::setScreenMode - device or desktop color depth does not allow windowed mode!");
         fullScreen = true;
      }
      else if (S32(width) >= desktop.width || S32(height) >= desktop.height)
      {
         Con::warnf("D3DDevice::setScreenMode -- can't switch to resolution larger than desktop in windowed mode!");
         mode = largestWindowedMode(mResolutionList, mode);
      }
   }
   if (refusesSize(mode.w, mode.h))
      return false;
   if (fullScreen)
   {
      if (mFullScreenOnly)
         mode.bpp = 16;
      mode = fullScreenMode(mResolutionList, mode);
   }
   else
      mode.bpp = gWinDevice.desktopIs16Bit ? 16 : U32(Platform::getDesktop().depth);

   if (!forceIt && mode == Video::getResolution() && fullScreen == Video::isFullScreen())
      return true;
   Con::printf("Setting screen mode to %dx%dx%d (%s)...", S32(mode.w), S32(mode.h), S32(mode.bpp),
               fullScreen ? "fs" : "w");

   bool texturesReleased = false;
   if (gWinDevice.context)
   {
      if (!Video::needsTextureResurrect())
      {
         Con::printf("Killing the texture manager...");
         Video::releaseTextures();
         texturesReleased = true;
      }
      if (!dropContext(true))
         return false;
   }
   releaseDeviceContext();
   destroyMainWindow();

   if (fullScreen ? !enterFullScreenMode("D3DDevice", mode.w, mode.h, mode.bpp) : !leaveFullScreen(mode.bpp))
      return false;
   Con::setBoolVariable("$pref::Video::fullScreen", Video::isFullScreen());
   Con::printf("Creating a new %swindow...", requestedFullScreen ? "full-screen " : "");
   winState.appWindow = Platform::createMainWindow(S32(mode.w), S32(mode.h), fullScreen);
   if (!winState.appWindow)
      return false;
   if (!fullScreen && !placeWindowed(mode))
      return false;
   if (!createContext())
      return false;
   if (texturesReleased)
   {
      Con::printf("Resurrecting the texture manager...");
      Video::resurrectTextures();
   }

   Video::setCurrentMode(mode, fullScreen);
   Platform::setWindowSize(S32(mode.w), S32(mode.h));
   writeModePreference(requestedFullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes", mode);
   destroyCurtain();
   ShowWindow(winState.appWindow, SW_SHOW);
   SetForegroundWindow(winState.appWindow);
   SetFocus(winState.appWindow);
   if (repaint)
      Video::resetCanvas();
   return true;
}

void D3DDevice::swapBuffers()
{
   if (!gDeviceLost)
   {
      gDeviceLost = wglSwapBuffers(deviceContext()) != 0;
      return;
   }
   gDeviceLost = wglCopyContext(nullptr, nullptr, 0) != 0;
   if (gDeviceLost)
      return;
   callScriptHook("detachMenuBars");
   Video::reactivate(true);
   callScriptHook("attachMenuBars");
}

bool D3DDevice::setGammaCorrection(F32)
{
   return true;
}

bool D3DDevice::setVerticalSync(bool)
{
   return false;
}

bool D3DDevice::isDeviceLost()
{
   return gDeviceLost;
}
