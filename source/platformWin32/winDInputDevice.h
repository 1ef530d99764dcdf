// Input devices: the script-visible base class and one DirectInput device (a keyboard, mouse or
// joystick) with its objects, data format and the readings it turns into InputEvents.
#pragma once

#include "platform/event.h"
#include "sim/simObject.h"
#include "winapi/dinput.h"

class InputDevice : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(InputDevice, SimObject);

   static constexpr U32 MaxNameLength = 29;

   const char* getDeviceName() const { return mName; }
   // One frame's reading; false when nothing was read.
   virtual bool process() { return false; }

protected:
   char mName[MaxNameLength + 1] = {};
};

class DInputDevice : public InputDevice
{
public:
   DECLARE_CONSOLE_CLASS(DInputDevice, InputDevice);

   // Device types of the device's events.
   enum DeviceType : U8
   {
      OtherDevice = 0,
      MouseDevice = 1,
      KeyboardDevice = 2,
      JoystickDevice = 3,
   };

   // One object's event codes and its range.
   struct ObjectInfo
   {
      U16 type;
      U16 code;
      S32 rangeMin;
      S32 rangeMax;
   };

   // Buffered reads take at most this many records at once.
   static constexpr U32 QueueSize = 128;

   DInputDevice();
   // Takes the enumerated instance record, the next instance number of its type, and the name.
   explicit DInputDevice(const DIDEVICEINSTANCE& instance);
   ~DInputDevice() override;

   // Creates the device interface, reads its objects and sets its data format and properties.
   bool create(IDirectInput8* directInput);
   void destroy();
   bool acquire();
   bool unacquire();
   bool process() override;

   U8 getDeviceType() const { return mDeviceType; }
   U8 getDeviceInstance() const { return mDeviceInstance; }
   bool isAcquired() const { return mAcquired; }
   U32 getObjectCount() const { return mObjCount; }
   const ObjectInfo& getObjectInfo(U32 index) const { return mObjInfo[index]; }
   // Where the object's reading sits in the device state and in buffered records.
   U32 getDataOffset(U32 index) const { return mObjFormat[index].dwOfs; }
   bool isPolled() const { return (mDeviceCaps.dwFlags & DIDC_POLLEDDEVICE) != 0; }

   // Starts an enumeration: every type's instance counter from 0.
   static void resetCounters();
   // True when the last enumeration found a joystick.
   static bool joystickDetected();

private:
   bool enumerateObjects();
   void classifyObjects();
   bool processPolled();
   bool processAsync();
   bool syncKeyboardState();
   // The events of one object's reading; the old value matters to hats only.
   void buildEvent(U32 objectIndex, S32 newValue, S32 oldValue);
   void buildHatEvents(const InputEvent& base, U32 objectIndex, S32 newValue, S32 oldValue);
   // Whether the key of that object was last reported down.
   bool isKeyPressed(U32 objectIndex) const;
   // The pressed flag, the modifier bits and the character of a key event.
   void applyKeyRules(InputEvent& event, U32 objectIndex, bool make);
   // The object whose data offset is that of a buffered record, or -1.
   S32 findObjectByOffset(U32 offset) const;

   DIDEVICEINSTANCE mInstanceRecord = {};
   IDirectInputDevice8* mDevice = nullptr;
   DIDEVCAPS mDeviceCaps = {};
   U8 mDeviceType = OtherDevice;
   U8 mDeviceInstance = 0;
   bool mAcquired = false;
   bool mNeedSync = false;
   U32 mObjCount = 0;
   DIDEVICEOBJECTINSTANCE* mObjInstance = nullptr;
   DIOBJECTDATAFORMAT* mObjFormat = nullptr;
   ObjectInfo* mObjInfo = nullptr;
   U8* mObjBuffer1 = nullptr;
   U8* mObjBuffer2 = nullptr;
   // Which buffer holds the previous reading: 1, 2, or 0 before the first.
   U8 mPrevObjBuffer = 0;
   S32 mPrevPOVPos = S32(DIPOV_CENTERED);
   U32 mDataSize = 0;
};
