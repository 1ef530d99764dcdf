#include "support/windowTestSupport.h"

#include <cstdio>
#include <cstring>

#include "gui/core/guiCanvas.h"
#include "platform/platformMain.h"
#include "platform/platformTime.h"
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

std::string WindowTest::runCommand(const std::string& command)
{
   std::string output;
   FILE* pipe = popen(command.c_str(), "r");
   if (!pipe)
      return output;
   char buffer[256];
   while (std::fgets(buffer, sizeof(buffer), pipe))
      output += buffer;
   pclose(pipe);
   return output;
}

std::string WindowTest::xWindowId(const char* title)
{
   std::string id = runCommand(std::string("xdotool search --sync --name '^") + title + "$' | head -1");
   while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
      id.pop_back();
   return id;
}

void WindowTest::pumpUntil(GameInterface& game, unsigned milliseconds, const std::function<bool()>& done)
{
   const U32 end = Platform::getRealMilliseconds() + milliseconds;
   while (Platform::getRealMilliseconds() < end && !done())
   {
      Platform::process();
      game.processEvents();
      Platform::sleep(5);
   }
}

void WindowTest::pumpFor(GameInterface& game, unsigned milliseconds)
{
   pumpUntil(game, milliseconds, [] { return false; });
}
