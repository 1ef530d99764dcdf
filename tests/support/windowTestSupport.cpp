#include "support/windowTestSupport.h"

#include <cstring>

#include "gui/core/guiCanvas.h"
#include "platformWin32/platformWin32.h"
#include "support/engineStart.h"

void WindowTest::resetWindowState()
{
   EngineStart::startObjectModel();
   deleteCanvas();
   winState.appWindow = nullptr;
   winState.platformInitialized = true;
   winState.windowActive = true;
   winState.foreground = true;
   winState.deactivated = false;
   winState.pointerElsewhere = false;
   winState.mouseLocked = false;
   winState.workAreaRight = 1280;
   winState.workAreaBottom = 1024;
   std::memset(winState.keyStates, 0, sizeof(winState.keyStates));
   winState.capsLockToggled = false;
   winState.modifierKeys = 0;
   winState.wheelAccumulator = 0;
   winState.deferredInput.clear();
}

void WindowTest::dispatch(unsigned message, unsigned long wParam, long lParam)
{
   mainWindowProc(nullptr, message, wParam, lParam);
   processDeferredInput();
}

void WindowTest::deleteCanvas()
{
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
      canvas->deleteObject();
}
