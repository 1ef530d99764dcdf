// The host of the software Direct3D device inside durnix when this program loads it: the
// device contexts the program hands durnix are its own (they name SDL windows), and every
// presented frame is shown in the window. durnix finds the host through the exported
// d3d9SoftHost function.
#include "d3d9/softHost.h"
#include "platform/log.h"
#include "winapi/framePresenter.h"

#include <cstring>

namespace
{
// The window of the one rendering context durnix keeps, and the device context that names it.
SoftWindow gWindow = {};
const void* gWindowDC = nullptr;

void readDesktop(SoftHost& host)
{
   S32 width = 0, height = 0, depth = 0;
   FramePresenter::desktopMode(width, height, depth);
   if (width <= 0 || height <= 0)
      return;
   host.screenWidth = width;
   host.screenHeight = height;
   host.desktopBitsPerPixel = depth;
}

SoftWindow* windowFromDC(void* user, HDC dc)
{
   S32 width = 0, height = 0;
   if (!FramePresenter::clientSize(dc, width, height))
      return nullptr;
   readDesktop(*static_cast<SoftHost*>(user));
   gWindow.clientRect = RECT{0, 0, width, height};
   gWindowDC = dc;
   return &gWindow;
}

void showFrame(void*, SoftWindow* window, const U32* pixels, S32 width, S32 height)
{
   if (window == &gWindow)
      FramePresenter::show(gWindowDC, pixels, width, height);
}

// durnix's diagnostics (what it enables, what it does not offer) are routine lines of the
// console: in its log, and on the terminal with -verbose. Each piece is a line of its own; a
// piece that only ends a line adds none.
void debugOutput(void*, const char* text)
{
   size_t length = std::strlen(text);
   while (length && text[length - 1] == '\n')
      length--;
   if (length)
      Log::routinef("%.*s", int(length), text);
}

// The program announces its host before start-up probes the display devices.
const bool announced = (FramePresenter::setSoftDeviceHosted(), true);

SoftHost* makeHost()
{
   static SoftHost host;
   defaultSoftHost(host);
   readDesktop(host);
   host.user = &host;
   host.windowFromDC = windowFromDC;
   host.showFrame = showFrame;
   host.debugOutput = debugOutput;
   return &host;
}
} // namespace

extern "C" __attribute__((visibility("default"))) SoftHost* d3d9SoftHost()
{
   static SoftHost* const host = makeHost();
   return host;
}
