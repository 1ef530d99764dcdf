// The display calls over SDL's modes of display 0 and its window gamma ramps; the adapter's
// PCI ids from the first DRM card in sysfs.
#include "winapi/winDisplay.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "winapi/sdlBackend.h"
#include "winapi/sdlDisplay.h"
#include "winapi/sdlGLContext.h"

namespace
{
// Answers mode, gamma, adapter and version queries from SDL, sysfs or constants, unless test
// values held in the globals below take their place. The fake and the real mode table part in
// modeAt and desktopMode, so listing and changing modes work alike on both. ChangeDisplaySettings
// sends no mode to SDL: it records the accepted one in gEnteredMode, which EnumDisplaySettings
// then reports as current and SdlDisplay::enteredMode turns back into an SDL mode.
constexpr uint32_t RampSize = 256;

struct FakeDisplay
{
   bool active = false;
   std::vector<DEVMODE> modes;
   DEVMODE current = {};
   uint16_t ramps[3 * RampSize] = {};
};

FakeDisplay gFake;
LONG gChangeAnswer = DISP_CHANGE_SUCCESSFUL;
uint32_t gChangeCount = 0;
bool gVersionFails = false;
bool gVersionSet = false;
OSVERSIONINFO gVersion = {};
const char* gAdapterId = nullptr;
// The mode entered by the last ChangeDisplaySettings; width 0 while the desktop's is shown.
DEVMODE gEnteredMode = {};

DEVMODE makeMode(DWORD width, DWORD height, DWORD depth)
{
   return {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, depth, width, height};
}

bool sameMode(const DEVMODE& a, const DEVMODE& b)
{
   // dmFields is left out, so a request with few flags set still matches a listed mode, which
   // carries all three.
   return a.dmPelsWidth == b.dmPelsWidth && a.dmPelsHeight == b.dmPelsHeight && a.dmBitsPerPel == b.dmBitsPerPel;
}

DEVMODE fromSdl(const SDL_DisplayMode& mode)
{
   // The depth counts whole bytes: a 15-bit format takes 2 bytes and so becomes 2 * 8 = 16.
   return makeMode(DWORD(mode.w), DWORD(mode.h), DWORD(SDL_BYTESPERPIXEL(mode.format)) * 8);
}

// The display's modes in the order the system lists them.
bool modeAt(DWORD index, DEVMODE& mode)
{
   if (gFake.active)
   {
      if (index >= gFake.modes.size())
         return false;
      mode = gFake.modes[index];
      return true;
   }
   // Video must be started before SDL can list modes. A negative count, SDL's error answer, ends
   // the list at index 0.
   if (!SdlBackend::startVideo() || int(index) >= Sdl::GetNumDisplayModes(0))
      return false;
   SDL_DisplayMode sdlMode;
   if (Sdl::GetDisplayMode(0, int(index), &sdlMode) != 0)
      return false;
   mode = fromSdl(sdlMode);
   return true;
}

bool desktopMode(DEVMODE& mode)
{
   if (gFake.active)
   {
      if (gFake.modes.empty())
         return false;
      mode = gFake.modes[0];
      return true;
   }
   SDL_DisplayMode sdlMode;
   if (!SdlBackend::startVideo() || Sdl::GetDesktopDisplayMode(0, &sdlMode) != 0)
      return false;
   mode = fromSdl(sdlMode);
   return true;
}

bool isListed(const DEVMODE& wanted)
{
   DEVMODE mode;
   for (DWORD i = 0; modeAt(i, mode); ++i)
      if (sameMode(mode, wanted))
         return true;
   return false;
}

// The first four hex digits after "0x" in a sysfs id file, upper case; false without one.
bool readPciId(const char* path, char (&digits)[5])
{
   FILE* file = std::fopen(path, "r");
   if (!file)
      return false;
   unsigned value = 0;
   const bool read = std::fscanf(file, "%x", &value) == 1;
   std::fclose(file);
   // The mask keeps the low 16 bits, so the text fits the five bytes with its NUL: a file holding
   // 0x1a2b gives "1A2B".
   if (read)
      std::snprintf(digits, sizeof(digits), "%04X", value & 0xFFFF);
   return read;
}

bool sysfsAdapterId(char* id, size_t size)
{
   char vendor[5], device[5];
   if (!readPciId("/sys/class/drm/card0/device/vendor", vendor) ||
       !readPciId("/sys/class/drm/card0/device/device", device))
      return false;
   std::snprintf(id, size, "PCI\\VEN_%s&DEV_%s", vendor, device);
   return true;
}
} // namespace

BOOL EnumDisplaySettings(const char*, DWORD modeIndex, DEVMODE* mode)
{
   if (!mode)
      return FALSE;
   if (modeIndex == ENUM_CURRENT_SETTINGS)
   {
      if (gEnteredMode.dmPelsWidth)
      {
         *mode = gEnteredMode;
         return TRUE;
      }
      return desktopMode(*mode);
   }
   return modeAt(modeIndex, *mode);
}

LONG ChangeDisplaySettings(DEVMODE* mode, DWORD)
{
   // Counted before any check, so refused changes and restores count too.
   ++gChangeCount;
   if (gChangeAnswer != DISP_CHANGE_SUCCESSFUL)
      return gChangeAnswer;
   if (!mode)
   {
      gEnteredMode = {};
      return DISP_CHANGE_SUCCESSFUL;
   }
   // The fields the caller leaves out keep the display's current values.
   DEVMODE wanted = *mode;
   DEVMODE current = {};
   EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &current);
   if (!(mode->dmFields & DM_PELSWIDTH))
      wanted.dmPelsWidth = current.dmPelsWidth;
   if (!(mode->dmFields & DM_PELSHEIGHT))
      wanted.dmPelsHeight = current.dmPelsHeight;
   if (!(mode->dmFields & DM_BITSPERPEL))
      wanted.dmBitsPerPel = current.dmBitsPerPel;
   // With 1024 x 768 x 32 current, a request flagged only DM_BITSPERPEL with depth 16 has become
   // 1024 x 768 x 16 here, and is accepted just if the list has that very mode. The current mode
   // may be one entered earlier rather than the desktop's.
   if (!isListed(wanted))
      return DISP_CHANGE_BADMODE;
   gEnteredMode = wanted;
   return DISP_CHANGE_SUCCESSFUL;
}

HDC GetDC(HWND window)
{
   return window ? WinGL::deviceContextForWindow(window->sdlWindow) : nullptr;
}

int32_t ReleaseDC(HWND, HDC dc)
{
   if (!dc)
      return 0;
   WinGL::releaseDeviceContext(dc);
   return 1;
}

BOOL GetDeviceGammaRamp(HDC dc, void* ramps)
{
   if (!dc || !ramps)
      return FALSE;
   uint16_t* ramp = static_cast<uint16_t*>(ramps);
   if (gFake.active)
   {
      std::memcpy(ramp, gFake.ramps, sizeof(gFake.ramps));
      return TRUE;
   }
   // The ramps lie back to back: red from 0, green from 256, blue from 512. No size is passed, so
   // the caller's buffer must hold all 768 values.
   return dc->window && Sdl::GetWindowGammaRamp(dc->window, ramp, ramp + RampSize, ramp + 2 * RampSize) == 0;
}

BOOL SetDeviceGammaRamp(HDC dc, void* ramps)
{
   if (!dc || !ramps)
      return FALSE;
   const uint16_t* ramp = static_cast<const uint16_t*>(ramps);
   if (gFake.active)
   {
      std::memcpy(gFake.ramps, ramp, sizeof(gFake.ramps));
      return TRUE;
   }
   return dc->window && Sdl::SetWindowGammaRamp(dc->window, ramp, ramp + RampSize, ramp + 2 * RampSize) == 0;
}

BOOL EnumDisplayDevices(const char*, DWORD index, DISPLAY_DEVICE* adapter, DWORD)
{
   if (!adapter || index != 0)
      return FALSE;
   // The id is found before the record is written, so a failure leaves the caller's record
   // untouched. The caller's cb is not looked at; it is filled in below.
   char id[sizeof(adapter->DeviceID)];
   if (gAdapterId)
      std::snprintf(id, sizeof(id), "%s", gAdapterId);
   else if (!sysfsAdapterId(id, sizeof(id)))
      return FALSE;
   std::memset(adapter, 0, sizeof(*adapter));
   adapter->cb = sizeof(*adapter);
   std::snprintf(adapter->DeviceName, sizeof(adapter->DeviceName), "\\\\.\\DISPLAY1");
   std::snprintf(adapter->DeviceString, sizeof(adapter->DeviceString), "Display adapter");
   std::snprintf(adapter->DeviceID, sizeof(adapter->DeviceID), "%s", id);
   adapter->StateFlags = DISPLAY_DEVICE_PRIMARY_DEVICE;
   return TRUE;
}

BOOL GetVersionEx(OSVERSIONINFO* version)
{
   // A forced failure wins over a version set by a test.
   if (!version || gVersionFails)
      return FALSE;
   if (gVersionSet)
   {
      *version = gVersion;
      return TRUE;
   }
   // Clearing the whole record also leaves szCSDVersion an empty text.
   std::memset(version, 0, sizeof(*version));
   version->dwOSVersionInfoSize = sizeof(*version);
   version->dwMajorVersion = 5;
   version->dwMinorVersion = 1;
   version->dwBuildNumber = 2600;
   version->dwPlatformId = VER_PLATFORM_WIN32_NT;
   return TRUE;
}

// Searches SDL's list again because DEVMODE drops the refresh rate and the exact pixel format;
// among modes that compare equal, the first in SDL's order wins. The search reads into mode
// itself, so its content means nothing when the result is false. A fake table gives false at once,
// which keeps invented modes away from SDL.
bool SdlDisplay::enteredMode(SDL_DisplayMode& mode)
{
   if (gFake.active || !gEnteredMode.dmPelsWidth)
      return false;
   for (int index = 0; index < Sdl::GetNumDisplayModes(0); ++index)
      if (Sdl::GetDisplayMode(0, index, &mode) == 0 && sameMode(fromSdl(mode), gEnteredMode))
         return true;
   return false;
}

void WinDisplay::setFakeModes(const DEVMODE* modes, uint32_t count)
{
   gFake.active = true;
   gFake.modes.assign(modes, modes + count);
   // A straight ramp: 257 spreads 0..255 over the full 16 bits, so 0 gives 0, 128 gives 32896 and
   // 255 gives 65535.
   for (uint32_t i = 0; i < RampSize; ++i)
      gFake.ramps[i] = gFake.ramps[RampSize + i] = gFake.ramps[2 * RampSize + i] = uint16_t(i * 257);
   // A mode entered earlier came from the table now replaced, so it is forgotten.
   gEnteredMode = {};
}

void WinDisplay::clearFakeModes()
{
   // Resets the table and the ramps; the change answer, the count, the version and the adapter id
   // stay as the test set them.
   gFake = FakeDisplay();
   gEnteredMode = {};
}

void WinDisplay::setChangeAnswer(LONG answer)
{
   gChangeAnswer = answer;
}

uint32_t WinDisplay::changeCount()
{
   return gChangeCount;
}

void WinDisplay::resetChangeCount()
{
   gChangeCount = 0;
}

void WinDisplay::setVersion(const OSVERSIONINFO* version)
{
   // The version is copied, so the caller's record need not live on.
   gVersionSet = version != nullptr;
   if (version)
      gVersion = *version;
}

void WinDisplay::failVersion(bool fail)
{
   gVersionFails = fail;
}

void WinDisplay::setAdapterId(const char* deviceId)
{
   // Only the pointer is kept, so the text must stay alive until another id or null is set.
   gAdapterId = deviceId;
}
