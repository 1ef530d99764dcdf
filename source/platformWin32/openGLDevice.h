// The display device that renders through the system's OpenGL library in the main window.
#pragma once

#include "platformWin32/displayDevice.h"

class OpenGLDevice : public WinDisplayDevice
{
public:
   OpenGLDevice();

   // The probe: a device when the display offers an accelerated format, else null.
   static DisplayDevice* create();

   void initDevice() override;
   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   void shutdown() override;
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false,
                      bool repaint = true) override;
   bool refusesSize(U32 width, U32 height) const override;
   void swapBuffers() override;
   bool setGammaCorrection(F32 gamma) override;
   bool setVerticalSync(bool on) override;
};

// Sets the vertical sync from the preference when the driver can.
void applyVerticalSyncPreference();
