// The engine's key codes: the object codes of keyboard InputEvents, shared by every input
// source and every consumer. Codes between the named ones follow in order (digits 0 to 9 from
// KEY_0, letters A to Z from KEY_A, keypad digits from KEY_NUMPAD0, F1 to F24 from KEY_F1).
// Codes 122 to 127 and 129 to 143 name no key.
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
   KEY_PAGE_DOWN = 11,
   KEY_PAGE_UP = 12,
   KEY_END = 13,
   KEY_HOME = 14,
   KEY_LEFT = 15,
   KEY_UP = 16,
   KEY_RIGHT = 17,
   KEY_DOWN = 18,
   KEY_PRINT = 19,
   KEY_INSERT = 20,
   KEY_DELETE = 21,
   KEY_HELP = 22,
   KEY_0 = 23,
   KEY_9 = 32,
   KEY_A = 33,
   KEY_Z = 58,
   KEY_TILDE = 59,
   KEY_MINUS = 60,
   KEY_EQUALS = 61,
   KEY_LBRACKET = 62,
   KEY_RBRACKET = 63,
   KEY_BACKSLASH = 64,
   KEY_SEMICOLON = 65,
   KEY_APOSTROPHE = 66,
   KEY_COMMA = 67,
   KEY_PERIOD = 68,
   KEY_SLASH = 69,
   KEY_NUMPAD0 = 70,
   KEY_NUMPAD9 = 79,
   KEY_MULTIPLY = 80,
   KEY_ADD = 81,
   KEY_SEPARATOR = 82,
   KEY_SUBTRACT = 83,
   KEY_DECIMAL = 84,
   KEY_DIVIDE = 85,
   KEY_NUMPADENTER = 86,
   KEY_F1 = 87,
   KEY_F24 = 110,
   KEY_NUMLOCK = 111,
   KEY_SCROLLLOCK = 112,
   KEY_LCONTROL = 113,
   KEY_RCONTROL = 114,
   KEY_LALT = 115,
   KEY_RALT = 116,
   KEY_LSHIFT = 117,
   KEY_RSHIFT = 118,
   KEY_WIN_LWINDOW = 119,
   KEY_WIN_RWINDOW = 120,
   KEY_WIN_APPS = 121,
   KEY_OEM_102 = 128,
   KEY_MAC_OPT = 144,
   KEY_MAC_LOPT = 145,
   KEY_MAC_ROPT = 146,
   KEY_ANYKEY = 65534,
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
