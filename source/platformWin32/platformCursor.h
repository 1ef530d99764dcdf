// The mouse pointer: its position in the game window, its visibility and system shape, and the
// double-click metrics. The window back end provides them.
#pragma once

#include "platform/types.h"

namespace Platform
{
// Moves the pointer to a point in the game window's client coordinates.
void setCursorPosition(S32 x, S32 y);
// Shows or hides the pointer (one step of the system's display counter).
void showCursor(bool show);
// Sets the system pointer of a shape id (0 arrow, 1 wait, 2 cross, 3 west-east sizing,
// 4 north-south sizing, 5 four-way sizing, 6 text beam, 7 north-east/south-west sizing,
// 8 north-west/south-east sizing, 9 hand, 10 help, 11 up arrow); other ids and cursors that
// fail to load change nothing.
void setCursorShape(U32 shapeId);
// The longest time between the two clicks of a double click, in milliseconds.
U32 getDoubleClickTime();
// The size of the rectangle the second click of a double click must fall in.
S32 getDoubleClickWidth();
S32 getDoubleClickHeight();
} // namespace Platform
