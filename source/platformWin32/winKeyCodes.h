// Windows virtual keys and keyboard scan codes as the engine's key codes, and back.
#pragma once

#include "platform/types.h"

namespace Input
{
// The key code of a virtual key (its low byte); 0 for keys without one.
U16 translateVirtualKey(U32 virtualKey);
// The key code of a scan code (its low byte, the extended keys above 0x80); 0 for none.
U16 keyCodeFromScanCode(U32 scanCode);
// The scan code of a key code; 0 for codes without one.
U8 scanCodeFromKeyCode(U32 keyCode);
} // namespace Input
