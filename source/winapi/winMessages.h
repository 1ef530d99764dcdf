// The thread's message queue: window messages from the windowing system, posted messages and
// the quit message, taken by the pump and dispatched to window procedures.
#pragma once

#include "winapi/winTypes.h"

// Takes the next message (filters by window and range are not supported: null and 0, 0).
// False when none is waiting. With PM_REMOVE the message leaves the queue.
BOOL PeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeOption);
// Key messages produce no character messages here; the platform translates keys itself.
BOOL TranslateMessage(const MSG* message);
// Calls the window procedure of the message's window; 0 for a message without a window.
LRESULT DispatchMessage(const MSG* message);
// Calls the window procedure at once.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message; callable from any thread, wakes a waiting pump. False for a window that
// does not exist.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int32_t exitCode);
// Waits up to timeoutMs milliseconds for a message; true when one is waiting.
BOOL WaitMessageTimeout(DWORD timeoutMs);
// The handling of messages a window procedure does not handle itself.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
