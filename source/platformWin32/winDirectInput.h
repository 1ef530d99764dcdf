// The input layer over DirectInput: starting and ending it, enabling the manager, activating
// and deactivating the devices with the game window (and the script functions
// activateDirectInput and deactivateDirectInput), and the per-frame read.
#pragma once

#include "platform/types.h"

class DInputManager;

namespace Input
{
// Readies the input layer at the platform's start. The devices are looked for (which starts
// SDL's events and joysticks) and the layer's start reported on the console ("Input Init:")
// by Input::start, which runs when video starts, when a window is made, or when input is first
// switched or asked for; a run without any of these never starts SDL.
void init();
void start();
void destroy();
bool enable();
void disable();
// Brings the game window to the front and posts it an activation message, which activates input.
void reactivate();
bool isEnabled();
// Switching the polling of the input devices on and off; until the layer started, input is
// never active and switching it changes nothing.
bool isActive();
void activate();
void deactivate();
void process();
DInputManager* getManager();
// Whether a DirectInput manager has the keyboard or the mouse in use; the window's key or
// mouse messages then post no events.
bool isKeyboardInUse();
bool isMouseInUse();
} // namespace Input

// The input layer's state shared by the manager and its devices: the device kinds' preferences
// (bound to the console variables pref::Input::KeyboardEnabled, MouseEnabled and
// JoystickEnabled), the modifier bits of keyboard events and which keys (by scan code) the
// keyboard has reported down.
struct DirectInputState
{
   static constexpr U32 ScanCodeCount = 256;
   bool keyboardEnabled = true;
   bool mouseEnabled = false;
   bool joystickEnabled = false;
   U32 modifierKeys = 0;
   bool pressed[ScanCodeCount] = {};
   // The pressed flags are cleared by the first enumeration only.
   bool pressedCleared = false;
};

extern DirectInputState directInputState;
