// The input layer: the one DirectInput manager, whether input is active, the device kinds that
// were active when input was last deactivated, and the console preferences of the three kinds.
#include "platformWin32/winDirectInput.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/keyboardLayout.h"
#include "platformWin32/cursorManager.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/platformWindow.h"
#include "platformWin32/winDInputManager.h"
#include "winapi/winMessages.h"
#include "winapi/winWindow.h"

DirectInputState directInputState;

namespace
{
DInputManager* sManager = nullptr;
// Input::init has run: until then switching input changes nothing.
bool sStarted = false;
// Input::init has run and the devices have not been looked for yet (Input::start).
bool sStartPending = false;
bool sActive = false;
bool sKeyboardWasActive = true;
bool sMouseWasActive = true;
bool sJoystickWasActive = true;

bool isFullScreen()
{
   return IsWindow(winState.appWindow) && (GetWindowStyle(winState.appWindow) & WS_POPUP) != 0;
}

void registerPreferences()
{
   Con::addVariable("pref::Input::KeyboardEnabled", TypeBool, &directInputState.keyboardEnabled);
   Con::addVariable("pref::Input::MouseEnabled", TypeBool, &directInputState.mouseEnabled);
   Con::addVariable("pref::Input::JoystickEnabled", TypeBool, &directInputState.joystickEnabled);
}
} // namespace

void Input::init()
{
   destroy();
   sActive = false;
   sKeyboardWasActive = sMouseWasActive = sJoystickWasActive = true;
   sStarted = true;
   sStartPending = true;
   // The preferences are bound before any script runs, as when the devices were looked for
   // here: a script's setting made before the input layer starts reaches the devices.
   registerPreferences();
}

void Input::start()
{
   if (!sStartPending)
      return;
   sStartPending = false;
   Con::RoutineOutput routine;
   Con::printf("Input Init:");
   sManager = new DInputManager;
   if (sManager->enable())
      Con::printf("   DirectInput enabled.");
   else
   {
      Con::printf("   DirectInput not enabled.");
      delete sManager;
      sManager = nullptr;
   }
   // The pointer-shape stack starts with the arrow.
   if (!Input::createCursorManager())
      Con::printf("   Cursor Manager not enabled.");
   // The keyboard layout table is filled when first read: compiling the system's layout is
   // most of the input layer's start, and a run may never read a key's character.
   Con::printf("%s", "");
}

bool Input::isActive()
{
   return sActive;
}

void Input::activate()
{
   if (!sStarted)
      return;
   start();
   winState.imeContext = ImmGetContext(winState.appWindow);
   directInputState.modifierKeys = 0;
   Platform::setModifierKeys(0);
   if (!Con::getBoolVariable("$enableDirectInput") || !sManager || !sManager->isEnabled() || sActive)
      return;
   Con::printf("Activating DirectInput...");
   sActive = true;
   if (directInputState.keyboardEnabled && sKeyboardWasActive)
      sManager->activateKeyboard();
   if (!isFullScreen())
      sManager->deactivateMouse();
   else if (directInputState.mouseEnabled && sMouseWasActive)
      sManager->activateMouse();
   if (directInputState.joystickEnabled && sJoystickWasActive)
      sManager->activateJoystick();
}

void Input::deactivate()
{
   if (!sManager || !sManager->isEnabled() || !sActive)
      return;
   sKeyboardWasActive = sManager->isKeyboardActive();
   sMouseWasActive = sManager->isMouseActive();
   sJoystickWasActive = sManager->isJoystickActive();
   sManager->deactivateKeyboard();
   sManager->deactivateMouse();
   sManager->deactivateJoystick();
   sActive = false;
   Con::printf("DirectInput deactivated.");
}

void Input::destroy()
{
   sStartPending = false;
   Input::destroyCursorManager();
   if (!sManager)
      return;
   if (sManager->isEnabled())
      sManager->disable();
   delete sManager;
   sManager = nullptr;
   sActive = false;
}

bool Input::enable()
{
   start();
   return sManager && !sManager->isEnabled() && sManager->enable();
}

void Input::disable()
{
   start();
   if (sManager && sManager->isEnabled())
      sManager->disable();
}

void Input::reactivate()
{
   SetForegroundWindow(winState.appWindow);
   PostMessage(winState.appWindow, WM_ACTIVATE, WA_ACTIVE, 0);
}

bool Input::isEnabled()
{
   start();
   return sManager && sManager->isEnabled();
}

void Input::process()
{
   if (sManager && sManager->isEnabled() && sActive)
      sManager->process();
}

DInputManager* Input::getManager()
{
   start();
   return sManager;
}

bool Input::isKeyboardInUse()
{
   return sManager && sManager->isKeyboardActive();
}

bool Input::isMouseInUse()
{
   return sManager && sManager->isMouseActive();
}
