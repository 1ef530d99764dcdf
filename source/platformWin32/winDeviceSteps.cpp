// The window, context and display-mode steps the GL display devices share.
#include "platformWin32/winDeviceSteps.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "console/console.h"
#include "gl/glEntryPoints.h"
#include "platform/platformMessageBox.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winWindowCreation.h"
#include "winapi/winMessages.h"
#include "winapi/winWindow.h"

namespace
{
// Half a second between attempts; with six tries there are at most five pauses, so a failing
// switch blocks for about 2.5 seconds.
constexpr useconds_t DisplayChangeRetryMicroseconds = 500000;
// A display change that answers "failed" is tried this often in all before the device gives up.
constexpr U32 FullScreenTries = 6;
} // namespace

WinDeviceState gWinDevice;

namespace WinDevice
{
// Runs the probe on a throwaway window, so that whatever it sets there, such as a pixel format,
// which Windows lets a window take just once, does not bind the main window. The probe must not
// keep the device context, which is released before this returns.
bool probeWindow(const char* className, const std::function<bool(HDC)>& probe)
{
   WNDCLASS probeClass = {};
   probeClass.lpfnWndProc = DefWindowProc;
   probeClass.lpszClassName = className;
   RegisterClass(&probeClass);
   HWND window = CreateWindowEx(0, className, "", WS_POPUP, 0, 0, 320, 320, nullptr, nullptr, nullptr, nullptr);
   HDC dc = GetDC(window);
   const bool answer = probe(dc);
   ReleaseDC(window, dc);
   // The window goes before its class, because a class cannot be unregistered while a window of it
   // exists.
   DestroyWindow(window);
   UnregisterClass(className, nullptr);
   return answer;
}

// Gives 0 both when the system is not of the NT family and when the query fails, so callers can
// compare the result with a minimum version directly.
DWORD windowsNTVersion()
{
   OSVERSIONINFO version = {};
   version.dwOSVersionInfoSize = sizeof(version);
   return GetVersionEx(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT ? version.dwMajorVersion : 0;
}

// Returns a reference, so the same call serves for reading, assigning and clearing the shared
// handle.
HDC& deviceContext()
{
   return gWinDevice.deviceContext;
}

void releaseDeviceContext(bool report)
{
   if (!deviceContext())
      return;
   if (report)
      Con::printf("Releasing the device context...");
   // Needs the window the context came from, so this must run before destroyMainWindow clears
   // appWindow.
   ReleaseDC(winState.appWindow, deviceContext());
   deviceContext() = nullptr;
}

void destroyMainWindow()
{
   if (!winState.appWindow)
      return;
   Con::printf("Destroying the window...");
   DestroyWindow(winState.appWindow);
   winState.appWindow = nullptr;
}

// On false the stored context is kept, so the caller still has a handle to it. With deleteIt false
// the handle is forgotten without being deleted; whoever wants that context later must hold it
// elsewhere.
bool dropContext(bool deleteIt, const char* deleteEllipsis)
{
   Con::printf("Making the rendering context not current...");
   // Made not current first, so the context is no longer in use by this thread when it is deleted.
   if (!wglMakeCurrent(nullptr, nullptr))
      return false;
   if (deleteIt)
   {
      Con::printf("Deleting the rendering context%s", deleteEllipsis);
      if (!wglDeleteContext(gWinDevice.context))
         return false;
   }
   gWinDevice.context = nullptr;
   return true;
}

// Order matters: textures are released while their context is still current, then the context
// goes, then the device context. On failure the device context is kept, and texturesReleased may
// already be true, so the flag is meaningful for either result.
bool releaseContext(bool& texturesReleased, bool spareWaiting, bool deleteIt, const char* deleteEllipsis)
{
   texturesReleased = false;
   if (gWinDevice.context)
   {
      // Textures are kept only when a spare context is waiting and Video also says they need
      // resurrecting; in the other cases they are released here.
      if (!spareWaiting || !Video::needsTextureResurrect())
      {
         Con::printf("Killing the texture manager...");
         Video::releaseTextures();
         texturesReleased = true;
      }
      if (!dropContext(deleteIt, deleteEllipsis))
         return false;
   }
   releaseDeviceContext();
   return true;
}

bool tearDownForActivation(bool& texturesReleased)
{
   // If the context cannot be released the window is left standing, since the context's device
   // context still belongs to it.
   if (!releaseContext(texturesReleased, false, true, " ..."))
      return false;
   destroyMainWindow();
   return true;
}

// Takes the flag that releaseContext filled in, so textures that were left in place are not
// rebuilt. A new context should be current by then, because GL textures belong to a context.
void resurrectReleasedTextures(bool texturesReleased)
{
   if (!texturesReleased)
      return;
   Con::printf("Resurrecting the texture manager...");
   Video::resurrectTextures();
}

// Unlike dropContext, this ignores both results and clears the handle regardless, and it neither
// logs nor touches the textures.
void deleteContextQuietly()
{
   wglMakeCurrent(nullptr, nullptr);
   wglDeleteContext(gWinDevice.context);
   gWinDevice.context = nullptr;
}

bool acquireDeviceContext()
{
   Con::printf("Acquiring a new device context...");
   deviceContext() = GetDC(winState.appWindow);
   return deviceContext() != nullptr;
}

// Needs the device context from acquireDeviceContext, with its pixel format already set, as
// wglCreateContext requires. If making it current fails, the new context stays stored, so the
// caller has to delete it.
bool createCurrentContext()
{
   Con::printf("Creating a new rendering context...");
   gWinDevice.context = wglCreateContext(deviceContext());
   if (!gWinDevice.context)
      return false;
   Con::printf("Making the new rendering context current...");
   return wglMakeCurrent(deviceContext(), gWinDevice.context);
}

bool createMainWindow(const Resolution& mode, bool fullScreen, bool sayFullScreen)
{
   Con::printf("Creating a new %swindow...", sayFullScreen ? "full-screen " : "");
   winState.appWindow = Platform::createMainWindow(S32(mode.w), S32(mode.h), fullScreen);
   return winState.appWindow != nullptr;
}

void bringWindowForward()
{
   ShowWindow(winState.appWindow, SW_SHOW);
   SetForegroundWindow(winState.appWindow);
   SetFocus(winState.appWindow);
}

void printPixelFormat(const PIXELFORMATDESCRIPTOR& format)
{
   Con::printf("Pixel format set:");
   Con::printf("  %d color bits, %d depth bits, %d stencil bits", format.cColorBits, format.cDepthBits,
               format.cStencilBits);
}

// A null mode with no flags makes Windows return to the mode in the registry. Clearing
// displayChanged records that no temporary mode is left to undo.
void restoreDesktopMode()
{
   ChangeDisplaySettings(nullptr, 0);
   gWinDevice.displayChanged = false;
}

void returnToDesktop(const char* wording)
{
   const DesktopRecord& desktop = Platform::getDesktop();
   Con::printf("%s the desktop display settings (%dx%dx%d)...", wording, desktop.width, desktop.height, desktop.depth);
   restoreDesktopMode();
}

// Pass true only once savedRamps has been filled. The device context must still be held, so this
// belongs before releaseDeviceContext.
void restoreDesktopGamma(bool saved)
{
   if (saved)
      SetDeviceGammaRamp(deviceContext(), gWinDevice.savedRamps.data());
}

// Clearing the handle makes a repeated call harmless to a window already destroyed.
void destroyCurtain()
{
   if (gWinDevice.curtain)
      DestroyWindow(gWinDevice.curtain);
   gWinDevice.curtain = nullptr;
}

// The curtain window is created before the first attempt and remains even when the change fails,
// so the caller must call destroyCurtain. The count covers all attempts: tries of 1, or even 0,
// means a single one.
LONG changeDisplayMode(U32 width, U32 height, U32 bpp, U32 tries)
{
   Con::printf("Changing the display settings to %dx%dx%d...", S32(width), S32(height), S32(bpp ? bpp : 16));
   gWinDevice.curtain = Platform::createCurtainWindow(S32(width), S32(height));
   // With a bpp of 0 the depth flag is left out, so Windows is asked for a size without a
   // particular depth.
   DEVMODE mode = {DM_PELSWIDTH | DM_PELSHEIGHT | (bpp ? DWORD(DM_BITSPERPEL) : 0), bpp, width, height};
   LONG answer = ChangeDisplaySettings(&mode, CDS_FULLSCREEN);
   // Only DISP_CHANGE_FAILED is retried; an unsupported mode or a required restart is returned at
   // once, as waiting would not alter it.
   for (U32 tried = 1; answer == DISP_CHANGE_FAILED && tried < tries; ++tried)
   {
      usleep(DisplayChangeRetryMicroseconds);
      answer = ChangeDisplaySettings(&mode, CDS_FULLSCREEN);
   }
   if (answer == DISP_CHANGE_SUCCESSFUL)
      gWinDevice.displayChanged = true;
   return answer;
}

void showDisplayChangeFailed(LONG answer)
{
   const char* reason = answer == DISP_CHANGE_RESTART   ? "You must restart your machine to get the specified mode."
                        : answer == DISP_CHANGE_BADMODE ? "The specified mode is not supported by this device."
                                                        : "Hardware failed to switch to the specified mode.";
   Platform::messageBoxOk("Display Change Failed", reason);
}

// Success leaves the curtain up for the caller. Failure switches both the video state and the
// stored preference to windowed, so the next start does not request full screen again.
bool enterFullScreenMode(const char* deviceName, U32 width, U32 height, U32 bpp)
{
   const LONG answer = changeDisplayMode(width, height, bpp, FullScreenTries);
   if (answer == DISP_CHANGE_SUCCESSFUL)
   {
      Video::setFullScreenState(true);
      return true;
   }
   Video::setFullScreenState(false);
   Con::setBoolVariable("$pref::Video::fullScreen", false);
   // The desktop mode is restored before the message box, so that the box appears in a usable
   // mode; the curtain goes once the box has been closed.
   restoreDesktopMode();
   Con::errorf("%sDevice::setScreenMode - ChangeDisplaySettings failed.", deviceName);
   showDisplayChangeFailed(answer);
   destroyCurtain();
   return false;
}

// Scores each mode by the width difference plus the height difference, plus 1 for another depth
// when depthCounts is set. Wanting 1024x768x32, 800x600x32 scores 168 + 224 = 392 and 1024x768x16
// scores 1, so the latter wins. An equal mode is returned immediately, the earlier of two equal
// scores is kept, and an empty list gives back the wanted mode.
Resolution nearestMode(const Vector<Resolution>& list, const Resolution& wanted, bool depthCounts)
{
   Resolution chosen = wanted;
   // A negative value marks that nothing has been scored yet, since real distances start at 0.
   S32 bestDistance = -1;
   for (const Resolution& mode : list)
   {
      if (mode == wanted)
         return mode;
      const S32 distance = std::abs(S32(wanted.h) - S32(mode.h)) + std::abs(S32(wanted.w) - S32(mode.w)) +
                           (depthCounts && mode.bpp != wanted.bpp ? 1 : 0);
      if (bestDistance < 0 || distance < bestDistance)
      {
         bestDistance = distance;
         chosen = mode;
      }
   }
   return chosen;
}

const char* glText(U32 name)
{
   return reinterpret_cast<const char*>(glGetString(name));
}

// Needs a current GL context, without which glGetString returns null. The names in the result
// point to strings owned by GL: do not free them, and copy them if they must outlive the context.
CardNames printDriverInformation()
{
   Con::printf("OpenGL driver information:");
   CardNames card;
   if ((card.vendor = glText(GL_VENDOR)))
      Con::printf("  Vendor: %s", card.vendor);
   if ((card.renderer = glText(GL_RENDERER)))
      Con::printf("  Renderer: %s", card.renderer);
   if (const char* version = glText(GL_VERSION))
      Con::printf("  Version: %s", version);
   return card;
}

// Both names must match the stored ones exactly, including case; a name the driver did not report
// counts as not profiled.
bool cardWasProfiled(const char* vendor, const char* renderer)
{
   return vendor && renderer && std::strcmp(vendor, Con::getVariable("$pref::Video::profiledVendor")) == 0 &&
          std::strcmp(renderer, Con::getVariable("$pref::Video::profiledRenderer")) == 0;
}

// Overwrites these preferences whatever they held, so anything specific to a card has to be
// applied afterwards.
void applyDefaultCardPreferences()
{
   Con::setBoolVariable("$pref::OpenGL::disableEXTCompiledVertexArray", false);
   Con::setBoolVariable("$pref::OpenGL::disableSubImage", false);
   Con::setBoolVariable("$pref::OpenGL::noEnvColor", true);
   Con::setBoolVariable("$pref::OpenGL::disableARBTextureCompression", false);
   Con::setBoolVariable("$pref::Interior::lockArrays", true);
   Con::setBoolVariable("$pref::TS::skipFirstFog", false);
}

// Fills three equal ramps in a row, the red, green and blue layout SetDeviceGammaRamp expects.
// With gamma 1, entry 128 is 0.5 * 65535, cut to 32767; with gamma 2 it is 0.25 * 65535, cut to
// 16383. A larger gamma therefore darkens the middle tones.
WinDeviceState::GammaRamps gammaRamp(F32 gamma)
{
   constexpr U32 size = WinDeviceState::GammaRampSize;
   WinDeviceState::GammaRamps ramps;
   // Dividing by 256 rather than 255 keeps the last entry below full scale: with gamma 1, entry
   // 255 is 65279.
   for (U32 i = 0; i < size; ++i)
      ramps[i] = ramps[size + i] = ramps[2 * size + i] = U16(std::pow(i / 256.0, gamma) * 65535);
   return ramps;
}

void writeModePreference(const char* name, const Resolution& mode)
{
   // Three signed 32-bit numbers, two spaces and the terminator need at most 36 characters, so the
   // text is not cut. A typical value is "1024 768 32".
   char modeText[48];
   std::snprintf(modeText, sizeof(modeText), "%d %d %d", S32(mode.w), S32(mode.h), S32(mode.bpp));
   Con::setVariable(name, modeText);
}
} // namespace WinDevice
