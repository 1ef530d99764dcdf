// The platform layer's window state: one record, constructed before the entry point, that the
// window procedure, the message pump, the input messages and the game's time-event road share.
#pragma once

#include "core/vector.h"
#include "platform/types.h"
#include "winapi/winTypes.h"

// A window message kept for after its dispatch (the input messages).
struct DeferredMessage
{
   UINT message;
   WPARAM wParam;
   LPARAM lParam;
};

struct Win32PlatState
{
   // The main window; null until the display layer creates it.
   HWND appWindow = nullptr;
   // The main window's input-method context, saved when the platform starts.
   HIMC imeContext = nullptr;
   // Set at the end of Platform::init; until then the window procedure defers nothing.
   bool platformInitialized = false;
   // The main window is the active window.
   bool foreground = true;
   // The application was deactivated and has not been activated again.
   bool deactivated = false;
   // The application was activated again after the display layer deactivated: the next
   // Platform::process re-activates the display device.
   bool reactivatePending = false;
   // Deactivated by a window of no thread: the input-method state is restored on return.
   bool imeRestorePending = false;
   // The keyboard focus is elsewhere, or a menu, dialog or message box is up.
   bool pointerElsewhere = false;
   // Set by lockMouse.
   bool mouseLocked = false;
   // A mouse-leave notice was asked for and has not come.
   bool trackingMouseLeave = false;
   // A window of another process is in front; frame pacing then waits longer.
   bool background = false;
   // The system supports double-byte character sets.
   bool doubleByteCharacters = false;
   // The video start-up has run (a script created the canvas).
   bool videoStarted = false;
   // The process id, recorded when the window size is first recorded.
   U32 processId = 0;
   // The work area's right and bottom edges (the screen without the task bar), once the
   // desktop has been queried (which starts SDL's video: done when first needed).
   S32 workAreaRight = 0;
   S32 workAreaBottom = 0;
   bool desktopQueried = false;

   // Per virtual key: 0x80 down, 0x01 toggled (the system's key-state format); then the three
   // mouse buttons, 1 while down.
   static constexpr U32 VirtualKeyCount = 256;
   static constexpr U32 MouseButtonCount = 3;
   U8 keyStates[VirtualKeyCount + MouseButtonCount] = {};
   bool capsLockToggled = false;
   // The modifier bits of input events (SI_LSHIFT ... SI_RALT).
   U32 modifierKeys = 0;
   // The mouse wheel's movement not yet posted.
   S32 wheelAccumulator = 0;
   // Input messages of the main window, taken in arrival order after each dispatch.
   Vector<DeferredMessage> deferredInput;

   // Every field back to its value before the platform starts.
   void reset();
};

extern Win32PlatState winState;

// The main window's procedure.
LRESULT mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Enables input and marks the window active; the canvas redraws everything.
void activateGame();
// Disables input; with minimize the window stops being drawn.
void deactivateGame(bool minimize);
// The deferred input messages turned into events, oldest first.
void processDeferredInput();
// Clears the key-state table and reads the caps-lock toggle from the system.
void resetKeyStates();

// The names of the two window classes.
constexpr const char* MainWindowClassName = "Sarnoth Window Class";
constexpr const char* CurtainWindowClassName = "Curtain";
