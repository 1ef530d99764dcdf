// One DirectInput device: creating it (objects, data format, buffer size), acquiring and
// releasing it, and reading it once per frame, polled or buffered.
#include "platformWin32/winDInputDevice.h"

#include <cstring>
#include <limits>

#include "console/console.h"
#include "platform/platformString.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winDirectInput.h"
#include "platformWin32/winKeyCodes.h"

// Turns one DirectInput device into input events. Creation lists the device's objects, gives each
// an offset in a packed state block and a type and code, and hands that layout to DirectInput. The
// instance, format and info arrays run in parallel, so one index means the same object in all of
// them. Once acquired, the device is read by process: a polled device compares two whole states, a
// buffered one drains a queue of changes. A buffered keyboard is also compared with the known key
// states after an acquisition or a queue overflow, because changes may have been missed.
IMPLEMENT_CONSOLE_CLASS(InputDevice);
IMPLEMENT_CONSOLE_CLASS(DInputDevice);

namespace
{
// Each device type's next instance number in the current enumeration.
U8 sDeviceCounters[4] = {};

// The device type of an instance record's type field.
U8 deviceTypeOf(DWORD instanceType)
{
   // Only the low byte holds the type; the bytes above it carry details such as the subtype.
   // Gamepads are counted and named as joysticks.
   switch (instanceType & 0xFF)
   {
   case DI8DEVTYPE_MOUSE:
      return DInputDevice::MouseDevice;
   case DI8DEVTYPE_KEYBOARD:
      return DInputDevice::KeyboardDevice;
   case DI8DEVTYPE_JOYSTICK:
   case DI8DEVTYPE_GAMEPAD:
      return DInputDevice::JoystickDevice;
   default:
      return DInputDevice::OtherDevice;
   }
}

// Indexed by device type, so the order must match the type values; the first mouse becomes
// "mouse0".
const char* const DeviceNameFormats[4] = {"unknown%d", "mouse%d", "keyboard%d", "joystick%d"};

struct EnumerationState
{
   DIDEVICEOBJECTINSTANCE* instances;
   DIOBJECTDATAFORMAT* formats;
   U32 capacity;
   U32 count;
   U32 offset;
};

// The layout and the polled reading both rely on this test; if they disagreed, values would be
// read with the wrong width.
bool isOneByteObject(const GUID& type)
{
   return type == GUID_Button || type == GUID_Key;
}

// Appends one object to the layout. Buttons and keys take one byte, others four bytes on a
// four-byte boundary: two buttons and an axis get offsets 0, 1 and 4, and the next object starts
// at 8. Objects of unknown type take no space.
BOOL enumerateObject(const DIDEVICEOBJECTINSTANCE* object, void* context)
{
   EnumerationState& state = *static_cast<EnumerationState*>(context);
   if (object->guidType == GUID_Unknown)
      return DIENUM_CONTINUE;
   // A device that reports more objects than its capabilities counted keeps the ones that fit.
   if (state.count >= state.capacity)
      return DIENUM_STOP;
   DIDEVICEOBJECTINSTANCE& copy = state.instances[state.count];
   copy = *object;
   const bool oneByte = isOneByteObject(object->guidType);
   if (!oneByte)
      state.offset = (state.offset + 3) & ~3u;
   copy.dwOfs = state.offset;
   // The format points at the GUID inside the copied record, so the instance array must stay in
   // place as long as the format is used.
   state.formats[state.count] = {&copy.guidType, state.offset, object->dwType, 0};
   state.offset += oneByte ? 1 : 4;
   state.count++;
   return DIENUM_CONTINUE;
}
} // namespace

DInputDevice::DInputDevice() = default;

// Draws its number from the shared counter of its type, so resetCounters has to run before a new
// enumeration for the numbers to start at 0 again.
DInputDevice::DInputDevice(const DIDEVICEINSTANCE& instance) : mInstanceRecord(instance)
{
   mDeviceType = deviceTypeOf(instance.dwDevType);
   mDeviceInstance = sDeviceCounters[mDeviceType]++;
   strFormat(mName, sizeof(mName), DeviceNameFormats[mDeviceType], mDeviceInstance);
}

DInputDevice::~DInputDevice()
{
   destroy();
}

void DInputDevice::resetCounters()
{
   std::memset(sDeviceCounters, 0, sizeof(sDeviceCounters));
}

bool DInputDevice::joystickDetected()
{
   return sDeviceCounters[JoystickDevice] != 0;
}

bool DInputDevice::create(IDirectInput8* directInput)
{
   if (!directInput || FAILED(directInput->CreateDevice(mInstanceRecord.guidInstance, &mDevice, nullptr)))
   {
      mDevice = nullptr;
      Con::printf("  CreateDevice failed for the %s input device!", mName);
      return false;
   }
   // DirectInput requires the structure's size to be filled in before the call.
   mDeviceCaps.dwSize = sizeof(DIDEVCAPS);
   if (FAILED(mDevice->GetCapabilities(&mDeviceCaps)))
   {
      Con::errorf("  Failed to get the capabilities of the %s input device.", mName);
      return false;
   }
   if (!enumerateObjects())
      return true;

   // A mouse reports movement since the last reading, other devices report positions. Format and
   // buffer size have to be set while the device is not acquired.
   DIDATAFORMAT format = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT),
                          mDeviceType == MouseDevice ? DIDF_RELAXIS : DIDF_ABSAXIS, mDataSize, mObjCount, mObjFormat};
   if (FAILED(mDevice->SetDataFormat(&format)))
   {
      Con::errorf("  Failed to set the data format for the %s input device.", mName);
      return false;
   }
   DIPROPDWORD bufferSize = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE},
                             isPolled() ? mDataSize : QueueSize};
   if (FAILED(mDevice->SetProperty(DIPROP_BUFFERSIZE, &bufferSize.diph)))
   {
      Con::errorf("  Failed to set the buffer size property for the %s input device.", mName);
      return false;
   }
   if (mDeviceType == MouseDevice)
   {
      DIPROPDWORD axisMode = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, DIPROPAXISMODE_REL};
      if (FAILED(mDevice->SetProperty(DIPROP_AXISMODE, &axisMode.diph)))
      {
         Con::errorf("  Failed to set relative axis mode for the %s input device.", mName);
         return false;
      }
   }
   return true;
}

bool DInputDevice::enumerateObjects()
{
   // The capabilities give the room for the arrays; enumerateObject stops at this capacity, and
   // state.count then tells how many entries are filled.
   const U32 capacity = mDeviceCaps.dwAxes + mDeviceCaps.dwButtons + mDeviceCaps.dwPOVs;
   mObjInstance = new DIDEVICEOBJECTINSTANCE[capacity];
   mObjFormat = new DIOBJECTDATAFORMAT[capacity];
   mObjInfo = new ObjectInfo[capacity];
   if (isPolled())
   {
      mObjBuffer1 = new U8[capacity * 4]();
      mObjBuffer2 = new U8[capacity * 4]();
   }
   EnumerationState state = {mObjInstance, mObjFormat, capacity, 0, 0};
   if (FAILED(mDevice->EnumObjects(enumerateObject, &state, DIDFT_ALL)))
      return false;
   mObjCount = state.count;
   // Four bytes per object is an upper bound that covers the alignment gaps and keeps the size a
   // multiple of four, as DirectInput requires. Two buttons and an axis end at offset 8, and the
   // size is 12.
   mDataSize = mObjCount * 4;
   classifyObjects();
   return true;
}

// Gives each object a type and a code that counts within its type. The third button gets code 258;
// a second slider gets type 529 and code 1. Keys take their code from the scan code in the
// object's instance number.
void DInputDevice::classifyObjects()
{
   static const GUID* const AxisTypes[] = {&GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis, &GUID_RxAxis,
                                           &GUID_RyAxis, &GUID_RzAxis, &GUID_Slider};
   constexpr U16 FirstAxisType = 523;
   U16 buttons = 0, hats = 0, others = 0;
   U16 axes[7] = {};
   for (U32 i = 0; i < mObjCount; i++)
   {
      const DIDEVICEOBJECTINSTANCE& object = mObjInstance[i];
      ObjectInfo& info = mObjInfo[i];
      // Type 1 stands until a test below matches. The full S32 range remains when the device does
      // not report a range of its own.
      info = {1, 0, std::numeric_limits<S32>::min(), std::numeric_limits<S32>::max()};
      if (object.guidType == GUID_Button)
         info.type = 2, info.code = U16(256 + buttons++);
      else if (object.guidType == GUID_POV)
         info.type = 3, info.code = hats++;
      else if (object.guidType == GUID_Key)
         info.type = 10, info.code = Input::keyCodeFromScanCode(DIDFT_GETINSTANCE(object.dwType));
      else
      {
         info.code = others;
         for (U16 kind = 0; kind < 7; kind++)
            if (object.guidType == *AxisTypes[kind])
            {
               info.type = U16(FirstAxisType + kind);
               info.code = axes[kind]++;
               break;
            }
         // No axis type matched: the object keeps type 1, uses up one of the running codes, and is
         // not asked for a range.
         if (info.type == 1)
         {
            others++;
            continue;
         }
         DIPROPRANGE range = {{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), object.dwType, DIPH_BYID}, 0, 0};
         if (SUCCEEDED(mDevice->GetProperty(DIPROP_RANGE, &range.diph)))
         {
            info.rangeMin = range.lMin;
            info.rangeMax = range.lMax;
         }
      }
   }
}

bool DInputDevice::acquire()
{
   if (!mDevice)
      return false;
   if (mAcquired)
      return true;
   // Background access keeps input coming while the window is not in front. Only joysticks are
   // taken exclusively.
   const DWORD level = mDeviceType == JoystickDevice ? DISCL_EXCLUSIVE | DISCL_BACKGROUND
                                                     : DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
   // The cooperative level must be set before Acquire and cannot be changed while the device is
   // acquired.
   HRESULT result = mDevice->SetCooperativeLevel(winState.appWindow, level);
   if (SUCCEEDED(result))
      result = mDevice->Acquire();
   if (FAILED(result))
   {
      const char* reason = result == DIERR_OTHERAPPHASPRIO ? "Other app has priority"
                           : result == DIERR_NOTINITIALIZED ? "Not initialized"
                           : result == DIERR_INVALIDPARAM   ? "Invalid parameter"
                                                            : "Unknown error";
      Con::warnf("%s input device NOT acquired: %s", mName, reason);
      return false;
   }
   mAcquired = true;
   // Keys pressed or let go before the acquisition left no records in the queue, so the next
   // processAsync compares the whole keyboard first.
   if (!isPolled())
      mNeedSync = true;
   return true;
}

// A device that is not acquired counts as success. When DirectInput refuses, mAcquired stays set,
// so the state still matches the device.
bool DInputDevice::unacquire()
{
   if (!mDevice)
      return false;
   if (!mAcquired)
      return true;
   if (FAILED(mDevice->Unacquire()))
   {
      Con::warnf("%s input device NOT unacquired.", mName);
      return false;
   }
   mAcquired = false;
   return true;
}

// Can run more than once, since each pointer is cleared after its release; the destructor calls it
// again after an explicit call. The name is cleared last because unacquire may print it.
void DInputDevice::destroy()
{
   if (mDevice)
   {
      unacquire();
      mDevice->Release();
      mDevice = nullptr;
   }
   delete[] mObjInstance;
   delete[] mObjFormat;
   delete[] mObjInfo;
   delete[] mObjBuffer1;
   delete[] mObjBuffer2;
   mObjInstance = nullptr;
   mObjFormat = nullptr;
   mObjInfo = nullptr;
   mObjBuffer1 = nullptr;
   mObjBuffer2 = nullptr;
   mObjCount = 0;
   mName[0] = '\0';
}

bool DInputDevice::process()
{
   if (!mAcquired)
      return false;
   return isPolled() ? processPolled() : processAsync();
}

S32 DInputDevice::findObjectByOffset(U32 offset) const
{
   for (U32 i = 0; i < mObjCount; i++)
      if (mObjFormat[i].dwOfs == offset)
         return S32(i);
   return -1;
}

// Reads into the buffer that does not hold the last good state, then reports the differences.
// mPrevObjBuffer is 0 before the first reading, then 1 or 2 for the buffer read last. It changes
// only after a successful reading, so a failed one leaves the old state to compare with.
bool DInputDevice::processPolled()
{
   U8* current = mPrevObjBuffer == 1 ? mObjBuffer2 : mObjBuffer1;
   HRESULT result = mDevice->Poll();
   if (SUCCEEDED(result))
      result = mDevice->GetDeviceState(mDataSize, current);
   if (FAILED(result))
   {
      if (result == E_PENDING)
         Con::warnf("DInputDevice::processPolled -- Data not yet available for the %s input device!", mName);
      else if (result == DIERR_NOTACQUIRED)
         Con::errorf("DInputDevice::processPolled -- GetDeviceState called when %s input device is not acquired!",
                     mName);
      else if (result == DIERR_INPUTLOST)
      {
         // acquire returns early while mAcquired is set, so the flag must be cleared first. This
         // step still returns false; reading goes on with a later call.
         mAcquired = false;
         acquire();
      }
      else if (result == DIERR_INVALIDPARAM)
         Con::errorf("DInputDevice::processPolled -- invalid parameter passed to GetDeviceState on %s input device!",
                     mName);
      return false;
   }
   const U8* previous = mPrevObjBuffer == 0 ? nullptr : (mPrevObjBuffer == 1 ? mObjBuffer1 : mObjBuffer2);
   for (U32 i = 0; i < mObjCount; i++)
   {
      const U32 offset = mObjFormat[i].dwOfs;
      if (isOneByteObject(mObjInstance[i].guidType))
      {
         // The first reading only sets the starting state: a button already held then makes no
         // event.
         if (previous && current[offset] != previous[offset])
            buildEvent(i, current[offset], previous[offset]);
         continue;
      }
      S32 value, old = 0;
      std::memcpy(&value, current + offset, sizeof(value));
      if (previous)
         std::memcpy(&old, previous + offset, sizeof(old));
      if (mObjInfo[i].type == 3)
      {
         // A hat that has never been read counts as centred.
         if (!previous)
            old = S32(DIPOV_CENTERED);
         // Only the low 16 bits count, since a centred hat may be reported as 0xFFFF or
         // 0xFFFFFFFF; both compare equal here. A first reading of 9000 differs from centred and
         // makes an event.
         if ((U32(value) & 0xFFFF) != (U32(old) & 0xFFFF))
            buildEvent(i, value, old);
      }
      else
         buildEvent(i, value, old);
   }
   mPrevObjBuffer = current == mObjBuffer1 ? 1 : 2;
   return true;
}

// Reads and removes up to QueueSize records at a time until the queue is empty. A lost device is
// acquired again, but this call still returns false.
bool DInputDevice::processAsync()
{
   if (mNeedSync)
   {
      if (mDeviceType == KeyboardDevice)
         syncKeyboardState();
      mNeedSync = false;
   }
   DIDEVICEOBJECTDATA records[QueueSize];
   for (;;)
   {
      DWORD count = QueueSize;
      const HRESULT result = mDevice->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0);
      if (FAILED(result))
      {
         if (result == DIERR_NOTACQUIRED)
            mAcquired = false;
         else if (result == DIERR_INPUTLOST)
         {
            mAcquired = false;
            acquire();
         }
         else if (result == DIERR_INVALIDPARAM)
            Con::errorf("DInputDevice::processAsync -- Invalid parameter passed to GetDeviceData of the %s input "
                        "device!",
                        mName);
         return false;
      }
      // An overflow is a success code, so the failure test above does not catch it. The records
      // that did arrive are still handled, and the next call compares the keyboard state.
      if (result == DI_BUFFEROVERFLOW)
      {
         Con::errorf("DInputDevice::processAsync -- %s input device's event buffer overflowed!", mName);
         mNeedSync = true;
      }
      if (count == 0)
         return true;
      for (DWORD i = 0; i < count; i++)
      {
         // A reading of an object this device does not know is dropped rather than posted as
         // some other object's.
         const S32 object = findObjectByOffset(records[i].dwOfs);
         if (object >= 0)
            buildEvent(U32(object), S32(records[i].dwData), S32(records[i].dwData));
      }
   }
}

// Makes up for missed key changes by comparing the device's state with isKeyPressed. A key let go
// unnoticed gives an event with 0 as the new and 0x80 as the old value; matching keys give none.
bool DInputDevice::syncKeyboardState()
{
   U8* state = new U8[mDataSize]();
   const HRESULT result = mDevice->GetDeviceState(mDataSize, state);
   if (FAILED(result))
   {
      const char* name = result == E_PENDING            ? "E_PENDING"
                         : result == DIERR_NOTACQUIRED ? "DIERR_NOTACQUIRED"
                         : result == DIERR_INPUTLOST   ? "DIERR_INPUTLOST"
                         : result == DIERR_INVALIDPARAM ? "DIERR_INVALIDPARAM"
                                                        : "Unknown Error";
      Con::errorf("DInputDevice::syncKeyboardState - %s", name);
      delete[] state;
      return false;
   }
   for (U32 i = 0; i < mObjCount; i++)
   {
      if (!(mObjInstance[i].guidType == GUID_Key))
         continue;
      // The high bit of a key's byte says that the key is down.
      const U8 down = state[mObjFormat[i].dwOfs] & 0x80;
      const bool pressed = isKeyPressed(i);
      if ((down != 0) != pressed)
         buildEvent(i, down, pressed ? 0x80 : 0);
   }
   delete[] state;
   return true;
}
