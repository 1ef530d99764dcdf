// Keyboard layouts: which character each key types under shift, caps lock, AltGr and control,
// with dead keys that wait for the next key. The active layout is the X server's (the US layout
// when there is none); tests load layouts by name.
#pragma once

#include "winapi/winTypes.h"

// A keyboard layout of this layer.
struct WinKeyboardLayout;
typedef WinKeyboardLayout* HKL;

// Loads a layout by its name ("us", "de", or a variant as "de(nodeadkeys)"); null when no layout
// of that name exists. Loaded layouts live until the program ends.
HKL LoadKeyboardLayout(const char* name, UINT flags);
// Makes the layout the active one; returns the layout active before (null for a null layout,
// which changes nothing).
HKL ActivateKeyboardLayout(HKL layout, UINT flags);
// The active layout (the thread is not looked at: one layout serves the whole program).
HKL GetKeyboardLayout(DWORD threadId);

// The characters of a key under the 256-byte key state, from its scan code (or, for a scan code
// of 0, its virtual key): the count written (1, or 2 for a dead key's accent followed by a
// character it does not combine with), 0 for none, -1 for a dead key, whose accent is written
// and which then waits for the next key.
// The scan-code bit of a released key: it is translated without using or starting a dead key.
constexpr UINT KeyUpScanCodeBit = 0x8000;
int32_t ToUnicode(UINT virtualKey, UINT scanCode, const BYTE* keyState, WCHAR* buffer, int32_t bufferSize, UINT flags);
