// Display settings, gamma ramps, window device contexts, display adapters and the system
// version: the display calls of the platform layer, over SDL's display modes and gamma ramps
// and the adapter ids in sysfs. Tests replace the mode table, the gamma ramp and the version.
#pragma once

#include "winapi/winGL.h"
#include "winapi/winTypes.h"

typedef int32_t LONG;

// A display mode: the fields the display layer reads and writes.
struct DEVMODE
{
   DWORD dmFields;
   DWORD dmBitsPerPel;
   DWORD dmPelsWidth;
   DWORD dmPelsHeight;
};

enum : DWORD
{
   DM_BITSPERPEL = 0x00040000,
   DM_PELSWIDTH = 0x00080000,
   DM_PELSHEIGHT = 0x00100000,
   // The mode the display shows now, for EnumDisplaySettings.
   ENUM_CURRENT_SETTINGS = 0xFFFFFFFF,
   CDS_FULLSCREEN = 0x00000004,
};

// ChangeDisplaySettings answers.
enum : LONG
{
   DISP_CHANGE_SUCCESSFUL = 0,
   DISP_CHANGE_RESTART = 1,
   DISP_CHANGE_FAILED = -1,
   DISP_CHANGE_BADMODE = -2,
};

struct DISPLAY_DEVICE
{
   DWORD cb;
   char DeviceName[32];
   char DeviceString[128];
   DWORD StateFlags;
   char DeviceID[128];
   char DeviceKey[128];
};

enum : DWORD
{
   DISPLAY_DEVICE_PRIMARY_DEVICE = 0x00000004,
};

struct OSVERSIONINFO
{
   DWORD dwOSVersionInfoSize;
   DWORD dwMajorVersion;
   DWORD dwMinorVersion;
   DWORD dwBuildNumber;
   DWORD dwPlatformId;
   char szCSDVersion[128];
};

enum : DWORD
{
   VER_PLATFORM_WIN32s = 0,
   VER_PLATFORM_WIN32_WINDOWS = 1,
   VER_PLATFORM_WIN32_NT = 2,
};

// The primary display's modes, 0, 1, 2 ... (false past the last), or ENUM_CURRENT_SETTINGS.
// Depths are the bytes of a pixel times 8, so a 24-bit X desktop reports 32. The device name
// is ignored: there is only the primary display.
BOOL EnumDisplaySettings(const char* deviceName, DWORD modeIndex, DEVMODE* mode);
// Enters a mode of the list (null restores the desktop's); a mode that is not listed, with its
// depth, answers DISP_CHANGE_BADMODE. Fields missing from dmFields keep the current mode's values.
LONG ChangeDisplaySettings(DEVMODE* mode, DWORD flags);
// A device context of the window (its drawing surface for GL and gamma); null for no window.
HDC GetDC(HWND window);
int32_t ReleaseDC(HWND window, HDC dc);
// Three ramps of 256 U16 (red, green, blue).
BOOL GetDeviceGammaRamp(HDC dc, void* ramps);
BOOL SetDeviceGammaRamp(HDC dc, void* ramps);
// Display adapter 0 is the primary one, with the PCI ids of the card in its id text
// ("PCI\VEN_xxxx&DEV_xxxx"); a virtual screen has no card and so no adapter.
BOOL EnumDisplayDevices(const char* device, DWORD index, DISPLAY_DEVICE* adapter, DWORD flags);
// The system version: a constant (Windows NT 5.1) unless a test set another.
BOOL GetVersionEx(OSVERSIONINFO* version);

namespace WinDisplay
{
// Test seams. A fake mode table replaces the display's modes: the first entry is the desktop
// mode, and the gamma ramp and mode changes then stay inside the layer.
void setFakeModes(const DEVMODE* modes, uint32_t count);
void clearFakeModes();
// Mode changes answer this (DISP_CHANGE_SUCCESSFUL normally) before looking at the mode.
void setChangeAnswer(LONG answer);
// How many ChangeDisplaySettings calls were made since the last reset.
uint32_t changeCount();
void resetChangeCount();
// The version GetVersionEx reports; null puts the constant back; failVersion makes it fail.
void setVersion(const OSVERSIONINFO* version);
void failVersion(bool fail);
// The adapter id text to report as the primary adapter (null: read sysfs).
void setAdapterId(const char* deviceId);
} // namespace WinDisplay
