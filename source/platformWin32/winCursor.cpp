// The pointer services over the window layer: position in the game window, the display counter,
// the system shapes of the shape ids, and the double-click metrics.
#include "platformWin32/platformCursor.h"
#include "platformWin32/platformWin32.h"
#include "winapi/winCursor.h"
#include "winapi/winWindow.h"

namespace
{
// Shape id -> stock cursor.
constexpr S32 ShapeCursors[] = {IDC_ARROW,  IDC_WAIT,     IDC_CROSS,    IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL,
                                IDC_IBEAM,  IDC_SIZENESW, IDC_SIZENWSE, IDC_HAND,   IDC_HELP,   IDC_UPARROW};
} // namespace

void Platform::setCursorPosition(S32 x, S32 y)
{
   POINT point = {x, y};
   if (winState.appWindow)
      ClientToScreen(winState.appWindow, &point);
   SetCursorPos(point.x, point.y);
}

void Platform::showCursor(bool show)
{
   ShowCursor(show ? TRUE : FALSE);
}

void Platform::setCursorShape(U32 shapeId)
{
   if (shapeId >= sizeof(ShapeCursors) / sizeof(ShapeCursors[0]))
      return;
   if (HCURSOR cursor = LoadCursor(nullptr, ShapeCursors[shapeId]))
      SetCursor(cursor);
}

U32 Platform::getDoubleClickTime()
{
   return GetDoubleClickTime();
}

S32 Platform::getDoubleClickWidth()
{
   return GetSystemMetrics(SM_CXDOUBLECLK);
}

S32 Platform::getDoubleClickHeight()
{
   return GetSystemMetrics(SM_CYDOUBLECLK);
}
