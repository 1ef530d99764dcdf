// The display device that renders through the system's OpenGL library in the main window.
#pragma once

#include "platformWin32/winGLDevice.h"

class OpenGLDevice : public WinDisplayDevice
{
public:
   OpenGLDevice();

   // The probe: a device when the display offers an accelerated format, else null.
   static DisplayDevice* create();

   // Announces the shutdown.
   void shutdown() override;
   bool setGammaCorrection(F32 gamma) override;
   bool setVerticalSync(bool on) override;

protected:
   // The first full-screen activation profiles the card in a small window first.
   bool enterFirstMode(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   // An activation that profiled the card enters the preferred mode afterwards.
   bool finishActivation(bool fullScreen, const WinDevice::CardNames& card) override;
   // Says each step, keeps the context when the preference asks it to.
   void releaseContexts() override;
   void leaveDisplayMode() override;
   // A window keeps its style for life here: the switch rebuilds only for another depth or
   // full-screen state (and every full-screen switch in safe mode).
   bool letGoForSwitch(const ModeRequest& request, bool& texturesReleased) override;
   // Keeps the window and context it can, sets a new window's pixel format.
   bool enterModeWithWindow(ModeRequest& request, bool texturesReleased) override;
   // Full screen places the window over the display once more after showing it.
   bool showWindow(const ModeRequest& request) override;

private:
   // The card profile was loaded in this activation's first, small window.
   bool mProfiledNow = false;
};

// Sets the vertical sync from the preference when the driver can.
void applyVerticalSyncPreference();
