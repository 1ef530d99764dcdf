// The display device that draws the engine's GL calls through durnix, the library that carries
// them out on Direct3D 9, with its GLU companion tolvane.
#pragma once

#include "platformWin32/winGLDevice.h"

class D3DDevice : public WinDisplayDevice
{
public:
   D3DDevice();

   // The probe: a device when durnix loads and can describe a pixel format of a test window,
   // else null.
   static DisplayDevice* create();

   // Presents the frame while the Direct3D device is usable; while it is lost, asks durnix to
   // reset it and presents nothing, and rebuilds the display once it is back.
   void swapBuffers() override;
   // Whether the last swap or reset attempt reported the Direct3D device as lost.
   static bool isDeviceLost();
   // The Direct3D device keeps the desktop's gamma: nothing to do.
   bool setGammaCorrection(F32 gamma) override;

protected:
   // No swap interval, texture generation or environment maps; the card's defaults.
   bool finishActivation(bool fullScreen, const WinDevice::CardNames& card) override;
   // Also unbinds durnix.
   void leaveDisplayMode() override;
   // Every switch rebuilds the window and the context (the base's default): durnix makes its
   // Direct3D device for the window the context is created on.
   bool enterModeWithWindow(ModeRequest& request, bool texturesReleased) override;
   // Windows of the desktop's size or larger take a smaller listed mode.
   bool fitWindow(Resolution& mode) const override;
   // Beyond the work area, the first listed mode unless the request is listed.
   Resolution fullScreenMode(const Resolution& wanted) const override;
   // 16 bits where the OpenGL probe found a 16-bit desktop or format.
   U32 windowDepth() const override;
};
