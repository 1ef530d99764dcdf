// The display device that draws the engine's GL calls through durnix, the library that carries
// them out on Direct3D 9, with its GLU companion tolvane.
#pragma once

#include "platformWin32/displayDevice.h"

class D3DDevice : public WinDisplayDevice
{
public:
   D3DDevice();

   // The probe: a device when durnix loads and can describe a pixel format of a test window,
   // else null.
   static DisplayDevice* create();

   void initDevice() override;
   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   void shutdown() override;
   // Every switch rebuilds the window and the context: durnix makes its Direct3D device for
   // the window the context is created on.
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false,
                      bool repaint = true) override;
   bool refusesSize(U32 width, U32 height) const override;
   // Presents the frame while the Direct3D device is usable; while it is lost, asks durnix to
   // reset it and presents nothing, and rebuilds the display once it is back.
   void swapBuffers() override;
   // The Direct3D device keeps the desktop's gamma: nothing to do.
   bool setGammaCorrection(F32 gamma) override;
   bool setVerticalSync(bool on) override;

   // Whether the last swap or reset attempt reported the Direct3D device as lost.
   static bool isDeviceLost();
};
