// The engine's key codes: the object codes of keyboard InputEvents, shared by every input
// source and every consumer. Codes between the named ones follow in order (digits 0 to 9 from
// KEY_0, letters A to Z from KEY_A, F1 to F24 from KEY_F1, keypad digits from KEY_NUMPAD0).
#pragma once

#include "platform/event.h"
#include "platform/types.h"

enum KeyCode : U16
{
   KEY_NULL = 0,
   KEY_BACKSPACE = 1,
   KEY_TAB = 2,
   KEY_RETURN = 3,
   KEY_CONTROL = 4,
   KEY_ALT = 5,
   KEY_SHIFT = 6,
   KEY_PAUSE = 7,
   KEY_CAPSLOCK = 8,
   KEY_ESCAPE = 9,
   KEY_SPACE = 10,
   KEY_0 = 23,
   KEY_A = 33,
   KEY_NUMPAD0 = 70,
   KEY_NUMPADENTER = 86,
   KEY_F1 = 87,
   KEY_LCONTROL = 113,
   KEY_RCONTROL = 114,
   KEY_LALT = 115,
   KEY_RALT = 116,
   KEY_LSHIFT = 117,
   KEY_RSHIFT = 118,
   KEY_OEM_102 = 128,
};

// The modifier bit (SI_LCTRL ... SI_RSHIFT) a side-specific modifier key sets; 0 for other keys.
inline U32 modifierBitOf(U16 keyCode)
{
   switch (keyCode)
   {
   case KEY_LCONTROL:
      return SI_LCTRL;
   case KEY_RCONTROL:
      return SI_RCTRL;
   case KEY_LALT:
      return SI_LALT;
   case KEY_RALT:
      return SI_RALT;
   case KEY_LSHIFT:
      return SI_LSHIFT;
   case KEY_RSHIFT:
      return SI_RSHIFT;
   default:
      return 0;
   }
}
