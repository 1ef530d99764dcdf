// The platform layer's start-up, per-frame step and shutdown. Until the window exists, the
// program runs headless: the message pump reads the kept quit request. Until a script enables
// the text console, every console line is shown on the standard output.
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "platform/gameInterface.h"
#include "platform/platformInstance.h"
#include "platform/platformMain.h"
#include "platform/platformQuit.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winConsole.h"

Win32PlatState winState;

namespace
{
void terminalConsumer(U32, const char* line)
{
   // The enabled text console shows the lines itself.
   if (WinConsole::isEnabled())
      return;
   char text[Con::MaxLineLength];
   strFormat(text, sizeof(text), "%s", line);
   Con::stripColorCodes(text);
   std::fputs(text, stdout);
   std::fputc('\n', stdout);
   std::fflush(stdout);
}

// The message pump: false when it takes the quit message.
bool processMessages()
{
   PROFILE_SCOPE(ProcessMessages_MAIN);
   return !Platform::takeQuitMessage();
}
} // namespace

void Platform::init()
{
   Con::setVariable("$platform", "windows");
   Con::addConsumer(terminalConsumer);
   WinConsole::create();
   winState.platformInitialized = true;
}

void Platform::shutdown()
{
   Platform::releaseInstanceLocks();
   Platform::setMouseLock(false);
   WinConsole::destroy();
   Con::removeConsumer(terminalConsumer);
   winState.platformInitialized = false;
}

void Platform::process()
{
   if (WindowsConsole)
      WindowsConsole->process();
   {
      PROFILE_SCOPE(ProcessMessages);
      if (!processMessages() && Game)
      {
         PROFILE_SCOPE(PostEvent);
         Game->post(QuitEvent());
      }
   }
   {
      PROFILE_SCOPE(GetForegroundWindow);
      // No window of the program exists yet, so no other process's window is in front of it.
      winState.background = false;
   }
}

bool Platform::isInBackground()
{
   return winState.background;
}

void Platform::getWindowSize(S32& width, S32& height)
{
   width = winState.windowWidth;
   height = winState.windowHeight;
}

void Platform::setWindowSize(S32 width, S32 height)
{
   winState.windowWidth = width;
   winState.windowHeight = height;
}

void Platform::setMouseLock(bool locked)
{
   winState.mouseLocked = locked;
}
