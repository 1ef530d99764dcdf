// The platform layer's window state: one record, constructed before the entry point, that the
// window procedure, the message pump and the game's time-event road share.
#pragma once

#include "platform/types.h"

struct Win32PlatState
{
   // The window's client size, read by Platform::getWindowSize.
   S32 windowWidth = 0;
   S32 windowHeight = 0;
   // Set at the end of Platform::init.
   bool platformInitialized = false;
   // While false no frame is drawn.
   bool windowActive = true;
   // A window of another process is in front; frame pacing then waits longer.
   bool background = false;
   // Set by lockMouse.
   bool mouseLocked = false;
};

extern Win32PlatState winState;
