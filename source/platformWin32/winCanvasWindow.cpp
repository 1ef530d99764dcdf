// The script's way to open the game window: creating the canvas (or the effect canvas) starts
// the video, which opens the window in the mode the preferences choose, then makes the one
// canvas, named "Canvas".
#include "console/consoleConstructor.h"
#include "gui/core/guiCanvas.h"
#include "gui/utility/guiEffectCanvas.h"
#include "platform/platformAssert.h"
#include "platform/platformInstance.h"
#include "platformWin32/displayDevice.h"
#include "platformWin32/platformWindow.h"

namespace
{
// The size the canvas asks the video start-up for.
constexpr S32 CanvasWindowSize = 320;

// Opens the window with the title; when a display device came up, makes the canvas of that
// class the program's one, named "Canvas". False, and no canvas, without a display device.
template <class Canvas>
bool openCanvasWindow(const char* title)
{
   initVideo(CanvasWindowSize, CanvasWindowSize, title);
   const char* modes = Video::getResolutionList();
   if (!modes || !modes[0])
      return false;
   Canvas* canvas = new Canvas;
   if (!canvas->registerObject("Canvas"))
   {
      delete canvas;
      return false;
   }
   GuiCanvas::setCanvas(canvas);
   return true;
}
} // namespace

ConsoleFunction(createCanvas, bool, 2, 2, "(string windowTitle) Opens the game window with the title and makes the canvas; false without a display device.")
{
   AssertISV(!GuiCanvas::getCanvas(), "CreateCanvas: canvas has already been instantiated");
   return openCanvasWindow<GuiCanvas>(argv[1]);
}

ConsoleFunction(createEffectCanvas, bool, 2, 2,
                "(string windowTitle) As createCanvas, with a canvas that can warp the screen; false while another "
                "instance holds the effect canvas's lock, or without a display device.")
{
   AssertISV(!GuiCanvas::getCanvas(), "createEffectCanvas: canvas has already been instantiated");
   if (!Platform::checkOtherInstances("HalvixTest"))
      return false;
   // Like createCanvas, no canvas without a display device: the effect canvas draws through one.
   return openCanvasWindow<GuiEffectCanvas>(argv[1]);
}

ConsoleFunction(setCanvasTitle, void, 2, 2, "(string title) Sets the window's title.")
{
   Platform::setWindowTitle(argv[1]);
}
