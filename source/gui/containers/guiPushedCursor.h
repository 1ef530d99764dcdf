// The resize and move cursors containers show over their bands and dividers, kept on the
// platform cursor stack through the pushed-cursor record every control shares.
#pragma once

#include "platform/types.h"

// Platform cursor shapes the containers use.
enum GuiContainerCursor : S32
{
   CursorNone = -1,
   CursorResizeHorizontal = 3,
   CursorResizeVertical = 4,
   CursorMoveAll = 5,
   CursorResizeDiagonal = 8,
};

// Pushes the cursor unless it is already the pushed one (popping a different pushed cursor
// first); CursorNone pops a pushed cursor.
void showPushedCursor(S32 cursorId);
