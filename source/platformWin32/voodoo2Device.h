// The display device of a Voodoo2 add-on board: full screen at 16 bits only, with a fixed list
// of modes that depends on the board's memory and on two boards working together (SLI). It
// draws through the board maker's OpenGL library; its probe asks the board through the Glide
// libraries. Neither library exists on Linux, so the probe finds no device there.
#pragma once

#include "platformWin32/winGLDevice.h"

class Voodoo2Device : public WinGLDevice
{
public:
   Voodoo2Device();

   // The probe: a device when the Glide libraries report a Voodoo2 board, else null.
   static DisplayDevice* create();

   // The board's fixed mode list.
   void initDevice() override;
   // The board's own gamma ramp.
   bool getGammaCorrection(F32& gamma) override;
   bool setGammaCorrection(F32 gamma) override;

protected:
   // A full-screen window with the board's pixel format, made before its first mode.
   bool enterFirstMode(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   // The board's mip reductions and defaults come before the textures, the window to the front
   // after them.
   void reviveTextures(bool texturesReleased, const WinDevice::CardNames& card) override;
   bool finishActivation(bool fullScreen, const WinDevice::CardNames& card) override;
   void leaveDisplayMode() override;
   // Every request is full screen: a windowed one is warned of and takes the nearest mode.
   bool chooseMode(ModeRequest& request) override;
   // The window stays; the textures and the context go every time.
   bool letGoForSwitch(const ModeRequest& request, bool& texturesReleased) override;
   bool enterModeWithWindow(ModeRequest& request, bool texturesReleased) override;
   // The activation shows the window, not the switch.
   bool showWindow(const ModeRequest& request) override;
};
