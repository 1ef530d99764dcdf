// The DirectInput-shaped layer over SDL: creating the input object, the devices it lists and
// their objects, data formats, buffered readings and their overflow, relative mouse motion,
// exclusive joysticks and joysticks that go away.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "winapi/dinput.h"
#include "winapi/winMessages.h"

namespace
{
// Drives the DirectInput-shaped layer as a program would, with events pushed into SDL's queue
// standing in for real hardware. A test lists devices, creates one from its instance GUID, builds
// a data format from the objects the device lists, then acquires it. Events reach the device only
// once pumpSdl has run, after which they can be read as buffered records or as a state block laid
// out by that format. Format, buffer size and cooperative level are set before acquiring, since
// the tests expect an acquired device to refuse a new format or buffer size. The fixture keeps the
// created devices and releases them ahead of the input object.
IDirectInput8* createInput()
{
   void* object = nullptr;
   // EXPECT is used because an ASSERT cannot return from a function with a result. A failure still
   // yields null here, which SetUp then stops on.
   EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &object, nullptr), DI_OK);
   return static_cast<IDirectInput8*>(object);
}

BOOL collectDevice(const DIDEVICEINSTANCE* instance, void* context)
{
   // The context pointer is the caller's vector. The record is copied because the pointer is only
   // lent for the duration of the callback.
   static_cast<std::vector<DIDEVICEINSTANCE>*>(context)->push_back(*instance);
   return DIENUM_CONTINUE;
}

BOOL collectObject(const DIDEVICEOBJECTINSTANCE* object, void* context)
{
   static_cast<std::vector<DIDEVICEOBJECTINSTANCE>*>(context)->push_back(*object);
   return DIENUM_CONTINUE;
}

std::vector<DIDEVICEINSTANCE> listDevices(IDirectInput8* input, DWORD type)
{
   std::vector<DIDEVICEINSTANCE> devices;
   // The type may be a whole class, such as DI8DEVCLASS_ALL, or a single device type, such as
   // DI8DEVTYPE_MOUSE.
   EXPECT_EQ(input->EnumDevices(type, collectDevice, &devices, DIEDFL_ATTACHEDONLY), DI_OK);
   return devices;
}

std::vector<DIDEVICEOBJECTINSTANCE> listObjects(IDirectInputDevice8* device)
{
   std::vector<DIDEVICEOBJECTINSTANCE> objects;
   EXPECT_EQ(device->EnumObjects(collectObject, &objects, DIDFT_ALL), DI_OK);
   return objects;
}

// A data format that puts every object one after the other: one byte for buttons and keys,
// four aligned bytes for axes and hats.
struct PackedFormat
{
   // The format points into this vector, so entries may be edited in place but not added once the
   // constructor is done. A copied PackedFormat would still point at the entries of the original.
   std::vector<DIOBJECTDATAFORMAT> entries;
   DIDATAFORMAT format = {};

   // Each entry keeps a pointer to the guidType inside the given objects, so that vector has to
   // outlive the format.
   explicit PackedFormat(const std::vector<DIDEVICEOBJECTINSTANCE>& objects, DWORD flags = DIDF_ABSAXIS)
   {
      DWORD offset = 0;
      for (const DIDEVICEOBJECTINSTANCE& object : objects)
      {
         const bool oneByte = (object.dwType & DIDFT_BUTTON) != 0;
         // Rounds up to the next multiple of four. A button at 0 followed by an axis gives the
         // axis offset 4, not 1, and the next free byte is 8.
         if (!oneByte)
            offset = (offset + 3) & ~3u;
         entries.push_back({&object.guidType, offset, object.dwType, 0});
         offset += oneByte ? 1 : 4;
      }
      // Four bytes per object is an upper bound that holds even with the padding, and it keeps the
      // data size a multiple of four. Six objects give 24 bytes, of which the last few may stay
      // unused.
      format = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), flags, DWORD(objects.size() * 4), DWORD(entries.size()),
                entries.data()};
   }
};

HRESULT setBufferSize(IDirectInputDevice8* device, DWORD size)
{
   // DIPH_DEVICE with object 0 addresses the device as a whole. The size counts records, not
   // bytes.
   DIPROPDWORD property = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, size};
   return device->SetProperty(DIPROP_BUFFERSIZE, &property.diph);
}

void pushEvent(SDL_Event event)
{
   // SDL returns 1 only when the event was really queued; 0 means it was filtered out and a
   // negative value is an error.
   ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void pushKey(SDL_Scancode scancode, bool down)
{
   // Everything but type, state and scancode stays zero, including SDL's repeat flag. A second
   // press of a held key therefore has to be recognised from the key's state.
   SDL_Event event = {};
   event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
   event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
   event.key.keysym.scancode = scancode;
   pushEvent(event);
}

// Hands SDL's queued events to the devices, as the window layer's pump does.
void pumpSdl()
{
   MSG message;
   // The messages themselves are thrown away; what counts is that peeking until the queue is empty
   // carries the SDL events to the devices.
   while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
   {
   }
}

class DirectInputLayer : public testing::Test
{
protected:
   IDirectInput8* input = nullptr;
   // Holds one reference for each device made through createDevice, so tests use the pointers
   // without releasing them.
   std::vector<IDirectInputDevice8*> devices;

   void SetUp() override
   {
      input = createInput();
      ASSERT_TRUE(input);
   }

   void TearDown() override
   {
      // Devices go first, while the input object that made them still exists.
      for (IDirectInputDevice8* device : devices)
         device->Release();
      input->Release();
   }

   IDirectInputDevice8* createDevice(const DIDEVICEINSTANCE& instance)
   {
      IDirectInputDevice8* device = nullptr;
      EXPECT_EQ(input->CreateDevice(instance.guidInstance, &device, nullptr), DI_OK);
      // A failed creation leaves null, which is kept out of the list so that TearDown can release
      // every entry.
      if (device)
         devices.push_back(device);
      return device;
   }

   IDirectInputDevice8* firstOf(DWORD type)
   {
      const std::vector<DIDEVICEINSTANCE> found = listDevices(input, type);
      // Null tells the test that no such device is listed; with several, the first in enumeration
      // order is taken.
      return found.empty() ? nullptr : createDevice(found[0]);
   }
};
TEST(DirectInputCreate, RefusesOtherVersionsInterfacesAndNoResult)
{
   // Starts as a non-null value so that the check after the refused call proves the result was
   // overwritten with null.
   void* object = reinterpret_cast<void*>(1);
   EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8W, &object, nullptr), DIERR_NOTINITIALIZED);
   EXPECT_EQ(object, nullptr);
   EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, GUID_XAxis, &object, nullptr), DIERR_INVALIDPARAM);
   EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, nullptr, nullptr),
             DIERR_INVALIDPARAM);
}

TEST_F(DirectInputLayer, ListsTheKeyboardTheMouseAndEachJoystickByType)
{
   const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 1, 0);
   ASSERT_GE(index, 0);
   const std::vector<DIDEVICEINSTANCE> all = listDevices(input, DI8DEVCLASS_ALL);
   // At least three, not exactly three, because the machine may have joysticks of its own.
   ASSERT_GE(all.size(), 3u);
   // The low byte of dwDevType is the device type; the bits above it hold the subtype and flags,
   // so they are masked off.
   EXPECT_EQ(all[0].dwDevType & 0xFF, DWORD(DI8DEVTYPE_KEYBOARD));
   EXPECT_EQ(all[1].dwDevType & 0xFF, DWORD(DI8DEVTYPE_MOUSE));
   EXPECT_EQ(all.back().dwDevType & 0xFF, DWORD(DI8DEVTYPE_JOYSTICK));
   EXPECT_EQ(listDevices(input, DI8DEVTYPE_KEYBOARD).size(), 1u);
   EXPECT_EQ(listDevices(input, DI8DEVTYPE_MOUSE).size(), 1u);
   EXPECT_EQ(listDevices(input, DI8DEVTYPE_JOYSTICK).size(), size_t(SDL_NumJoysticks()));
   SDL_JoystickDetachVirtual(index);
   // The same input object is asked again, so the list has to follow SDL's present joysticks and
   // not those found earlier.
   EXPECT_EQ(listDevices(input, DI8DEVTYPE_JOYSTICK).size(), size_t(SDL_NumJoysticks()));

   IDirectInputDevice8* device = nullptr;
   GUID unknown = all[0].guidInstance;
   // Flipping the bits of one byte makes a GUID that differs from the keyboard's only in its tail,
   // so a lookup comparing just the leading fields would wrongly find the keyboard.
   unknown.Data4[0] ^= 0xFF;
   EXPECT_EQ(input->CreateDevice(unknown, &device, nullptr), DIERR_INVALIDPARAM);
   EXPECT_EQ(device, nullptr);
}

TEST_F(DirectInputLayer, TheKeyboardHasOneKeyObjectPerKeyCode)
{
   IDirectInputDevice8* keyboard = firstOf(DI8DEVTYPE_KEYBOARD);
   ASSERT_TRUE(keyboard);
   DIDEVCAPS caps = {};
   // dwSize is still 0 here. The caller has to fill it in before the call, or the structure is
   // refused.
   EXPECT_EQ(keyboard->GetCapabilities(&caps), DIERR_INVALIDPARAM);
   caps.dwSize = sizeof(caps);
   ASSERT_EQ(keyboard->GetCapabilities(&caps), DI_OK);
   EXPECT_EQ(caps.dwFlags & DIDC_POLLEDDEVICE, 0u);
   EXPECT_EQ(caps.dwAxes, 0u);
   const std::vector<DIDEVICEOBJECTINSTANCE> objects = listObjects(keyboard);
   EXPECT_EQ(caps.dwButtons, objects.size());
   const struct
   {
      DWORD code;
      const char* name;
   } keys[] = {{0x1E, "A"}, {0x2A, "Left Shift"}, {0x9D, "Right Ctrl"}, {0xC5, "Pause"}, {0x45, "Numlock"}};
   for (const auto& key : keys)
   {
      SCOPED_TRACE(key.name);
      bool found = false;
      for (const DIDEVICEOBJECTINSTANCE& object : objects)
         if (DIDFT_GETINSTANCE(object.dwType) == key.code)
         {
            found = true;
            EXPECT_TRUE(object.guidType == GUID_Key);
            EXPECT_STREQ(object.tszName, key.name);
         }
      EXPECT_TRUE(found);
   }
}

TEST_F(DirectInputLayer, DataFormatsThatDoNotFitAreRefused)
{
   IDirectInputDevice8* mouse = firstOf(DI8DEVTYPE_MOUSE);
   ASSERT_TRUE(mouse);
   // No data format has been set yet, and a device without one cannot be acquired.
   EXPECT_EQ(mouse->Acquire(), DIERR_INVALIDPARAM);
   const std::vector<DIDEVICEOBJECTINSTANCE> objects = listObjects(mouse);
   ASSERT_EQ(objects.size(), 6u);
   const struct
   {
      const char* name;
      DWORD entry;
      DWORD offset;
      // Each case spoils one entry of a format that is otherwise accepted. Six objects make 24
      // bytes, so offset 24 is the first byte outside; offset 2 lies inside but is no multiple of
      // four.
      DWORD type;
   } cases[] = {
      {"past the end", 0, 24, objects[0].dwType},
      {"axis off its boundary", 1, 2, objects[1].dwType},
      {"no such object", 0, 0, DIDFT_AXIS | DIDFT_MAKEINSTANCE(7)},
      {"one object twice", 1, 8, objects[0].dwType},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Built anew for each case so that one spoiled entry does not carry over into the next. The
      // edits below reach SetDataFormat because the format points at these same entries.
      PackedFormat packed(objects, DIDF_RELAXIS);
      packed.entries[c.entry].dwOfs = c.offset;
      packed.entries[c.entry].dwType = c.type;
      EXPECT_EQ(mouse->SetDataFormat(&packed.format), DIERR_INVALIDPARAM);
   }
   PackedFormat packed(objects, DIDF_RELAXIS);
   ASSERT_EQ(mouse->SetDataFormat(&packed.format), DI_OK);
   // The two flags contradict each other, so the pair is refused before a valid level is set.
   ASSERT_EQ(mouse->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE), DIERR_INVALIDPARAM);
   ASSERT_EQ(mouse->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
   ASSERT_EQ(mouse->Acquire(), DI_OK);
   // DI_NOEFFECT is a success code: acquiring twice does not nest, and one Unacquire is enough to
   // let go.
   EXPECT_EQ(mouse->Acquire(), DI_NOEFFECT);
   EXPECT_EQ(mouse->SetDataFormat(&packed.format), DIERR_ACQUIRED);
   EXPECT_EQ(setBufferSize(mouse, 4), DIERR_ACQUIRED);
   EXPECT_EQ(mouse->Unacquire(), DI_OK);
   EXPECT_EQ(mouse->Unacquire(), DI_NOEFFECT);
}

TEST_F(DirectInputLayer, KeysAreBufferedInOrderAndAnOverflowLosesTheOldest)
{
   IDirectInputDevice8* keyboard = firstOf(DI8DEVTYPE_KEYBOARD);
   ASSERT_TRUE(keyboard);
   const std::vector<DIDEVICEOBJECTINSTANCE> objects = listObjects(keyboard);
   PackedFormat packed(objects);
   ASSERT_EQ(keyboard->SetDataFormat(&packed.format), DI_OK);
   DIDEVICEOBJECTDATA records[8];
   DWORD count = 8;
   ASSERT_EQ(keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0), DIERR_NOTACQUIRED);
   // Room for just two records, so that the third change in one batch overflows.
   ASSERT_EQ(setBufferSize(keyboard, 2), DI_OK);
   ASSERT_EQ(keyboard->Acquire(), DI_OK);
   auto offsetOf = [&](DWORD code) {
      for (size_t i = 0; i < objects.size(); i++)
         if (DIDFT_GETINSTANCE(objects[i].dwType) == code)
            return packed.entries[i].dwOfs;
      // An offset no entry has, so a missing key fails the comparison instead of matching the
      // object at offset 0.
      return DWORD(~0u);
   };

   pushKey(SDL_SCANCODE_Q, true);
   pushKey(SDL_SCANCODE_Q, true); // a repeat is no new reading
   pushKey(SDL_SCANCODE_W, true);
   pumpSdl();
   // The count goes in as the room in records and comes out as the number delivered, so it is set
   // again before each read.
   count = 8;
   ASSERT_EQ(keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0), DI_OK);
   ASSERT_EQ(count, 2u);
   // Key codes 0x10, 0x11 and 0x12 are Q, W and E.
   EXPECT_EQ(records[0].dwOfs, offsetOf(0x10));
   EXPECT_EQ(records[0].dwData, 0x80u);
   EXPECT_EQ(records[1].dwOfs, offsetOf(0x11));
   EXPECT_LT(records[0].dwSequence, records[1].dwSequence);

   pushKey(SDL_SCANCODE_Q, false);
   pushKey(SDL_SCANCODE_W, false);
   pushKey(SDL_SCANCODE_E, true);
   pumpSdl();
   count = 8;
   // Three changes meet room for two: Q up is dropped, W up and E down remain. DI_BUFFEROVERFLOW
   // is a success code, so the surviving records are still delivered.
   ASSERT_EQ(keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0), DI_BUFFEROVERFLOW);
   ASSERT_EQ(count, 2u);
   EXPECT_EQ(records[0].dwOfs, offsetOf(0x11));
   EXPECT_EQ(records[0].dwData, 0u);
   EXPECT_EQ(records[1].dwOfs, offsetOf(0x12));

   // The state shows the keys as they are now.
   std::vector<uint8_t> state(packed.format.dwDataSize);
   ASSERT_EQ(keyboard->GetDeviceState(DWORD(state.size()), state.data()), DI_OK);
   EXPECT_EQ(state[offsetOf(0x12)], 0x80);
   // Q's release was lost from the buffer, yet the state knows of it, because the state does not
   // depend on the records.
   EXPECT_EQ(state[offsetOf(0x10)], 0);
   // The size has to agree with the data size of the format; a smaller block is refused rather
   // than partly filled.
   EXPECT_EQ(keyboard->GetDeviceState(DWORD(state.size()) - 4, state.data()), DIERR_INVALIDPARAM);
   pushKey(SDL_SCANCODE_E, false);
   pumpSdl();
}

TEST_F(DirectInputLayer, TheMouseBuffersRelativeMotionButtonsAndTheWheel)
{
   IDirectInputDevice8* mouse = firstOf(DI8DEVTYPE_MOUSE);
   ASSERT_TRUE(mouse);
   const std::vector<DIDEVICEOBJECTINSTANCE> objects = listObjects(mouse);
   PackedFormat packed(objects, DIDF_RELAXIS);
   ASSERT_EQ(mouse->SetDataFormat(&packed.format), DI_OK);
   ASSERT_EQ(setBufferSize(mouse, 16), DI_OK);
   ASSERT_EQ(mouse->Acquire(), DI_OK);

   SDL_Event motion = {};
   motion.type = SDL_MOUSEMOTION;
   motion.motion.xrel = -3;
   motion.motion.yrel = 5;
   pushEvent(motion);
   SDL_Event button = {};
   button.type = SDL_MOUSEBUTTONDOWN;
   button.button.button = SDL_BUTTON_RIGHT;
   button.button.state = SDL_PRESSED;
   pushEvent(button);
   SDL_Event wheel = {};
   wheel.type = SDL_MOUSEWHEEL;
   wheel.wheel.y = -1;
   pushEvent(wheel);
   pumpSdl();

   DIDEVICEOBJECTDATA records[8];
   DWORD count = 8;
   ASSERT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0), DI_OK);
   ASSERT_EQ(count, 4u);
   const struct
   {
      DWORD object;
      // Three events become four records, since one motion gives X and Y separately. Object 4 is
      // the right button, and one wheel notch counts 120, so y = -1 reads as -120.
      LONG value;
   } expected[] = {{0, -3}, {1, 5}, {4, 0x80}, {2, -120}};
   for (uint32_t i = 0; i < 4; i++)
   {
      SCOPED_TRACE(i);
      EXPECT_EQ(records[i].dwOfs, packed.entries[expected[i].object].dwOfs);
      // dwData is unsigned; the cast brings back the sign of a movement to the left or a wheel
      // turned down.
      EXPECT_EQ(LONG(records[i].dwData), expected[i].value);
   }

   // The state holds the movement since the last state read, then starts again.
   pushEvent(motion);
   pushEvent(motion);
   pumpSdl();
   std::vector<uint8_t> state(packed.format.dwDataSize);
   ASSERT_EQ(mouse->GetDeviceState(DWORD(state.size()), state.data()), DI_OK);
   LONG x;
   std::memcpy(&x, state.data() + packed.entries[0].dwOfs, sizeof(x));
   // Three motions of -3 add up to -9. The first was already read as a record, so reading the
   // buffer does not reset the movement kept for the state.
   EXPECT_EQ(x, -9);
   EXPECT_EQ(state[packed.entries[4].dwOfs], 0x80);
   // The second read follows at once without new events, so the axis has to be back at 0.
   ASSERT_EQ(mouse->GetDeviceState(DWORD(state.size()), state.data()), DI_OK);
   std::memcpy(&x, state.data() + packed.entries[0].dwOfs, sizeof(x));
   EXPECT_EQ(x, 0);
}

TEST_F(DirectInputLayer, AJoystickHeldExclusivelyRefusesASecondAndGoesAwayWhenDetached)
{
   // Two axes, no buttons and one hat, hence the three objects expected below, with the hat last.
   const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 0, 1);
   ASSERT_GE(index, 0);
   const std::vector<DIDEVICEINSTANCE> sticks = listDevices(input, DI8DEVTYPE_JOYSTICK);
   ASSERT_FALSE(sticks.empty());
   // Both objects stand for the same stick. The last in the list is taken because other joysticks
   // may come before the one just attached.
   IDirectInputDevice8* first = createDevice(sticks.back());
   IDirectInputDevice8* second = createDevice(sticks.back());
   ASSERT_TRUE(first && second);
   const std::vector<DIDEVICEOBJECTINSTANCE> objects = listObjects(first);
   ASSERT_EQ(objects.size(), 3u);
   // DIPH_BYID makes dwObj an object's type and instance, so the range is asked for one axis and
   // not for the device.
   DIPROPRANGE range = {{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), objects[0].dwType, DIPH_BYID}, 0, 0};
   ASSERT_EQ(first->GetProperty(DIPROP_RANGE, &range.diph), DI_OK);
   EXPECT_EQ(range.lMin, -32768);
   EXPECT_EQ(range.lMax, 32767);
   range.diph.dwObj = objects[2].dwType;
   // A hat reports directions, not a span of positions, so it has no range.
   EXPECT_EQ(first->GetProperty(DIPROP_RANGE, &range.diph), DIERR_UNSUPPORTED);

   PackedFormat packed(objects);
   for (IDirectInputDevice8* device : {first, second})
   {
      ASSERT_EQ(device->SetDataFormat(&packed.format), DI_OK);
      ASSERT_EQ(device->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_BACKGROUND), DI_OK);
   }
   ASSERT_EQ(first->Acquire(), DI_OK);
   EXPECT_EQ(second->Acquire(), DIERR_OTHERAPPHASPRIO);

   std::vector<uint8_t> state(packed.format.dwDataSize);
   ASSERT_EQ(first->Poll(), DI_OK);
   ASSERT_EQ(first->GetDeviceState(DWORD(state.size()), state.data()), DI_OK);
   DWORD hat;
   // The hat follows two four-byte axes, at offset 8. Copying the bytes avoids reading a DWORD
   // through a byte pointer.
   std::memcpy(&hat, state.data() + packed.entries[2].dwOfs, sizeof(hat));
   EXPECT_EQ(hat, DIPOV_CENTERED);

   SDL_JoystickDetachVirtual(index);
   EXPECT_EQ(first->Poll(), DIERR_INPUTLOST);
   EXPECT_EQ(first->Acquire(), DIERR_GENERIC);
   // Before the detach this call failed because the first object held the stick; now the missing
   // stick is what gets reported.
   EXPECT_EQ(second->Acquire(), DIERR_GENERIC);
}
} // namespace
