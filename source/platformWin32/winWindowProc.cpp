// The main window's procedure: activation, focus, sizing, closing, menu commands and power
// notices, with the game's activation and deactivation and the cursor clip of a locked mouse.
// Input messages are only deferred here; the pump turns them into events after the dispatch.
#include <cstdio>

#include "console/console.h"
#include "dgl/textureManager.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformWindowState.h"
#include "platformWin32/displayDevice.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/platformWindow.h"
#include "platformWin32/winDirectInput.h"
#include "platformWin32/winInput.h"
#include "platformWin32/winPopupMenu.h"
#include "platformWin32/winRedBook.h"
#include "winapi/winMessages.h"
#include "winapi/winWindow.h"

namespace
{
// The smallest client a user can size the window down to.
constexpr S32 MinTrackWidth = 640;
constexpr S32 MinTrackHeight = 480;
// Resizes above this size, and inside the work area, become the windowed-resolution preference.
constexpr S32 MinPreferredWidth = 640;
constexpr S32 MinPreferredHeight = 480;
constexpr S32 PreferredDepth = 16;

// Script callbacks run only while the game runs, and only when the script defines them.
void callScript(const char* function, const char* argument = nullptr)
{
   if (!Game || !Game->isRunning() || !Con::isFunction(function))
      return;
   if (argument)
      Con::executef(2, function, argument);
   else
      Con::executef(1, function);
}

void showPointerUntilVisible()
{
   while (ShowCursor(TRUE) < 0)
   {
   }
}

void onFocusGained()
{
   winState.pointerElsewhere = false;
   activateGame();
   callScript("onWindowFocusChange", "1");
}

void onResize(WPARAM kind, LPARAM lParam)
{
   if (kind == SIZE_MINIMIZED)
   {
      deactivateGame(true);
      return;
   }
   const S32 width = LOWORD(lParam);
   const S32 height = HIWORD(lParam);
   Platform::setWindowSize(width, height);
   activateGame();
   if (width > MinPreferredWidth && width < winState.workAreaRight && height > MinPreferredHeight &&
       height < winState.workAreaBottom)
   {
      char text[64];
      std::snprintf(text, sizeof(text), "%d %d %d", width, height, PreferredDepth);
      Con::setVariable("$pref::Video::windowedRes", text);
   }
}

void onActivate(WPARAM state)
{
   if (LOWORD(state) != WA_INACTIVE)
   {
      winState.foreground = true;
      Platform::updateCursorClip();
      winState.deactivated = false;
      if (Game)
         Game->refreshWindow();
      Input::activate();
      if (!winState.pointerElsewhere)
         ShowCursor(TRUE);
      return;
   }
   winState.foreground = false;
   Platform::updateCursorClip();
   winState.deactivated = true;
   // A button held while the window loses the activation is released for the game, unless the
   // buttons come from the DirectInput mouse.
   if (!Input::isMouseInUse())
      for (U32 button = 0; button < Win32PlatState::MouseButtonCount; button++)
         if (winState.keyStates[Win32PlatState::VirtualKeyCount + button])
            postMouseButtonEvent(SI_BREAK, U16(KEY_BUTTON0 + button));
   Input::deactivate();
   deactivateGame(true);
   showPointerUntilVisible();
}

void onApplicationActivate(WPARAM active, LPARAM otherThread)
{
   if (!active)
   {
      winState.pointerElsewhere = true;
      winState.deactivated = true;
      callScript("onWindowFocusChange", "0");
      if (Video::isFullScreen())
         ShowWindow(winState.appWindow, SW_MINIMIZE);
      if (otherThread == 0)
         winState.imeRestorePending = true;
      Video::deactivate(false);
      return;
   }
   Platform::updateCursorClip();
   if (Video::isDeactivated() && !Video::isReactivating())
      winState.reactivatePending = true;
   winState.deactivated = false;
   onFocusGained();
}

} // namespace

void activateGame()
{
   if (!Input::isEnabled())
      Input::enable();
   if (!Input::isActive())
      Input::reactivate();
   Platform::setWindowActive(true);
   // Textures made while the window could take no GL work get their GL names now.
   if (TextureManager::isCreated())
      TextureManager::uploadPending();
   if (Game)
      Game->refreshWindow();
}

void deactivateGame(bool minimize)
{
   if (Input::isActive())
      Input::deactivate();
   if (Input::isEnabled())
      Input::disable();
   if (minimize)
      Platform::setWindowActive(false);
}

LRESULT mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
   switch (message)
   {
   case WM_MOVE:
      if (Game)
         Game->refreshWindow();
      break;
   case WM_SIZE:
      onResize(wParam, lParam);
      break;
   case WM_ACTIVATE:
      onActivate(wParam);
      break;
   case WM_SETFOCUS:
      onFocusGained();
      break;
   case WM_KILLFOCUS:
      winState.pointerElsewhere = true;
      callScript("onWindowFocusChange", "0");
      break;
   case WM_CLOSE:
      // A script that defines onExit decides itself whether closing the window ends the game.
      if (Game && Game->isRunning() && Con::isFunction("onExit"))
      {
         Con::executef(1, "onExit");
         return 0;
      }
      PostQuitMessage(0);
      break;
   case WM_ERASEBKGND:
      return 0;
   case WM_ACTIVATEAPP:
      onApplicationActivate(wParam, lParam);
      break;
   case WM_GETMINMAXINFO:
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {MinTrackWidth, MinTrackHeight};
      break;
   case WM_COMMAND:
      // Menu items (the high word is 0): the menu-bar menus that own the id select it.
      if (HIWORD(wParam) == 0)
      {
         winState.pointerElsewhere = false;
         PopupMenu::handleMenuBarCommand(GetMenu(window), U32(LOWORD(wParam)));
      }
      break;
   case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_KEYMENU || (wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER)
         if (GetForegroundWindow() == window)
            return 0;
      break;
   case WM_MENUSELECT:
      winState.pointerElsewhere = true;
      break;
   case WM_POWERBROADCAST:
      return wParam == PBT_APMQUERYSUSPEND ? BROADCAST_QUERY_DENY : TRUE;
   case MM_MCINOTIFY:
      RedBook::handleMciNotify(wParam, lParam);
      break;
   case WM_MOUSELEAVE:
      callScript("onWindowLeave");
      winState.trackingMouseLeave = false;
      break;
   case WM_PAINT:
   case WM_INPUTLANGCHANGE:
   case WM_IME_STARTCOMPOSITION:
   case WM_IME_COMPOSITION:
   case WM_IME_SETCONTEXT:
      break;
   default:
      // Everything else waits for the pump, which turns input messages into events after this
      // dispatch and drops the rest.
      if (winState.platformInitialized)
         winState.deferredInput.push_back({message, wParam, lParam});
      break;
   }
   return DefWindowProc(window, message, wParam, lParam);
}
