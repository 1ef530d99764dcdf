// One input device: its capabilities and objects, the data format and properties a program
// sets, acquisition, and the two ways of reading it (the state of every object at once, or the
// buffered readings in the order they happened).
#include "winapi/dinputDevice.h"

#include <cstdint>
#include <cstring>

namespace
{
// The low five bits of a type value (0x1F). Masking with it drops the instance number in bits 8 to
// 23, so kinds can be compared on their own.
constexpr DWORD ObjectKindBits = DIDFT_AXIS | DIDFT_BUTTON | DIDFT_POV;

// Bytes an object takes in a device state: one for buttons and keys, four for axes and hats.
DWORD objectSize(DWORD typeBits)
{
   return (typeBits & DIDFT_BUTTON) ? 1 : 4;
}

bool isValidHeader(const DIPROPHEADER* header, DWORD recordSize)
{
   // Both sizes must match exactly. The header is the first member of each property record, so
   // callers may cast it to the full record once this has passed.
   return header && header->dwHeaderSize == sizeof(DIPROPHEADER) && header->dwSize == recordSize;
}

bool isValidCooperativeLevel(DWORD flags)
{
   const DWORD access = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
   const DWORD focus = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
   // Exactly one flag of each pair must be set: exclusive with foreground (5) passes, while both
   // access flags with foreground (7) leaves access at 3, which equals neither value.
   return (access == DISCL_EXCLUSIVE || access == DISCL_NONEXCLUSIVE) &&
          (focus == DISCL_FOREGROUND || focus == DISCL_BACKGROUND);
}
} // namespace

SdlInputDevice::SdlInputDevice(SdlDeviceKind kind, const DIDEVICEINSTANCE& instance, SDL_Joystick* joystick)
   : mKind(kind), mInstance(instance), mJoystick(joystick)
{
}

SdlInputDevice::~SdlInputDevice()
{
   // The device owns its joystick handle; a device made without one has nothing to close.
   if (mJoystick)
      Sdl::JoystickClose(mJoystick);
}

DWORD SdlInputDevice::Release()
{
   // This has to come before the delete, while the pointer still names a live object. There is no
   // reference count: the first Release destroys the device.
   SdlInput::forgetDevice(this);
   delete this;
   return 0;
}

void SdlInputDevice::addObject(const GUID* type, DWORD typeBits, const char* name, bool hasRange)
{
   SdlDeviceObject object = {type, typeBits, {}, hasRange, -32768, 32767};
   // The name starts zeroed and the copy stops one byte short, so a longer name is cut but still
   // terminated.
   std::strncpy(object.name, name, sizeof(object.name) - 1);
   mObjects.push_back(object);
   // A hat starts centred; everything else at 0.
   mValues.push_back((typeBits & DIDFT_POV) ? LONG(DIPOV_CENTERED) : 0);
   // mObjects, mValues and mFormatOffsets share one index and must grow together. An offset of -1
   // marks an object that has no place in the data format.
   mFormatOffsets.push_back(-1);
}

bool SdlInputDevice::isButton(uint32_t objectIndex) const
{
   return (mObjects[objectIndex].typeBits & DIDFT_BUTTON) != 0;
}

bool SdlInputDevice::isRelative() const
{
   return mAxisMode == DIPROPAXISMODE_REL;
}

int32_t SdlInputDevice::findObject(DWORD typeBits) const
{
   for (uint32_t i = 0; i < mObjects.size(); i++)
   {
      const DWORD bits = mObjects[i].typeBits;
      // One shared kind bit is enough, but the instance number must be equal. Asking for
      // DIDFT_BUTTON with instance 3 (0x30C) finds a push button stored as 0x304.
      if ((bits & typeBits & ObjectKindBits) && DIDFT_GETINSTANCE(bits) == DIDFT_GETINSTANCE(typeBits))
         return int32_t(i);
   }
   return -1;
}

int32_t SdlInputDevice::findPropertyObject(const DIPROPHEADER* header) const
{
   if (header->dwHow == DIPH_BYID)
      return findObject(header->dwObj);
   // Offsets mean something only once a data format is set. Other ways of naming the object,
   // DIPH_DEVICE included, end at -1, which the range properties answer with DIERR_NOTFOUND.
   if (header->dwHow == DIPH_BYOFFSET && mFormatSet)
      for (uint32_t i = 0; i < mObjects.size(); i++)
         if (mFormatOffsets[i] == int32_t(header->dwObj))
            return int32_t(i);
   return -1;
}

HRESULT SdlInputDevice::GetCapabilities(DIDEVCAPS* caps)
{
   if (!caps || caps->dwSize != sizeof(DIDEVCAPS))
      return DIERR_INVALIDPARAM;
   std::memset(caps, 0, sizeof(DIDEVCAPS));
   // The memset also wiped the size the caller had filled in, so it is put back.
   caps->dwSize = sizeof(DIDEVCAPS);
   caps->dwFlags = DIDC_ATTACHED | (mKind == SdlDeviceKind::Joystick ? DIDC_POLLEDDEVICE | DIDC_POLLEDDATAFORMAT : 0);
   caps->dwDevType = mInstance.dwDevType;
   for (const SdlDeviceObject& object : mObjects)
   {
      if (object.typeBits & DIDFT_AXIS)
         caps->dwAxes++;
      else if (object.typeBits & DIDFT_BUTTON)
         caps->dwButtons++;
      else if (object.typeBits & DIDFT_POV)
         caps->dwPOVs++;
   }
   return DI_OK;
}

HRESULT SdlInputDevice::EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACK callback, void* context, DWORD flags)
{
   if (!callback)
      return DIERR_INVALIDPARAM;
   for (uint32_t i = 0; i < mObjects.size(); i++)
   {
      const SdlDeviceObject& object = mObjects[i];
      // Flags without kind bits, such as DIDFT_ALL, let every object through. DIDFT_AXIS (3)
      // passes an absolute axis (2) and skips a push button (4); instance bits in the flags play
      // no part.
      if ((flags & ObjectKindBits) && !(flags & object.typeBits & ObjectKindBits))
         continue;
      // The record lives only for this pass of the loop, so a callback that wants to keep it must
      // copy it.
      DIDEVICEOBJECTINSTANCE record = {};
      record.dwSize = sizeof(record);
      record.guidType = *object.type;
      // An object outside the data format also gets 0, so a zero offset alone does not show that
      // it has a place.
      record.dwOfs = mFormatOffsets[i] >= 0 ? DWORD(mFormatOffsets[i]) : 0;
      record.dwType = object.typeBits;
      std::strncpy(record.tszName, object.name, sizeof(record.tszName) - 1);
      if (callback(&record, context) == DIENUM_STOP)
         break;
   }
   return DI_OK;
}

HRESULT SdlInputDevice::GetProperty(DIPROPERTY property, DIPROPHEADER* header)
{
   switch (property)
   {
   case DIPROP_BUFFERSIZE:
   case DIPROP_AXISMODE:
      if (!isValidHeader(header, sizeof(DIPROPDWORD)) || header->dwHow != DIPH_DEVICE)
         return DIERR_INVALIDPARAM;
      reinterpret_cast<DIPROPDWORD*>(header)->dwData = property == DIPROP_BUFFERSIZE ? mBufferSize : mAxisMode;
      return DI_OK;
   case DIPROP_RANGE:
   {
      if (!isValidHeader(header, sizeof(DIPROPRANGE)))
         return DIERR_INVALIDPARAM;
      const int32_t index = findPropertyObject(header);
      if (index < 0)
         return DIERR_NOTFOUND;
      if (!mObjects[index].hasRange)
         return DIERR_UNSUPPORTED;
      DIPROPRANGE* range = reinterpret_cast<DIPROPRANGE*>(header);
      range->lMin = mObjects[index].rangeMin;
      range->lMax = mObjects[index].rangeMax;
      return DI_OK;
   }
   }
   return DIERR_UNSUPPORTED;
}

HRESULT SdlInputDevice::SetProperty(DIPROPERTY property, const DIPROPHEADER* header)
{
   if (mAcquired)
      return DIERR_ACQUIRED;
   switch (property)
   {
   case DIPROP_BUFFERSIZE:
   case DIPROP_AXISMODE:
   {
      if (!isValidHeader(header, sizeof(DIPROPDWORD)) || header->dwHow != DIPH_DEVICE)
         return DIERR_INVALIDPARAM;
      const DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
      if (property == DIPROP_BUFFERSIZE)
      {
         mBufferSize = value;
         // Shrinking drops the oldest readings first: with 5 held and a new size of 3, two go.
         // Size 0 empties the buffer and turns buffering off.
         while (mBuffer.size() > mBufferSize)
            mBuffer.pop_front();
      }
      else if (value == DIPROPAXISMODE_ABS || value == DIPROPAXISMODE_REL)
         mAxisMode = value;
      else
         return DIERR_INVALIDPARAM;
      return DI_OK;
   }
   case DIPROP_RANGE:
   {
      if (!isValidHeader(header, sizeof(DIPROPRANGE)))
         return DIERR_INVALIDPARAM;
      const int32_t index = findPropertyObject(header);
      if (index < 0)
         return DIERR_NOTFOUND;
      const DIPROPRANGE* range = reinterpret_cast<const DIPROPRANGE*>(header);
      if (!mObjects[index].hasRange || range->lMin >= range->lMax)
         return DIERR_INVALIDPARAM;
      mObjects[index].rangeMin = range->lMin;
      mObjects[index].rangeMax = range->lMax;
      return DI_OK;
   }
   }
   return DIERR_UNSUPPORTED;
}

HRESULT SdlInputDevice::SetDataFormat(const DIDATAFORMAT* format)
{
   if (mAcquired)
      return DIERR_ACQUIRED;
   if (!format || format->dwSize != sizeof(DIDATAFORMAT) || format->dwObjSize != sizeof(DIOBJECTDATAFORMAT) ||
       (format->dwDataSize % 4) != 0 || (format->dwNumObjs && !format->rgodf))
      return DIERR_INVALIDPARAM;
   // The new layout is gathered in a local copy and stored only after every entry has passed, so a
   // refused format leaves the previous one in force.
   std::vector<int32_t> offsets(mObjects.size(), -1);
   for (DWORD i = 0; i < format->dwNumObjs; i++)
   {
      const DIOBJECTDATAFORMAT& entry = format->rgodf[i];
      const int32_t index = findObject(entry.dwType);
      // An entry is refused when the device has no such object, when its GUID differs from the
      // object's, or when an earlier entry already placed that object.
      if (index < 0 || (entry.pguid && !(*entry.pguid == *mObjects[index].type)) || offsets[index] >= 0)
         return DIERR_INVALIDPARAM;
      const DWORD size = objectSize(mObjects[index].typeBits);
      if (entry.dwOfs % size != 0 || entry.dwOfs + size > format->dwDataSize)
         return DIERR_INVALIDPARAM;
      offsets[index] = int32_t(entry.dwOfs);
   }
   mFormatOffsets = offsets;
   mDataSize = format->dwDataSize;
   // This replaces an axis mode set earlier through DIPROP_AXISMODE, so a program that wants its
   // own mode sets that property after the format.
   mAxisMode = (format->dwFlags & DIDF_RELAXIS) ? DIPROPAXISMODE_REL : DIPROPAXISMODE_ABS;
   mFormatSet = true;
   return DI_OK;
}

HRESULT SdlInputDevice::SetCooperativeLevel(HWND, DWORD flags)
{
   if (mAcquired)
      return DIERR_ACQUIRED;
   if (!isValidCooperativeLevel(flags))
      return DIERR_INVALIDPARAM;
   mCooperativeLevel = flags;
   return DI_OK;
}

HRESULT SdlInputDevice::Acquire()
{
   if (!mFormatSet)
      return DIERR_INVALIDPARAM;
   if (mAcquired)
      return DI_NOEFFECT;
   if (mJoystick && !Sdl::JoystickGetAttached(mJoystick))
      return DIERR_GENERIC;
   if (mJoystick && SdlInput::isHeldExclusively(mJoystick, this))
      return DIERR_OTHERAPPHASPRIO;
   // Readings start fresh with every acquisition.
   mBuffer.clear();
   mOverflowed = false;
   // Only relative axes restart at 0. Buttons, hats and absolute axes keep their last value, which
   // report() stores even while the device is not acquired.
   for (uint32_t i = 0; i < mObjects.size(); i++)
      if ((mObjects[i].typeBits & DIDFT_AXIS) && isRelative())
         mValues[i] = 0;
   mAcquired = true;
   return DI_OK;
}

HRESULT SdlInputDevice::Unacquire()
{
   if (!mAcquired)
      return DI_NOEFFECT;
   mAcquired = false;
   return DI_OK;
}

void SdlInputDevice::report(uint32_t objectIndex, LONG value)
{
   const bool relativeAxis = (mObjects[objectIndex].typeBits & DIDFT_AXIS) && isRelative();
   if (!relativeAxis)
      mValues[objectIndex] = value;
   if (!mAcquired)
      return;
   // Movement adds up only while acquired, and stops at the ends of the range rather than
   // wrapping when nothing reads the state.
   if (relativeAxis)
   {
      // The sum is made in 64 bits because two LONGs can overflow one: 2147483000 + 1000 gives
      // 2147484000, which is stored as 2147483647.
      const int64_t sum = int64_t(mValues[objectIndex]) + value;
      mValues[objectIndex] = LONG(sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : sum));
   }
   if (mFormatOffsets[objectIndex] < 0 || mBufferSize == 0)
      return;
   // The record carries the value of this one event, not the running sum, so a relative movement
   // of -3 is stored as 0xFFFFFFFD. Acquire does not reset the sequence number, so it runs on
   // across acquisitions.
   DIDEVICEOBJECTDATA record = {DWORD(mFormatOffsets[objectIndex]), DWORD(value), Sdl::GetTicks(), ++mSequence, 0};
   mBuffer.push_back(record);
   if (mBuffer.size() > mBufferSize)
   {
      // The oldest reading is lost; the next read says so.
      mBuffer.pop_front();
      mOverflowed = true;
   }
}

HRESULT SdlInputDevice::GetDeviceState(DWORD size, void* data)
{
   if (!data || !mFormatSet || size != mDataSize)
      return DIERR_INVALIDPARAM;
   if (!mAcquired)
      return DIERR_NOTACQUIRED;
   if (mJoystick && !Sdl::JoystickGetAttached(mJoystick))
   {
      // Losing the joystick ends the acquisition, so later reads return DIERR_NOTACQUIRED until
      // Acquire succeeds again.
      mAcquired = false;
      return DIERR_INPUTLOST;
   }
   uint8_t* bytes = static_cast<uint8_t*>(data);
   // Bytes that no object of the format covers read as 0.
   std::memset(bytes, 0, size);
   for (uint32_t i = 0; i < mObjects.size(); i++)
   {
      if (mFormatOffsets[i] < 0)
         continue;
      if (isButton(i))
         bytes[mFormatOffsets[i]] = mValues[i] ? 0x80 : 0;
      else
         std::memcpy(bytes + mFormatOffsets[i], &mValues[i], sizeof(LONG));
      // A relative axis reports the movement since the last reading.
      if ((mObjects[i].typeBits & DIDFT_AXIS) && isRelative())
         mValues[i] = 0;
   }
   return DI_OK;
}

HRESULT SdlInputDevice::GetDeviceData(DWORD recordSize, DIDEVICEOBJECTDATA* records, DWORD* inOut, DWORD)
{
   if (!inOut || recordSize != sizeof(DIDEVICEOBJECTDATA))
      return DIERR_INVALIDPARAM;
   if (!mAcquired)
      return DIERR_NOTACQUIRED;
   if (mBufferSize == 0)
      return DIERR_NOTBUFFERED;
   // On entry *inOut is the most readings wanted, on return the number taken. With 5 waiting and 3
   // asked for, the 3 oldest go out in order and 2 stay.
   const DWORD count = DWORD(mBuffer.size()) < *inOut ? DWORD(mBuffer.size()) : *inOut;
   for (DWORD i = 0; i < count; i++)
   {
      // Without a record array the readings are only taken out of the buffer.
      if (records)
         records[i] = mBuffer.front();
      mBuffer.pop_front();
   }
   *inOut = count;
   // Both codes count as success, so a caller testing only SUCCEEDED will not notice lost
   // readings. The flag is cleared below, so each overflow is reported once.
   const HRESULT result = mOverflowed ? DI_BUFFEROVERFLOW : DI_OK;
   mOverflowed = false;
   return result;
}

HRESULT SdlInputDevice::Poll()
{
   if (!mAcquired)
      return DIERR_NOTACQUIRED;
   // Devices without a joystick are filled by events and have nothing to poll.
   if (!mJoystick)
      return DI_NOEFFECT;
   if (!Sdl::JoystickGetAttached(mJoystick))
   {
      mAcquired = false;
      return DIERR_INPUTLOST;
   }
   SdlInput::readJoystick(*this);
   return DI_OK;
}
