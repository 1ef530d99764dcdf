// The system's pointer shapes: loading a stock cursor and making it the pointer's shape.
#pragma once

#include "winapi/winTypes.h"

// Stock cursors (the id given to LoadCursor).
enum : int32_t
{
   IDC_ARROW = 32512,
   IDC_IBEAM = 32513,
   IDC_WAIT = 32514,
   IDC_CROSS = 32515,
   IDC_UPARROW = 32516,
   IDC_SIZENWSE = 32642,
   IDC_SIZENESW = 32643,
   IDC_SIZEWE = 32644,
   IDC_SIZENS = 32645,
   IDC_SIZEALL = 32646,
   IDC_HAND = 32649,
   IDC_HELP = 32651,
};

// A stock cursor (the instance must be null); shapes this system lacks are the arrow. Null for
// an unknown id or when no cursor can be made. Stock cursors live until the program ends.
HCURSOR LoadCursor(HINSTANCE instance, int32_t cursorId);
// Makes the cursor the pointer's shape; returns the shape before (null when none was set).
HCURSOR SetCursor(HCURSOR cursor);
// The pointer's shape; null when none was set.
HCURSOR GetCursor();

// The longest time between the clicks of a double click, in milliseconds (the Windows default,
// 500).
UINT GetDoubleClickTime();
