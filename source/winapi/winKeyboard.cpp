// Keys: SDL's key positions as Windows virtual keys and set-1 scan codes, and the key-state
// record behind GetKeyState.
#include "winapi/winKeyboard.h"

#include "winapi/sdlBackend.h"

namespace
{
struct KeyEntry
{
   SDL_Scancode scancode;
   BYTE virtualKey;
   BYTE scanCode;
   bool extended;
};

// Keys whose virtual keys and scan codes do not follow from a run of neighbours.
constexpr KeyEntry SingleKeys[] = {
   {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},      {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
   {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},     {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
   {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},        {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
   {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
   {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false}, {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
   {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
   {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},        {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
   {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},  {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
   {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},   {SDL_SCANCODE_F11, 0x7A, 0x57, false},
   {SDL_SCANCODE_F12, 0x7B, 0x58, false},              {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
   {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},  {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
   {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},       {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
   {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},        {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
   {SDL_SCANCODE_END, VK_END, 0x4F, true},             {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
   {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},         {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
   {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},           {SDL_SCANCODE_UP, VK_UP, 0x48, true},
   {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true}, {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
   {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false}, {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
   {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},        {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
   {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false},       {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false},
   {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false}, {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
   {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},      {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
   {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},          {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
   {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},       {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
   {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},           {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
};

// Set-1 scan codes of the letters A to Z, the digits 1 to 9 and 0, and the keypad's 1 to 9.
constexpr BYTE LetterScanCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr BYTE KeypadScanCodes[9] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

// What GetKeyState reports for keys other than caps lock: 0x80 while down.
BYTE sKeyDown[256] = {};

} // namespace

bool SdlBackend::keyFromScancode(SDL_Scancode scancode, BYTE& virtualKey, BYTE& scanCode, bool& extended)
{
   extended = false;
   if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
   {
      virtualKey = BYTE('A' + (scancode - SDL_SCANCODE_A));
      scanCode = LetterScanCodes[scancode - SDL_SCANCODE_A];
      return true;
   }
   if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
   {
      // 1 to 9, then 0: scan codes 0x02 to 0x0B in the same order.
      const int index = scancode - SDL_SCANCODE_1;
      virtualKey = BYTE(index == 9 ? '0' : '1' + index);
      scanCode = BYTE(0x02 + index);
      return true;
   }
   if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
   {
      virtualKey = BYTE(VK_F1 + (scancode - SDL_SCANCODE_F1));
      scanCode = BYTE(0x3B + (scancode - SDL_SCANCODE_F1));
      return true;
   }
   if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
   {
      virtualKey = BYTE(VK_F13 + (scancode - SDL_SCANCODE_F13));
      scanCode = BYTE(0x64 + (scancode - SDL_SCANCODE_F13));
      return true;
   }
   if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
   {
      virtualKey = BYTE(VK_NUMPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1));
      scanCode = KeypadScanCodes[scancode - SDL_SCANCODE_KP_1];
      return true;
   }
   for (const KeyEntry& entry : SingleKeys)
      if (entry.scancode == scancode)
      {
         virtualKey = entry.virtualKey;
         scanCode = entry.scanCode;
         extended = entry.extended;
         return true;
      }
   return false;
}

void SdlBackend::setKeyDown(BYTE virtualKey, bool down)
{
   sKeyDown[virtualKey] = down ? 0x80 : 0;
}

int16_t GetKeyState(int32_t virtualKey)
{
   if (virtualKey < 0 || virtualKey > 255)
      return 0;
   int16_t state = (sKeyDown[virtualKey] & 0x80) ? int16_t(0xFF80) : 0;
   // SDL learns the lock keys from its keyboard events: before it runs there are none, and caps
   // lock reads as off, as SDL itself reports then.
   if (virtualKey == VK_CAPITAL && Sdl::wasStarted(SDL_INIT_EVENTS) && (Sdl::GetModState() & KMOD_CAPS))
      state |= 0x01;
   return state;
}

UINT MapVirtualKey(UINT code, UINT mapType)
{
   // Scan codes of the keypad's number keys map as with num lock off, to the navigation keys
   // that share them (the middle key, 5, is Clear, 0x0C).
   constexpr BYTE FirstKeypadScanCode = 0x47;
   constexpr BYTE KeypadNavigationKeys[] = {VK_HOME, VK_UP,    VK_PRIOR, 0,         VK_LEFT, 0x0C,    VK_RIGHT,
                                            0,       VK_END,   VK_DOWN,  VK_NEXT,   VK_INSERT, VK_DELETE};
   if (mapType == MAPVK_VSC_TO_VK && code >= FirstKeypadScanCode &&
       code < FirstKeypadScanCode + sizeof(KeypadNavigationKeys) && KeypadNavigationKeys[code - FirstKeypadScanCode])
      return KeypadNavigationKeys[code - FirstKeypadScanCode];
   for (int scancode = SDL_SCANCODE_A; scancode < SDL_NUM_SCANCODES; scancode++)
   {
      BYTE virtualKey, scanCode;
      bool extended;
      if (!SdlBackend::keyFromScancode(SDL_Scancode(scancode), virtualKey, scanCode, extended) || extended)
         continue;
      if (mapType == MAPVK_VK_TO_VSC && virtualKey == code)
         return scanCode;
      if (mapType == MAPVK_VSC_TO_VK && scanCode == code)
         return virtualKey;
   }
   return 0;
}
