// The base of the display devices that draw the engine's GL through a bound library into the
// main window: activation, mode switch and shutdown run here as one sequence each, calling the
// steps in which the devices differ; and the base of the devices on the system's display.
#pragma once

#include "platformWin32/displayDevice.h"
#include "platformWin32/winDeviceSteps.h"

// A mode switch as its steps see it.
struct ModeRequest
{
   Resolution mode;
   // Whether the mode is entered full screen, and whether the caller asked for full screen.
   bool fullScreen = false;
   bool requestedFullScreen = false;
   // The preference the entered mode is written to.
   const char* preference = nullptr;
};

class WinGLDevice : public DisplayDevice
{
public:
   // The desktop gamma ramp was saved on activation and is put back on shutdown.
   bool mRestoreGamma = false;

   // Lets the window and context go, binds the device's GL library, enters the first mode,
   // prints the driver, re-creates the game's textures, reads the extensions and records the
   // device in its preference.
   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   // Puts the desktop gamma back, lets the context and device context go and leaves the
   // device's display mode.
   void shutdown() override;
   // Chooses the mode; unless it is the current one, prints it, lets go of what the switch
   // rebuilds, enters the mode with a window and context, records it and shows the window.
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false,
                      bool repaint = true) override;
   void swapBuffers() override;
   bool setVerticalSync(bool on) override;

protected:
   WinGLDevice(const char* name, const char* glLibrary, const char* gluLibrary);

   // The first mode of an activation, on the freshly bound library.
   virtual bool enterFirstMode(U32 width, U32 height, U32 bpp, bool fullScreen) = 0;
   // Between the driver's report and the extensions: re-creates the game's textures when the
   // activation released them.
   virtual void reviveTextures(bool texturesReleased, const WinDevice::CardNames& card);
   // The device's own settings at the end of an activation; its result is the activation's.
   virtual bool finishActivation(bool fullScreen, const WinDevice::CardNames& card) = 0;
   // The shutdown's context and device context let go of: by default without messages.
   virtual void releaseContexts();
   // The shutdown's last step: the desktop's display mode back where the device changed it.
   virtual void leaveDisplayMode() = 0;

   // Fits the request to the device (its mode, and full screen where the device needs it);
   // false refuses it.
   virtual bool chooseMode(ModeRequest& request) = 0;
   // Lets go of the textures, context, device context and window where the switch rebuilds
   // them: by default all of them, every time.
   virtual bool letGoForSwitch(const ModeRequest& request, bool& texturesReleased);
   // Enters the display mode and makes what the switch let go of again: window, device
   // context, pixel format, context and the released textures. The mode may still shrink to
   // what the window can take.
   virtual bool enterModeWithWindow(ModeRequest& request, bool texturesReleased) = 0;
   // After the mode is recorded: brings the window to the front.
   virtual bool showWindow(const ModeRequest& request);

   // Releases the textures unless they wait for re-creation, the context (deleted when
   // `deleteContext`), the device context and the main window.
   bool letGoOfWindow(bool& texturesReleased, bool deleteContext);

private:
   const char* mGLLibrary;
   const char* mGLULibrary;
};

// The base of the devices on the system's display: the mode list from the desktop and the
// display's modes, the smallest size, windows kept to the desktop, and the gamma read back.
class WinDisplayDevice : public WinGLDevice
{
public:
   void initDevice() override;
   bool refusesSize(U32 width, U32 height) const override;
   bool getGammaCorrection(F32& gamma) override;

protected:
   using WinGLDevice::WinGLDevice;

   // Enters the mode (full screen when the device is full-screen only) and saves the desktop
   // gamma ramp.
   bool enterFirstMode(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   // Full screen for a full-screen-only device, a window kept to the desktop, the depth of the
   // mode: each with the device's warning, and the size refused below the smallest.
   bool chooseMode(ModeRequest& request) override;

   // A windowed mode larger than the device allows, fitted (true) or left (false): by default
   // cut to the work area.
   virtual bool fitWindow(Resolution& mode) const;
   // The full-screen mode for a request: by default the nearest listed one, depth counting.
   virtual Resolution fullScreenMode(const Resolution& wanted) const;
   // The depth of windowed modes: by default the desktop's.
   virtual U32 windowDepth() const;
};
