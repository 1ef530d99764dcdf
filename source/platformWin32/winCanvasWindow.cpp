// The script's way to open the game window: creating the canvas starts the video, which opens
// the window in the mode the preferences choose, then makes the one canvas, named "Canvas".
#include "console/consoleConstructor.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformAssert.h"
#include "platform/platformWindow.h"
#include "platformWin32/displayDevice.h"

namespace
{
// The size the canvas asks the video start-up for.
constexpr S32 CanvasWindowSize = 320;
} // namespace

ConsoleFunction(createCanvas, bool, 2, 2, "(string windowTitle) Opens the game window with the title and makes the canvas; false without a display device.")
{
   AssertISV(!GuiCanvas::getCanvas(), "CreateCanvas: canvas has already been instantiated");
   initVideo(CanvasWindowSize, CanvasWindowSize, argv[1]);
   const char* modes = Video::getResolutionList();
   if (!modes || !modes[0])
      return false;
   GuiCanvas* canvas = new GuiCanvas;
   if (!canvas->registerObject("Canvas"))
   {
      delete canvas;
      return false;
   }
   GuiCanvas::setCanvas(canvas);
   return true;
}

ConsoleFunction(setCanvasTitle, void, 2, 2, "(string title) Sets the window's title.")
{
   Platform::setWindowTitle(argv[1]);
}
