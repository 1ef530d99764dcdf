// The shared pushed-cursor record on the platform cursor stack.
#include "gui/containers/guiPushedCursor.h"

#include "gui/core/guiControl.h"
#include "platformWin32/cursorManager.h"

void showPushedCursor(S32 cursorId)
{
   if (cursorId == GuiControl::pushedCursorId)
      return;
   if (GuiControl::pushedCursorId != CursorNone)
      Input::popCursor();
   if (cursorId != CursorNone)
      Input::pushCursor(cursorId);
   GuiControl::pushedCursorId = cursorId;
}
