// The keyboard layout table and its look-ups: the characters of each key code by column, read
// through the window back end's reader when the table is built (or first read).
#include "platform/keyboardLayout.h"

#include <initializer_list>

#include "platform/event.h"

namespace
{
// One key's characters, by column.
struct LayoutEntry
{
   Input::LayoutCharacter columns[3];
};

LayoutEntry sLayout[Input::LastLayoutKeyCode + 1];
bool sBuilt = false;
Input::KeyCharactersReader sReader = nullptr;

// Keys below this code (backspace, tab, return and the modifiers) have no layout character.
constexpr U16 FirstLayoutKeyCode = 9;

const LayoutEntry& entryOf(U16 keyCode)
{
   if (!sBuilt)
      Input::buildKeyboardLayout();
   return sLayout[keyCode];
}
} // namespace

void Input::setKeyCharactersReader(KeyCharactersReader reader)
{
   sReader = reader;
}

void Input::buildKeyboardLayout()
{
   for (LayoutEntry& entry : sLayout)
      entry = LayoutEntry();
   if (sReader)
      for (U16 keyCode = FirstLayoutKeyCode; keyCode <= LastLayoutKeyCode; keyCode++)
         sReader(keyCode, sLayout[keyCode].columns);
   sBuilt = true;
}

U16 Input::getAscii(U16 keyCode, U32 column)
{
   return keyCode > LastLayoutKeyCode || column > AltGrColumn ? 0 : entryOf(keyCode).columns[column].character;
}

bool Input::isDeadKey(U16 keyCode, U32 column)
{
   return keyCode <= LastLayoutKeyCode && column <= AltGrColumn && entryOf(keyCode).columns[column].dead != 0;
}

U16 Input::getKeyCode(U16 c)
{
   if (c == 0)
      return 0;
   for (U32 column : {PlainColumn, ShiftedColumn, AltGrColumn})
      for (U16 code = FirstLayoutKeyCode; code <= LastLayoutKeyCode; code++)
         if (entryOf(code).columns[column].character == c)
            return code;
   return 0;
}

U32 Input::columnOfModifiers(U32 modifiers)
{
   if (modifiers & (SI_LSHIFT | SI_RSHIFT))
      return ShiftedColumn;
   if (modifiers & (SI_LCTRL | SI_RCTRL | SI_LALT | SI_RALT))
      return AltGrColumn;
   return PlainColumn;
}
