// The video layer: display devices with their mode lists, the installed devices, the current
// device and mode, switching modes and devices, deactivation and reactivation with the
// window, and gamma.
#pragma once

#include "core/vector.h"
#include "platform/types.h"
#include "winapi/winGL.h"

// A video mode, compared field by field.
struct Resolution
{
   U32 w = 0;
   U32 h = 0;
   U32 bpp = 0;

   Resolution() = default;
   Resolution(U32 width, U32 height, U32 depth) : w(width), h(height), bpp(depth) {}
   bool operator==(const Resolution& other) const { return w == other.w && h == other.h && bpp == other.bpp; }
};

class DisplayDevice
{
public:
   // The device kind's name ("OpenGL", "D3D", "Voodoo2"); found case-sensitively.
   const char* mDeviceName = nullptr;
   Vector<Resolution> mResolutionList;
   bool mFullScreenOnly = false;

   virtual ~DisplayDevice() = default;

   // Sets the name and fills the mode list.
   virtual void initDevice() = 0;
   // Creates the rendering context and enters the mode.
   virtual bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) = 0;
   // Destroys the context and leaves the mode.
   virtual void shutdown() = 0;
   virtual bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false,
                              bool repaint = true) = 0;
   // The given size and depth, keeping the full-screen state.
   virtual bool setResolution(U32 width, U32 height, U32 bpp);
   // Whether setScreenMode refuses the size as smaller than the device goes, with the
   // device's warning; the devices that take any size refuse none.
   virtual bool refusesSize(U32 width, U32 height) const;
   // The current mode with the other full-screen state.
   virtual bool toggleFullScreen();
   virtual void swapBuffers() = 0;
   // Vendor, renderer, version and extensions, tab-separated, in a script return buffer.
   virtual const char* getDriverInfo();
   virtual bool getGammaCorrection(F32& gamma) = 0;
   virtual bool setGammaCorrection(F32 gamma) = 0;
   virtual bool setVerticalSync(bool on) = 0;

   // The mode list after the clip-high and only-16 preferences, as "w h bpp" texts joined by
   // tabs in a script return buffer; null when the list is empty. The filters are permanent.
   const char* getResolutionList();
   // Applies the clip-high and only-16 preferences to the mode list.
   void filterResolutionList();
};

namespace Video
{
// The message for a device name that is not listed.
void warnDeviceNotFound(const char* name);

void init();
// Shuts the current device down and destroys every listed device.
void destroy();
bool installDevice(DisplayDevice* device);
DisplayDevice* getDevice(const char* name);
// The listed devices' names joined by tabs, in a script return buffer; null without devices.
const char* getDeviceList();
bool setDevice(const char* name, U32 width, U32 height, U32 bpp, bool fullScreen);
bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen);
bool setResolution(U32 width, U32 height, U32 bpp);
bool toggleFullScreen();
bool prevResolution();
bool nextResolution();
Resolution getResolution();
bool isFullScreen();
const char* getResolutionList();
const char* getDriverInfo();
void swapBuffers();
bool getGammaCorrection(F32& gamma);
bool setGammaCorrection(F32 gamma);
bool setVerticalSync(bool on);
bool isD3DActive();
// The window lost or regained activation; force acts also in a window.
void deactivate(bool force);
void reactivate(bool force);
// The script's gamma adjustment: 0.5 keeps the desktop gamma.
void setGammaOffsetFromScript(F32 gamma);

// Written by the devices' mode switches and activations.
void setCurrentMode(const Resolution& mode, bool fullScreen);
void setFullScreenState(bool fullScreen);
// Textures were released by setDevice and still wait for re-creation.
bool needsTextureResurrect();
// The window procedure's test for a reactivation request.
bool isDeactivated();
bool isReactivating();
DisplayDevice* currentDevice();
// The game's textures let go of, and made again, around a change of device or mode.
void releaseTextures();
void resurrectTextures();
// After a device or mode change: runs the scripts' resetCanvas() when they define one. A game
// without it needs nothing (the canvas redraws all of itself each frame), so none is called
// and no error is printed.
void resetCanvas();
} // namespace Video
