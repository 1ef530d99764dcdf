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

// Every SDL function the layer calls, by its name without the "SDL_" prefix.
#define SDL_LIBRARY_FUNCTIONS(X) \
   X(CaptureMouse) X(ConvertPixels) X(CreateSystemCursor) X(CreateWindow) X(DestroyWindow)\
   X(GL_CreateContext) X(GL_DeleteContext) X(GL_GetCurrentContext) X(GL_GetCurrentWindow) X(GL_GetProcAddress)\
   X(GL_MakeCurrent) X(GL_SetAttribute) X(GL_SwapWindow) X(GetClipboardText) X(GetDesktopDisplayMode)\
   X(GetDisplayMode) X(GetDisplayUsableBounds) X(GetError) X(GetGlobalMouseState) X(GetModState)\
   X(GetMouseState) X(GetNumDisplayModes) X(GetScancodeName) X(GetTicks) X(GetWindowBordersSize)\
   X(GetWindowData) X(GetWindowFlags) X(GetWindowFromID) X(GetWindowGammaRamp) X(GetWindowPosition)\
   X(GetWindowSize) X(GetWindowSurface) X(GetWindowTitle) X(GetWindowWMInfo) X(HasClipboardText)\
   X(HideWindow) X(InitSubSystem) X(JoystickClose) X(JoystickGetAttached) X(JoystickGetAxis)\
   X(JoystickGetButton) X(JoystickGetDeviceInstanceID) X(JoystickGetDeviceType) X(JoystickGetHat) X(JoystickName)\
   X(JoystickNameForIndex) X(JoystickNumAxes) X(JoystickNumButtons) X(JoystickNumHats) X(JoystickOpen)\
   X(JoystickUpdate) X(LockSurface) X(MaximizeWindow) X(MinimizeWindow) X(NumJoysticks)\
   X(PollEvent) X(PushEvent) X(Quit) X(RaiseWindow) X(RegisterEvents)\
   X(RestoreWindow) X(SetClipboardText) X(SetCursor) X(SetHint) X(SetWindowData)\
   X(SetWindowDisplayMode) X(SetWindowFullscreen) X(SetWindowGammaRamp) X(SetWindowInputFocus) X(SetWindowMouseGrab)\
   X(SetWindowPosition) X(SetWindowSize) X(SetWindowTitle) X(ShowCursor) X(ShowMessageBox)\
   X(ShowWindow) X(StartTextInput) X(StopTextInput) X(UnlockSurface) X(UpdateWindowSurface)\
   X(WaitEventTimeout) X(WarpMouseGlobal) X(WasInit) X(free)

namespace SdlLibrary
{
// The system's SDL library, loaded on the first call of any slot.
extern LazyLibrary::Library library;

// Loads the library now, from the given file or the system's; false when it is missing.
inline bool load(const char* file = nullptr)
{
   return library.load(file);
}

// The library has been loaded; asking never loads it.
inline bool isLoaded()
{
   return library.isLoaded();
}

// SDL_WasInit of the given subsystems without loading the library: before it is loaded none
// has started.
bool wasStarted(Uint32 subsystems);
} // namespace SdlLibrary

namespace Sdl
{
#define SDL_LIBRARY_SLOT(name) LAZY_LIBRARY_DECLARE(SDL_, name)
SDL_LIBRARY_FUNCTIONS(SDL_LIBRARY_SLOT)
#undef SDL_LIBRARY_SLOT
} // namespace Sdl
