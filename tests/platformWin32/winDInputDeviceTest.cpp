// DirectInput devices over a scripted device: object classification and codes, the joystick
// axis text, axis scaling, key modifiers and characters, buffered hats and buffered readings
// of unknown objects.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/keyCodes.h"
#include "platformWin32/winDInputDevice.h"
#include "platformWin32/winDInputManager.h"
#include "platformWin32/winDirectInput.h"
#include "support/windowTestSupport.h"

namespace
{
struct ScriptedObject
{
   const GUID* type;
   DWORD typeBits;
   bool hasRange;
   LONG rangeMin;
   LONG rangeMax;
};

// A buffered device whose objects and readings the test gives.
class ScriptedDevice : public IDirectInputDevice8
{
public:
   std::vector<ScriptedObject> objects;
   std::vector<DIDEVICEOBJECTDATA> records;
   DWORD deviceType = DI8DEVTYPE_JOYSTICK;

   DWORD Release() override
   {
      delete this;
      return 0;
   }
   HRESULT GetCapabilities(DIDEVCAPS* caps) override
   {
      caps->dwFlags = DIDC_ATTACHED;
      caps->dwDevType = deviceType;
      caps->dwButtons = DWORD(objects.size());
      return DI_OK;
   }
   HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACK callback, void* context, DWORD) override
   {
      for (const ScriptedObject& object : objects)
      {
         DIDEVICEOBJECTINSTANCE record = {};
         record.dwSize = sizeof(record);
         record.guidType = *object.type;
         record.dwType = object.typeBits;
         if (callback(&record, context) == DIENUM_STOP)
            break;
      }
      return DI_OK;
   }
   HRESULT GetProperty(DIPROPERTY property, DIPROPHEADER* header) override
   {
      for (const ScriptedObject& object : objects)
         if (property == DIPROP_RANGE && object.typeBits == header->dwObj && object.hasRange)
         {
            reinterpret_cast<DIPROPRANGE*>(header)->lMin = object.rangeMin;
            reinterpret_cast<DIPROPRANGE*>(header)->lMax = object.rangeMax;
            return DI_OK;
         }
      return DIERR_UNSUPPORTED;
   }
   HRESULT SetProperty(DIPROPERTY, const DIPROPHEADER*) override { return DI_OK; }
   HRESULT Acquire() override { return DI_OK; }
   HRESULT Unacquire() override { return DI_OK; }
   HRESULT GetDeviceState(DWORD size, void* data) override
   {
      std::memset(data, 0, size);
      return DI_OK;
   }
   HRESULT GetDeviceData(DWORD, DIDEVICEOBJECTDATA* out, DWORD* inOut, DWORD) override
   {
      const DWORD count = DWORD(records.size()) < *inOut ? DWORD(records.size()) : *inOut;
      for (DWORD i = 0; i < count; i++)
         out[i] = records[i];
      records.erase(records.begin(), records.begin() + count);
      *inOut = count;
      return DI_OK;
   }
   HRESULT SetDataFormat(const DIDATAFORMAT*) override { return DI_OK; }
   HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
   HRESULT Poll() override { return DI_NOEFFECT; }
};

// Hands out one scripted device.
class ScriptedInput : public IDirectInput8
{
public:
   ScriptedDevice* device = new ScriptedDevice;

   ~ScriptedInput() override
   {
      if (device)
         device->Release();
   }
   DWORD Release() override { return 0; }
   HRESULT CreateDevice(const GUID&, IDirectInputDevice8** result, void*) override
   {
      *result = device;
      device = nullptr;
      return DI_OK;
   }
   HRESULT EnumDevices(DWORD, LPDIENUMDEVICESCALLBACK, void*, DWORD) override { return DI_OK; }
};

DIDEVICEINSTANCE instanceOf(DWORD type)
{
   DIDEVICEINSTANCE record = {};
   record.dwSize = sizeof(record);
   record.dwDevType = type;
   return record;
}

ScriptedObject axis(const GUID* type, DWORD instance, bool hasRange = false, LONG rangeMin = 0, LONG rangeMax = 0)
{
   return {type, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(instance), hasRange, rangeMin, rangeMax};
}

ScriptedObject button(const GUID* type, DWORD instance)
{
   return {type, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(instance), false, 0, 0};
}

ScriptedObject hat(DWORD instance)
{
   return {&GUID_POV, DIDFT_POV | DIDFT_MAKEINSTANCE(instance), false, 0, 0};
}

class DInputDeviceTest : public testing::Test
{
protected:
   RecordingGame game;
   ScriptedInput input;
   // The device the input hands out; the DInputDevice releases it.
   ScriptedDevice* scripted = input.device;
   DInputDevice* device = nullptr;

   void SetUp() override
   {
      WindowTest::resetWindowState();
      DInputDevice::resetCounters();
      directInputState.modifierKeys = 0;
      std::memset(directInputState.pressed, 0, sizeof(directInputState.pressed));
   }

   void TearDown() override { delete device; }

   // Creates and acquires the device of the scripted objects.
   void createDevice(DWORD type, std::vector<ScriptedObject> objects)
   {
      scripted->deviceType = type;
      scripted->objects = std::move(objects);
      device = new DInputDevice(instanceOf(type));
      ASSERT_TRUE(device->create(&input));
      ASSERT_TRUE(device->acquire());
   }

   DIDEVICEOBJECTDATA reading(U32 objectIndex, S32 value)
   {
      return {device->getDataOffset(objectIndex), DWORD(value), 0, 0, 0};
   }

   // The events of one buffered read of these records.
   const std::vector<InputEvent>& read(std::vector<DIDEVICEOBJECTDATA> records)
   {
      scripted->records = std::move(records);
      game.inputs.clear();
      EXPECT_TRUE(device->process());
      game.processEvents();
      return game.inputs;
   }
};

TEST_F(DInputDeviceTest, ObjectsGetTheirTypesAndCodesInEnumerationOrder)
{
   createDevice(DI8DEVTYPE_JOYSTICK, {axis(&GUID_XAxis, 0, true, 0, 100), axis(&GUID_YAxis, 1), axis(&GUID_Slider, 2),
                                      axis(&GUID_Slider, 3), hat(0), hat(1), button(&GUID_Button, 0),
                                      button(&GUID_Button, 1), button(&GUID_Key, 0x1E), axis(&GUID_Unknown, 9)});
   struct Expected
   {
      U16 type;
      U16 code;
   };
   const Expected expected[] = {{523, 0}, {524, 0}, {529, 0}, {529, 1}, {3, 0},
                                {3, 1},   {2, 256}, {2, 257}, {10, KEY_A}};
   // The object of unknown kind is left out.
   ASSERT_EQ(device->getObjectCount(), 9u);
   for (U32 i = 0; i < 9; i++)
   {
      SCOPED_TRACE(i);
      EXPECT_EQ(device->getObjectInfo(i).type, expected[i].type);
      EXPECT_EQ(device->getObjectInfo(i).code, expected[i].code);
   }
   EXPECT_EQ(device->getObjectInfo(0).rangeMin, 0);
   EXPECT_EQ(device->getObjectInfo(0).rangeMax, 100);
   EXPECT_STREQ(device->getDeviceName(), "joystick0");
}

TEST_F(DInputDeviceTest, DeviceNamesCountEachTypeFromZero)
{
   const struct
   {
      DWORD type;
      const char* name;
   } cases[] = {{DI8DEVTYPE_KEYBOARD, "keyboard0"}, {DI8DEVTYPE_MOUSE, "mouse0"},    {DI8DEVTYPE_JOYSTICK, "joystick0"},
                {DI8DEVTYPE_GAMEPAD, "joystick1"},  {DI8DEVTYPE_DEVICE, "unknown0"}, {DI8DEVTYPE_MOUSE, "mouse1"}};
   for (const auto& c : cases)
   {
      DInputDevice named(instanceOf(c.type));
      EXPECT_STREQ(named.getDeviceName(), c.name);
   }
   EXPECT_TRUE(DInputDevice::joystickDetected());
   DInputDevice::resetCounters();
   EXPECT_FALSE(DInputDevice::joystickDetected());
}

TEST_F(DInputDeviceTest, ABufferedReadingOfNoKnownObjectIsSkipped)
{
   createDevice(DI8DEVTYPE_JOYSTICK, {axis(&GUID_XAxis, 0), button(&GUID_Button, 0)});
   DIDEVICEOBJECTDATA unknown = {999, 0x80, 0, 0, 0};
   const std::vector<InputEvent>& events = read({unknown, reading(1, 0x80)});
   ASSERT_EQ(events.size(), 1u);
   EXPECT_EQ(events[0].objType, SI_BUTTON);
   EXPECT_EQ(events[0].objInst, KEY_BUTTON0);
   EXPECT_EQ(events[0].action, SI_MAKE);
   EXPECT_EQ(events[0].fValue, 1.0f);
   EXPECT_EQ(events[0].deviceType, JoystickDeviceType);
}

TEST_F(DInputDeviceTest, AxesMapTheirRangeOntoMinusOneToOne)
{
   const struct
   {
      const char* name;
      DWORD deviceType;
      ScriptedObject object;
      S32 reading;
      F32 value;
   } cases[] = {
      {"top of 0..65535", DI8DEVTYPE_JOYSTICK, axis(&GUID_XAxis, 0, true, 0, 65535), 65535, 1.0f},
      {"bottom of 0..65535", DI8DEVTYPE_JOYSTICK, axis(&GUID_XAxis, 0, true, 0, 65535), 0, -1.0f},
      {"middle of -100..100", DI8DEVTYPE_JOYSTICK, axis(&GUID_RzAxis, 0, true, -100, 100), 0, 0.0f},
      {"axis without a range", DI8DEVTYPE_JOYSTICK, axis(&GUID_YAxis, 0), 1234, 1234.0f},
      {"mouse moves are raw", DI8DEVTYPE_MOUSE, axis(&GUID_XAxis, 0, true, 0, 10), -3, -3.0f},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      delete device;
      scripted = input.device = new ScriptedDevice;
      createDevice(c.deviceType, {c.object});
      const std::vector<InputEvent>& events = read({reading(0, c.reading)});
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].action, SI_MOVE);
      EXPECT_FLOAT_EQ(events[0].fValue, c.value);
   }
}

TEST_F(DInputDeviceTest, ShiftSetsItsBitAndTheNextKeyCarriesItAndItsShiftedCharacter)
{
   createDevice(DI8DEVTYPE_KEYBOARD, {button(&GUID_Key, 0x2A), button(&GUID_Key, 0x1E)});
   const std::vector<InputEvent>& events = read({reading(0, 0x80), reading(1, 0x80), reading(1, 0), reading(0, 0)});
   ASSERT_EQ(events.size(), 4u);
   EXPECT_EQ(events[0].objInst, KEY_LSHIFT);
   EXPECT_EQ(events[0].modifier, 0);
   EXPECT_EQ(events[1].objInst, KEY_A);
   EXPECT_EQ(events[1].modifier, SI_LSHIFT);
   EXPECT_EQ(events[1].ascii, 'A');
   EXPECT_EQ(events[1].deviceType, KeyboardDeviceType);
   EXPECT_EQ(events[1].objType, SI_KEY);
   EXPECT_EQ(events[2].action, SI_BREAK);
   EXPECT_EQ(events[3].objInst, KEY_LSHIFT);
   EXPECT_EQ(events[3].action, SI_BREAK);
   EXPECT_EQ(directInputState.modifierKeys, 0u);
   EXPECT_FALSE(directInputState.pressed[0x1E]);
}

TEST_F(DInputDeviceTest, ABufferedHatPostsOnlyTheDirectionsThatChanged)
{
   createDevice(DI8DEVTYPE_JOYSTICK, {hat(0), hat(1)});
   std::vector<InputEvent> events = read({reading(0, 0), reading(0, 4500), reading(0, -1)});
   const struct
   {
      U16 code;
      U8 action;
   } expected[] = {{518, SI_MAKE}, {521, SI_MAKE}, {518, SI_BREAK}, {521, SI_BREAK}};
   ASSERT_EQ(events.size(), 4u);
   for (U32 i = 0; i < 4; i++)
   {
      SCOPED_TRACE(i);
      EXPECT_EQ(events[i].objType, 3);
      EXPECT_EQ(events[i].objInst, expected[i].code);
      EXPECT_EQ(events[i].action, expected[i].action);
   }
   events = read({reading(1, 18000)});
   ASSERT_EQ(events.size(), 1u);
   EXPECT_EQ(events[0].objInst, 533);
}

TEST_F(DInputDeviceTest, JoystickAxesTextListsTheAxisLetters)
{
   DInputManager manager;
   createDevice(DI8DEVTYPE_JOYSTICK, {axis(&GUID_XAxis, 0), axis(&GUID_YAxis, 1), axis(&GUID_Slider, 2),
                                      button(&GUID_Button, 0)});
   manager.addObject(device);
   EXPECT_STREQ(manager.getJoystickAxesString(0), "3\tX\tY\tS");
   EXPECT_STREQ(manager.getJoystickAxesString(1), "");
   manager.removeObject(device);
}
} // namespace
