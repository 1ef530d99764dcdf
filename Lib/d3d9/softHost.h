// The host our software Direct3D device runs on: the screen, the windows frames are presented
// into, the adapter's capabilities, the debugger output and call trace, and the seams through
// which tests make the device fail or lose itself. A program that loads the device inside a
// shared library provides its host by exporting the C function named softHostProviderName.
#pragma once

#include "d3d9/d3d9Types.h"

// A window: its client rectangle and the memory frame that Present copies the back buffer into.
struct SoftWindow
{
   RECT clientRect;
   U32* frame;           // X8R8G8B8 pixels owned by the host, or null
   S32 frameWidth, frameHeight;
   U32 presentCount;
};

// A device context names the window it draws into; a null window is the screen.
struct SoftDC
{
   SoftWindow* window;
};
typedef SoftDC* HDC;

struct SoftHost
{
   S32 screenWidth, screenHeight;
   S32 desktopBitsPerPixel;
   D3DCAPS9 caps;               // what the adapter reports
   HRESULT cooperativeLevel;    // D3D_OK, D3DERR_DEVICELOST or D3DERR_DEVICENOTRESET
   bool refuseDirect3D;         // Direct3DCreate9 returns null
   bool failAdapterCaps;        // the Direct3D object's GetDeviceCaps fails
   bool failCreateDevice;
   bool failDeviceCaps;         // the device's GetDeviceCaps fails
   bool failReset;
   S32 vertexBufferBudget;      // vertex buffer creations that still succeed; negative: no limit
   S32 rasterThreads;           // threads a device draws with, its caller's among them; 0: one a processor
   S32 liveObjects;             // Direct3D objects alive now
   void* user;
   void (*debugOutput)(void* user, const char* text);   // null: standard error
   void (*trace)(void* user, const char* line);         // null: no trace
   // A program whose device contexts are its own rather than SoftDC records answers for them:
   // the window a DC draws into (its client rectangle brought up to date), and showing a
   // presented X8R8G8B8 frame in that window. Null: DCs are SoftDC records and frames stay in
   // the windows' memory.
   SoftWindow* (*windowFromDC)(void* user, HDC dc);
   void (*showFrame)(void* user, SoftWindow* window, const U32* pixels, S32 width, S32 height);
};

typedef SoftHost* (*SoftHostProvider)();
constexpr const char* softHostProviderName = "d3d9SoftHost";

// A host describing a 1024 x 768 x 32 screen and an adapter with hardware transform and
// lighting, two texture stages, 2048-texel textures and directional lights.
inline void defaultSoftHost(SoftHost& host)
{
   host = SoftHost{};
   host.screenWidth = 1024;
   host.screenHeight = 768;
   host.desktopBitsPerPixel = 32;
   host.caps.DeviceType = D3DDEVTYPE_HAL;
   host.caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
   host.caps.MaxTextureWidth = 2048;
   host.caps.MaxTextureHeight = 2048;
   host.caps.MaxTextureBlendStages = 8;
   host.caps.MaxSimultaneousTextures = 2;
   host.caps.VertexProcessingCaps = D3DVTXPCAPS_DIRECTIONALLIGHTS;
   host.caps.MaxActiveLights = 8;
   host.caps.MaxPrimitiveCount = 0xFFFFF;
   host.caps.MaxStreams = 1;
   host.cooperativeLevel = D3D_OK;
   host.vertexBufferBudget = -1;
}

// The host in use: the one set last, else the one the program provides, else a default host.
SoftHost& softHost();
void setSoftHost(SoftHost* host);

// One line of the call trace, formatted like printf; nothing when the host keeps no trace.
void softTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The few window-system calls the library makes, answered from the host.
namespace SoftWin
{
constexpr S32 SM_CXSCREEN = 0;
constexpr S32 SM_CYSCREEN = 1;
constexpr S32 BITSPIXEL = 12;

HWND WindowFromDC(HDC dc);
BOOL GetClientRect(HWND window, RECT* rect);
S32 GetSystemMetrics(S32 index);
HDC GetDC(HWND window);   // the screen DC
S32 ReleaseDC(HWND window, HDC dc);
S32 GetDeviceCaps(HDC dc, S32 index);
void OutputDebugStringA(const char* text);
} // namespace SoftWin
