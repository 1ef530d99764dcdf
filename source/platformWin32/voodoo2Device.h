// The display device of a Voodoo2 add-on board: full screen at 16 bits only, with a fixed list
// of modes that depends on the board's memory and on two boards working together (SLI). It
// draws through the board maker's OpenGL library; its probe asks the board through the Glide
// libraries. Neither library exists on Linux, so the probe finds no device there.
#pragma once

#include "platformWin32/displayDevice.h"

class Voodoo2Device : public DisplayDevice
{
public:
   Voodoo2Device();

   // The probe: a device when the Glide libraries report a Voodoo2 board, else null.
   static DisplayDevice* create();

   void initDevice() override;
   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   // Leaves the GL table bound: the next activation binds it again.
   void shutdown() override;
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false,
                      bool repaint = true) override;
   void swapBuffers() override;
   bool getGammaCorrection(F32& gamma) override;
   bool setGammaCorrection(F32 gamma) override;
   bool setVerticalSync(bool on) override;
};
