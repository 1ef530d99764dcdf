// SDL under the layer: starting its event loop and video, and translating its events into the
// window messages a Windows program receives, with virtual keys and the lParam layouts of key
// and mouse messages.
#include "winapi/sdlBackend.h"

#include <cstdio>
#include <cstdlib>

#include "winapi/dinputSdl.h"
#include "winapi/winMessages.h"

namespace
{
uint32_t sWakeEventType = 0;

void queue(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
   SdlBackend::queueMessage(window, message, wParam, lParam);
}

WPARAM mouseButtonFlags(uint32_t buttons, uint16_t modifiers)
{
   WPARAM flags = 0;
   if (buttons & SDL_BUTTON_LMASK)
      flags |= MK_LBUTTON;
   if (buttons & SDL_BUTTON_RMASK)
      flags |= MK_RBUTTON;
   if (buttons & SDL_BUTTON_MMASK)
      flags |= MK_MBUTTON;
   if (modifiers & KMOD_SHIFT)
      flags |= MK_SHIFT;
   if (modifiers & KMOD_CTRL)
      flags |= MK_CONTROL;
   return flags;
}

void translateKey(const SDL_KeyboardEvent& key)
{
   HWND window = SdlBackend::windowFromId(key.windowID);
   BYTE virtualKey, scanCode;
   bool extended;
   if (!window || !SdlBackend::keyFromScancode(key.keysym.scancode, virtualKey, scanCode, extended))
      return;
   const bool down = key.state == SDL_PRESSED;
   const bool alt = (key.keysym.mod & KMOD_ALT) != 0 && (key.keysym.mod & KMOD_CTRL) == 0;
   // Keys typed with alt held, alt itself and F10 are system keys.
   const bool system = alt || virtualKey == VK_MENU || virtualKey == VK_F10;
   uint32_t lParam = 1 | (uint32_t(scanCode) << KF_SCANCODE_SHIFT);
   if (extended)
      lParam |= KF_EXTENDED_BIT;
   if (alt)
      lParam |= KF_ALTDOWN_BIT;
   if (!down || key.repeat)
      lParam |= KF_REPEAT_BIT;
   if (!down)
      lParam |= KF_UP_BIT;
   SdlBackend::setKeyDown(virtualKey, down);
   const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
   queue(window, message, virtualKey, LPARAM(lParam));
}

void translateButton(const SDL_MouseButtonEvent& button)
{
   HWND window = SdlBackend::windowFromId(button.windowID);
   if (!window)
      return;
   const bool down = button.state == SDL_PRESSED;
   UINT message;
   switch (button.button)
   {
   case SDL_BUTTON_LEFT:
      message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      break;
   case SDL_BUTTON_RIGHT:
      message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      break;
   case SDL_BUTTON_MIDDLE:
      message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      break;
   default:
      return;
   }
   const WPARAM flags = mouseButtonFlags(Sdl::GetMouseState(nullptr, nullptr), Sdl::GetModState());
   queue(window, message, flags, MAKELPARAM(button.x, button.y));
}

void translateWheel(const SDL_MouseWheelEvent& wheel)
{
   HWND window = SdlBackend::windowFromId(wheel.windowID);
   if (!window || wheel.y == 0)
      return;
   // One notch is WHEEL_DELTA; positive turns away from the user.
   const int32_t notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
   int x, y;
   Sdl::GetGlobalMouseState(&x, &y);
   const WPARAM flags = mouseButtonFlags(Sdl::GetMouseState(nullptr, nullptr), Sdl::GetModState());
   queue(window, WM_MOUSEWHEEL, (WPARAM(WORD(notches * WHEEL_DELTA)) << 16) | flags, MAKELPARAM(x, y));
}

WPARAM sizeKind(SDL_Window* window)
{
   const Uint32 flags = Sdl::GetWindowFlags(window);
   if (flags & SDL_WINDOW_MINIMIZED)
      return SIZE_MINIMIZED;
   return (flags & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void queueSize(HWND window)
{
   const WPARAM kind = sizeKind(window->sdlWindow);
   if (kind == SIZE_MINIMIZED)
   {
      queue(window, WM_SIZE, SIZE_MINIMIZED, 0);
      return;
   }
   int width, height;
   Sdl::GetWindowSize(window->sdlWindow, &width, &height);
   queue(window, WM_SIZE, kind, MAKELPARAM(width, height));
}

void translateWindowEvent(const SDL_WindowEvent& change)
{
   HWND window = SdlBackend::windowFromId(change.windowID);
   if (!window)
      return;
   switch (change.event)
   {
   case SDL_WINDOWEVENT_MOVED:
      queue(window, WM_MOVE, 0, MAKELPARAM(change.data1, change.data2));
      break;
   case SDL_WINDOWEVENT_SIZE_CHANGED:
   case SDL_WINDOWEVENT_MINIMIZED:
   case SDL_WINDOWEVENT_MAXIMIZED:
   case SDL_WINDOWEVENT_RESTORED:
      queueSize(window);
      break;
   case SDL_WINDOWEVENT_FOCUS_GAINED:
      queue(window, WM_ACTIVATEAPP, TRUE, 0);
      queue(window, WM_ACTIVATE, WA_ACTIVE, 0);
      queue(window, WM_SETFOCUS, 0, 0);
      break;
   case SDL_WINDOWEVENT_FOCUS_LOST:
      // The window that takes over is unknown here, so the notice names no thread.
      queue(window, WM_ACTIVATE, WA_INACTIVE, 0);
      queue(window, WM_ACTIVATEAPP, FALSE, 0);
      queue(window, WM_KILLFOCUS, 0, 0);
      break;
   case SDL_WINDOWEVENT_LEAVE:
      if (window->trackingLeave)
      {
         window->trackingLeave = false;
         queue(window, WM_MOUSELEAVE, 0, 0);
      }
      break;
   case SDL_WINDOWEVENT_EXPOSED:
      queue(window, WM_PAINT, 0, 0);
      break;
   case SDL_WINDOWEVENT_CLOSE:
      queue(window, WM_CLOSE, 0, 0);
      break;
   default:
      break;
   }
}
} // namespace

bool SdlBackend::startEvents()
{
   if (Sdl::wasStarted(SDL_INIT_EVENTS))
      return true;
   // Closing the last window is a close message like any other, not a quit request; the
   // termination signals are the layer's own (winTermination.cpp); joysticks keep reporting
   // while another program is in front.
   Sdl::SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
   Sdl::SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
   Sdl::SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
   if (Sdl::InitSubSystem(SDL_INIT_EVENTS) != 0)
   {
      std::fprintf(stderr, "Window layer: SDL's events could not start: %s\n", Sdl::GetError());
      return false;
   }
   sWakeEventType = Sdl::RegisterEvents(1);
   // SDL's connections (the display, the session bus) are closed when the program ends.
   std::atexit([] { Sdl::Quit(); });
   return true;
}

bool SdlBackend::hasDisplay()
{
   const char* x11 = std::getenv("DISPLAY");
   const char* wayland = std::getenv("WAYLAND_DISPLAY");
   return (x11 && x11[0]) || (wayland && wayland[0]);
}

bool SdlBackend::startVideo()
{
   if (Sdl::wasStarted(SDL_INIT_VIDEO))
      return true;
   if (!startEvents())
      return false;
   // The program decides itself what losing the focus does to a full-screen window.
   Sdl::SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
   if (!SdlBackend::hasDisplay() && !std::getenv("SDL_VIDEODRIVER"))
      Sdl::SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
   if (Sdl::InitSubSystem(SDL_INIT_VIDEO) == 0)
   {
      watchDisplayConnection();
      return true;
   }
   std::fprintf(stderr, "Window layer: no display could be opened (%s); windows are kept off screen.\n",
                Sdl::GetError());
   Sdl::SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
   if (Sdl::InitSubSystem(SDL_INIT_VIDEO) == 0)
      return true;
   std::fprintf(stderr, "Window layer: SDL's video could not start: %s\n", Sdl::GetError());
   return false;
}

uint32_t SdlBackend::wakeEventType()
{
   return sWakeEventType;
}

void SdlBackend::translateEvent(const SDL_Event& event)
{
   SdlInput::feedEvent(event);
   switch (event.type)
   {
   case SDL_QUIT:
   {
      // A quit request from the desktop closes the program's first window; without one it
      // ends the message loop. Termination signals never come this way (winTermination.cpp).
      HWND window = firstWindow();
      if (window)
         queue(window, WM_CLOSE, 0, 0);
      else
         PostQuitMessage(0);
      break;
   }
   case SDL_WINDOWEVENT:
      translateWindowEvent(event.window);
      break;
   case SDL_KEYDOWN:
   case SDL_KEYUP:
      translateKey(event.key);
      break;
   case SDL_MOUSEMOTION:
   {
      HWND window = windowFromId(event.motion.windowID);
      if (window)
         queue(window, WM_MOUSEMOVE, mouseButtonFlags(event.motion.state, Sdl::GetModState()),
               MAKELPARAM(event.motion.x, event.motion.y));
      break;
   }
   case SDL_MOUSEBUTTONDOWN:
   case SDL_MOUSEBUTTONUP:
      translateButton(event.button);
      break;
   case SDL_MOUSEWHEEL:
      translateWheel(event.wheel);
      break;
   default:
      break;
   }
}

void SdlBackend::pumpEvents()
{
   if (!Sdl::wasStarted(SDL_INIT_EVENTS))
      return;
   SDL_Event event;
   while (Sdl::PollEvent(&event))
      translateEvent(event);
}
