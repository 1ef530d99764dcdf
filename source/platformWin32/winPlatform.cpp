// The platform layer's start-up, per-frame step and shutdown: the window classes, the key
// state, the message pump that dispatches the window's messages and turns its input into
// events, the background test, the window title, the input method and the cursor clip. Until a
// script enables the text console, every console line is shown on the standard output.
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "core/unicode.h"
#include "platform/gameInterface.h"
#include "platform/platformInstance.h"
#include "platform/platformString.h"
#include "platform/platformWindowState.h"
#include "platform/profiler.h"
#include "platformWin32/displayDevice.h"
#include "platformWin32/platformMain.h"
#include "platformWin32/platformQuit.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/platformWindow.h"
#include "platformWin32/winConsole.h"
#include "platformWin32/winDirectInput.h"
#include "platformWin32/winRedBook.h"
#include "platformWin32/winWindowCreation.h"
#include "winapi/winKeyboard.h"
#include "winapi/winMessages.h"
#include "winapi/winTermination.h"
#include "winapi/winWindow.h"

Win32PlatState winState;

void Win32PlatState::reset()
{
   *this = Win32PlatState();
}

namespace
{
// The title buffer: 512 UTF-16 units, the last for the terminator.
constexpr U32 TitleLength = 512;
UTF16 sWindowTitle[TitleLength] = {'S', 'a', 'r', 'n', 'o', 't', 'h', ' ', 'W', 'i', 'n', 'd', 'o', 'w', 0};
// The title as UTF-8 (up to three bytes a unit).
char sWindowTitleUtf8[TitleLength * 3];

void terminalConsumer(U32 level, const char* line)
{
   // The enabled text console shows the lines itself. Routine lines stay in the log unless the
   // terminal was asked to show them.
   if (WinConsole::isEnabled())
      return;
   if (Log::isRoutineOutput(ConsoleLogEntry::Level(level)) && !Log::showsRoutineOnTerminal())
      return;
   char text[Con::MaxLineLength];
   strFormat(text, sizeof(text), "%s", line);
   Con::stripColorCodes(text);
   std::fputs(text, stdout);
   std::fputc('\n', stdout);
   std::fflush(stdout);
}

// The message pump: dispatches every waiting message, processing the deferred input after
// each. False once the quit message is taken.
bool processMessages()
{
   PROFILE_SCOPE(ProcessMessages_MAIN);
   MSG message;
   while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
   {
      if (message.message == WM_QUIT)
         return false;
      {
         PROFILE_SCOPE(TranslateMessage);
         TranslateMessage(&message);
      }
      {
         PROFILE_SCOPE(DispatchMessage);
         DispatchMessage(&message);
      }
      {
         PROFILE_SCOPE(OurDispatchMessages);
         processDeferredInput();
      }
   }
   return true;
}

// A window of another process is in front once the video has started.
bool isOtherProcessInFront()
{
   HWND front = GetForegroundWindow();
   if (!front || front == winState.appWindow || !winState.videoStarted)
      return false;
   DWORD processId = 0;
   GetWindowThreadProcessId(front, &processId);
   return processId != winState.processId;
}
} // namespace

void resetKeyStates()
{
   std::memset(winState.keyStates, 0, sizeof(winState.keyStates));
   winState.capsLockToggled = (GetKeyState(VK_CAPITAL) & 0x01) != 0;
   if (winState.capsLockToggled)
      winState.keyStates[VK_CAPITAL] |= 0x01;
}

void Platform::init()
{
   Con::setVariable("$platform", "windows");
   Con::addConsumer(terminalConsumer);
   // Before the input layer starts SDL: an interrupt or terminate signal ends the main loop.
   EnableTerminationRequests();
   WinConsole::create();
   if (!WinConsole::isEnabled())
      Input::init();
   // A quit asked for before the queue existed is kept for the first pump.
   S32 exitCode = 0;
   if (Platform::takeQuitMessage(&exitCode))
      PostQuitMessage(exitCode);

   winState.imeContext = ImmGetContext(winState.appWindow);
   resetKeyStates();
   Platform::registerWindowClasses();
   // The desktop is queried when first read (Platform::getDesktop).
   winState.doubleByteCharacters = GetSystemMetrics(SM_DBCSENABLED) != 0;
   RedBook::init();
   winState.platformInitialized = true;
}

void Platform::shutdown()
{
   Platform::releaseInstanceLocks();
   Platform::setMouseLock(false);
   Video::destroy();
   if (IsWindow(winState.appWindow))
      DestroyWindow(winState.appWindow);
   winState.appWindow = nullptr;
   Platform::unregisterWindowClasses();
   Input::destroy();
   WinConsole::destroy();
   Con::removeConsumer(terminalConsumer);
   winState.platformInitialized = false;
}

void Platform::process()
{
   if (winState.reactivatePending)
   {
      Video::reactivate(false);
      SetForegroundWindow(winState.appWindow);
      winState.reactivatePending = false;
   }
   if (!Input::isMouseInUse())
   {
      PROFILE_SCOPE(InputManagerCheckCursor);
      Platform::recenterLockedMouse();
   }
   {
      PROFILE_SCOPE(WinConsoleProcess);
      if (WindowsConsole)
         WindowsConsole->process();
   }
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
      winState.background = isOtherProcessInFront();
   }
   {
      PROFILE_SCOPE(InputProcess);
      Input::process();
   }
}

bool Platform::isInBackground()
{
   return winState.background;
}

void Platform::setMouseLock(bool locked)
{
   winState.mouseLocked = locked;
   Platform::updateCursorClip();
}

void Platform::updateCursorClip()
{
   ClipCursor(nullptr);
   if (winState.foreground)
   {
      if (!winState.pointerElsewhere)
         ShowCursor(TRUE);
      if (winState.mouseLocked)
      {
         RECT frame;
         if (GetWindowRect(winState.appWindow, &frame))
         {
            ClipCursor(&frame);
            if (!winState.deactivated)
               SetCursorPos((frame.left + frame.right) >> 1, (frame.top + frame.bottom) >> 1);
         }
      }
   }
   ShowCursor(TRUE);
}

void Platform::setWindowTitle(const char* title)
{
   if (!title || !title[0])
      return;
   convertUTF8toUTF16(reinterpret_cast<const UTF8*>(title), sWindowTitle, TitleLength);
   if (IsWindow(winState.appWindow))
      SetWindowText(winState.appWindow, Platform::getWindowTitle());
}

const char* Platform::getWindowTitle()
{
   convertUTF16toUTF8(sWindowTitle, reinterpret_cast<UTF8*>(sWindowTitleUtf8), sizeof(sWindowTitleUtf8));
   return sWindowTitleUtf8;
}

void Platform::minimizeWindow()
{
   ShowWindow(winState.appWindow, SW_MINIMIZE);
}

void Platform::restoreWindow()
{
   ShowWindow(winState.appWindow, SW_RESTORE);
}

void Platform::enableIme()
{
   ImmAssociateContext(winState.appWindow, winState.imeContext);
}

void Platform::disableIme()
{
   ImmAssociateContext(winState.appWindow, nullptr);
}

