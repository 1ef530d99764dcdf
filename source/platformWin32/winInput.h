// The main window's input messages as the engine's input events.
#pragma once

#include "platform/types.h"
#include "winapi/winTypes.h"

// One key event from a key message.
void postKeyEvent(U32 virtualKey, UINT message, LPARAM lParam);
// The make and break events of a character from the input method.
void postImeCharEvent(U16 character);
// One mouse button event (SI_MAKE or SI_BREAK, a KEY_BUTTON code).
void postMouseButtonEvent(U8 action, U16 code);
// Accumulates wheel movement; posts once a whole notch has turned.
void postMouseWheelEvent(S32 delta);
