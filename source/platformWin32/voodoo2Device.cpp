// The Voodoo2 display device's own steps: the board query of its probe, its fixed mode list,
// the window made before the first mode, the board's settings, full-screen mode switches and
// the board's own gamma ramp.
#include "platformWin32/voodoo2Device.h"

#include <cstring>

#include "console/console.h"
#include "gl/glEntryPoints.h"
#include "platformWin32/glideTypes.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winDeviceSteps.h"
#include "platformWin32/winPixelFormat.h"
#include "platformWin32/winWindowCreation.h"
#include "winapi/winDisplay.h"
#include "winapi/winLibrary.h"
#include "winapi/winWindow.h"

namespace
{
using namespace WinDevice;

// Every listed mode and the pixel format's colour bits use this depth, whatever depth the caller
// asked for.
constexpr U32 BoardDepth = 16;
// Boards with this much frame-buffer memory show 800 x 600.
constexpr S32 LargeBoardMegabytes = 4;
constexpr F32 BoardGamma = 0.8f;
// Serves both as the device's name for Video::getDevice and as the text the Glide 3 hardware name
// must equal, so changing it affects the probe too.
constexpr const char* BoardName = "Voodoo2";

// What the last probe learned of the board.
struct BoardCapabilities
{
   bool has800x600 = false;
   bool sli = false;
};
// Kept outside the device because the probe runs before one exists; the constructor's initDevice
// reads it.
BoardCapabilities gBoard;

template <typename Function>
Function lookUp(HMODULE library, const char* name)
{
   // Null when the library lacks the export, so callers test the pointer before calling it.
   return reinterpret_cast<Function>(GetProcAddress(library, name));
}

// Asks the Glide 2 library for the boards and reads the first one's memory and SLI; false when
// the library is missing or reports no board.
bool queryGlide2Board()
{
   HMODULE library = LoadLibraryA("glide2x");
   if (!library)
      return false;
   GlideHardwareRecord hardware = {};
   const GlideQueryFunction queryBoards = lookUp<GlideQueryFunction>(library, "_grSstQueryBoards@4");
   const bool found = queryBoards && queryBoards(&hardware) && hardware.boardCount > 0;
   if (found)
   {
      const GlideCallFunction init = lookUp<GlideCallFunction>(library, "_grGlideInit@0");
      const GlideQueryFunction queryHardware = lookUp<GlideQueryFunction>(library, "_grSstQueryHardware@4");
      const GlideCallFunction shutdown = lookUp<GlideCallFunction>(library, "_grGlideShutdown@0");
      // All three are required before init runs, so a started library can be shut down again. If
      // one is missing, the board still counts as found, but with the smallest mode list.
      if (init && queryHardware && shutdown)
      {
         init();
         if (queryHardware(&hardware))
         {
            const GlideBoardRecord& board = hardware.boards[0];
            const bool largeMemory = board.frameBufferMegabytes >= LargeBoardMegabytes;
            // Either SLI or 4 MB allows 800x600, while the larger modes need both. A 2 MB SLI
            // board gets 800x600 only; a 4 MB SLI board gets all four modes.
            gBoard.has800x600 = board.sliDetected || largeMemory;
            gBoard.sli = board.sliDetected && largeMemory;
         }
         shutdown();
      }
   }
   // The looked-up functions must not be called after this; what was learned is already copied
   // into gBoard.
   FreeLibrary(library);
   return found;
}

// Whether the Glide 3 library names its hardware "Voodoo2".
bool glide3ReportsVoodoo2()
{
   HMODULE library = LoadLibraryA("glide3x");
   if (!library)
      return false;
   const GlideCallFunction init = lookUp<GlideCallFunction>(library, "_grGlideInit@0");
   const GlideGetStringFunction getString = lookUp<GlideGetStringFunction>(library, "_grGetString@4");
   const GlideCallFunction shutdown = lookUp<GlideCallFunction>(library, "_grGlideShutdown@0");
   bool isVoodoo2 = false;
   if (init && getString && shutdown)
   {
      init();
      const char* hardware = getString(GlideHardwareString);
      // Compared before the shutdown and the unload, since the text may belong to the library.
      isVoodoo2 = hardware && std::strcmp(hardware, BoardName) == 0;
      shutdown();
   }
   FreeLibrary(library);
   return isVoodoo2;
}

void raiseToOne(const char* name)
{
   // An unset preference reads as 0 and becomes 1; a setting of 3 stays 3.
   if (Con::getIntVariable(name, 0) < 1)
      Con::setIntVariable(name, 1);
}

// The board's defaults while the card is not the profiled one; the profiled texts are left as
// they are, so they apply again on every activation.
void applyBoardDefaults(const CardNames& card)
{
   if (cardWasProfiled(card.vendor, card.renderer))
      return;
   applyDefaultCardPreferences();
   // Set after the general defaults so that this value is the one that stands.
   Con::setBoolVariable("$pref::OpenGL::noDrawArraysAlpha", true);
}

// Sets the best format with 16 colour, 16 depth and 8 stencil bits on a device context of the
// main window, through the board library's own pixel-format functions.
bool setBoardPixelFormat()
{
   HDC dc = GetDC(winState.appWindow);
   if (!dc)
      return false;
   PIXELFORMATDESCRIPTOR request;
   Platform::setupPixelFormat(request, S32(BoardDepth), 16, 8, false);
   const S32 format = Platform::chooseBestPixelFormat(dc, request);
   // Replaces the wanted values with what the chosen format really offers; that description is
   // then set and printed.
   wglDescribePixelFormat(dc, format, sizeof(request), &request);
   const bool set = wglSetPixelFormat(dc, format, &request);
   // Released before the result is tested, so the failure path gives the device context back too.
   ReleaseDC(winState.appWindow, dc);
   if (!set)
      return false;
   printPixelFormat(request);
   return true;
}
} // namespace

Voodoo2Device::Voodoo2Device() : WinGLDevice(BoardName, "3dfxvgl", "glu32")
{
   initDevice();
}

DisplayDevice* Voodoo2Device::create()
{
   // Clears an earlier probe's findings, which would otherwise add modes to a board that lacks
   // them.
   gBoard = {};
   // The Glide 2 query goes first because it fills gBoard; Glide 3 is loaded only when a board was
   // found. Video::installDevice accepts the null result and answers false.
   if (!queryGlide2Board() || !glide3ReportsVoodoo2())
      return nullptr;
   return new Voodoo2Device;
}

void Voodoo2Device::initDevice()
{
   mFullScreenOnly = true;
   // Emptied first so that a repeated call does not list modes twice.
   mResolutionList.clear();
   mResolutionList.push_back(Resolution(640, 480, BoardDepth));
   if (gBoard.has800x600)
      mResolutionList.push_back(Resolution(800, 600, BoardDepth));
   // SLI here implies 800x600 as well, so the list stays in ascending order, which the stepping in
   // Video::prevResolution and Video::nextResolution relies on.
   if (gBoard.sli)
   {
      Con::printf("SLI detected.");
      mResolutionList.push_back(Resolution(960, 720, BoardDepth));
      mResolutionList.push_back(Resolution(1024, 768, BoardDepth));
   }
}

bool Voodoo2Device::enterFirstMode(U32 width, U32 height, U32, bool)
{
   Video::setFullScreenState(true);
   Con::setVariable("$pref::Video::fullScreen", "true");
   // The window must exist before the pixel format, which is set on its device context, and the
   // format must be set before a rendering context is created.
   if (!createMainWindow(Resolution(width, height, BoardDepth), true, true) || !setBoardPixelFormat())
      return false;
   return setScreenMode(width, height, BoardDepth, true, true, false);
}

void Voodoo2Device::reviveTextures(bool texturesReleased, const CardNames& card)
{
   // The preferences are raised before the textures come back, so that loading can already see
   // them.
   raiseToOne("$pref::OpenGL::mipReduction");
   raiseToOne("$pref::OpenGL::interiorMipReduction");
   raiseToOne("$pref::OpenGL::skyMipReduction");
   applyBoardDefaults(card);
   resurrectReleasedTextures(texturesReleased);
   bringWindowForward();
}

bool Voodoo2Device::finishActivation(bool, const CardNames&)
{
   Con::setBoolVariable("$SwapIntervalSupported", false);
   Con::setBoolVariable("$pref::OpenGL::allowTexGen", true);
   return true;
}

void Voodoo2Device::leaveDisplayMode()
{
   restoreDesktopMode();
}

bool Voodoo2Device::chooseMode(ModeRequest& request)
{
   // A windowed request is warned about but not refused: it goes on in full screen with the
   // nearest listed mode.
   if (!request.fullScreen)
      Con::warnf("Sorry, the Voodoo 2 display device only supports full-screen!");
   request.mode = nearestMode(mResolutionList, request.mode, false);
   request.fullScreen = true;
   request.preference = "$pref::Video::resolution";
   return true;
}

bool Voodoo2Device::letGoForSwitch(const ModeRequest&, bool& texturesReleased)
{
   return releaseContext(texturesReleased, false, true);
}

bool Voodoo2Device::enterModeWithWindow(ModeRequest& request, bool texturesReleased)
{
   const Resolution& mode = request.mode;
   const LONG answer = changeDisplayMode(mode.w, mode.h, 0, 1);
   if (answer != DISP_CHANGE_SUCCESSFUL)
   {
      // The desktop mode is restored and the curtain removed before the failure is shown.
      restoreDesktopMode();
      destroyCurtain();
      showDisplayChangeFailed(answer);
      return false;
   }
   // chooseMode forces fullScreen but leaves requestedFullScreen alone, so an existing window that
   // was asked to be windowed is shown normal, not maximised.
   ShowWindow(winState.appWindow, winState.appWindow && !request.requestedFullScreen ? SW_SHOWNORMAL : SW_SHOWMAXIMIZED);
   // The flags make the call ignore the null window and the 0, 0 position; only the size changes.
   if (!SetWindowPos(winState.appWindow, nullptr, 0, 0, S32(mode.w), S32(mode.h), SWP_NOMOVE | SWP_NOZORDER))
   {
      Con::printf("Voodoo2Device::setScreenMode - SetWindowPos sizing to %dx%d failed.", S32(mode.w), S32(mode.h));
      return false;
   }
   // The rendering context is made on the device context, and textures need a current context,
   // hence this order.
   if (!acquireDeviceContext() || !createCurrentContext())
      return false;
   resurrectReleasedTextures(texturesReleased);
   return true;
}

bool Voodoo2Device::showWindow(const ModeRequest&)
{
   // Nothing is left to do: enterModeWithWindow has already shown and sized the window.
   return true;
}

bool Voodoo2Device::getGammaCorrection(F32& gamma)
{
   // A fixed value, not one read from the board. If the video layer takes it as its desktop gamma,
   // a script gamma of 0.7 results in about 0.8 - 0.2 = 0.6.
   gamma = BoardGamma;
   return true;
}

bool Voodoo2Device::setGammaCorrection(F32 gamma)
{
   // The temporary ramp lives until the whole call expression ends, so its data pointer stays
   // valid for the driver call.
   return wglSetDeviceGammaRamp3DFX(deviceContext(), gammaRamp(gamma).data());
}
