// The OpenGL display device's own steps: its probe, the card profiling of activation, mode
// switches between a window and full screen (rebuilding the window and context when the depth
// or the full-screen state changes), the shutdown's messages, gamma ramp and swap interval.
#include "platformWin32/openGLDevice.h"

#include <cstdio>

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
#include "winapi/winWindow.h"

namespace
{
using namespace WinDevice;

// The small window the first full-screen activation profiles the card in.
constexpr U32 ProfileWindowSide = 320;
// The first full-screen activation has been made (it profiles the card in a small window first).
bool gFirstFullScreenDone = false;

// Places the window's client area of the mode's size in the middle of the work area.
bool placeWindowed(Resolution& mode)
{
   // AdjustWindowRect grows the rectangle by the window's frame and menu, which moves its left and
   // top below zero; the outer size is therefore a difference of edges. An outer width of 816 in a
   // work area 1920 wide gives left = 552.
   RECT frame = {0, 0, S32(mode.w), S32(mode.h)};
   AdjustWindowRect(&frame, GetWindowStyle(winState.appWindow), Platform::hasMenuBar());
   S32 outerWidth = frame.right - frame.left;
   S32 outerHeight = frame.bottom - frame.top;
   const S32 left = outerWidth < winState.workAreaRight ? (winState.workAreaRight - outerWidth) / 2 : 0;
   const S32 top = outerHeight < winState.workAreaBottom ? (winState.workAreaBottom - outerHeight) / 2 : 0;
   // The cut size is written through the reference into the switch's request, so later steps work
   // with the reduced mode and not the one asked for.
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
   // The request is overwritten with the format actually found, so the log below shows what the
   // window got, which may differ from what was asked.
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
   // When no format is found, described is not written, so callers may read it only after a true
   // result.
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

// The mode "w h bpp" of a preference; missing numbers stay 0.
Resolution preferredMode(const char* name)
{
   // A text such as "800 600" gives 800 by 600 with depth 0.
   S32 w = 0, h = 0, d = 0;
   std::sscanf(Con::getVariable(name), "%d %d %d", &w, &h, &d);
   return Resolution(U32(w), U32(h), U32(d));
}
} // namespace

void applyVerticalSyncPreference()
{
   // The preference is worded as a disabling one, hence the negation. Without a current device or
   // swap control the call does nothing.
   if (gGLExtensionState.wglSwapControl && Video::currentDevice())
      Video::currentDevice()->setVerticalSync(!Con::getBoolVariable("$pref::Video::disableVerticalSync", false));
}

OpenGLDevice::OpenGLDevice() : WinDisplayDevice("OpenGL", "opengl32", "glu32")
{
   // In a constructor the virtual call resolves to this class's version, so an override in a
   // derived class would not run here.
   initDevice();
}

// Binds the OpenGL library just for the test window and unbinds it again whatever the result. The
// returned device is a plain new object that the caller takes over.
DisplayDevice* OpenGLDevice::create()
{
   const Platform::DisplayModeScan scan = Platform::scanDisplayModes();
   const DesktopRecord& desktop = Platform::getDesktop();
   // Any library bound earlier is let go first, so that the probe's calls reach opengl32.
   unbindGLLibrary();
   if (!bindGLLibrary("opengl32", "glu32"))
      return nullptr;
   bool fullScreenOnly = false;
   const bool accelerated = probeWindow("OGLTest", [&](HDC dc) {
      bool hardware = false;
      PIXELFORMATDESCRIPTOR format;
      if (dc && probeFormat(dc, 16, 16, format))
      {
         // PFD_GENERIC_FORMAT marks a format of the system's generic implementation, which does
         // not count as hardware here.
         hardware = !(format.dwFlags & PFD_GENERIC_FORMAT);
         gWinDevice.desktopIs16Bit = hardware && (desktop.depth == 16 || format.cColorBits == 16);
         // The second branch is reached with hardware on a desktop below 16 bits whose scan lacks
         // has16And32. It asks again for 32-bit colour, overwriting format; if 16 colour bits
         // still come back, the user gets the message and the probe fails.
         if (hardware && (desktop.depth >= 16 || scan.has16And32))
            fullScreenOnly = Platform::getOsKind() == 0 && format.cColorBits == 16;
         else if (hardware && probeFormat(dc, 32, 24, format) && format.cColorBits == 16)
         {
            showRequires16BitDesktop();
            hardware = false;
         }
      }
      else if (desktop.depth < 16 && !scan.has16And32)
         showRequires16BitDesktop();
      return hardware;
   });
   unbindGLLibrary();
   if (!accelerated)
      return nullptr;
   OpenGLDevice* device = new OpenGLDevice;
   device->mFullScreenOnly = fullScreenOnly;
   return device;
}

bool OpenGLDevice::enterFirstMode(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   // Reset for each activation, because finishActivation() reads it to tell whether the profile
   // was already loaded in the small window.
   mProfiledNow = false;
   if (!mFullScreenOnly && fullScreen && !gFirstFullScreenDone)
   {
      if (windowsNTVersion() == 5)
      {
         // The small window gives a current context whose vendor and renderer can be read before
         // the full-screen mode is entered. A failure returns before the flag below is set, so the
         // next full-screen activation tries again.
         if (!setScreenMode(ProfileWindowSide, ProfileWindowSide, bpp, false, true, false))
            return false;
         const char* vendor = glText(GL_VENDOR);
         const char* renderer = glText(GL_RENDERER);
         if (!profilesDisabled() && !cardWasProfiled(vendor, renderer))
         {
            loadCardProfiles(vendor ? vendor : "", renderer ? renderer : "");
            mProfiledNow = true;
         }
      }
      gFirstFullScreenDone = true;
   }
   return WinDisplayDevice::enterFirstMode(width, height, bpp, fullScreen);
}

bool OpenGLDevice::finishActivation(bool fullScreen, const CardNames& card)
{
   // A card profiled now may have changed the preferences the mode list and mode depend on.
   const bool profileNow = !mProfiledNow && !profilesDisabled() && !cardWasProfiled(card.vendor, card.renderer);
   if (profileNow)
      loadCardProfiles(card.vendor ? card.vendor : "", card.renderer ? card.renderer : "");
   // This runs when the profile was loaded either in the small window or just above; otherwise the
   // mode already entered stays.
   if (mProfiledNow || profileNow)
   {
      filterResolutionList();
      // A full-screen activation stays full screen even when the preference says windowed; the
      // preference can only add full screen.
      const bool preferFullScreen = Con::getBoolVariable("$pref::Video::fullScreen", true) || fullScreen;
      const Resolution mode = preferredMode(preferFullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes");
      setScreenMode(mode.w, mode.h, mode.bpp, preferFullScreen, false, false);
   }
   // Comes after the possible mode switch, which may have replaced the context the swap interval
   // applies to.
   applyVerticalSyncPreference();
   Con::setBoolVariable("$pref::OpenGL::allowTexGen", true);
   return true;
}

void OpenGLDevice::shutdown()
{
   Con::printf("Shutting down the OpenGL display device...");
   WinDisplayDevice::shutdown();
}

void OpenGLDevice::releaseContexts()
{
   // The context is made not current before it is deleted. The handle is cleared even when the
   // preference keeps the context, and enterModeWithWindow() creates a new one because it finds
   // none.
   if (gWinDevice.context)
   {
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
}

void OpenGLDevice::leaveDisplayMode()
{
   // Without a changed display mode the desktop is already in place and needs no restoring.
   if (gWinDevice.displayChanged)
      returnToDesktop("Restoring");
}

bool OpenGLDevice::letGoForSwitch(const ModeRequest& request, bool& texturesReleased)
{
   const bool safeMode = Con::getBoolVariable("$pref::Video::safeModeOn", false);
   // Going from 800x600 to 1024x768 at the same depth and state keeps the window. Another depth
   // needs a new one, because Windows lets a window's pixel format be set only once.
   const bool rebuild = request.mode.bpp != Video::getResolution().bpp || request.fullScreen != Video::isFullScreen() ||
                        (safeMode && request.fullScreen);
   // True means the switch may go on, either because nothing had to be let go or because letting
   // go succeeded.
   return !rebuild || letGoOfWindow(texturesReleased, Con::getBoolVariable("$pref::Video::deleteContext", true));
}

// The steps build on each other: display mode, window, placement, device context, pixel format, GL
// context. Window and contexts are created only where absent, so the same path serves a kept
// window and a rebuilt one. The first failing step returns false and does not undo the earlier
// ones.
bool OpenGLDevice::enterModeWithWindow(ModeRequest& request, bool texturesReleased)
{
   Resolution& mode = request.mode;
   const bool fullScreen = request.fullScreen;
   if (!fullScreen)
   {
      if (winState.appWindow)
         ShowWindow(winState.appWindow, SW_SHOWNORMAL);
      if (gWinDevice.displayChanged)
      {
         returnToDesktop("Changing to");
         Video::setFullScreenState(false);
      }
   }
   else
   {
      if (winState.appWindow)
         ShowWindow(winState.appWindow, SW_SHOWMAXIMIZED);
      if (!enterFullScreenMode(mDeviceName, mode.w, mode.h, mode.bpp))
         return false;
   }
   // Written after the display mode is entered, so a refused full-screen switch leaves the
   // preference as it was.
   Con::setBoolVariable("$pref::Video::fullScreen", fullScreen);

   // Remembered before the window is created, since the pixel format step further down must run
   // for a new window and be skipped for a kept one.
   const bool newWindow = !winState.appWindow;
   if (newWindow && !createMainWindow(mode, fullScreen, fullScreen))
      return false;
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
      // Image rows are tightly packed. Three RGB pixels take 9 bytes, while GL's default alignment
      // of 4 would step 12. It must be set before the textures are made again.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      resurrectReleasedTextures(texturesReleased);
   }
   // Repeated for a context that was kept and so skipped the block above.
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   // The swap interval needs a current context, so it waits until here, and is set again only when
   // the device context is new.
   if (newDeviceContext && gGLExtensionState.wglSwapControl)
      setVerticalSync(!Con::getBoolVariable("$pref::Video::disableVerticalSync", false));
   return true;
}

bool OpenGLDevice::showWindow(const ModeRequest& request)
{
   bringWindowForward();
   // A windowed request succeeds without a second placement, keeping the position that
   // placeWindowed() gave it.
   return !request.fullScreen || placeFullScreen(request.mode);
}

bool OpenGLDevice::setGammaCorrection(F32 gamma)
{
   // The ramp needs to live only until the call returns, so a temporary is enough.
   return SetDeviceGammaRamp(deviceContext(), gammaRamp(gamma).data());
}

bool OpenGLDevice::setVerticalSync(bool on)
{
   // The extension function is called only when the driver has swap control; otherwise the result
   // is false. An interval of 1 waits for one vertical retrace per swap, 0 for none.
   return gGLExtensionState.wglSwapControl && wglSwapIntervalEXT(on ? 1 : 0);
}
