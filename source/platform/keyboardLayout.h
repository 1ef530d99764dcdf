// The characters the keys give under the keyboard layout: for each key code up to 128, the
// character of the key pressed alone, with shift and with AltGr, and whether it is a dead key.
// Action maps and the GUI use it to turn key codes into names and typed characters back into
// key codes.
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

// One character of the layout: the character a key gives in a column, and whether the key is a
// dead key there (its character is then the accent it types).
struct LayoutCharacter
{
   U16 character = 0;
   U8 dead = 0;
};
// Reads one key's characters by column (plain, shifted, AltGr) from the system's layout. The
// window back end installs its reader when the program loads (platformWin32/winKeyboardLayout.cpp);
// without one every key gives no character.
typedef void (*KeyCharactersReader)(U16 keyCode, LayoutCharacter (&columns)[3]);
void setKeyCharactersReader(KeyCharactersReader reader);

// Fills the table from the system's current keyboard layout. A table read before then is
// filled on that first read; input start-up leaves it to then.
void buildKeyboardLayout();
// The character of the key code in that column; 0 for a code above 128, another column or a
// key that gives no character.
U16 getAscii(U16 keyCode, U32 column);
// True when the key is a dead key in that column (its character is then the accent it types).
bool isDeadKey(U16 keyCode, U32 column);
// The key code whose plain character is c, searched from code 9 to 128; failing that the first
// whose shifted character is c, then the first whose AltGr character is c; 0 when none.
U16 getKeyCode(U16 c);
// The column of a key event's character: shifted when a shift bit is set, else AltGr when a
// control or alt bit is set, else plain.
U32 columnOfModifiers(U32 modifiers);
} // namespace Input
