// The OpenGL display device: its probe, activation, mode switches between a window and full
// screen (rebuilding the window and context when the depth changes), shutdown, gamma ramp and
// swap interval.
#include "platformWin32/openGLDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "console/console.h"
#include "gl/glBinding.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "platform/platformMessageBox.h"
#include "platform/platformWindowState.h"
#include "platformWin32/cardProfiles.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winDeviceSteps.h"
#include "platformWin32/winPixelFormat.h"
#include "platformWin32/winWindowCreation.h"
#include "winapi/winDisplay.h"
#include "winapi/winMessages.h"
#include "winapi/winWindow.h"

namespace
{
using namespace WinDevice;

// The smallest mode on either side.
constexpr U32 SmallestSide = 320;
// The first full-screen activation has been made (it profiles the card in a small window first).
bool gFirstFullScreenDone = false;

// Places the window's client area of the mode's size in the middle of the work area.
bool placeWindowed(Resolution& mode)
{
   RECT frame = {0, 0, S32(mode.w), S32(mode.h)};
   AdjustWindowRect(&frame, GetWindowStyle(winState.appWindow), Platform::hasMenuBar());
   S32 outerWidth = frame.right - frame.left;
   S32 outerHeight = frame.bottom - frame.top;
   const S32 left = outerWidth < winState.workAreaRight ? (winState.workAreaRight - outerWidth) / 2 : 0;
   const S32 top = outerHeight < winState.workAreaBottom ? (winState.workAreaBottom - outerHeight) / 2 : 0;
   if (outerWidth > winState.workAreaRight)
      mode.w = U32(outerWidth = winState.workAreaRight);
   if (outerHeight > winState.workAreaBottom)
      mode.h = U32(outerHeight = winState.workAreaBottom);
   return SetWindowPos(winState.appWindow, nullptr, left, top, S32(mode.w), S32(mode.h), SWP_NOZORDER);
}

bool placeFullScreen(const Resolution& mode)
{
   return SetWindowPos(winState.appWindow, nullptr, 0, 0, S32(mode.w), S32(mode.h), SWP_NOZORDER);
}

// Sets the best format with the mode's colour depth, 24 depth and 8 stencil bits.
bool setPixelFormatFor(U32 bpp)
{
   PIXELFORMATDESCRIPTOR request;
   Platform::setupPixelFormat(request, S32(bpp), 24, 8, false);
   const S32 format = Platform::chooseBestPixelFormat(deviceContext(), request);
   if (!format)
      return false;
   wglDescribePixelFormat(deviceContext(), format, sizeof(request), &request);
   if (!wglSetPixelFormat(deviceContext(), format, &request))
      return false;
   printPixelFormat(request);
   return true;
}

// The probe window's best format for those bits, described; false when it offers none.
bool probeFormat(HDC dc, S32 color, S32 depth, PIXELFORMATDESCRIPTOR& described)
{
   PIXELFORMATDESCRIPTOR request;
   Platform::setupPixelFormat(request, color, depth, 8, false);
   const S32 format = Platform::chooseBestPixelFormat(dc, request);
   return format && wglDescribePixelFormat(dc, format, sizeof(described), &described);
}

void showRequires16BitDesktop()
{
   Platform::messageBoxOk("Requires 16-Bit Desktop",
                          "You must run in 16-bit color to run a Halvix game.\nPlease quit the game, set your "
                          "desktop color depth to 16-bit\nand then restart the application.");
}

bool profilesDisabled()
{
   return Con::getBoolVariable("$DisableSystemProfiling", false);
}

bool isWindowsNT5()
{
   OSVERSIONINFO version = {};
   version.dwOSVersionInfoSize = sizeof(version);
   return GetVersionEx(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion == 5;
}

// The mode "w h bpp" of a preference; missing numbers stay 0.
Resolution preferredMode(const char* name)
{
   S32 w = 0, h = 0, d = 0;
   std::sscanf(Con::getVariable(name), "%d %d %d", &w, &h, &d);
   return Resolution(U32(w), U32(h), U32(d));
}
} // namespace

void applyVerticalSyncPreference()
{
   if (gGLExtensionState.wglSwapControl && Video::currentDevice())
      Video::currentDevice()->setVerticalSync(!Con::getBoolVariable("$pref::Video::disableVerticalSync", false));
}

OpenGLDevice::OpenGLDevice()
{
   initDevice();
}

void OpenGLDevice::initDevice()
{
   mDeviceName = "OpenGL";
   WinDisplayDevice::initDevice();
}

DisplayDevice* OpenGLDevice::create()
{
   const Platform::DisplayModeScan scan = Platform::scanDisplayModes();
   const DesktopRecord& desktop = Platform::getDesktop();
   unbindGLLibrary();
   if (!bindGLLibrary("opengl32", "glu32"))
      return nullptr;
   WNDCLASS testClass = {};
   testClass.lpfnWndProc = DefWindowProc;
   testClass.lpszClassName = "OGLTest";
   RegisterClass(&testClass);
   HWND window = CreateWindowEx(0, "OGLTest", "", WS_POPUP, 0, 0, 320, 320, nullptr, nullptr, nullptr, nullptr);
   HDC dc = GetDC(window);
   bool accelerated = false;
   bool fullScreenOnly = false;
   PIXELFORMATDESCRIPTOR format;
   if (dc && probeFormat(dc, 16, 16, format))
   {
      accelerated = !(format.dwFlags & PFD_GENERIC_FORMAT);
      gWinDevice.desktopIs16Bit = accelerated && (desktop.depth == 16 || format.cColorBits == 16);
      if (accelerated && (desktop.depth >= 16 || scan.has16And32))
         fullScreenOnly = Platform::getOsKind() == 0 && format.cColorBits == 16;
      else if (accelerated && probeFormat(dc, 32, 24, format) && format.cColorBits == 16)
      {
         showRequires16BitDesktop();
         accelerated = false;
      }
   }
   else if (desktop.depth < 16 && !scan.has16And32)
      showRequires16BitDesktop();
   ReleaseDC(window, dc);
   DestroyWindow(window);
   UnregisterClass("OGLTest", nullptr);
   unbindGLLibrary();
   if (!accelerated)
      return nullptr;
   OpenGLDevice* device = new OpenGLDevice;
   device->mFullScreenOnly = fullScreenOnly;
   return device;
}

bool OpenGLDevice::activate(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   // The video layer has said which device it activates.
   bool texturesReleased = false;
   if (!tearDownForActivation(texturesReleased))
      return false;
   unbindGLLibrary();
   bindGLLibrary("opengl32", "glu32");

   bool profiledNow = false;
   if (!mFullScreenOnly && fullScreen && !gFirstFullScreenDone)
   {
      if (isWindowsNT5())
      {
         if (!setScreenMode(SmallestSide, SmallestSide, bpp, false, true, false))
            return false;
         const char* vendor = glText(GL_VENDOR);
         const char* renderer = glText(GL_RENDERER);
         if (!profilesDisabled() && !cardWasProfiled(vendor, renderer))
         {
            loadCardProfiles(vendor ? vendor : "", renderer ? renderer : "");
            profiledNow = true;
         }
      }
      gFirstFullScreenDone = true;
   }
   if (!setScreenMode(width, height, bpp, fullScreen || mFullScreenOnly, true, false))
      return false;
   mRestoreGamma = GetDeviceGammaRamp(deviceContext(), gWinDevice.savedRamps);

   printDriverInformation();
   const char* vendor = glText(GL_VENDOR);
   const char* renderer = glText(GL_RENDERER);
   if (texturesReleased)
   {
      Con::printf("Resurrecting the texture manager...");
      Video::resurrectTextures();
   }
   initGLExtensions();
   Con::setVariable("$pref::Video::displayDevice", "OpenGL");

   if (!profiledNow)
   {
      if (profilesDisabled() || cardWasProfiled(vendor, renderer))
      {
         applyVerticalSyncPreference();
         Con::setBoolVariable("$pref::OpenGL::allowTexGen", true);
         return true;
      }
      loadCardProfiles(vendor ? vendor : "", renderer ? renderer : "");
   }
   filterResolutionList();
   if (Con::getBoolVariable("$pref::Video::fullScreen", true) || fullScreen)
   {
      const Resolution mode = preferredMode("$pref::Video::resolution");
      setScreenMode(mode.w, mode.h, mode.bpp, true, false, false);
   }
   else
   {
      const Resolution mode = preferredMode("$pref::Video::windowedRes");
      setScreenMode(mode.w, mode.h, mode.bpp, false, false, false);
   }
   applyVerticalSyncPreference();
   Con::setBoolVariable("$pref::OpenGL::allowTexGen", true);
   return true;
}

void OpenGLDevice::shutdown()
{
   Con::printf("Shutting down the OpenGL display device...");
   if (gWinDevice.context)
   {
      if (mRestoreGamma)
         SetDeviceGammaRamp(deviceContext(), gWinDevice.savedRamps);
      Con::printf("Making the GL rendering context not current...");
      wglMakeCurrent(nullptr, nullptr);
      if (Con::getBoolVariable("$pref::Video::deleteContext", true))
      {
         Con::printf("Deleting the GL rendering context...");
         wglDeleteContext(gWinDevice.context);
      }
      gWinDevice.context = nullptr;
   }
   releaseDeviceContext();
   if (gWinDevice.displayChanged)
   {
      const DesktopRecord& desktop = Platform::getDesktop();
      Con::printf("Restoring the desktop display settings (%dx%dx%d)...", desktop.width, desktop.height, desktop.depth);
      restoreDesktopMode();
   }
}

bool OpenGLDevice::refusesSize(U32 width, U32 height) const
{
   if (width >= SmallestSide && height >= SmallestSide)
      return false;
   Con::warnf("OpenGLDevice::setScreenMode -- can't go smaller than %dx%d!", SmallestSide, SmallestSide);
   return true;
}

bool OpenGLDevice::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt, bool repaint)
{
   const bool safeMode = Con::getBoolVariable("$pref::Video::safeModeOn", false);
   const bool requestedFullScreen = fullScreen;
   if (!fullScreen)
   {
      if (mFullScreenOnly)
      {
         Con::warnf("OpenGLDevice::setScreenMode - device or desktop color depth does not allow windowed mode!");
         fullScreen = true;
      }
      else if (S32(width) > winState.workAreaRight || S32(height) > winState.workAreaBottom)
      {
         Con::warnf("OpenGLDevice::setScreenMode -- can't switch to resolution larger than desktop in windowed mode!");
         width = std::min(width, U32(winState.workAreaRight));
         height = std::min(height, U32(winState.workAreaBottom));
      }
   }
   if (refusesSize(width, height))
      return false;
   Resolution mode(width, height, bpp);
   if (fullScreen)
   {
      if (mode.bpp != 16 && mFullScreenOnly)
         mode.bpp = 16;
      mode = nearestMode(mResolutionList, mode, true);
   }
   else
      mode.bpp = U32(Platform::getDesktop().depth);

   const Resolution current = Video::getResolution();
   if (!forceIt && mode == current && fullScreen == Video::isFullScreen())
      return true;
   Con::printf("Setting screen mode to %dx%dx%d (%s)...", S32(mode.w), S32(mode.h), S32(mode.bpp),
               fullScreen ? "fs" : "w");

   // A window keeps its style for life here, so a change of full-screen state rebuilds it.
   const bool rebuild = mode.bpp != current.bpp || fullScreen != Video::isFullScreen() || (safeMode && fullScreen);
   bool texturesReleased = false;
   if (rebuild)
   {
      if (gWinDevice.context)
      {
         if (!Video::needsTextureResurrect())
         {
            Con::printf("Killing the texture manager...");
            Video::releaseTextures();
            texturesReleased = true;
         }
         if (!dropContext(Con::getBoolVariable("$pref::Video::deleteContext", true)))
            return false;
      }
      releaseDeviceContext();
      destroyMainWindow();
   }

   if (!fullScreen)
   {
      if (winState.appWindow)
         ShowWindow(winState.appWindow, SW_SHOWNORMAL);
      if (gWinDevice.displayChanged)
      {
         const DesktopRecord& desktop = Platform::getDesktop();
         Con::printf("Changing to the desktop display settings (%dx%dx%d)...", desktop.width, desktop.height,
                     desktop.depth);
         restoreDesktopMode();
         Video::setFullScreenState(false);
      }
   }
   else
   {
      if (winState.appWindow)
         ShowWindow(winState.appWindow, SW_SHOWMAXIMIZED);
      if (!enterFullScreenMode("OpenGLDevice", mode.w, mode.h, mode.bpp))
         return false;
   }
   Con::setBoolVariable("$pref::Video::fullScreen", fullScreen);

   const bool newWindow = !winState.appWindow;
   if (newWindow)
   {
      Con::printf("Creating a new %swindow...", fullScreen ? "full-screen " : "");
      winState.appWindow = Platform::createMainWindow(S32(mode.w), S32(mode.h), fullScreen);
      if (!winState.appWindow)
         return false;
   }
   if (!fullScreen ? !placeWindowed(mode) : !placeFullScreen(mode))
      return false;

   const bool newDeviceContext = !deviceContext();
   if (newDeviceContext && !acquireDeviceContext())
      return false;
   if (newWindow && !setPixelFormatFor(mode.bpp))
      return false;
   if (!gWinDevice.context)
   {
      if (!createCurrentContext())
         return false;
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      if (texturesReleased)
      {
         Con::printf("Resurrecting the texture manager...");
         Video::resurrectTextures();
      }
   }
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   if (newDeviceContext && gGLExtensionState.wglSwapControl)
      setVerticalSync(!Con::getBoolVariable("$pref::Video::disableVerticalSync", false));

   Video::setCurrentMode(mode, fullScreen);
   Platform::setWindowSize(S32(mode.w), S32(mode.h));
   writeModePreference(requestedFullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes", mode);
   destroyCurtain();
   ShowWindow(winState.appWindow, SW_SHOW);
   SetForegroundWindow(winState.appWindow);
   SetFocus(winState.appWindow);
   if (fullScreen && !placeFullScreen(mode))
      return false;
   if (repaint)
      Video::resetCanvas();
   return true;
}

void OpenGLDevice::swapBuffers()
{
   wglSwapBuffers(deviceContext());
}

bool OpenGLDevice::setGammaCorrection(F32 gamma)
{
   U16 ramps[3 * WinDeviceState::GammaRampSize];
   buildGammaRamp(gamma, ramps);
   return SetDeviceGammaRamp(deviceContext(), ramps);
}

bool OpenGLDevice::setVerticalSync(bool on)
{
   return gGLExtensionState.wglSwapControl && wglSwapIntervalEXT(on ? 1 : 0);
}
