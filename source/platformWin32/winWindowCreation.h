// Creating the main and curtain windows, centring the main window, the desktop's mode and
// work area, and the menu bar's presence: the window services the display devices call.
#pragma once

#include "platform/types.h"
#include "winapi/winTypes.h"

// The desktop's colour depth and size, and the right and bottom edges of its work area.
struct DesktopRecord
{
   S32 depth = 0;
   S32 width = 0;
   S32 height = 0;
   S32 workAreaRight = 0;
   S32 workAreaBottom = 0;
};

namespace Platform
{
// Registers the main window's class and the curtain's; false when either is taken.
bool registerWindowClasses();
void unregisterWindowClasses();
// The main window at (0, 0) with that outer size and the kept title: a pop-up maximised
// window for full screen, else a fixed-size frame with caption, system menu and minimise box.
HWND createMainWindow(S32 width, S32 height, bool fullScreen);
// The untitled, maximised pop-up window shown while the display mode changes.
HWND createCurtainWindow(S32 width, S32 height);
// Places the main window in the middle of the work area, keeping its size.
void centerWindow(bool hasMenu);
bool hasMenuBar();
// Redraws the menu bar; when there is none, gives the main window an empty one and centres the
// window with it. False when there is no main window to carry a bar.
bool attachMenuBar();
// Fills the record and keeps a copy of it with the work area's edges.
void queryDesktop(DesktopRecord& desktop);
// The record the last desktop query filled, querying the desktop when none has yet.
const DesktopRecord& getDesktop();
// Whether the display offers 16-bit modes, and both 16- and 32-bit modes (of at least 320 x 320).
struct DisplayModeScan
{
   bool has16 = false;
   bool has16And32 = false;
};
DisplayModeScan scanDisplayModes();
// 0 Windows NT 4 or later, 1 Windows 95/98/ME, 2 older NT or another system, 3 no answer.
S32 getOsKind();
// Stores the client size and records the process id.
void recordWindowSize(S32 width, S32 height);
} // namespace Platform
