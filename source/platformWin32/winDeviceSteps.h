// What the GL display devices share: the rendering context and the main window's device
// context, the saved desktop gamma ramp, whether the display runs a mode of ours, the curtain
// window, and the steps the devices take to tear a window and its context down, make them
// again, enter a display mode and report the driver.
#pragma once

#include <array>
#include <functional>

#include "core/vector.h"
#include "platformWin32/displayDevice.h"
#include "winapi/winDisplay.h"

struct WinDeviceState
{
   static constexpr U32 GammaRampSize = 256;

   HGLRC context = nullptr;
   // The main window's device context the device renders to; null while none is held.
   HDC deviceContext = nullptr;
   using GammaRamps = std::array<U16, 3 * GammaRampSize>;
   GammaRamps savedRamps = {};
   // The display runs a mode of ours rather than the desktop's.
   bool displayChanged = false;
   HWND curtain = nullptr;
   // The OpenGL probe found an accelerated format while the desktop or that format has 16
   // colour bits; the Direct3D device then keeps windows at 16 bits.
   bool desktopIs16Bit = false;
};

extern WinDeviceState gWinDevice;

namespace WinDevice
{
// Makes a 320 x 320 pop-up window of a class of its own, runs `probe` on its device context
// (null when it has none), then lets the device context, window and class go; the probe's
// answer.
bool probeWindow(const char* className, const std::function<bool(HDC)>& probe);

// The major version of Windows NT; 0 on another system or when the version cannot be read.
DWORD windowsNTVersion();

// The main window's device context.
HDC& deviceContext();
// Releases the main window's device context when one is held, first printing "Releasing the
// device context..." when `report` holds.
void releaseDeviceContext(bool report = true);
// Prints "Destroying the window..." and destroys the main window when there is one.
void destroyMainWindow();
// Makes no context current and deletes (or only forgets) the current one, with their messages
// ("Deleting the rendering context" followed by `deleteEllipsis`); false on a failure.
bool dropContext(bool deleteIt, const char* deleteEllipsis = "...");
// With a context: prints "Killing the texture manager..." and releases the game's textures
// (unless `spareWaiting` and they already wait for re-creation after a change of device), then
// drops the context (deleting it when `deleteIt`); then lets the device context go.
// `texturesReleased` tells whether the textures wait for re-creation; false when the context
// could not be let go of.
bool releaseContext(bool& texturesReleased, bool spareWaiting, bool deleteIt, const char* deleteEllipsis = "...");
// The first step of every activation: releaseContext, textures always, then the main window.
bool tearDownForActivation(bool& texturesReleased);
// Prints "Resurrecting the texture manager..." and makes the game's textures again when they
// were released.
void resurrectReleasedTextures(bool texturesReleased);
// Without messages: makes no context current and deletes the current one.
void deleteContextQuietly();
// Prints "Acquiring a new device context..." and gets one of the main window; false without.
bool acquireDeviceContext();
// Prints the "Creating a new rendering context..." and "Making the new rendering context
// current..." steps and takes them on the device context; false when either fails.
bool createCurrentContext();
// Prints "Creating a new window..." ("full-screen window" when `sayFullScreen`) and creates the
// main window of that size; false without.
bool createMainWindow(const Resolution& mode, bool fullScreen, bool sayFullScreen);
// Shows the main window, brings it to the front and gives it the keyboard.
void bringWindowForward();
// Prints "Pixel format set:" and the format's colour, depth and stencil bits.
void printPixelFormat(const PIXELFORMATDESCRIPTOR& format);
void restoreDesktopMode();
// Prints "<wording> the desktop display settings (WxHxD)..." and restores the desktop's mode.
void returnToDesktop(const char* wording);
// Puts the saved desktop gamma ramp back when `saved`.
void restoreDesktopGamma(bool saved);
void destroyCurtain();
// Prints "Changing the display settings to WxHxD...", shows the curtain of that size and asks
// for the mode (only its size when bpp is 0, which a 16-bit board's mode is printed with), once more every half second while the system
// answers "failed", at most `tries` times. The system's answer.
LONG changeDisplayMode(U32 width, U32 height, U32 bpp, U32 tries);
// The "Display Change Failed" message box for a display change's answer.
void showDisplayChangeFailed(LONG answer);
// Enters a full-screen mode as changeDisplayMode does; a failure clears the full-screen state
// and its preference, restores the desktop, prints "<device name>Device::setScreenMode -
// ChangeDisplaySettings failed.", shows the message box and gives false.
bool enterFullScreenMode(const char* deviceName, U32 width, U32 height, U32 bpp);
// The listed mode equal to the request, else the nearest by width and height distance (one more
// for another depth when `depthCounts`), the first of equal distances; the request itself for an
// empty list.
Resolution nearestMode(const Vector<Resolution>& list, const Resolution& wanted, bool depthCounts);
// The card's vendor and renderer as the GL reports them; null where it reports none.
struct CardNames
{
   const char* vendor = nullptr;
   const char* renderer = nullptr;
};
// Prints "OpenGL driver information:" and the vendor, renderer and version the GL reports;
// the card's names.
CardNames printDriverInformation();
// The GL's text for a name, or null.
const char* glText(U32 name);
// Whether the vendor and renderer are the ones the card profile was last applied for.
bool cardWasProfiled(const char* vendor, const char* renderer);
// The rendering preferences every device sets for a card without a profile of its own
// (compiled arrays and sub-images on, no environment colour, compression on, locked interior
// arrays, the first fog pass drawn).
void applyDefaultCardPreferences();
// The ramp for a gamma, the same for the three colours: (U16) (pow (i / 256, gamma) x 65535).
WinDeviceState::GammaRamps gammaRamp(F32 gamma);
// Writes "w h bpp" of the mode into the preference.
void writeModePreference(const char* name, const Resolution& mode);
} // namespace WinDevice
