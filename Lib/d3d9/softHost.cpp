// Finding the host, the call trace and the window-system calls answered from the host.
#include "d3d9/softHost.h"

#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>

namespace
{
SoftHost* currentHost = nullptr;

// Defaults are filled in once, so later changes made to this host through softHost() last.
SoftHost* builtinHost()
{
   static SoftHost host;
   static bool made = false;
   if (!made)
   {
      defaultSoftHost(host);
      made = true;
   }
   return &host;
}

SoftDC screenDC = {nullptr};
} // namespace

// Looks the provider up on first use and caches the result. The provider must be visible to dlsym
// in the process's global symbols; one that is absent or returns null leads to the built-in host.
SoftHost& softHost()
{
   if (!currentHost)
   {
      SoftHostProvider provider = reinterpret_cast<SoftHostProvider>(dlsym(RTLD_DEFAULT, softHostProviderName));
      currentHost = provider ? provider() : nullptr;
      if (!currentHost)
         currentHost = builtinHost();
   }
   return *currentHost;
}

// Only the pointer is kept, so the host must outlive its use. Null makes the next softHost() call
// search again.
void setSoftHost(SoftHost* host)
{
   currentHost = host;
}

void softTrace(const char* format, ...)
{
   SoftHost& host = softHost();
   // Leaves before formatting, so an untraced call costs little. Longer lines are cut to 511
   // characters.
   if (!host.trace)
      return;
   char line[512];
   va_list args;
   va_start(args, format);
   vsnprintf(line, sizeof(line), format, args);
   va_end(args);
   host.trace(host.user, line);
}

namespace SoftWin
{
HWND WindowFromDC(HDC dc)
{
   // The host's answer comes first because its DCs need not point to SoftDC records.
   SoftHost& host = softHost();
   if (host.windowFromDC)
      return host.windowFromDC(host.user, dc);
   return dc ? dc->window : nullptr;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
   if (!window || !rect)
      return FALSE;
   *rect = window->clientRect;
   return TRUE;
}

S32 GetSystemMetrics(S32 index)
{
   switch (index)
   {
   case SM_CXSCREEN:
      return softHost().screenWidth;
   case SM_CYSCREEN:
      return softHost().screenHeight;
   default:
      return 0;
   }
}

HDC GetDC(HWND)
{
   // The library asks only for the screen's DC; a window's DC belongs to whoever made the window.
   return &screenDC;
}

// GetDC lends a static record, so there is nothing to free.
S32 ReleaseDC(HWND, HDC)
{
   return 1;
}

S32 GetDeviceCaps(HDC dc, S32 index)
{
   if (!dc || index != BITSPIXEL)
      return 0;
   return softHost().desktopBitsPerPixel;
}

void OutputDebugStringA(const char* text)
{
   SoftHost& host = softHost();
   if (host.debugOutput)
      host.debugOutput(host.user, text);
   else
      fputs(text, stderr);
}
} // namespace SoftWin
