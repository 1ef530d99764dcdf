// The keyboard layout's reader over the system's layout: each key code's scan code becomes a
// virtual key, and the key is translated with no modifier, with shift, and with control and alt
// (AltGr). Installed as the program loads, so that the table (platform/keyboardLayout.cpp)
// fills from it whenever it is built.
#include "platform/keyboardLayout.h"
#include "platformWin32/winKeyCodes.h"
#include "winapi/winKeyboard.h"
#include "winapi/winKeyboardLayout.h"

namespace
{
// Translates the key under the key state into the character of one column. The key is
// translated as a released one, which neither uses nor starts a waiting dead key: the table may
// be filled between a dead key typed and the key after it.
Input::LayoutCharacter translate(U32 virtualKey, U32 scanCode, const BYTE* keyState)
{
   Input::LayoutCharacter result;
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

void readKeyCharacters(U16 keyCode, Input::LayoutCharacter (&columns)[3])
{
   const U32 scanCode = Input::scanCodeFromKeyCode(keyCode);
   if (!scanCode)
      return;
   const U32 virtualKey = MapVirtualKey(scanCode, MAPVK_VSC_TO_VK);
   BYTE keyState[256] = {};
   columns[Input::PlainColumn] = translate(virtualKey, scanCode, keyState);
   keyState[VK_SHIFT] = 0x80;
   columns[Input::ShiftedColumn] = translate(virtualKey, scanCode, keyState);
   keyState[VK_SHIFT] = 0;
   keyState[VK_CONTROL] = 0x80;
   keyState[VK_MENU] = 0x80;
   columns[Input::AltGrColumn] = translate(virtualKey, scanCode, keyState);
}

const bool sReaderInstalled = (Input::setKeyCharactersReader(readKeyCharacters), true);
} // namespace
