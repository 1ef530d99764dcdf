// DirectInput devices over a scripted device: object classification and codes, the joystick
// axis text, axis scaling, key modifiers and characters, buffered hats and buffered readings
// of unknown objects.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/keyCodes.h"
#include "platformWin32/winDInputDevice.h"
#include "platformWin32/winDInputManager.h"
#include "platformWin32/winDirectInput.h"
#include "support/consoleCapture.h"
#include "support/windowTestSupport.h"

namespace
{
// One object as the device enumerates it. typeBits doubles as the key for GetProperty, which finds
// a range only when the caller asks with the same bits it was given in EnumObjects.
struct ScriptedObject
{
   const GUID* type;
   DWORD typeBits;
   // When false, GetProperty answers DIERR_UNSUPPORTED for this object and rangeMin and rangeMax
   // go unused.
   bool hasRange;
   LONG rangeMin;
   LONG rangeMax;
};

// A buffered device whose objects and readings the test gives.
class ScriptedDevice : public IDirectInputDevice8
{
public:
   std::vector<ScriptedObject> objects;
   // Queue of buffered readings; GetDeviceData takes them from the front.
   std::vector<DIDEVICEOBJECTDATA> records;
   DWORD deviceType = DI8DEVTYPE_JOYSTICK;
   // Has to be set before the DInputDevice is created if creation is to see it in the
   // capabilities.
   bool polled = false;
   // What the next calls answer; a failure answers once.
   HRESULT acquireResult = DI_OK;
   HRESULT unacquireResult = DI_OK;
   HRESULT readResult = DI_OK;
   // DI_BUFFEROVERFLOW is a success code, so the read that reports it still delivers its records.
   bool overflowNextRead = false;
   // Counts failed attempts too, so a test compares the values before and after a step.
   U32 acquireCalls = 0;

   // There is no reference count: a single Release destroys the object, so it must live on the
   // heap and have one owner.
   DWORD Release() override
   {
      delete this;
      return 0;
   }
   // dwButtons receives the number of all scripted objects, axes and hats included.
   HRESULT GetCapabilities(DIDEVCAPS* caps) override
   {
      caps->dwFlags = DIDC_ATTACHED | (polled ? DIDC_POLLEDDEVICE : 0);
      caps->dwDevType = deviceType;
      caps->dwButtons = DWORD(objects.size());
      return DI_OK;
   }
   // Reports the objects in vector order and ignores the filter flags. The record is a local of
   // the loop, so a callback must copy whatever it wants to keep.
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
   // Knows only DIPROP_RANGE; the first object with matching type bits and a range supplies the
   // limits.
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
   // Accepts each setting without storing it, so a range set here changes neither GetProperty nor
   // the readings.
   HRESULT SetProperty(DIPROPERTY, const DIPROPHEADER*) override { return DI_OK; }
   HRESULT Acquire() override
   {
      acquireCalls++;
      return take(acquireResult);
   }
   HRESULT Unacquire() override { return take(unacquireResult); }
   // Clears the caller's buffer even when it then answers a failure. The all-zero state means
   // every key is up, which the overflow test relies on for its release event.
   HRESULT GetDeviceState(DWORD size, void* data) override
   {
      std::memset(data, 0, size);
      return take(readResult);
   }
   // Delivers as many records as fit and writes that number back through inOut. With three queued
   // and room for two, it hands out two, sets inOut to 2 and leaves one for the next call. The
   // flags are ignored, so each successful read consumes what it returns.
   HRESULT GetDeviceData(DWORD, DIDEVICEOBJECTDATA* out, DWORD* inOut, DWORD) override
   {
      // A failure leaves the queue, the count and the overflow flag as they were.
      if (FAILED(readResult))
         return take(readResult);
      const DWORD count = DWORD(records.size()) < *inOut ? DWORD(records.size()) : *inOut;
      for (DWORD i = 0; i < count; i++)
         out[i] = records[i];
      records.erase(records.begin(), records.begin() + count);
      *inOut = count;
      const HRESULT result = overflowNextRead ? DI_BUFFEROVERFLOW : DI_OK;
      overflowNextRead = false;
      return result;
   }
   HRESULT SetDataFormat(const DIDATAFORMAT*) override { return DI_OK; }
   HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
   HRESULT Poll() override { return DI_NOEFFECT; }

private:
   // Takes the result by reference so that it can put DI_OK back: a scripted failure is used up by
   // one call and the next call succeeds.
   static HRESULT take(HRESULT& result)
   {
      const HRESULT answer = result;
      result = DI_OK;
      return answer;
   }
};

// Hands out one scripted device.
class ScriptedInput : public IDirectInput8
{
public:
   // Owned here until CreateDevice passes it on; from then on the pointer is null and the receiver
   // must release it.
   ScriptedDevice* device = new ScriptedDevice;

   ~ScriptedInput() override
   {
      if (device)
         device->Release();
   }
   // Does nothing, because the input is a member of the fixture and not a heap object.
   DWORD Release() override { return 0; }
   // A new device for the next creation, in place of one not yet handed out.
   ScriptedDevice* renew()
   {
      if (device)
         device->Release();
      device = new ScriptedDevice;
      return device;
   }
   // Each device is handed out once, so renew() must run before another creation.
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

// The instance number sits above the kind bits, which keeps typeBits distinct between axes:
// instance 1 gives 0x100 combined with the axis bit. Without the last three arguments the axis has
// no range.
ScriptedObject axis(const GUID* type, DWORD instance, bool hasRange = false, LONG rangeMin = 0, LONG rangeMax = 0)
{
   return {type, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(instance), hasRange, rangeMin, rangeMax};
}

// Serves for keys as well as buttons; for a key the instance is its scan code, such as 0x1E for A.
ScriptedObject button(const GUID* type, DWORD instance)
{
   return {type, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(instance), false, 0, 0};
}

ScriptedObject hat(DWORD instance)
{
   return {&GUID_POV, DIDFT_POV | DIDFT_MAKEINSTANCE(instance), false, 0, 0};
}

// Ties the scripted device to a real DInputDevice. A test describes the objects through
// createDevice, builds records with reading, and gets the resulting events from read.
class DInputDeviceTest : public testing::Test
{
protected:
   RecordingGame game;
   ScriptedInput input;
   // The device the input hands out; the DInputDevice releases it.
   ScriptedDevice* scripted = input.device;
   DInputDevice* device = nullptr;

   // Device numbering, modifier keys and the pressed table are shared by all devices and outlast a
   // test. Without this reset a name such as joystick0 would depend on which tests ran before.
   void SetUp() override
   {
      WindowTest::resetWindowState();
      DInputDevice::resetCounters();
      directInputState.modifierKeys = 0;
      std::memset(directInputState.pressed, 0, sizeof(directInputState.pressed));
   }

   // Runs before the fixture's members are destroyed, so the device goes while input and game
   // still exist.
   void TearDown() override { delete device; }

   // Creates and acquires the device of the scripted objects.
   void createDevice(DWORD type, std::vector<ScriptedObject> objects)
   {
      // The script has to be complete before create() is called, as the device learns its type and
      // objects from it.
      scripted->deviceType = type;
      scripted->objects = std::move(objects);
      device = new DInputDevice(instanceOf(type));
      // A failed ASSERT here leaves only this helper; the calling test goes on.
      ASSERT_TRUE(device->create(&input));
      ASSERT_TRUE(device->acquire());
   }

   // Takes the offset from the device's own data layout, so it works only after createDevice.
   // Negative values travel as their unsigned bit pattern: -1 becomes 0xFFFFFFFF.
   DIDEVICEOBJECTDATA reading(U32 objectIndex, S32 value)
   {
      return {device->getDataOffset(objectIndex), DWORD(value), 0, 0, 0};
   }

   // The events of one buffered read of these records.
   const std::vector<InputEvent>& read(std::vector<DIDEVICEOBJECTDATA> records)
   {
      // Replaces leftover records and clears old events, so the result belongs to this read alone.
      // process() posts events and processEvents() delivers them to the game. The returned
      // reference is to game.inputs, which the next read overwrites.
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
   // Codes are counted separately for each kind: the two sliders get 0 and 1, the two hats 0 and 1
   // again, and the buttons 256 and 257. The key's code comes from its scan code instead of a
   // count.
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
   // These limits are the ones GetProperty gave for the first axis.
   EXPECT_EQ(device->getObjectInfo(0).rangeMin, 0);
   EXPECT_EQ(device->getObjectInfo(0).rangeMax, 100);
   EXPECT_STREQ(device->getDeviceName(), "joystick0");
}

TEST_F(DInputDeviceTest, DeviceNamesCountEachTypeFromZero)
{
   // Joysticks and gamepads share one counter, so the gamepad that follows joystick0 is joystick1.
   const struct
   {
      DWORD type;
      const char* name;
   } cases[] = {{DI8DEVTYPE_KEYBOARD, "keyboard0"}, {DI8DEVTYPE_MOUSE, "mouse0"},    {DI8DEVTYPE_JOYSTICK, "joystick0"},
                {DI8DEVTYPE_GAMEPAD, "joystick1"},  {DI8DEVTYPE_DEVICE, "unknown0"}, {DI8DEVTYPE_MOUSE, "mouse1"}};
   for (const auto& c : cases)
   {
      // Each device is gone by the end of its pass, yet the second mouse is still mouse1: the
      // number comes from a running counter and not from the devices alive.
      DInputDevice named(instanceOf(c.type));
      EXPECT_STREQ(named.getDeviceName(), c.name);
   }
   // The answer follows the counters too, since no device exists any more at this point.
   EXPECT_TRUE(DInputDevice::joystickDetected());
   DInputDevice::resetCounters();
   EXPECT_FALSE(DInputDevice::joystickDetected());
}

TEST_F(DInputDeviceTest, ABufferedReadingOfNoKnownObjectIsSkipped)
{
   createDevice(DI8DEVTYPE_JOYSTICK, {axis(&GUID_XAxis, 0), button(&GUID_Button, 0)});
   // Offset 999 belongs to neither of the two objects. The record goes first so that the button's
   // event also proves the rest of the buffer is still handled.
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
   // A joystick axis with a range is scaled as 2 * (reading - min) / (max - min) - 1. For
   // -100..100 a reading of 0 gives 2 * 100 / 200 - 1 = 0. Without a range the reading passes
   // through as it is, and so does a mouse axis even when it has one.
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
      // Deleting the old device releases its scripted device, so scripted dangles until renew()
      // supplies another. On the first pass device is null and the delete does nothing.
      delete device;
      scripted = input.renew();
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
   // Shift down, A down, A up, shift up: the order lets the A events happen while shift is held.
   const std::vector<InputEvent>& events = read({reading(0, 0x80), reading(1, 0x80), reading(1, 0), reading(0, 0)});
   ASSERT_EQ(events.size(), 4u);
   EXPECT_EQ(events[0].objInst, KEY_LSHIFT);
   // Shift's own press does not carry its bit yet; only the following key does.
   EXPECT_EQ(events[0].modifier, 0);
   EXPECT_EQ(events[1].objInst, KEY_A);
   EXPECT_EQ(events[1].modifier, SI_LSHIFT);
   EXPECT_EQ(events[1].ascii, 'A');
   EXPECT_EQ(events[1].deviceType, KeyboardDeviceType);
   EXPECT_EQ(events[1].objType, SI_KEY);
   EXPECT_EQ(events[2].action, SI_BREAK);
   EXPECT_EQ(events[3].objInst, KEY_LSHIFT);
   EXPECT_EQ(events[3].action, SI_BREAK);
   // Releasing shift must clear the shared modifier state, or later keys would still count as
   // shifted.
   EXPECT_EQ(directInputState.modifierKeys, 0u);
   // The pressed table is indexed by scan code, not by key code.
   EXPECT_FALSE(directInputState.pressed[0x1E]);
}

TEST_F(DInputDeviceTest, ABufferedHatPostsOnlyTheDirectionsThatChanged)
{
   createDevice(DI8DEVTYPE_JOYSTICK, {hat(0), hat(1)});
   // Hat readings are hundredths of a degree, with -1 for centred. 0 presses up; 4500 is up and
   // right, so only right is new; -1 releases both. That makes four events from three records. The
   // events are copied because read is called again below.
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
   // 18000 is straight down on the second hat, whose state is separate: the first hat's earlier
   // moves add no events here.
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
   // The text starts with the number of axes, followed by one letter for each, all separated by
   // tabs. The button is not counted.
   EXPECT_STREQ(manager.getJoystickAxesString(0), "3\tX\tY\tS");
   EXPECT_STREQ(manager.getJoystickAxesString(1), "");
   // Takes the device back out before the manager is destroyed, because TearDown deletes it.
   manager.removeObject(device);
}

TEST_F(DInputDeviceTest, AcquisitionFailuresWarnWithTheirReason)
{
   const struct
   {
      HRESULT result;
      const char* reason;
   } cases[] = {{DIERR_OTHERAPPHASPRIO, "Other app has priority"},
                {DIERR_NOTINITIALIZED, "Not initialized"},
                {DIERR_INVALIDPARAM, "Invalid parameter"},
                {DIERR_GENERIC, "Unknown error"}};
   createDevice(DI8DEVTYPE_JOYSTICK, {button(&GUID_Button, 0)});
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.reason);
      // Each pass starts with the device acquired, by createDevice or by the last line of the
      // previous pass, and has to release it before acquiring can be tried again.
      ASSERT_TRUE(device->unacquire());
      scripted->acquireResult = c.result;
      startConsoleCapture();
      EXPECT_FALSE(device->acquire());
      EXPECT_EQ(takeConsoleCapture(), std::string("joystick0 input device NOT acquired: ") + c.reason + "\n");
      EXPECT_FALSE(device->isAcquired());
      EXPECT_FALSE(device->process());
      // The scripted failure was used up by the first attempt, so this one succeeds without a
      // reset.
      EXPECT_TRUE(device->acquire());
   }
}

TEST_F(DInputDeviceTest, AFailedReleaseWarnsAndStaysAcquired)
{
   createDevice(DI8DEVTYPE_MOUSE, {axis(&GUID_XAxis, 0)});
   // Good for one call only, so a later release of the device succeeds.
   scripted->unacquireResult = DIERR_GENERIC;
   startConsoleCapture();
   EXPECT_FALSE(device->unacquire());
   EXPECT_EQ(takeConsoleCapture(), "mouse0 input device NOT unacquired.\n");
   EXPECT_TRUE(device->isAcquired());
}

TEST_F(DInputDeviceTest, FailedReadsReportAndALostDeviceAcquiresAgain)
{
   // Polled devices fail in GetDeviceState and buffered ones in GetDeviceData, so the same result
   // can end differently: DIERR_NOTACQUIRED gives a message when polled, but silently marks a
   // buffered device as not acquired.
   const struct
   {
      bool polled;
      HRESULT result;
      const char* message; // empty: no message
      bool staysAcquired;
   } cases[] = {
      {true, E_PENDING, "DInputDevice::processPolled -- Data not yet available for the joystick0 input device!", true},
      {true, DIERR_NOTACQUIRED,
       "DInputDevice::processPolled -- GetDeviceState called when joystick0 input device is not acquired!", true},
      {true, DIERR_INVALIDPARAM,
       "DInputDevice::processPolled -- invalid parameter passed to GetDeviceState on joystick0 input device!", true},
      {true, DIERR_INPUTLOST, "", true},
      {false, DIERR_NOTACQUIRED, "", false},
      {false, DIERR_INPUTLOST, "", true},
      {false, DIERR_INVALIDPARAM,
       "DInputDevice::processAsync -- Invalid parameter passed to GetDeviceData of the joystick0 input device!", true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << (c.polled ? "polled " : "buffered ") << c.result);
      delete device;
      // Keeps the name at joystick0 on every pass, as the expected messages contain it.
      DInputDevice::resetCounters();
      scripted = input.renew();
      scripted->polled = c.polled;
      createDevice(DI8DEVTYPE_JOYSTICK, {axis(&GUID_XAxis, 0)});
      // Set only after creation, so that the one-time failure is kept for the process() call
      // below.
      scripted->readResult = c.result;
      // createDevice has already acquired once; the difference counts only what process() does.
      const U32 acquiresBefore = scripted->acquireCalls;
      startConsoleCapture();
      EXPECT_FALSE(device->process());
      const std::string text = takeConsoleCapture();
      EXPECT_EQ(text, c.message[0] ? std::string(c.message) + "\n" : std::string());
      EXPECT_EQ(device->isAcquired(), c.staysAcquired);
      // Only a lost input leads to a new Acquire, and to exactly one. The read itself still counts
      // as failed, although the device is acquired again.
      EXPECT_EQ(scripted->acquireCalls - acquiresBefore, c.result == DIERR_INPUTLOST ? 1u : 0u);
   }
}

TEST_F(DInputDeviceTest, AnOverflowedKeyboardBufferIsReportedAndResynchronised)
{
   createDevice(DI8DEVTYPE_KEYBOARD, {button(&GUID_Key, 0x1E)});
   // An empty read first, so that work the device does on its first read after acquiring does not
   // mix with the overflow.
   read({});
   // Must follow the empty read, which would otherwise use up the flag.
   scripted->overflowNextRead = true;
   startConsoleCapture();
   // The overflowing read still delivers its record, so A now counts as pressed.
   read({reading(0, 0x80)});
   EXPECT_EQ(takeConsoleCapture(),
             "DInputDevice::processAsync -- keyboard0 input device's event buffer overflowed!\n");
   // The scripted keyboard's state shows the key up, so the next read's resynchronisation
   // releases it.
   const std::vector<InputEvent>& events = read({});
   ASSERT_EQ(events.size(), 1u);
   EXPECT_EQ(events[0].objInst, KEY_A);
   EXPECT_EQ(events[0].action, SI_BREAK);
}
} // namespace
