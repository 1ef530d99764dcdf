// The sequences the GL display devices share (activation, mode switch, shutdown) and the mode
// list, mode choice and gamma read of the devices on the system's display.
#include "platformWin32/winGLDevice.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "gl/glBinding.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "platform/platformWindowState.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winWindowCreation.h"
#include "winapi/winDisplay.h"

namespace
{
using namespace WinDevice;

// Modes smaller than this on either side are neither listed nor entered.
constexpr U32 SmallestSide = 320;

bool isListed(const Vector<Resolution>& list, const Resolution& mode)
{
   for (const Resolution& entry : list)
      if (entry == mode)
         return true;
   return false;
}
} // namespace

WinGLDevice::WinGLDevice(const char* name, const char* glLibrary, const char* gluLibrary)
   : mGLLibrary(glLibrary), mGLULibrary(gluLibrary)
{
   mDeviceName = name;
}

bool WinGLDevice::activate(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   bool texturesReleased = false;
   if (!tearDownForActivation(texturesReleased))
      return false;
   // The old context is let go of above, so the previous library can be dropped here; the first
   // mode below already makes its context through the new one.
   unbindGLLibrary();
   bindGLLibrary(mGLLibrary, mGLULibrary);
   if (!enterFirstMode(width, height, bpp, fullScreen))
      return false;
   const CardNames card = printDriverInformation();
   reviveTextures(texturesReleased, card);
   initGLExtensions();
   Con::setVariable("$pref::Video::displayDevice", mDeviceName);
   return finishActivation(fullScreen, card);
}

void WinGLDevice::reviveTextures(bool texturesReleased, const CardNames&)
{
   resurrectReleasedTextures(texturesReleased);
}

void WinGLDevice::shutdown()
{
   // The ramp is written through the device context, so this must come before releaseContexts.
   if (gWinDevice.context)
      restoreDesktopGamma(mRestoreGamma);
   releaseContexts();
   leaveDisplayMode();
}

void WinGLDevice::releaseContexts()
{
   if (gWinDevice.context)
      deleteContextQuietly();
   releaseDeviceContext(false);
}

bool WinGLDevice::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt, bool repaint)
{
   ModeRequest request;
   request.mode = Resolution(width, height, bpp);
   // chooseMode may change fullScreen, while requestedFullScreen keeps what the caller asked for.
   // The preference follows the caller too: a window forced to full screen is still written to
   // windowedRes.
   request.fullScreen = request.requestedFullScreen = fullScreen;
   request.preference = fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes";
   if (!chooseMode(request))
      return false;
   // A reference, not a copy: enterModeWithWindow may shrink the mode, and the record, window size
   // and preference below must get the shrunk one.
   const Resolution& mode = request.mode;
   // Compared after chooseMode has fitted the request: on a 32-bit desktop a window asked for as
   // 800x600x16 has by default become 800x600x32 by now.
   if (!forceIt && mode == Video::getResolution() && request.fullScreen == Video::isFullScreen())
      return true;
   Con::printf("Setting screen mode to %dx%dx%d (%s)...", S32(mode.w), S32(mode.h), S32(mode.bpp),
               request.fullScreen ? "fs" : "w");

   bool texturesReleased = false;
   if (!letGoForSwitch(request, texturesReleased) || !enterModeWithWindow(request, texturesReleased))
      return false;
   Video::setCurrentMode(mode, request.fullScreen);
   Platform::setWindowSize(S32(mode.w), S32(mode.h));
   writeModePreference(request.preference, mode);
   destroyCurtain();
   if (!showWindow(request))
      return false;
   if (repaint)
      Video::resetCanvas();
   return true;
}

bool WinGLDevice::letGoForSwitch(const ModeRequest&, bool& texturesReleased)
{
   return letGoOfWindow(texturesReleased, true);
}

bool WinGLDevice::letGoOfWindow(bool& texturesReleased, bool deleteContext)
{
   // The device context belongs to the window, so it is released first; when that fails, the
   // window is kept.
   if (!releaseContext(texturesReleased, true, deleteContext))
      return false;
   destroyMainWindow();
   return true;
}

bool WinGLDevice::showWindow(const ModeRequest&)
{
   bringWindowForward();
   return true;
}

void WinGLDevice::swapBuffers()
{
   wglSwapBuffers(deviceContext());
}

bool WinGLDevice::setVerticalSync(bool)
{
   return false;
}

void WinDisplayDevice::initDevice()
{
   mResolutionList.clear();
   const DesktopRecord& desktop = Platform::getDesktop();
   mResolutionList.push_back(Resolution(U32(desktop.workAreaRight), U32(desktop.workAreaBottom), U32(desktop.depth)));
   DEVMODE mode;
   for (DWORD index = 0; EnumDisplaySettings(nullptr, index, &mode); ++index)
   {
      const Resolution entry(mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel);
      // The display can report one size several times, for instance at different refresh rates, so
      // repeats are dropped.
      if (entry.w >= SmallestSide && entry.h >= SmallestSide && (entry.bpp == 16 || entry.bpp == 32) &&
          !isListed(mResolutionList, entry))
         mResolutionList.push_back(entry);
   }
}

bool WinDisplayDevice::refusesSize(U32 width, U32 height) const
{
   if (width >= SmallestSide && height >= SmallestSide)
      return false;
   Con::warnf("%sDevice::setScreenMode -- can't go smaller than %dx%d!", mDeviceName, SmallestSide, SmallestSide);
   return true;
}

// Takes the ramp as value / 65535 = (i / 256) ^ gamma, so that an entry gives gamma as a quotient
// of two logarithms, and averages the results. An entry of 16384 at i = 128 gives log(0.25) /
// log(0.5), about 2. Of the three colour ramps just the first is read.
bool WinDisplayDevice::getGammaCorrection(F32& gamma)
{
   constexpr U32 size = WinDeviceState::GammaRampSize;
   U16 ramps[3 * size];
   if (!GetDeviceGammaRamp(deviceContext(), ramps))
      return false;
   F64 sum = 0;
   U32 count = 0;
   for (U32 i = 1; i < size; ++i)
   {
      const U16 value = ramps[i];
      // Zero has no finite logarithm, and 65535 gives 0 whatever the exponent, which would pull
      // the average down.
      if (value == 0 || value == 65535)
         continue;
      sum += std::log(value / 65535.0) / std::log(i / 256.0);
      ++count;
   }
   gamma = count ? F32(sum / count) : 0.0f;
   return true;
}

bool WinDisplayDevice::enterFirstMode(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   // Forced, because the recorded mode may equal the wanted one although the teardown has let the
   // window go. Not repainted, because activate re-creates the textures later.
   if (!setScreenMode(width, height, bpp, fullScreen || mFullScreenOnly, true, false))
      return false;
   // Read once the mode has given a device context; shutdown puts the ramp back only if this
   // succeeded.
   mRestoreGamma = GetDeviceGammaRamp(deviceContext(), gWinDevice.savedRamps.data());
   return true;
}

bool WinDisplayDevice::chooseMode(ModeRequest& request)
{
   Resolution& mode = request.mode;
   if (!request.fullScreen)
   {
      if (mFullScreenOnly)
      {
         Con::warnf("%sDevice::setScreenMode - device or desktop color depth does not allow windowed mode!", mDeviceName);
         request.fullScreen = true;
      }
      else if (fitWindow(mode))
         Con::warnf("%sDevice::setScreenMode -- can't switch to resolution larger than desktop in windowed mode!",
                    mDeviceName);
   }
   // Tested after the fitting, so a window cut to the work area is judged by its final size.
   if (refusesSize(mode.w, mode.h))
      return false;
   if (request.fullScreen)
   {
      // Set before the search for the nearest mode, in which the depth counts.
      if (mFullScreenOnly)
         mode.bpp = 16;
      mode = fullScreenMode(mode);
   }
   else
      mode.bpp = windowDepth();
   return true;
}

bool WinDisplayDevice::fitWindow(Resolution& mode) const
{
   if (S32(mode.w) <= winState.workAreaRight && S32(mode.h) <= winState.workAreaBottom)
      return false;
   // Each side is cut on its own, so the proportions may change: on a 1920x1040 work area,
   // 2000x900 becomes 1920x900.
   mode.w = std::min(mode.w, U32(winState.workAreaRight));
   mode.h = std::min(mode.h, U32(winState.workAreaBottom));
   return true;
}

Resolution WinDisplayDevice::fullScreenMode(const Resolution& wanted) const
{
   return nearestMode(mResolutionList, wanted, true);
}

U32 WinDisplayDevice::windowDepth() const
{
   return U32(Platform::getDesktop().depth);
}
