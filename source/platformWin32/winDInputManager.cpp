// The DirectInput manager: creating the DirectInput object and one device per attached
// keyboard, mouse and joystick, acquiring and releasing them by kind with their preferences,
// and reading them all once per frame.
#include "platformWin32/winDInputManager.h"

#include "console/console.h"
#include "console/stringStack.h"
#include "platform/platformString.h"
#include "platformWin32/winDInputDevice.h"
#include "platformWin32/winDirectInput.h"

IMPLEMENT_CONSOLE_CLASS(InputManager);
IMPLEMENT_CONSOLE_CLASS(DInputManager);

namespace
{
// DirectInput calls this once per device found, with the manager as context. A device that cannot
// be created is taken out of the group before it is deleted, so the group keeps no dangling
// member. Returning DIENUM_CONTINUE in either case lets the remaining devices be tried.
BOOL addDevice(const DIDEVICEINSTANCE* instance, void* context)
{
   DInputManager* manager = static_cast<DInputManager*>(context);
   DInputDevice* device = new DInputDevice(*instance);
   manager->addObject(device);
   if (!device->create(manager->getDirectInput()))
   {
      manager->removeObject(device);
      delete device;
   }
   return DIENUM_CONTINUE;
}
} // namespace

DInputManager::~DInputManager()
{
   // The qualified name states which version runs: during destruction a virtual call would not
   // reach a derived class. It must happen here, while the members and the interface still exist.
   DInputManager::disable();
}

// Starting from disable makes a repeated call rebuild everything instead of adding the devices
// twice. Success means the DirectInput object exists, even if no device was found.
bool DInputManager::enable()
{
   disable();
   mDInputLib = LoadLibraryA("DInput8.dll");
   // The entry point is looked up at run time, so a system without the library makes enable return
   // false instead of keeping the program from starting.
   const DirectInput8CreateFunction create =
      mDInputLib ? reinterpret_cast<DirectInput8CreateFunction>(GetProcAddress(mDInputLib, "DirectInput8Create"))
                 : nullptr;
   void* object = nullptr;
   if (create && SUCCEEDED(create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &object, nullptr)))
   {
      // Must be stored before enumerating, since addDevice gets the interface back through
      // getDirectInput.
      mDInputInterface = static_cast<IDirectInput8*>(object);
      enumerateDevices();
      mEnabled = true;
      return true;
   }
   // Unloads the library when it loaded but the DirectInput object could not be created.
   disable();
   return false;
}

// Tears down in reverse order of creation: devices, then the interface, then the library, whose
// code the other two still run when released. Each handle is cleared afterwards, so further calls
// do nothing harmful to already released ones.
void DInputManager::disable()
{
   while (!empty())
   {
      SimObject* member = last();
      // The group can hold any SimObject, hence the cast; other members are just removed and
      // deleted.
      if (DInputDevice* device = dynamic_cast<DInputDevice*>(member))
         device->destroy();
      removeObject(member);
      delete member;
   }
   if (mDInputInterface)
   {
      mDInputInterface->Release();
      mDInputInterface = nullptr;
   }
   if (mDInputLib)
   {
      FreeLibrary(mDInputLib);
      mDInputLib = nullptr;
   }
   // Without devices nothing of any kind is in use.
   mKeyboardActive = mMouseActive = mJoystickActive = false;
   mEnabled = false;
}

void DInputManager::process()
{
   for (SimObject* member : *this)
      if (DInputDevice* device = dynamic_cast<DInputDevice*>(member))
         device->process();
}

// Adds to the group without emptying it, so the old devices must be gone first, as enable ensures.
void DInputManager::enumerateDevices()
{
   if (!mDInputInterface)
      return;
   DInputDevice::resetCounters();
   directInputState.modifierKeys = 0;
   // Key states are cleared once and then kept across enumerations while pressedCleared stays set,
   // whereas the modifier bits restart from 0 each time.
   if (!directInputState.pressedCleared)
   {
      for (bool& pressed : directInputState.pressed)
         pressed = false;
      directInputState.pressedCleared = true;
   }
   const DWORD types[] = {DI8DEVTYPE_KEYBOARD, DI8DEVTYPE_MOUSE, DI8DEVTYPE_JOYSTICK, DI8DEVTYPE_GAMEPAD};
   for (DWORD type : types)
      mDInputInterface->EnumDevices(type, addDevice, this, DIEDFL_ATTACHEDONLY);
}

// The filters stand before acquire in the condition, so short-circuiting keeps other devices
// untouched. The loop goes on after a success: with two joysticks of which one fails, the other is
// still acquired and the result is true.
bool DInputManager::activateDevices(U8 deviceType, U8 deviceInstance)
{
   bool acquired = false;
   for (SimObject* member : *this)
   {
      DInputDevice* device = dynamic_cast<DInputDevice*>(member);
      if (device && (deviceType == AnyDevice || device->getDeviceType() == deviceType) &&
          (deviceInstance == AnyDevice || device->getDeviceInstance() == deviceInstance) && device->acquire())
         acquired = true;
   }
   return acquired;
}

void DInputManager::deactivateDevices(U8 deviceType, U8 deviceInstance)
{
   for (SimObject* member : *this)
   {
      DInputDevice* device = dynamic_cast<DInputDevice*>(member);
      if (device && (deviceType == AnyDevice || device->getDeviceType() == deviceType) &&
          (deviceInstance == AnyDevice || device->getDeviceInstance() == deviceInstance))
         device->unacquire();
   }
}

// When a condition fails, active is returned as it was, so true can also mean that the kind had
// been activated earlier. Otherwise the new outcome overwrites it, even with false.
bool DInputManager::activateKind(U8 deviceType, U8 deviceInstance, bool preference, bool& active)
{
   if (mEnabled && Input::isActive() && preference)
      active = activateDevices(deviceType, deviceInstance);
   return active;
}

void DInputManager::deactivateKind(U8 deviceType, bool& active)
{
   // The active flag makes a second call do nothing. The preference is not consulted, so devices
   // can be released whatever it says.
   if (!mEnabled || !active)
      return;
   deactivateDevices(deviceType, AnyDevice);
   active = false;
}

bool DInputManager::activateKeyboard()
{
   // Just the first keyboard, instance 0, is acquired, while mice and joysticks are taken with
   // AnyDevice.
   return activateKind(DInputDevice::KeyboardDevice, 0, directInputState.keyboardEnabled, mKeyboardActive);
}

void DInputManager::deactivateKeyboard()
{
   deactivateKind(DInputDevice::KeyboardDevice, mKeyboardActive);
}

bool DInputManager::activateMouse()
{
   return activateKind(DInputDevice::MouseDevice, AnyDevice, directInputState.mouseEnabled, mMouseActive);
}

void DInputManager::deactivateMouse()
{
   deactivateKind(DInputDevice::MouseDevice, mMouseActive);
}

bool DInputManager::activateJoystick()
{
   return activateKind(DInputDevice::JoystickDevice, AnyDevice, directInputState.joystickEnabled, mJoystickActive);
}

void DInputManager::deactivateJoystick()
{
   deactivateKind(DInputDevice::JoystickDevice, mJoystickActive);
}

// Object types 523 to 529 index the letters XYZRUVS, so a joystick with types 523, 524 and 526
// gives "3", then a tab and X, a tab and Y, a tab and R. Axes appear in object order, not sorted
// by letter.
const char* DInputManager::getJoystickAxesString(U32 deviceInstance)
{
   static const char AxisLetters[] = "XYZRUVS";
   constexpr U16 FirstAxisType = 523;
   for (SimObject* member : *this)
   {
      DInputDevice* device = dynamic_cast<DInputDevice*>(member);
      if (!device || device->getDeviceType() != DInputDevice::JoystickDevice ||
          device->getDeviceInstance() != deviceInstance)
         continue;
      char letters[2 * 256 + 1] = {};
      U32 axes = 0, length = 0;
      // Each axis takes two characters; the bound stops at 512 of the 513, so the zero-filled
      // array keeps its terminator.
      for (U32 i = 0; i < device->getObjectCount() && length + 2 < sizeof(letters); i++)
      {
         const U16 type = device->getObjectInfo(i).type;
         if (type < FirstAxisType || type >= FirstAxisType + 7)
            continue;
         letters[length++] = '\t';
         letters[length++] = AxisLetters[type - FirstAxisType];
         axes++;
      }
      // The 16 extra bytes hold the count, at most ten digits, and the terminator. The text goes
      // to the console's return buffer because the local array ends with this call.
      char* result = Con::getReturnBuffer(length + 16);
      strFormat(result, length + 16, "%u%s", axes, letters);
      return result;
   }
   return "";
}
