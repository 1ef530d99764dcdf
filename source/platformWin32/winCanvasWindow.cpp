// The script's way to open the game window: creating the canvas starts the video, which opens
// the window in the mode the preferences choose. The canvas object itself comes with the GUI;
// until then the function opens the window only.
#include "console/consoleConstructor.h"
#include "platform/platformWindow.h"
#include "platformWin32/platformWin32.h"
#include "winapi/winWindow.h"

namespace
{
// The size the canvas asks the video start-up for.
constexpr S32 CanvasWindowSize = 320;
} // namespace

ConsoleFunction(createCanvas, bool, 2, 2, "(string windowTitle) Opens the game window with the title; true when it is open.")
{
   initVideo(CanvasWindowSize, CanvasWindowSize, argv[1]);
   return IsWindow(winState.appWindow) != FALSE;
}
