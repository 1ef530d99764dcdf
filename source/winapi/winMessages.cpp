// The message queue: one first-in, first-out queue for the program's thread, fed by the SDL
// events translated into window messages and by PostMessage from any thread.
#include "winapi/winMessages.h"

#include <deque>
#include <mutex>

#include "winapi/sdlBackend.h"
#include "winapi/winWindow.h"

namespace
{
struct MessageQueue
{
   std::mutex lock;
   std::deque<MSG> messages;
   bool quitPosted = false;
   int32_t quitCode = 0;
};

MessageQueue& queue()
{
   static MessageQueue instance;
   return instance;
}

// A message's time: SDL's milliseconds, which count from SDL's first use (0 before it).
DWORD messageTime()
{
   return Sdl::library.isLoaded() ? Sdl::GetTicks() : 0;
}

void wakePump()
{
   if (!Sdl::wasStarted(SDL_INIT_EVENTS))
      return;
   SDL_Event wake = {};
   wake.type = SdlBackend::wakeEventType();
   Sdl::PushEvent(&wake);
}
} // namespace

void SdlBackend::queueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
   MSG entry = {window, message, wParam, lParam, messageTime(), {0, 0}};
   std::lock_guard<std::mutex> guard(queue().lock);
   queue().messages.push_back(entry);
}

BOOL PeekMessage(MSG* message, HWND, UINT, UINT, UINT removeOption)
{
   // A termination signal ends the message loop whatever the windows do with a close.
   if (SdlBackend::takeTerminationRequest())
      PostQuitMessage(0);
   SdlBackend::pumpEvents();
   MessageQueue& q = queue();
   std::lock_guard<std::mutex> guard(q.lock);
   if (!q.messages.empty())
   {
      *message = q.messages.front();
      if (removeOption & PM_REMOVE)
         q.messages.pop_front();
      return TRUE;
   }
   // The quit message comes once every other message has been taken.
   if (q.quitPosted)
   {
      *message = MSG{nullptr, WM_QUIT, WPARAM(q.quitCode), 0, messageTime(), {0, 0}};
      if (removeOption & PM_REMOVE)
         q.quitPosted = false;
      return TRUE;
   }
   return FALSE;
}

BOOL TranslateMessage(const MSG*)
{
   return FALSE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
   if (!IsWindow(window) || !window->procedure)
      return 0;
   return window->procedure(window, message, wParam, lParam);
}

LRESULT DispatchMessage(const MSG* message)
{
   return SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
   if (window && !IsWindow(window))
      return FALSE;
   SdlBackend::queueMessage(window, message, wParam, lParam);
   wakePump();
   return TRUE;
}

void PostQuitMessage(int32_t exitCode)
{
   {
      std::lock_guard<std::mutex> guard(queue().lock);
      queue().quitPosted = true;
      queue().quitCode = exitCode;
   }
   wakePump();
}

BOOL WaitMessageTimeout(DWORD timeoutMs)
{
   // With SDL's events running, a message posted after the look below also pushes the event
   // that ends the wait.
   if (!SdlBackend::startEvents())
      return FALSE;
   MSG waiting;
   if (PeekMessage(&waiting, nullptr, 0, 0, PM_NOREMOVE))
      return TRUE;
   SDL_Event event;
   if (Sdl::WaitEventTimeout(&event, int(timeoutMs)))
      SdlBackend::translateEvent(event);
   return PeekMessage(&waiting, nullptr, 0, 0, PM_NOREMOVE);
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM, LPARAM)
{
   // Closing a window by default destroys it.
   if (message == WM_CLOSE)
      DestroyWindow(window);
   return 0;
}
