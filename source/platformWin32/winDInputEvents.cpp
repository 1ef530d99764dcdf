// One object reading of a DirectInput device as the engine's input events: buttons and keys
// make or break, keys also keep the modifier bits and carry their character, hats post one
// event per direction that changed, axes post their position.
#include <limits>

#include "platform/gameInterface.h"
#include "platform/keyCodes.h"
#include "platform/keyboardLayout.h"
#include "platformWin32/platformWindow.h"
#include "platformWin32/winDInputDevice.h"
#include "platformWin32/winDirectInput.h"

namespace
{
// Object types of the events.
constexpr U16 OtherObjectType = 1;
constexpr U16 ButtonObjectType = 2;
constexpr U16 HatObjectType = 3;
constexpr U16 KeyObjectType = 10;
constexpr U16 FirstAxisObjectType = 523;
constexpr U16 LastAxisObjectType = 529;

// The first hat's direction codes; every further hat's are these plus HatCodeStep.
constexpr U16 HatUpCode = 518;
constexpr U16 HatDownCode = 519;
constexpr U16 HatLeftCode = 520;
constexpr U16 HatRightCode = 521;
constexpr U16 HatCodeStep = 14;

// Direction bits of a hat, and the posting order up, right, down, left.
constexpr U32 HatUp = 1, HatRight = 2, HatDown = 4, HatLeft = 8;
struct HatDirection
{
   U32 bit;
   U16 code;
};
constexpr HatDirection HatDirections[] = {
   {HatUp, HatUpCode}, {HatRight, HatRightCode}, {HatDown, HatDownCode}, {HatLeft, HatLeftCode}};

// The directions of a hat reading, in hundredths of a degree clockwise from up.
U32 hatDirections(S32 value)
{
   static const U32 Sets[8] = {HatUp,   HatUp | HatRight, HatRight, HatRight | HatDown,
                               HatDown, HatDown | HatLeft, HatLeft,  HatLeft | HatUp};
   if ((U32(value) & 0xFFFF) == 0xFFFF)
      return 0;
   return Sets[(U32(value) / 4500) % 8];
}


void post(const InputEvent& event)
{
   if (Game)
      Game->post(event);
}
} // namespace

bool DInputDevice::isKeyPressed(U32 objectIndex) const
{
   return directInputState.pressed[DIDFT_GETINSTANCE(mObjInstance[objectIndex].dwType) & 0xFF];
}

void DInputDevice::applyKeyRules(InputEvent& event, U32 objectIndex, bool make)
{
   directInputState.pressed[DIDFT_GETINSTANCE(mObjInstance[objectIndex].dwType) & 0xFF] = make;
   const U32 bit = modifierBitOf(event.objInst);
   if (bit)
   {
      if (make)
         directInputState.modifierKeys |= bit;
      else
         directInputState.modifierKeys &= ~bit;
      Platform::setModifierKeys(directInputState.modifierKeys);
      event.modifier = 0;
   }
   event.ascii = Input::getAscii(event.objInst, Input::columnOfModifiers(event.modifier));
}

void DInputDevice::buildHatEvents(const InputEvent& base, U32 objectIndex, S32 newValue, S32 oldValue)
{
   const U32 oldSet = hatDirections(oldValue);
   const U32 newSet = hatDirections(newValue);
   const U32 released = oldSet & ~newSet;
   const U32 pressed = newSet & ~oldSet;
   const U16 step = mObjInfo[objectIndex].code == 0 ? 0 : HatCodeStep;
   InputEvent event = base;
   for (const HatDirection& direction : HatDirections)
      if (released & direction.bit)
      {
         event.objInst = U16(direction.code + step);
         event.action = SI_BREAK;
         event.fValue = 0.0f;
         post(event);
      }
   for (const HatDirection& direction : HatDirections)
      if (pressed & direction.bit)
      {
         event.objInst = U16(direction.code + step);
         event.action = SI_MAKE;
         event.fValue = 1.0f;
         post(event);
      }
}

void DInputDevice::buildEvent(U32 objectIndex, S32 newValue, S32 oldValue)
{
   const ObjectInfo& info = mObjInfo[objectIndex];
   if (info.type == OtherObjectType)
      return;
   InputEvent event;
   event.deviceType = mDeviceType;
   event.deviceInst = mDeviceInstance;
   event.objType = info.type;
   event.objInst = info.code;
   event.modifier = U8(directInputState.modifierKeys);
   event.ascii = 0;

   if (info.type == HatObjectType)
   {
      // A buffered hat's reading is compared with the last one it reported.
      if (!isPolled())
      {
         oldValue = mPrevPOVPos;
         mPrevPOVPos = newValue;
      }
      buildHatEvents(event, objectIndex, newValue, oldValue);
      return;
   }
   if (info.type == ButtonObjectType || info.type == KeyObjectType)
   {
      const bool make = (newValue & 0x80) != 0;
      // A buffered key reading that repeats what the keyboard already reported (the
      // resynchronisation after acquiring reads keys whose records are still buffered) is no
      // change.
      if (info.type == KeyObjectType && !isPolled() && newValue == oldValue && make == isKeyPressed(objectIndex))
         return;
      event.action = make ? SI_MAKE : SI_BREAK;
      event.fValue = make ? 1.0f : 0.0f;
      if (info.type == KeyObjectType)
         applyKeyRules(event, objectIndex, make);
      post(event);
      return;
   }
   if (info.type >= FirstAxisObjectType && info.type <= LastAxisObjectType)
   {
      event.action = SI_MOVE;
      const bool ranged = info.rangeMin != std::numeric_limits<S32>::min() ||
                          info.rangeMax != std::numeric_limits<S32>::max();
      if (mDeviceType == MouseDevice || !ranged || info.rangeMax <= info.rangeMin)
         event.fValue = F32(newValue);
      else
         event.fValue = F32((2.0 * newValue - F64(info.rangeMin) - F64(info.rangeMax)) /
                            (F64(info.rangeMax) - F64(info.rangeMin)));
      post(event);
   }
}
