// The keyboard's side of the layer: key states and the scan-code and virtual-key mapping. The
// characters keys type come from the keyboard layout (winapi/winKeyboardLayout.h).
#pragma once

#include "winapi/winTypes.h"

// High bit: the key is down; low bit: the key is toggled (caps lock and the other locks).
int16_t GetKeyState(int32_t virtualKey);
UINT MapVirtualKey(UINT code, UINT mapType);
