// The translation tables between virtual keys, scan codes and key codes.
#include <gtest/gtest.h>

#include "platform/keyCodes.h"
#include "platformWin32/winKeyCodes.h"

namespace
{
struct VirtualKeyCase
{
   U32 virtualKey;
   U16 code;
};

TEST(WinKeyCodes, VirtualKeysTranslateByTheTable)
{
   // 0x2C has no key code and gives KEY_NULL. 0x141 gives the same as 0x41, since the bits above
   // the low byte do not count.
   const VirtualKeyCase cases[] = {
      {0x08, KEY_BACKSPACE}, {0x11, KEY_CONTROL}, {0x21, 12},      {0x22, 11},        {0x30, KEY_0},
      {0x39, KEY_0 + 9},     {0x41, KEY_A},      {0x5A, KEY_A + 25}, {0x60, KEY_NUMPAD0}, {0x70, KEY_F1},
      {0x87, KEY_F1 + 23},   {0xA3, KEY_RCONTROL}, {0xBA, 65},      {0xE2, KEY_OEM_102}, {0x2C, KEY_NULL},
      {0x141, KEY_A},
   };
   for (const VirtualKeyCase& c : cases)
      EXPECT_EQ(Input::translateVirtualKey(c.virtualKey), c.code) << std::hex << c.virtualKey;
}

TEST(WinKeyCodes, ScanCodesAndKeyCodesMapBothWays)
{
   U32 pairs = 0;
   for (U32 code = 0; code < 256; code++)
   {
      const U8 scanCode = Input::scanCodeFromKeyCode(code);
      // A scan code of 0 means that the key code has none, so there is nothing to map back.
      if (scanCode == 0)
         continue;
      pairs++;
      EXPECT_EQ(Input::keyCodeFromScanCode(scanCode), code) << code;
   }
   // Fixes the number of pairs, as the loop would also pass if the table lost entries.
   EXPECT_EQ(pairs, 109u);
   // Right control is 0x1D with 0x80 added for the extended key. The control code without a side
   // has no scan code, and a code past the table gives 0.
   EXPECT_EQ(Input::keyCodeFromScanCode(0x9D), KEY_RCONTROL);
   EXPECT_EQ(Input::scanCodeFromKeyCode(KEY_CONTROL), 0);
   EXPECT_EQ(Input::scanCodeFromKeyCode(1000), 0);
}
} // namespace
