// Window classes, windows and the window calls of the platform layer: showing, moving,
// titles, the foreground window and focus, mouse capture, the cursor clip, position and
// display counter, mouse-leave tracking, the desktop's work area and the input-method context.
#pragma once

#include "winapi/winTypes.h"

// Registers a class by name; false when the name is taken or the class has no name.
BOOL RegisterClass(const WNDCLASS* windowClass);
// Removes a class; false when no class of that name exists.
BOOL UnregisterClass(const char* className, HINSTANCE instance);

// A stock brush (GRAY_BRUSH, BLACK_BRUSH); null for others.
HBRUSH GetStockBrush(int32_t brush);

// Creates a hidden-until-shown window of a registered class (null for an unknown class or
// when no window can be made). The size is the client size the window starts with (the window
// manager adds its frame when the window is shown); the title is UTF-8. The window shows its
// class's background until something draws into it.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int32_t x, int32_t y,
                    int32_t width, int32_t height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL ShowWindow(HWND window, int32_t command);
BOOL SetWindowText(HWND window, const char* title);
// The window's UTF-8 title, cut to fit count bytes; the length copied.
int32_t GetWindowText(HWND window, char* title, int32_t count);
DWORD GetWindowStyle(HWND window);
// Moves the window's outer frame; SWP_NOSIZE keeps its size.
BOOL SetWindowPos(HWND window, HWND insertAfter, int32_t x, int32_t y, int32_t width, int32_t height, UINT flags);
// The client area: (0, 0) to its size.
BOOL GetClientRect(HWND window, RECT* rect);
// The outer frame in screen coordinates.
BOOL GetWindowRect(HWND window, RECT* rect);
// Grows a client rectangle to the outer frame a window of that style has here.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL ClientToScreen(HWND window, POINT* point);

HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
HWND SetFocus(HWND window);
// The process and thread a window belongs to (this program's own for windows of this layer).
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);

HWND SetCapture(HWND window);
BOOL ReleaseCapture();
// Keeps the pointer inside the rectangle (screen coordinates); null releases it.
BOOL ClipCursor(const RECT* rect);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int32_t x, int32_t y);
// Changes the display counter by one; the pointer is shown while the counter is 0 or more.
// Returns the new counter.
int32_t ShowCursor(BOOL show);
// Asks for WM_MOUSELEAVE when the pointer leaves the window.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);

// The window's menu bar (menus themselves are in winMenu.h).
HMENU GetMenu(HWND window);
BOOL SetMenu(HWND window, HMENU menu);

int32_t GetSystemMetrics(int32_t index);
// SPI_GETWORKAREA fills a RECT with the primary display's usable area.
BOOL SystemParametersInfo(UINT action, UINT param, void* value, UINT winIni);

// The window's input-method context, and associating one (or none) with the window; returns
// the context associated before.
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
HIMC ImmAssociateContext(HWND window, HIMC context);

// The identifier of the calling process.
DWORD GetCurrentProcessId();
