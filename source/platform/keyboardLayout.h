// The characters the keys give under the keyboard layout: for each key code up to 128, the
// character of the key pressed alone, with shift and with AltGr. Action maps and the GUI use it
// to turn key codes into names and typed characters back into key codes.
#pragma once

#include "platform/types.h"

namespace Input
{
enum KeyboardColumn : U32
{
   PlainColumn = 0,
   ShiftedColumn = 1,
   AltGrColumn = 2,
};

// The highest key code the layout covers.
constexpr U16 LastLayoutKeyCode = 128;

// The character of the key code in that column; 0 for a code above 128, another column or a
// key that gives no character.
U16 getAscii(U16 keyCode, U32 column);
// The key code whose plain character is c, searched from code 9 to 128; failing that the first
// whose shifted character is c, then the first whose AltGr character is c; 0 when none.
U16 getKeyCode(U16 c);
} // namespace Input
