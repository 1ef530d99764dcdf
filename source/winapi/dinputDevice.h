// Inside the layer only: one input device over SDL. A device holds its objects (keys, buttons,
// axes, hats), the data format a program set, its buffered readings and the latest value of
// every object; the SDL side (dinputSdl.cpp) fills the objects and feeds the values.
#pragma once

#include "winapi/sdlLibrary.h"

#include <deque>
#include <vector>

#include "winapi/dinput.h"

enum class SdlDeviceKind
{
   Keyboard,
   Mouse,
   Joystick,
};

struct SdlDeviceObject
{
   const GUID* type;
   // DIDFT_ kind bits with the instance number.
   DWORD typeBits;
   char name[32];
   // Only joystick axes report a range.
   bool hasRange;
   LONG rangeMin;
   LONG rangeMax;
};

class SdlInputDevice : public IDirectInputDevice8
{
public:
   // Buffered devices keep this many readings until the program sets another size.
   static constexpr DWORD DefaultBufferSize = 0;

   SdlInputDevice(SdlDeviceKind kind, const DIDEVICEINSTANCE& instance, SDL_Joystick* joystick);
   ~SdlInputDevice() override;

   DWORD Release() override;
   HRESULT GetCapabilities(DIDEVCAPS* caps) override;
   HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACK callback, void* context, DWORD flags) override;
   HRESULT GetProperty(DIPROPERTY property, DIPROPHEADER* header) override;
   HRESULT SetProperty(DIPROPERTY property, const DIPROPHEADER* header) override;
   HRESULT Acquire() override;
   HRESULT Unacquire() override;
   HRESULT GetDeviceState(DWORD size, void* data) override;
   HRESULT GetDeviceData(DWORD recordSize, DIDEVICEOBJECTDATA* records, DWORD* inOut, DWORD flags) override;
   HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
   HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
   HRESULT Poll() override;

   SdlDeviceKind kind() const { return mKind; }
   SDL_Joystick* joystick() const { return mJoystick; }
   bool isAcquired() const { return mAcquired; }
   bool isExclusive() const { return (mCooperativeLevel & DISCL_EXCLUSIVE) != 0; }

   // The object list, filled once by the SDL side before the device is handed out.
   void addObject(const GUID* type, DWORD typeBits, const char* name, bool hasRange);
   // A new value of an object: kept as its state and, while the device is acquired and the
   // object is in the data format, buffered as a reading. Relative axes add the value up,
   // while acquired, until the state is read.
   void report(uint32_t objectIndex, LONG value);
   // Sets the latest value of an object without buffering a reading (polled devices).
   void setValue(uint32_t objectIndex, LONG value) { mValues[objectIndex] = value; }

   // The object whose type bits (kind and instance) match, or -1.
   int32_t findObject(DWORD typeBits) const;

private:
   // The object a property header names, or -1; DIPH_DEVICE names none.
   int32_t findPropertyObject(const DIPROPHEADER* header) const;
   bool isButton(uint32_t objectIndex) const;
   bool isRelative() const;

   SdlDeviceKind mKind;
   DIDEVICEINSTANCE mInstance;
   SDL_Joystick* mJoystick;
   std::vector<SdlDeviceObject> mObjects;
   std::vector<LONG> mValues;
   // Per object, its offset in the data format, or -1 when the format leaves it out.
   std::vector<int32_t> mFormatOffsets;
   bool mFormatSet = false;
   DWORD mDataSize = 0;
   DWORD mAxisMode = DIPROPAXISMODE_ABS;
   DWORD mBufferSize = DefaultBufferSize;
   std::deque<DIDEVICEOBJECTDATA> mBuffer;
   bool mOverflowed = false;
   DWORD mSequence = 0;
   DWORD mCooperativeLevel = 0;
   bool mAcquired = false;
};

namespace SdlInput
{
// Takes a released device out of the list that SDL's events feed.
void forgetDevice(SdlInputDevice* device);
// True when another acquired device holds that joystick exclusively.
bool isHeldExclusively(SDL_Joystick* joystick, const SdlInputDevice* asker);
// Reads SDL's state of the device's joystick into its objects' values.
void readJoystick(SdlInputDevice& device);
} // namespace SdlInput
