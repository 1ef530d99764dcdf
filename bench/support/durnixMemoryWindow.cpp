// The host of the software Direct3D device inside durnix for a benchmark: a default adapter and
// one window whose frames stay in memory.
#include "support/durnixMemoryWindow.h"

#include "d3d9/softHost.h"

#include <cstdio>
#include <dlfcn.h>
#include <vector>

namespace
{
SoftHost gHost;
SoftWindow gWindow;
SoftDC gDC = {&gWindow};
std::vector<U32> gFrame;
void* gLibrary = nullptr;
BOOL (*gSwapBuffers)(HDC) = nullptr;
void (*gFinish)() = nullptr;

template <typename Function> Function libraryFunction(const char* name)
{
   return reinterpret_cast<Function>(DurnixMemoryWindow::function(name));
}
} // namespace

// The device inside the library finds its host through this name.
extern "C" __attribute__((visibility("default"))) SoftHost* d3d9SoftHost()
{
   return &gHost;
}

namespace DurnixMemoryWindow
{
bool open(const char* program, S32 width, S32 height)
{
   defaultSoftHost(gHost);
   gFrame.assign(size_t(width) * size_t(height), 0);
   gWindow = SoftWindow{};
   gWindow.clientRect = RECT{0, 0, width, height};
   gWindow.frame = gFrame.data();
   gWindow.frameWidth = width;
   gWindow.frameHeight = height;
   // The library stays loaded for the program's life; each window gets a context of its own.
   if (!gLibrary)
      gLibrary = dlopen(DURNIX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
   if (!gLibrary)
   {
      std::fprintf(stderr, "%s: cannot load %s (%s)\n", program, DURNIX_LIBRARY_PATH, dlerror());
      return false;
   }
   const auto createContext = libraryFunction<void* (*)(HDC)>("wd3dCreateContext");
   gSwapBuffers = libraryFunction<BOOL (*)(HDC)>("wglSwapBuffers");
   gFinish = libraryFunction<void (*)()>("glFinish");
   if (!createContext || !gSwapBuffers || !gFinish || !createContext(&gDC))
   {
      std::fprintf(stderr, "%s: durnix made no context on its software device\n", program);
      return false;
   }
   // A frame of the device begins with glFinish and ends with the swap.
   gFinish();
   return true;
}

void* function(const char* name)
{
   return gLibrary ? dlsym(gLibrary, name) : nullptr;
}

void endFrame()
{
   gSwapBuffers(&gDC);
   gFinish();
}

void close()
{
   if (const auto deleteContext = libraryFunction<BOOL (*)(void*)>("wd3dDeleteContext"))
      deleteContext(nullptr);
}
} // namespace DurnixMemoryWindow
