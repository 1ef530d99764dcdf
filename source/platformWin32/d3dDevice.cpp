// The Direct3D display device's own steps: its probe, its mode choice, the window and context
// made again on every switch, its settings after activation, its shutdown's display restore,
// and the buffer swap that rides out a lost Direct3D device.
#include "platformWin32/d3dDevice.h"


#include "console/console.h"
#include "gl/glBinding.h"
#include "gl/glEntryPoints.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winDeviceSteps.h"
#include "platformWin32/winWindowCreation.h"
#include "winapi/winDisplay.h"
#include "winapi/winWindow.h"

namespace
{
using namespace WinDevice;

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
   const DWORD version = windowsNTVersion();
   return version != 0 && version < 5;
}

// Whether durnix can describe the first pixel format of a pop-up window's device context.
bool describesTestWindow()
{
   return probeWindow("D3DTest", [](HDC dc) {
      PIXELFORMATDESCRIPTOR format = {};
      return dc && wglDescribePixelFormat(dc, 1, sizeof(format), &format) != 0;
   });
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
         returnToDesktop("Changing to");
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
void applyCardDefaults(const CardNames& card)
{
   if (Con::getBoolVariable("$DisableSystemProfiling", false))
      return;
   const char* vendor = card.vendor ? card.vendor : "";
   const char* renderer = card.renderer ? card.renderer : "";
   if (cardWasProfiled(vendor, renderer))
      return;
   Con::setBoolVariable("$pref::Video::safeModeOn", true);
   applyDefaultCardPreferences();
   Con::setBoolVariable("$pref::OpenGL::disableEXTFogCoord", false);
   Con::setVariable("$pref::Video::profiledVendor", vendor);
   Con::setVariable("$pref::Video::profiledRenderer", renderer);
}

void callScriptHook(const char* name)
{
   if (Con::isFunction(name))
      Con::executef(1, name);
}
} // namespace

D3DDevice::D3DDevice() : WinDisplayDevice("D3D", LibraryName, GLULibraryName)
{
   initDevice();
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

bool D3DDevice::finishActivation(bool, const CardNames& card)
{
   Con::setBoolVariable("$SwapIntervalSupported", false);
   Con::setBoolVariable("$pref::OpenGL::allowTexGen", false);
   Con::setBoolVariable("$pref::environmentMaps", false);
   applyCardDefaults(card);
   return true;
}

void D3DDevice::leaveDisplayMode()
{
   if (gWinDevice.displayChanged || needs16BitDesktop())
      restoreDesktopMode();
   unbindGLLibrary();
}

bool D3DDevice::fitWindow(Resolution& mode) const
{
   const DesktopRecord& desktop = Platform::getDesktop();
   if (S32(mode.w) < desktop.width && S32(mode.h) < desktop.height)
      return false;
   mode = largestWindowedMode(mResolutionList, mode);
   return true;
}

// The equal mode, else the nearest while the request fits in the work area, else the first
// listed (the work area's own mode).
Resolution D3DDevice::fullScreenMode(const Resolution& wanted) const
{
   const bool fits = S32(wanted.w) <= winState.workAreaRight && S32(wanted.h) <= winState.workAreaBottom;
   const Resolution nearest = nearestMode(mResolutionList, wanted, true);
   if (fits || nearest == wanted || mResolutionList.empty())
      return nearest;
   return mResolutionList[0];
}

U32 D3DDevice::windowDepth() const
{
   return gWinDevice.desktopIs16Bit ? 16 : U32(Platform::getDesktop().depth);
}

bool D3DDevice::enterModeWithWindow(ModeRequest& request, bool texturesReleased)
{
   const Resolution& mode = request.mode;
   if (request.fullScreen ? !enterFullScreenMode(mDeviceName, mode.w, mode.h, mode.bpp) : !leaveFullScreen(mode.bpp))
      return false;
   Con::setBoolVariable("$pref::Video::fullScreen", Video::isFullScreen());
   if (!createMainWindow(mode, request.fullScreen, request.requestedFullScreen))
      return false;
   if (!request.fullScreen && !placeWindowed(mode))
      return false;
   if (!createContext())
      return false;
   resurrectReleasedTextures(texturesReleased);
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

bool D3DDevice::isDeviceLost()
{
   return gDeviceLost;
}
