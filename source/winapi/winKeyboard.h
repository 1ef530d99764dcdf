// The keyboard's side of the layer: key states, the scan-code and virtual-key mapping, and
// translating a key to the characters it types. Characters follow the US layout until
// keyboard layouts are read from the system.
#pragma once

#include "winapi/winTypes.h"

// High bit: the key is down; low bit: the key is toggled (caps lock and the other locks).
int16_t GetKeyState(int32_t virtualKey);
UINT MapVirtualKey(UINT code, UINT mapType);
// The characters of a key under the 256-byte key state: the count written, 0 for none, -1
// for a dead key.
int32_t ToUnicode(UINT virtualKey, UINT scanCode, const BYTE* keyState, WCHAR* buffer, int32_t bufferSize, UINT flags);
int32_t ToAscii(UINT virtualKey, UINT scanCode, const BYTE* keyState, WORD* character, UINT flags);
