// postInputEvent: hands the game an input event described in the words of action-map bindings,
// as if a device had reported it; it takes the same road as real input, journal included.
// Demos, automated play and tests drive the game's input with it.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/gameInterface.h"
#include "platform/keyboardLayout.h"
#include "platform/platformString.h"
#include "sim/actionMap.h"

namespace
{
struct ActionWord
{
   const char* word;
   U8 action;
   F32 defaultValue;
};

const ActionWord ActionWords[] = {
   {"make", SI_MAKE, 1.0f}, {"break", SI_BREAK, 0.0f}, {"move", SI_MOVE, 0.0f}, {"repeat", SI_REPEAT, 1.0f}};

// Modifier bits as a left-hand key sets them, so that the event looks like a real keyboard's.
U8 leftHandModifiers(U32 widened)
{
   constexpr U32 LeftOption = 0x40;
   return U8(widened & (SI_LSHIFT | SI_LCTRL | SI_LALT | LeftOption));
}
} // namespace

ConsoleFunction(postInputEvent, bool, 4, 5,
                "( device , action , event [ , value ] ) Hands the game an input event as if the device had "
                "reported it; it reaches the action maps in the next frame.\n"
                "@param device \"keyboard\", \"mouse\" or \"joystick\", with an optional instance number.\n"
                "@param action The event as bindings name it: optional modifier words joined by '-', a space, "
                "then the key, button or axis name.\n"
                "@param event \"make\", \"break\", \"move\" or \"repeat\".\n"
                "@param value The event's value: by default 1 for make and repeat, 0 for break and move.\n"
                "@return True when the event was posted.")
{
   InputEvent event;
   U32 deviceType = 0;
   U32 deviceInst = 0;
   ActionMap::EventDescriptor descriptor;
   if (!ActionMap::parseDeviceName(argv[1], deviceType, deviceInst) ||
       !ActionMap::parseEventDescriptor(argv[2], descriptor))
   {
      Con::errorf("postInputEvent - \"%s\" \"%s\" names no input event.", argv[1], argv[2]);
      return false;
   }
   const ActionWord* action = nullptr;
   for (const ActionWord& row : ActionWords)
      if (strCompareNoCase(argv[3], row.word) == 0)
         action = &row;
   if (!action)
   {
      Con::errorf("postInputEvent - unknown event \"%s\": use make, break, move or repeat.", argv[3]);
      return false;
   }
   if (!Game)
      return false;

   event.deviceType = U16(deviceType);
   event.deviceInst = deviceInst;
   event.action = action->action;
   event.fValue = argc > 4 ? strToFloat(argv[4]) : action->defaultValue;
   event.modifier = leftHandModifiers(descriptor.modifiers);
   if (ActionMap::isMoveCode(descriptor.objectCode))
   {
      // An axis reports its axis code as its object type.
      event.objType = U16(descriptor.objectCode);
      event.objInst = 0;
   }
   else
   {
      event.objType = U16(descriptor.objectType);
      event.objInst = U16(descriptor.objectCode);
   }
   if (event.objType == SI_KEY && event.objInst <= Input::LastLayoutKeyCode)
      event.ascii = Input::getAscii(event.objInst, Input::columnOfModifiers(event.modifier));
   Game->post(event);
   return true;
}
