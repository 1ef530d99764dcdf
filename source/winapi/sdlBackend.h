// Inside the layer only: windows over SDL windows, starting SDL, and feeding the message queue
// from SDL's events. Nothing outside source/winapi includes this header.
#pragma once

#include "winapi/sdlLibrary.h"

#include "winapi/winTypes.h"

struct WinWindow
{
   SDL_Window* sdlWindow = nullptr;
   WNDPROC procedure = nullptr;
   DWORD style = 0;
   HMENU menu = nullptr;
   // WM_MOUSELEAVE was asked for and has not been sent.
   bool trackingLeave = false;
};

namespace SdlBackend
{
// Starts SDL's event loop (once); false when SDL cannot start.
bool startEvents();
// An X or Wayland server is named in the environment; without one windows live off screen.
bool hasDisplay();
// Starts SDL's video (once); without a display it uses the offscreen driver. False when no
// video driver starts.
bool startVideo();
// The window of an SDL window id; null when it is not one of ours.
HWND windowFromId(uint32_t windowId);
// The first window still open, which receives the close message of a quit request.
HWND firstWindow();
// Appends a message to the queue (thread-safe).
void queueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Turns every waiting SDL event into queued messages.
void pumpEvents();
// Turns one SDL event into queued messages.
void translateEvent(const SDL_Event& event);
// The user event that wakes a waiting pump.
uint32_t wakeEventType();
// True once for each termination signal received since the last call (winTermination.cpp).
bool takeTerminationRequest();
// Ends the process when the connection to the X server breaks (winTermination.cpp).
void watchDisplayConnection();
} // namespace SdlBackend

namespace SdlBackend
{
// A key's virtual key, its set-1 scan code and whether it is an extended key; false for keys
// that have none.
bool keyFromScancode(SDL_Scancode scancode, BYTE& virtualKey, BYTE& scanCode, bool& extended);
// The colour the windowing system fills the window with where nothing is drawn.
void setBackground(SDL_Window* window, uint8_t red, uint8_t green, uint8_t blue);
// Records a key going down or up for GetKeyState.
void setKeyDown(BYTE virtualKey, bool down);
} // namespace SdlBackend
