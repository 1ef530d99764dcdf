// Script functions of the DirectInput devices: switching their polling and the keyboard, mouse
// and joystick on and off, reporting the input state and describing joysticks.
#include "console/consoleConstructor.h"
#include "platform/platformString.h"
#include "platformWin32/winDInputDevice.h"
#include "platformWin32/winDInputManager.h"
#include "platformWin32/winDirectInput.h"

namespace
{
// Folds a missing manager and a disabled one into null, so callers need one test before they touch
// devices.
DInputManager* enabledManager()
{
   DInputManager* manager = Input::getManager();
   return manager && manager->isEnabled() ? manager : nullptr;
}

// Turns a device kind's preference on and, while input is active, acquires the kind's devices.
bool enableKind(bool& preference, bool (DInputManager::*isKindActive)() const, bool (DInputManager::*activateKind)(),
                const char* kindName)
{
   DInputManager* manager = enabledManager();
   if (!manager)
      return false;
   // Preference and active flag can differ: a preference turned on while input was inactive has no
   // acquired devices yet, so both must hold before the work is skipped.
   if (preference && (manager->*isKindActive)())
      return true;
   // The preference has to be on before activateKind runs, because the activate methods pass this
   // same flag to DInputManager::activateKind, which acquires nothing while it is off.
   preference = true;
   // With input inactive the wish is just recorded and reported as success. With input active the
   // outcome replaces it: enabling joysticks with none attached sets the flag to true, acquires
   // nothing, and ends with the flag false and the warning.
   if (Input::isActive())
      preference = (manager->*activateKind)();
   if (preference)
      Con::routinef("DirectInput %s enabled.", kindName);
   else
      Con::warnf("DirectInput %s failed to enable!", kindName);
   return preference;
}

// Does nothing when the preference is already off or the manager is not enabled; in the latter
// case a preference that is on stays on. Deactivating first also covers a kind that was enabled
// but not acquired, since deactivateKind returns early then.
void disableKind(bool& preference, void (DInputManager::*deactivateKind)(), const char* kindName)
{
   DInputManager* manager = enabledManager();
   if (!manager || !preference)
      return;
   (manager->*deactivateKind)();
   preference = false;
   Con::printf("DirectInput %s disabled.", kindName);
}

void printKindState(const char* kindName, bool preference, bool active)
{
   // The words are assembled from prefixes, so a true preference with a false active flag prints
   // "- Mouse is enabled and inactive."
   Con::printf("- %s is %sabled and %sactive.", kindName, preference ? "en" : "dis", active ? "" : "in");
}
} // namespace

ConsoleFunctionGroupBegin(DirectInputFunctions, "Functions that switch and report the DirectInput devices");

ConsoleFunction(activateKeyboard, bool, 1, 1,
                "() Acquires the keyboard through DirectInput, so that key events come from the device.\n"
                "@return True when the keyboard is active, false without DirectInput.")
{
   // No enabledManager test is needed, as activateKind checks that itself. When the keyboard
   // preference is off or input is inactive, the result is the unchanged active flag.
   DInputManager* manager = Input::getManager();
   return manager && manager->activateKeyboard();
}

ConsoleFunction(deactivateKeyboard, void, 1, 1,
                "() Releases the DirectInput keyboard; key events come from the window again.\n"
                "@return No return value.")
{
   // Unlike disableMouse and disableJoystick, this leaves the keyboard preference alone, so a
   // later activateKeyboard can acquire the device again.
   if (DInputManager* manager = Input::getManager())
      manager->deactivateKeyboard();
}

ConsoleFunction(enableMouse, bool, 1, 1,
                "() Turns the DirectInput mouse on; it is acquired while input is active in full screen.\n"
                "@return True when the mouse preference is on.")
{
   // The flag goes in by reference, so enableKind changes the very preference that activateMouse
   // reads.
   return enableKind(directInputState.mouseEnabled, &DInputManager::isMouseActive, &DInputManager::activateMouse,
                     "mouse");
}

ConsoleFunction(disableMouse, void, 1, 1,
                "() Turns the DirectInput mouse off and releases it.\n"
                "@return No return value.")
{
   disableKind(directInputState.mouseEnabled, &DInputManager::deactivateMouse, "mouse");
}

ConsoleFunction(enableJoystick, bool, 1, 1,
                "() Turns the DirectInput joysticks on; they are acquired while input is active.\n"
                "@return True when the joystick preference is on.")
{
   // One acquired joystick is enough for success, because activateDevices reports true when at
   // least one matching device was acquired.
   return enableKind(directInputState.joystickEnabled, &DInputManager::isJoystickActive,
                     &DInputManager::activateJoystick, "joystick");
}

ConsoleFunction(disableJoystick, void, 1, 1,
                "() Turns the DirectInput joysticks off and releases them.\n"
                "@return No return value.")
{
   // The joysticks stay members of the manager; they are released, not destroyed, so
   // enableJoystick needs no new enumeration.
   disableKind(directInputState.joystickEnabled, &DInputManager::deactivateJoystick, "joystick");
}

ConsoleFunction(echoInputState, void, 1, 1,
                "() Prints whether DirectInput is enabled and active, and the state of the keyboard, mouse "
                "and joystick.\n"
                "@return No return value.")
{
   DInputManager* manager = enabledManager();
   if (!manager)
   {
      Con::printf("DirectInput is not enabled.");
      return;
   }
   Con::printf("DirectInput is enabled %s.", Input::isActive() ? "and active" : "but inactive");
   // Each line pairs the stored preference with the manager's own active flag, which shows a kind
   // that is wanted but not currently acquired.
   printKindState("Keyboard", directInputState.keyboardEnabled, manager->isKeyboardActive());
   printKindState("Mouse", directInputState.mouseEnabled, manager->isMouseActive());
   printKindState("Joystick", directInputState.joystickEnabled, manager->isJoystickActive());
}

ConsoleFunction(isJoystickDetected, bool, 1, 1,
                "() Tells whether the last look for input devices found a joystick.\n"
                "@return True when a joystick was found.")
{
   // The devices are looked for when the input layer starts.
   Input::start();
   // The answer is static to DInputDevice, so it needs no manager and does not depend on the
   // joystick being acquired.
   return DInputDevice::joystickDetected();
}

ConsoleFunction(getJoystickAxes, const char*, 2, 2,
                "( instance ) Describes the axes of a joystick.\n"
                "@param instance The joystick's number, from 0.\n"
                "@return The axis count, then a tab and a letter (X, Y, Z, R, U, V or S) per axis; an empty "
                "text when there is no such joystick.")
{
   DInputManager* manager = Input::getManager();
   // A disabled manager has no members, so it yields the empty text too. A negative number becomes
   // a huge U32, which no U8 instance number equals.
   return manager ? manager->getJoystickAxesString(U32(strToInt(argv[1]))) : "";
}

ConsoleFunctionGroupEnd(DirectInputFunctions);

ConsoleFunctionGroupBegin(InputManagement, "Functions that let you deal with input from scripts");

ConsoleFunction(deactivateDirectInput, void, 1, 1,
                "() Use the deactivateDirectInput function to de-activate polling of direct input devices\n"
                "@return No return value.")
{
   if (Input::isActive())
      Input::deactivate();
}

ConsoleFunction(activateDirectInput, void, 1, 1,
                "() Use the activateDirectInput function to activate polling of direct input devices\n"
                "@return No return value.")
{
   if (!Input::isActive())
      Input::activate();
}

ConsoleFunctionGroupEnd(InputManagement);
