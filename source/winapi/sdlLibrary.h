// SDL's functions as the layer calls them: slots of one table (platform/lazyLibrary.h), filled
// from the system's SDL library on the first call of any of them. A program that never opens a
// window, reads input or shows a message box never loads SDL and the many libraries it depends
// on (sound servers, Wayland, D-Bus ...), which were most of a bare start's time and memory.
// Without the library, starting a subsystem returns -1, waiting for or polling an event finds
// none, and SDL's error text is the loader's.
// Nothing outside source/winapi includes this header.
#pragma once

#include <SDL.h>

#include "platform/lazyLibrary.h"

// The window-system information call, declared as SDL_syswm.h does (that header brings in the
// window systems' own headers, which only x11Background.cpp includes).
struct SDL_SysWMinfo;
extern "C" SDL_bool SDL_GetWindowWMInfo(SDL_Window* window, SDL_SysWMinfo* info);

// Every SDL function the layer calls, with its prefix.
#define SDL_LIBRARY_FUNCTIONS(ENTRY) \
   ENTRY(SDL_, CaptureMouse) ENTRY(SDL_, ConvertPixels) ENTRY(SDL_, CreateSystemCursor) \
   ENTRY(SDL_, CreateWindow) ENTRY(SDL_, DestroyWindow) ENTRY(SDL_, GL_CreateContext) \
   ENTRY(SDL_, GL_DeleteContext) ENTRY(SDL_, GL_GetCurrentContext) ENTRY(SDL_, GL_GetCurrentWindow) \
   ENTRY(SDL_, GL_GetProcAddress) ENTRY(SDL_, GL_MakeCurrent) ENTRY(SDL_, GL_SetAttribute) \
   ENTRY(SDL_, GL_SwapWindow) ENTRY(SDL_, GetClipboardText) ENTRY(SDL_, GetDesktopDisplayMode) \
   ENTRY(SDL_, GetDisplayMode) ENTRY(SDL_, GetDisplayUsableBounds) ENTRY(SDL_, GetError) \
   ENTRY(SDL_, GetGlobalMouseState) ENTRY(SDL_, GetModState) ENTRY(SDL_, GetMouseState) \
   ENTRY(SDL_, GetNumDisplayModes) ENTRY(SDL_, GetScancodeName) ENTRY(SDL_, GetTicks) \
   ENTRY(SDL_, GetWindowBordersSize) ENTRY(SDL_, GetWindowData) ENTRY(SDL_, GetWindowFlags) \
   ENTRY(SDL_, GetWindowFromID) ENTRY(SDL_, GetWindowGammaRamp) ENTRY(SDL_, GetWindowPosition) \
   ENTRY(SDL_, GetWindowSize) ENTRY(SDL_, GetWindowSurface) ENTRY(SDL_, GetWindowTitle) \
   ENTRY(SDL_, GetWindowWMInfo) ENTRY(SDL_, HasClipboardText) ENTRY(SDL_, HideWindow) \
   ENTRY(SDL_, InitSubSystem) ENTRY(SDL_, JoystickClose) ENTRY(SDL_, JoystickGetAttached) \
   ENTRY(SDL_, JoystickGetAxis) ENTRY(SDL_, JoystickGetButton) ENTRY(SDL_, JoystickGetDeviceInstanceID) \
   ENTRY(SDL_, JoystickGetDeviceType) ENTRY(SDL_, JoystickGetHat) ENTRY(SDL_, JoystickName) \
   ENTRY(SDL_, JoystickNameForIndex) ENTRY(SDL_, JoystickNumAxes) ENTRY(SDL_, JoystickNumButtons) \
   ENTRY(SDL_, JoystickNumHats) ENTRY(SDL_, JoystickOpen) ENTRY(SDL_, JoystickUpdate) \
   ENTRY(SDL_, LockSurface) ENTRY(SDL_, MaximizeWindow) ENTRY(SDL_, MinimizeWindow) \
   ENTRY(SDL_, NumJoysticks) ENTRY(SDL_, PollEvent) ENTRY(SDL_, PushEvent) ENTRY(SDL_, Quit) \
   ENTRY(SDL_, RaiseWindow) ENTRY(SDL_, RegisterEvents) ENTRY(SDL_, RestoreWindow) \
   ENTRY(SDL_, SetClipboardText) ENTRY(SDL_, SetCursor) ENTRY(SDL_, SetHint) ENTRY(SDL_, SetWindowData) \
   ENTRY(SDL_, SetWindowDisplayMode) ENTRY(SDL_, SetWindowFullscreen) ENTRY(SDL_, SetWindowGammaRamp) \
   ENTRY(SDL_, SetWindowInputFocus) ENTRY(SDL_, SetWindowMouseGrab) ENTRY(SDL_, SetWindowPosition) \
   ENTRY(SDL_, SetWindowSize) ENTRY(SDL_, SetWindowTitle) ENTRY(SDL_, ShowCursor) \
   ENTRY(SDL_, ShowMessageBox) ENTRY(SDL_, ShowWindow) ENTRY(SDL_, StartTextInput) \
   ENTRY(SDL_, StopTextInput) ENTRY(SDL_, UnlockSurface) ENTRY(SDL_, UpdateWindowSurface) \
   ENTRY(SDL_, WaitEventTimeout) ENTRY(SDL_, WarpMouseGlobal) ENTRY(SDL_, WasInit) ENTRY(SDL_, free)

namespace Sdl
{
LAZY_LIBRARY_DECLARE_TABLE(SDL_LIBRARY_FUNCTIONS)

// SDL_WasInit of the given subsystems without loading the library: before it is loaded none
// has started.
bool wasStarted(Uint32 subsystems);
} // namespace Sdl
