// The keyboard layout table, read key by key from the system's layout: each key code's scan
// code becomes a virtual key, and the key is translated with no modifier, with shift, and with
// control and alt (AltGr).
#include <initializer_list>

#include "platform/event.h"
#include "platform/keyboardLayout.h"
#include "platformWin32/winKeyCodes.h"
#include "winapi/winKeyboard.h"
#include "winapi/winKeyboardLayout.h"

namespace
{
struct LayoutCharacter
{
   U16 character = 0;
   U8 dead = 0;
};

// One key's characters, by column.
struct LayoutEntry
{
   LayoutCharacter columns[3];
};

LayoutEntry sLayout[Input::LastLayoutKeyCode + 1];
bool sBuilt = false;

// Keys below this code (backspace, tab, return and the modifiers) have no layout character.
constexpr U16 FirstLayoutKeyCode = 9;

// Translates the key under the key state into the character of one column. The key is
// translated as a released one, which neither uses nor starts a waiting dead key: the table may
// be filled between a dead key typed and the key after it.
LayoutCharacter translate(U32 virtualKey, U32 scanCode, const BYTE* keyState)
{
   LayoutCharacter result;
   WCHAR characters[2] = {};
   const S32 count = ToUnicode(virtualKey, scanCode | KeyUpScanCodeBit, keyState, characters, 2, 0);
   if (count == 2)
      result.character = characters[1] ? characters[1] : U16(characters[0] >> 8);
   else if (count == 1)
      result.character = characters[0];
   else if (count < 0)
   {
      result.character = characters[0];
      result.dead = 1;
   }
   return result;
}

const LayoutEntry& entryOf(U16 keyCode)
{
   if (!sBuilt)
      Input::buildKeyboardLayout();
   return sLayout[keyCode];
}
} // namespace

void Input::buildKeyboardLayout()
{
   for (LayoutEntry& entry : sLayout)
      entry = LayoutEntry();
   BYTE keyState[256] = {};
   for (U16 keyCode = FirstLayoutKeyCode; keyCode <= LastLayoutKeyCode; keyCode++)
   {
      const U32 scanCode = Input::scanCodeFromKeyCode(keyCode);
      if (!scanCode)
         continue;
      const U32 virtualKey = MapVirtualKey(scanCode, MAPVK_VSC_TO_VK);
      LayoutEntry& entry = sLayout[keyCode];
      entry.columns[PlainColumn] = translate(virtualKey, scanCode, keyState);
      keyState[VK_SHIFT] = 0x80;
      entry.columns[ShiftedColumn] = translate(virtualKey, scanCode, keyState);
      keyState[VK_SHIFT] = 0;
      keyState[VK_CONTROL] = 0x80;
      keyState[VK_MENU] = 0x80;
      entry.columns[AltGrColumn] = translate(virtualKey, scanCode, keyState);
      keyState[VK_CONTROL] = 0;
      keyState[VK_MENU] = 0;
   }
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
