// The input object over SDL: which devices exist (one keyboard, one mouse and SDL's joysticks),
// the objects each device offers, and SDL's key, button, wheel and motion events fed into the
// keyboard and mouse devices as they arrive. Joysticks are read when they are polled.
#include <cstdio>
#include <cstring>

#include "winapi/dinputDevice.h"
#include "winapi/dinputSdl.h"
#include "winapi/sdlBackend.h"
#include "winapi/winLibrary.h"

namespace
{
// Instance identifiers: Data1 holds SDL's joystick instance id, Data2 the kind of device.
constexpr uint16_t KeyboardTag = 1;
constexpr uint16_t MouseTag = 2;
constexpr uint16_t JoystickTag = 3;
constexpr uint8_t InstanceMark[8] = {'S', 'D', 'L', 'I', 'N', 'P', 'U', 'T'};

// One wheel notch, as the window messages count it.
constexpr LONG WheelNotch = 120;

// Every device handed out and not yet released, fed by SDL's events.
std::vector<SdlInputDevice*> sDevices;
// The keyboard's state by DirectInput key code (the set-1 scan code, extended keys + 0x80),
// kept whether or not a device is acquired, so that a device made or acquired later starts
// from the keys really held.
uint8_t sKeyState[256] = {};

GUID instanceGuid(uint16_t tag, uint32_t id)
{
   GUID guid = {id, tag, 0, {}};
   std::memcpy(guid.Data4, InstanceMark, sizeof(InstanceMark));
   return guid;
}

// The DirectInput key code of an SDL key position; 0 for keys without one.
uint8_t keyCodeOf(SDL_Scancode scancode)
{
   // The pause key sends num lock's scan code without the extended bit in window messages; as
   // a device key each has its own code.
   if (scancode == SDL_SCANCODE_PAUSE)
      return 0xC5;
   if (scancode == SDL_SCANCODE_NUMLOCKCLEAR)
      return 0x45;
   BYTE virtualKey, scanCode;
   bool extended;
   if (!SdlBackend::keyFromScancode(scancode, virtualKey, scanCode, extended))
      return 0;
   return uint8_t(scanCode | (extended ? 0x80 : 0));
}

// The SDL key position of each DirectInput key code (SDL_SCANCODE_UNKNOWN for none).
const SDL_Scancode* keyPositions()
{
   static SDL_Scancode positions[256] = {};
   static bool built = false;
   if (!built)
   {
      for (int scancode = 1; scancode < SDL_NUM_SCANCODES; scancode++)
      {
         const uint8_t code = keyCodeOf(SDL_Scancode(scancode));
         if (code && positions[code] == SDL_SCANCODE_UNKNOWN)
            positions[code] = SDL_Scancode(scancode);
      }
      built = true;
   }
   return positions;
}

void describeDevice(DIDEVICEINSTANCE& record, uint16_t tag, uint32_t id, DWORD type, const char* name)
{
   record = {};
   record.dwSize = sizeof(record);
   record.guidInstance = instanceGuid(tag, id);
   record.guidProduct = record.guidInstance;
   record.dwDevType = type;
   std::snprintf(record.tszInstanceName, sizeof(record.tszInstanceName), "%s", name);
   std::snprintf(record.tszProductName, sizeof(record.tszProductName), "%s", name);
}

DWORD joystickType(int index)
{
   return Sdl::JoystickGetDeviceType(index) == SDL_JOYSTICK_TYPE_GAMECONTROLLER ? DWORD(DI8DEVTYPE_GAMEPAD)
                                                                                 : DWORD(DI8DEVTYPE_JOYSTICK);
}

bool wanted(DWORD filter, DWORD type)
{
   return filter == DI8DEVCLASS_ALL || filter == type;
}

// The kind of each joystick axis. SDL names no axes, so they follow the common layouts: three
// axes are a stick with a throttle slider; otherwise X, Y, Z, the three rotations, then sliders.
const GUID* joystickAxisType(int axis, int axisCount)
{
   static const GUID* const Order[] = {&GUID_XAxis, &GUID_YAxis, &GUID_ZAxis, &GUID_RxAxis, &GUID_RyAxis, &GUID_RzAxis};
   if (axisCount == 3 && axis == 2)
      return &GUID_Slider;
   return axis < 6 ? Order[axis] : &GUID_Slider;
}

void addKeyboardObjects(SdlInputDevice& device)
{
   const SDL_Scancode* positions = keyPositions();
   for (DWORD code = 1; code < 256; code++)
   {
      if (positions[code] == SDL_SCANCODE_UNKNOWN)
         continue;
      device.addObject(&GUID_Key, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(code), Sdl::GetScancodeName(positions[code]),
                       false);
      device.setValue(uint32_t(device.findObject(DIDFT_BUTTON | DIDFT_MAKEINSTANCE(code))), sKeyState[code]);
   }
}

void addMouseObjects(SdlInputDevice& device)
{
   device.addObject(&GUID_XAxis, DIDFT_RELAXIS | DIDFT_MAKEINSTANCE(0), "X-axis", false);
   device.addObject(&GUID_YAxis, DIDFT_RELAXIS | DIDFT_MAKEINSTANCE(1), "Y-axis", false);
   device.addObject(&GUID_ZAxis, DIDFT_RELAXIS | DIDFT_MAKEINSTANCE(2), "Wheel", false);
   const char* const buttons[] = {"Left button", "Right button", "Middle button"};
   for (DWORD i = 0; i < 3; i++)
      device.addObject(&GUID_Button, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(i), buttons[i], false);
}

void addJoystickObjects(SdlInputDevice& device, SDL_Joystick* joystick)
{
   char name[32];
   const int axes = Sdl::JoystickNumAxes(joystick);
   for (int i = 0; i < axes; i++)
   {
      std::snprintf(name, sizeof(name), "Axis %d", i);
      device.addObject(joystickAxisType(i, axes), DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(DWORD(i)), name, true);
   }
   for (int i = 0; i < Sdl::JoystickNumButtons(joystick); i++)
   {
      std::snprintf(name, sizeof(name), "Button %d", i);
      device.addObject(&GUID_Button, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(DWORD(i)), name, false);
   }
   for (int i = 0; i < Sdl::JoystickNumHats(joystick); i++)
   {
      std::snprintf(name, sizeof(name), "Hat %d", i);
      device.addObject(&GUID_POV, DIDFT_POV | DIDFT_MAKEINSTANCE(DWORD(i)), name, false);
   }
}

// A hat's SDL direction bits as hundredths of a degree clockwise from up.
LONG hatAngle(Uint8 hat)
{
   switch (hat)
   {
   case SDL_HAT_UP:
      return 0;
   case SDL_HAT_RIGHTUP:
      return 4500;
   case SDL_HAT_RIGHT:
      return 9000;
   case SDL_HAT_RIGHTDOWN:
      return 13500;
   case SDL_HAT_DOWN:
      return 18000;
   case SDL_HAT_LEFTDOWN:
      return 22500;
   case SDL_HAT_LEFT:
      return 27000;
   case SDL_HAT_LEFTUP:
      return 31500;
   default:
      return LONG(DIPOV_CENTERED);
   }
}

// The joystick of that SDL instance id, opened; null when it is gone.
SDL_Joystick* openJoystick(uint32_t instanceId)
{
   for (int i = 0; i < Sdl::NumJoysticks(); i++)
      if (uint32_t(Sdl::JoystickGetDeviceInstanceID(i)) == instanceId)
         return Sdl::JoystickOpen(i);
   return nullptr;
}

// Reports a value to one object of every device of that kind.
void reportToAll(SdlDeviceKind kind, DWORD typeBits, LONG value)
{
   for (SdlInputDevice* device : sDevices)
   {
      if (device->kind() != kind)
         continue;
      const int32_t index = device->findObject(typeBits);
      if (index >= 0)
         device->report(uint32_t(index), value);
   }
}

void feedKey(const SDL_KeyboardEvent& key)
{
   const uint8_t code = keyCodeOf(key.keysym.scancode);
   if (!code)
      return;
   const uint8_t state = key.state == SDL_PRESSED ? 0x80 : 0;
   // A held key's repeats are no new readings.
   if (sKeyState[code] == state)
      return;
   sKeyState[code] = state;
   reportToAll(SdlDeviceKind::Keyboard, DIDFT_BUTTON | DIDFT_MAKEINSTANCE(code), state);
}

void feedButton(const SDL_MouseButtonEvent& button)
{
   DWORD index;
   switch (button.button)
   {
   case SDL_BUTTON_LEFT:
      index = 0;
      break;
   case SDL_BUTTON_RIGHT:
      index = 1;
      break;
   case SDL_BUTTON_MIDDLE:
      index = 2;
      break;
   default:
      return;
   }
   reportToAll(SdlDeviceKind::Mouse, DIDFT_BUTTON | DIDFT_MAKEINSTANCE(index), button.state == SDL_PRESSED ? 0x80 : 0);
}

class SdlDirectInput : public IDirectInput8
{
public:
   DWORD Release() override
   {
      delete this;
      return 0;
   }

   HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8** result, void*) override
   {
      if (!result || std::memcmp(instance.Data4, InstanceMark, sizeof(InstanceMark)) != 0)
         return DIERR_INVALIDPARAM;
      *result = nullptr;
      SdlInputDevice* device = nullptr;
      DIDEVICEINSTANCE record;
      switch (instance.Data2)
      {
      case KeyboardTag:
         describeDevice(record, KeyboardTag, 0, DI8DEVTYPE_KEYBOARD, "Keyboard");
         device = new SdlInputDevice(SdlDeviceKind::Keyboard, record, nullptr);
         addKeyboardObjects(*device);
         break;
      case MouseTag:
         describeDevice(record, MouseTag, 0, DI8DEVTYPE_MOUSE, "Mouse");
         device = new SdlInputDevice(SdlDeviceKind::Mouse, record, nullptr);
         addMouseObjects(*device);
         break;
      case JoystickTag:
      {
         SDL_Joystick* joystick = openJoystick(instance.Data1);
         if (!joystick)
            return DIERR_DEVICENOTREG;
         const char* name = Sdl::JoystickName(joystick);
         describeDevice(record, JoystickTag, instance.Data1, DI8DEVTYPE_JOYSTICK, name ? name : "");
         device = new SdlInputDevice(SdlDeviceKind::Joystick, record, joystick);
         addJoystickObjects(*device, joystick);
         break;
      }
      default:
         return DIERR_DEVICENOTREG;
      }
      sDevices.push_back(device);
      *result = device;
      return DI_OK;
   }

   HRESULT EnumDevices(DWORD type, LPDIENUMDEVICESCALLBACK callback, void* context, DWORD) override
   {
      if (!callback)
         return DIERR_INVALIDPARAM;
      DIDEVICEINSTANCE record;
      if (wanted(type, DI8DEVTYPE_KEYBOARD))
      {
         describeDevice(record, KeyboardTag, 0, DI8DEVTYPE_KEYBOARD, "Keyboard");
         if (callback(&record, context) == DIENUM_STOP)
            return DI_OK;
      }
      if (wanted(type, DI8DEVTYPE_MOUSE))
      {
         describeDevice(record, MouseTag, 0, DI8DEVTYPE_MOUSE, "Mouse");
         if (callback(&record, context) == DIENUM_STOP)
            return DI_OK;
      }
      for (int i = 0; i < Sdl::NumJoysticks(); i++)
      {
         const DWORD joystick = joystickType(i);
         if (!wanted(type, joystick))
            continue;
         const char* name = Sdl::JoystickNameForIndex(i);
         describeDevice(record, JoystickTag, uint32_t(Sdl::JoystickGetDeviceInstanceID(i)), joystick, name ? name : "");
         if (callback(&record, context) == DIENUM_STOP)
            return DI_OK;
      }
      return DI_OK;
   }
};
} // namespace

const GUID GUID_XAxis = {0xA36D02E0, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_YAxis = {0xA36D02E1, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_ZAxis = {0xA36D02E2, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_RxAxis = {0xA36D02F4, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_RyAxis = {0xA36D02F5, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_RzAxis = {0xA36D02E3, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_Slider = {0xA36D02E4, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_Button = {0xA36D02F0, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_Key = {0x55728220, 0xD33C, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_POV = {0xA36D02F2, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_Unknown = {0xA36D02F3, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID IID_IDirectInput8W = {0xBF798031, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};

bool operator==(const GUID& left, const GUID& right)
{
   return std::memcmp(&left, &right, sizeof(GUID)) == 0;
}

HRESULT DirectInput8Create(HINSTANCE, DWORD version, const GUID& interfaceId, void** object, void*)
{
   if (!object || !(interfaceId == IID_IDirectInput8W))
      return DIERR_INVALIDPARAM;
   *object = nullptr;
   if (version != DIRECTINPUT_VERSION || !SdlBackend::startEvents())
      return DIERR_NOTINITIALIZED;
   if (!Sdl::wasStarted(SDL_INIT_JOYSTICK) && Sdl::InitSubSystem(SDL_INIT_JOYSTICK) != 0)
      return DIERR_NOTINITIALIZED;
   *object = static_cast<IDirectInput8*>(new SdlDirectInput);
   return DI_OK;
}

// As on Windows, DirectInput is reached by loading "DInput8.dll" by name and looking up its
// creation function: this layer provides that library as a module of its own.
namespace
{
const WinSymbol kDInput8Symbols[] = {{"DirectInput8Create", reinterpret_cast<FARPROC>(&DirectInput8Create)}};
const bool kDInput8Registered = WinLibrary::registerVirtualModule("DInput8.dll", kDInput8Symbols, 1);
} // namespace

void SdlInput::forgetDevice(SdlInputDevice* device)
{
   for (size_t i = 0; i < sDevices.size(); i++)
      if (sDevices[i] == device)
      {
         sDevices.erase(sDevices.begin() + long(i));
         return;
      }
}

bool SdlInput::isHeldExclusively(SDL_Joystick* joystick, const SdlInputDevice* asker)
{
   for (const SdlInputDevice* device : sDevices)
      if (device != asker && device->joystick() == joystick && device->isAcquired() && device->isExclusive())
         return true;
   return false;
}

void SdlInput::readJoystick(SdlInputDevice& device)
{
   SDL_Joystick* joystick = device.joystick();
   Sdl::JoystickUpdate();
   for (int i = 0; i < Sdl::JoystickNumAxes(joystick); i++)
      device.setValue(uint32_t(device.findObject(DIDFT_AXIS | DIDFT_MAKEINSTANCE(DWORD(i)))),
                      Sdl::JoystickGetAxis(joystick, i));
   for (int i = 0; i < Sdl::JoystickNumButtons(joystick); i++)
      device.setValue(uint32_t(device.findObject(DIDFT_BUTTON | DIDFT_MAKEINSTANCE(DWORD(i)))),
                      Sdl::JoystickGetButton(joystick, i) ? 0x80 : 0);
   for (int i = 0; i < Sdl::JoystickNumHats(joystick); i++)
      device.setValue(uint32_t(device.findObject(DIDFT_POV | DIDFT_MAKEINSTANCE(DWORD(i)))),
                      hatAngle(Sdl::JoystickGetHat(joystick, i)));
}

void SdlInput::feedEvent(const SDL_Event& event)
{
   switch (event.type)
   {
   case SDL_KEYDOWN:
   case SDL_KEYUP:
      feedKey(event.key);
      break;
   case SDL_MOUSEMOTION:
      if (event.motion.xrel)
         reportToAll(SdlDeviceKind::Mouse, DIDFT_AXIS | DIDFT_MAKEINSTANCE(0), event.motion.xrel);
      if (event.motion.yrel)
         reportToAll(SdlDeviceKind::Mouse, DIDFT_AXIS | DIDFT_MAKEINSTANCE(1), event.motion.yrel);
      break;
   case SDL_MOUSEWHEEL:
      if (event.wheel.y)
         reportToAll(SdlDeviceKind::Mouse, DIDFT_AXIS | DIDFT_MAKEINSTANCE(2),
                     (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y) * WheelNotch);
      break;
   case SDL_MOUSEBUTTONDOWN:
   case SDL_MOUSEBUTTONUP:
      feedButton(event.button);
      break;
   default:
      break;
   }
}
