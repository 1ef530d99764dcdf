/*
 * Brings the window code to a known state without a window, then drives it by single messages or
 * by timed frames. A test resets the state first, since winState and the canvas are shared by the
 * whole program. Shell helpers read facts from outside the program.
 */
#include "support/windowTestSupport.h"

#include <cstdio>

#include "gui/core/guiCanvas.h"
#include "platform/platformTime.h"
#include "platformWin32/platformMain.h"
#include "platformWin32/platformWin32.h"
#include "support/engineStart.h"

void WindowTest::resetWindowState()
{
   EngineStart::startObjectModel();
   deleteCanvas();
   winState.reset();
   // What Platform::init leaves on a 1280 x 1024 desktop, without a window.
   winState.platformInitialized = true;
   winState.workAreaRight = 1280;
   winState.workAreaBottom = 1024;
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
   // The pipe carries standard output only. An empty result can mean a silent command or a pipe
   // that failed to open.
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
   // The line end is cut off so that the id can be put inside another command.
   while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
      id.pop_back();
   return id;
}

void WindowTest::pumpUntil(GameInterface& game, unsigned milliseconds, const std::function<bool()>& done)
{
   const U32 end = Platform::getRealMilliseconds() + milliseconds;
   // Time is tested before done, so with 0 milliseconds no frame runs and done is not asked.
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
