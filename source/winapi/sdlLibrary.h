// SDL's functions as the layer calls them: each is a slot of one table, filled from the system's
// SDL library (opened by name with dlopen) on the first call of any of them. A program that never
// opens a window, reads input or shows a message box never loads SDL and the many libraries it
// depends on (sound servers, Wayland, D-Bus ...), which is most of a bare start's time and memory.
// When the library cannot be loaded, a console error names it once, and every slot answers as
// SDL does when it fails: starting a subsystem returns -1, other calls report nothing (no
// event, no window, zero) and SDL's error text is the loader's.
// Nothing outside source/winapi includes this header.
#pragma once

#include <SDL.h>

#include <atomic>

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
template <typename FunctionPointer>
class Function;

// One slot: calling it calls SDL's function through the table.
template <typename Result, typename... Arguments>
class Function<Result (*)(Arguments...)>
{
public:
   using Pointer = Result (*)(Arguments...);

   constexpr explicit Function(Pointer first) : mCall(first) {}

   Result operator()(Arguments... arguments) const
   {
      return mCall.load(std::memory_order_acquire)(arguments...);
   }

   void set(Pointer call) { mCall.store(call, std::memory_order_release); }

private:
   std::atomic<Pointer> mCall;
};

// Opens the library from the given file (once, on the first call; later calls only report
// how the first went) and fills the table. False, with a console error naming the file, when
// the library or one of its functions is missing.
bool load(const char* file = "libSDL2-2.0.so.0");
// The library has been loaded; asking never loads it.
bool isLoaded();
// SDL_WasInit of the given subsystems without loading the library: before it is loaded none
// has started.
bool wasStarted(Uint32 subsystems);
} // namespace SdlLibrary

namespace Sdl
{
#define SDL_LIBRARY_SLOT(name) extern SdlLibrary::Function<decltype(&::SDL_##name)> name;
SDL_LIBRARY_FUNCTIONS(SDL_LIBRARY_SLOT)
#undef SDL_LIBRARY_SLOT
} // namespace Sdl
