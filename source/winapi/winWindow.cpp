// Window classes and windows over SDL windows, and the window calls of the platform layer.
#include "winapi/winWindow.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "winapi/sdlBackend.h"
#include "winapi/sdlDisplay.h"
#include "winapi/sdlGLContext.h"
#include "winapi/winMenu.h"
#include "winapi/winMessages.h"

namespace
{
// Carries the Windows window calls out on SDL windows. RegisterClass stores a class,
// CreateWindowEx makes from it an SDL window and the WinWindow that holds its procedure, style and
// menu, and DestroyWindow takes both down again. A handle is valid as long as it stands in the
// list of open windows, and the calls that act on a window look it up there first. SDL positions
// and sizes mean the client area, so the calls that deal in outer rectangles convert with the
// frame the window manager reports. Mouse capture, the cursor counter and the input-method context
// are kept once for the whole program.
struct RegisteredClass
{
   // Lookups compare this copy of the name, so they do not depend on the caller's string behind
   // lpszClassName.
   std::string name;
   WNDCLASS description;
};

std::vector<RegisteredClass>& classes()
{
   static std::vector<RegisteredClass> list;
   return list;
}

std::vector<HWND>& windows()
{
   static std::vector<HWND> list;
   return list;
}

// The result points into the class list and holds only until a class is registered or
// unregistered. A null name finds nothing.
const RegisteredClass* findClass(const char* name)
{
   for (const RegisteredClass& entry : classes())
      if (name && entry.name == name)
         return &entry;
   return nullptr;
}

// The pointer's display counter: shown while 0 or more.
int32_t sCursorCounter = 0;
// The window that last took the mouse capture, or null. DestroyWindow clears it through
// ReleaseCapture, so it does not keep naming a deleted window.
HWND sCapture = nullptr;
// The input-method context of the windows: one per program, enabled while associated.
int sImeContext = 0;

Uint32 sdlFlagsForStyle(DWORD style)
{
   // Every window starts hidden and appears through ShowWindow. A style of WS_POPUP and
   // WS_MAXIMIZE, for example, has no caption bits and so becomes hidden, borderless and
   // maximised.
   Uint32 flags = SDL_WINDOW_HIDDEN;
   if (!(style & WS_CAPTION))
      flags |= SDL_WINDOW_BORDERLESS;
   if (style & WS_MAXIMIZE)
      flags |= SDL_WINDOW_MAXIMIZED;
   return flags;
}

// The frame the window manager puts around a captioned window (0 before it is shown).
void frameSize(HWND window, int& top, int& left, int& bottom, int& right)
{
   // Windows without a caption keep these zeros, so callers can add or subtract the frame without
   // asking for the style.
   top = left = bottom = right = 0;
   if (window && (window->style & WS_CAPTION))
      Sdl::GetWindowBordersSize(window->sdlWindow, &top, &left, &bottom, &right);
}
} // namespace

HBRUSH GetStockBrush(int32_t brush)
{
   // Static, as callers keep the returned pointer in window classes. An unknown brush gives null,
   // which CreateWindowEx takes as no background colour.
   static constexpr WinBrush Gray = {0x80, 0x80, 0x80};
   static constexpr WinBrush Black = {0, 0, 0};
   switch (brush)
   {
   case GRAY_BRUSH:
      return &Gray;
   case BLACK_BRUSH:
      return &Black;
   default:
      return nullptr;
   }
}

BOOL RegisterClass(const WNDCLASS* windowClass)
{
   // A name can be registered once; a second try fails and leaves the first class as it was.
   if (!windowClass || !windowClass->lpszClassName || !windowClass->lpszClassName[0] ||
       findClass(windowClass->lpszClassName))
      return FALSE;
   classes().push_back({windowClass->lpszClassName, *windowClass});
   return TRUE;
}

BOOL UnregisterClass(const char* className, HINSTANCE)
{
   // Windows already made from the class are unaffected, as CreateWindowEx copied the procedure
   // out of it and handed on the background colour.
   for (size_t i = 0; i < classes().size(); i++)
      if (className && classes()[i].name == className)
      {
         classes().erase(classes().begin() + long(i));
         return TRUE;
      }
   return FALSE;
}

HWND CreateWindowEx(DWORD, const char* className, const char* title, DWORD style, int32_t x, int32_t y,
                    int32_t width, int32_t height, HWND, HMENU menu, HINSTANCE, void*)
{
   const RegisteredClass* windowClass = findClass(className);
   if (!windowClass || !SdlBackend::startVideo())
      return nullptr;
   // A window is a GL drawing surface of pixel format 1 where the display has GL; where it has
   // none (the offscreen driver without EGL) it is a plain window.
   WinGL::requestPixelFormat();
   // A width or height of 0 or less is raised to 1, so SDL is asked for a window with an area.
   const int32_t w = width > 0 ? width : 1, h = height > 0 ? height : 1;
   SDL_Window* sdlWindow = Sdl::CreateWindow(title ? title : "", x, y, w, h, sdlFlagsForStyle(style) | SDL_WINDOW_OPENGL);
   if (!sdlWindow)
      sdlWindow = Sdl::CreateWindow(title ? title : "", x, y, w, h, sdlFlagsForStyle(style));
   if (!sdlWindow)
      return nullptr;
   // A maximised pop-up window made while the display runs an entered mode covers the display in
   // that mode.
   SDL_DisplayMode fullScreenMode;
   if ((style & WS_POPUP) && (style & WS_MAXIMIZE) && SdlDisplay::enteredMode(fullScreenMode))
   {
      Sdl::SetWindowDisplayMode(sdlWindow, &fullScreenMode);
      Sdl::SetWindowFullscreen(sdlWindow, SDL_WINDOW_FULLSCREEN);
   }
   HWND window = new WinWindow;
   window->sdlWindow = sdlWindow;
   window->procedure = windowClass->description.lpfnWndProc;
   window->style = style;
   window->menu = menu;
   // The way back from SDL to the handle: windowFromId reads this entry to find the window an SDL
   // window id belongs to.
   Sdl::SetWindowData(sdlWindow, "hwnd", window);
   if (const WinBrush* background = windowClass->description.hbrBackground)
      SdlBackend::setBackground(sdlWindow, background->red, background->green, background->blue);
   windows().push_back(window);
   return window;
}

BOOL DestroyWindow(HWND window)
{
   if (!IsWindow(window))
      return FALSE;
   // Sent while the window is still listed, because SendMessage drops messages for handles
   // IsWindow does not know. The procedure can therefore still use the window here. Once it leaves
   // the list, messages still queued for it reach no procedure.
   SendMessage(window, WM_DESTROY, 0, 0);
   for (size_t i = 0; i < windows().size(); i++)
      if (windows()[i] == window)
         windows().erase(windows().begin() + long(i));
   if (sCapture == window)
      ReleaseCapture();
   Sdl::DestroyWindow(window->sdlWindow);
   // The window's menu bar goes with it, as the menus it opens belong to their owners.
   DestroyMenu(window->menu);
   delete window;
   return TRUE;
}

BOOL IsWindow(HWND window)
{
   // Compares handle values without reading through them, so a handle whose window was already
   // deleted can be asked about. Null is FALSE.
   for (HWND open : windows())
      if (open == window)
         return window != nullptr;
   return FALSE;
}

HWND SdlBackend::windowFromId(uint32_t windowId)
{
   SDL_Window* sdlWindow = Sdl::GetWindowFromID(windowId);
   if (!sdlWindow)
      return nullptr;
   // An SDL window without the "hwnd" entry yields null here, and the list check turns down a
   // handle that is no longer open.
   HWND window = static_cast<HWND>(Sdl::GetWindowData(sdlWindow, "hwnd"));
   return IsWindow(window) ? window : nullptr;
}

HWND SdlBackend::firstWindow()
{
   // The list keeps the order of creation, so this is the oldest window still open.
   return windows().empty() ? nullptr : windows().front();
}

BOOL ShowWindow(HWND window, int32_t command)
{
   if (!IsWindow(window))
      return FALSE;
   // Read before the command changes it: the result tells whether the window was visible earlier,
   // not whether the command worked.
   const BOOL wasVisible = (Sdl::GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN) != 0;
   switch (command)
   {
   case SW_HIDE:
      Sdl::HideWindow(window->sdlWindow);
      break;
   case SW_MINIMIZE:
      Sdl::MinimizeWindow(window->sdlWindow);
      break;
   case SW_SHOWMAXIMIZED:
      Sdl::ShowWindow(window->sdlWindow);
      Sdl::MaximizeWindow(window->sdlWindow);
      break;
   case SW_RESTORE:
      Sdl::RestoreWindow(window->sdlWindow);
      Sdl::ShowWindow(window->sdlWindow);
      break;
   default:
      Sdl::ShowWindow(window->sdlWindow);
      break;
   }
   return wasVisible;
}

BOOL SetWindowText(HWND window, const char* title)
{
   if (!IsWindow(window))
      return FALSE;
   Sdl::SetWindowTitle(window->sdlWindow, title ? title : "");
   return TRUE;
}

int32_t GetWindowText(HWND window, char* title, int32_t count)
{
   if (!IsWindow(window) || !title || count <= 0)
      return 0;
   const char* text = Sdl::GetWindowTitle(window->sdlWindow);
   size_t length = std::strlen(text);
   // count includes the closing NUL. The title "Window" with a count of 4 is cut to 3 bytes,
   // stored as "Win" with its NUL, and 3 is returned.
   if (length > size_t(count - 1))
      length = size_t(count - 1);
   std::memcpy(title, text, length);
   title[length] = 0;
   return int32_t(length);
}

DWORD GetWindowStyle(HWND window)
{
   return IsWindow(window) ? window->style : 0;
}

BOOL SetWindowPos(HWND window, HWND, int32_t x, int32_t y, int32_t width, int32_t height, UINT flags)
{
   if (!IsWindow(window))
      return FALSE;
   int top, left, bottom, right;
   // With a frame of 30 at the top and 4 on the other sides, an outer rectangle at 100, 100 of 640
   // x 480 puts the client area at 104, 130 with 632 x 446. The stacking order is left alone
   // whatever the flags say.
   frameSize(window, top, left, bottom, right);
   // SDL places and sizes the client area; the caller gives the outer frame.
   if (!(flags & SWP_NOMOVE))
      Sdl::SetWindowPosition(window->sdlWindow, x + left, y + top);
   if (!(flags & SWP_NOSIZE))
      Sdl::SetWindowSize(window->sdlWindow, width - left - right, height - top - bottom);
   return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
   if (!IsWindow(window) || !rect)
      return FALSE;
   int width, height;
   Sdl::GetWindowSize(window->sdlWindow, &width, &height);
   *rect = {0, 0, width, height};
   return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
   if (!IsWindow(window) || !rect)
      return FALSE;
   int x, y, width, height, top, left, bottom, right;
   Sdl::GetWindowPosition(window->sdlWindow, &x, &y);
   Sdl::GetWindowSize(window->sdlWindow, &width, &height);
   // The reverse of SetWindowPos: with that same frame, a client area at 104, 130 of 632 x 446
   // gives back {100, 100, 740, 580}.
   frameSize(window, top, left, bottom, right);
   *rect = {x - left, y - top, x + width + right, y + height + bottom};
   return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL)
{
   if (!rect)
      return FALSE;
   // The frame of the first captioned window shown tells what the window manager adds; a menu
   // bar is drawn inside the client area here, so it adds nothing.
   if (style & WS_CAPTION)
      for (HWND window : windows())
         if (window->style & WS_CAPTION)
         {
            int top, left, bottom, right;
            // A frame of 30 at the top and 4 elsewhere turns {0, 0, 640, 480} into {-4, -30, 644,
            // 484}. While no captioned window exists the rectangle stays as it is.
            frameSize(window, top, left, bottom, right);
            *rect = {rect->left - left, rect->top - top, rect->right + right, rect->bottom + bottom};
            break;
         }
   return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
   if (!IsWindow(window) || !point)
      return FALSE;
   int x, y;
   // SDL reports the client area's corner, so the frame plays no part in this sum.
   Sdl::GetWindowPosition(window->sdlWindow, &x, &y);
   point->x += x;
   point->y += y;
   return TRUE;
}

HWND GetForegroundWindow()
{
   // Null when the input focus lies with none of this program's windows.
   for (HWND window : windows())
      if (Sdl::GetWindowFlags(window->sdlWindow) & SDL_WINDOW_INPUT_FOCUS)
         return window;
   return nullptr;
}

BOOL SetForegroundWindow(HWND window)
{
   if (!IsWindow(window))
      return FALSE;
   Sdl::RaiseWindow(window->sdlWindow);
   return TRUE;
}

HWND SetFocus(HWND window)
{
   // Taken before the focus moves, as it is the result. A null or unknown window leaves the focus
   // where it is.
   HWND previous = GetForegroundWindow();
   if (IsWindow(window))
      Sdl::SetWindowInputFocus(window->sdlWindow);
   return previous;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId)
{
   if (!IsWindow(window))
      return 0;
   if (processId)
      *processId = GetCurrentProcessId();
   return DWORD(gettid());
}

DWORD GetCurrentProcessId()
{
   return DWORD(getpid());
}

HWND SetCapture(HWND window)
{
   HWND previous = sCapture;
   // A null or unknown window changes nothing, so giving up the capture takes ReleaseCapture.
   if (IsWindow(window))
   {
      sCapture = window;
      Sdl::CaptureMouse(SDL_TRUE);
   }
   return previous;
}

BOOL ReleaseCapture()
{
   sCapture = nullptr;
   if (Sdl::wasStarted(SDL_INIT_VIDEO))
      Sdl::CaptureMouse(SDL_FALSE);
   return TRUE;
}

BOOL ClipCursor(const RECT* rect)
{
   // SDL confines the pointer to a window rather than to a rectangle: the window whose frame
   // the rectangle covers is grabbed, or every grab released.
   for (HWND window : windows())
   {
      RECT frame;
      GetWindowRect(window, &frame);
      // Any overlap is enough: for a frame of {100, 100, 740, 580}, a rectangle of {200, 200, 300,
      // 300} grabs the window. A null rectangle makes this false for every window, which releases
      // them all.
      const bool grab = rect && rect->left <= frame.right && rect->right >= frame.left && rect->top <= frame.bottom &&
                        rect->bottom >= frame.top;
      Sdl::SetWindowMouseGrab(window->sdlWindow, grab ? SDL_TRUE : SDL_FALSE);
   }
   return TRUE;
}

BOOL GetCursorPos(POINT* point)
{
   if (!point || !Sdl::wasStarted(SDL_INIT_VIDEO))
      return FALSE;
   int x, y;
   Sdl::GetGlobalMouseState(&x, &y);
   *point = {x, y};
   return TRUE;
}

BOOL SetCursorPos(int32_t x, int32_t y)
{
   if (!Sdl::wasStarted(SDL_INIT_VIDEO))
      return FALSE;
   return Sdl::WarpMouseGlobal(x, y) == 0;
}

int32_t ShowCursor(BOOL show)
{
   // Hides and shows have to balance: two hides from 0 give -2, the next show gives -1 with the
   // pointer still hidden, and only the one after reaches 0 and shows it.
   sCursorCounter += show ? 1 : -1;
   if (Sdl::wasStarted(SDL_INIT_VIDEO))
      Sdl::ShowCursor(sCursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
   return sCursorCounter;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request)
{
   if (!request || !IsWindow(request->hwndTrack) || !(request->dwFlags & TME_LEAVE))
      return FALSE;
   // Only notes the request on the window; leaving is the one kind of tracking accepted.
   request->hwndTrack->trackingLeave = true;
   return TRUE;
}

HMENU GetMenu(HWND window)
{
   return IsWindow(window) ? window->menu : nullptr;
}

BOOL SetMenu(HWND window, HMENU menu)
{
   if (!IsWindow(window))
      return FALSE;
   // The menu replaced here is not destroyed and stays with the caller. DestroyWindow destroys
   // only the one attached at that time.
   window->menu = menu;
   return TRUE;
}

int32_t GetSystemMetrics(int32_t index)
{
   // The double-click rectangle is the Windows default, 4 x 4 pixels; no double-byte character
   // set or other metric is reported here.
   constexpr int32_t DoubleClickArea = 4;
   return index == SM_CXDOUBLECLK || index == SM_CYDOUBLECLK ? DoubleClickArea : 0;
}

BOOL SystemParametersInfo(UINT action, UINT, void* value, UINT)
{
   // Starts video itself, so the work area can be asked for before any window exists. SDL gives a
   // corner and a size where RECT wants edges: {0, 30, 1920, 1050} becomes {0, 30, 1920, 1080}.
   if (action != SPI_GETWORKAREA || !value || !SdlBackend::startVideo())
      return FALSE;
   SDL_Rect usable;
   if (Sdl::GetDisplayUsableBounds(0, &usable) != 0)
      return FALSE;
   *static_cast<RECT*>(value) = {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
   return TRUE;
}

HIMC ImmGetContext(HWND)
{
   // One context serves every window of the program.
   return &sImeContext;
}

BOOL ImmReleaseContext(HWND, HIMC)
{
   return TRUE;
}

HIMC ImmAssociateContext(HWND window, HIMC context)
{
   if (!IsWindow(window))
      return nullptr;
   // Shared by all windows and associated from the start, so the first call returns the context
   // even if nothing was associated before. Passing the returned value back later restores the
   // earlier state.
   static HIMC associated = &sImeContext;
   HIMC previous = associated;
   associated = context;
   // Text composition runs while a context is associated.
   if (context)
      Sdl::StartTextInput();
   else
      Sdl::StopTextInput();
   return previous;
}
