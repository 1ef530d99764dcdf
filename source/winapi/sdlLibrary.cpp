// The table of SDL's functions: every slot starts at a stub that loads the library and then
// calls what the slot holds, so the first call of any function fills them all.
#include "winapi/sdlLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <type_traits>

#include "platform/log.h"

namespace
{
// The table holds the library's functions.
std::atomic<bool> sLoaded = false;
// Why the library could not be loaded: SDL's error text once the table answers without it.
char sLoadError[512] = "";

template <typename FunctionPointer>
struct Stubs;

template <typename Result, typename... Arguments>
struct Stubs<Result (*)(Arguments...)>
{
   using Slot = SdlLibrary::Function<Result (*)(Arguments...)>;

   // A slot's first call: the library is loaded, and the slot then holds SDL's function (or
   // the answer without it).
   template <const Slot* slot>
   static Result first(Arguments... arguments)
   {
      SdlLibrary::load();
      return (*slot)(arguments...);
   }

   // A slot's answer without the library: SDL's failure (-1) where it returns a status,
   // otherwise nothing (no object, zero, false).
   static Result absent(Arguments...)
   {
      if constexpr (std::is_same_v<Result, int>)
         return -1;
      else if constexpr (std::is_same_v<Result, const char*>)
         return "";
      else
         return Result();
   }
};

// Waiting for or polling an event reports none.
int noEvent(SDL_Event*)
{
   return 0;
}

int noEventWithin(SDL_Event*, int)
{
   return 0;
}

const char* loadError()
{
   return sLoadError;
}

// Fills every slot from the library; false (the slots untouched) when the library or one of
// its functions is missing.
bool bind(const char* file)
{
   void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
   if (!library)
   {
      std::snprintf(sLoadError, sizeof(sLoadError), "%s", dlerror());
      return false;
   }
#define SDL_LIBRARY_FIND(name) void* name = dlsym(library, "SDL_" #name);
   SDL_LIBRARY_FUNCTIONS(SDL_LIBRARY_FIND)
#undef SDL_LIBRARY_FIND
#define SDL_LIBRARY_CHECK(name)                                                                             \
   if (!name)                                                                                              \
   {                                                                                                       \
      std::snprintf(sLoadError, sizeof(sLoadError), "%s has no function SDL_" #name, file);                \
      dlclose(library);                                                                                    \
      return false;                                                                                        \
   }
   SDL_LIBRARY_FUNCTIONS(SDL_LIBRARY_CHECK)
#undef SDL_LIBRARY_CHECK
#define SDL_LIBRARY_FILL(name) Sdl::name.set(reinterpret_cast<decltype(&::SDL_##name)>(name));
   SDL_LIBRARY_FUNCTIONS(SDL_LIBRARY_FILL)
#undef SDL_LIBRARY_FILL
   return true;
}

// Every slot answers without the library.
void answerWithoutLibrary()
{
#define SDL_LIBRARY_ABSENT(name) Sdl::name.set(&Stubs<decltype(&::SDL_##name)>::absent);
   SDL_LIBRARY_FUNCTIONS(SDL_LIBRARY_ABSENT)
#undef SDL_LIBRARY_ABSENT
   Sdl::PollEvent.set(&noEvent);
   Sdl::WaitEventTimeout.set(&noEventWithin);
   Sdl::GetError.set(&loadError);
}
} // namespace

namespace Sdl
{
#define SDL_LIBRARY_SLOT(name)                                                                              \
   SdlLibrary::Function<decltype(&::SDL_##name)> name{&Stubs<decltype(&::SDL_##name)>::first<&name>};
SDL_LIBRARY_FUNCTIONS(SDL_LIBRARY_SLOT)
#undef SDL_LIBRARY_SLOT
} // namespace Sdl

bool SdlLibrary::load(const char* file)
{
   static std::once_flag once;
   static bool loaded = false;
   std::call_once(once, [file] {
      loaded = bind(file);
      sLoaded.store(loaded, std::memory_order_release);
      if (loaded)
         return;
      answerWithoutLibrary();
      Log::errorf("Window layer: the SDL library could not be loaded (%s); there are no windows, input "
                  "devices or message boxes.",
                  sLoadError);
   });
   return loaded;
}

bool SdlLibrary::isLoaded()
{
   return sLoaded.load(std::memory_order_acquire);
}

bool SdlLibrary::wasStarted(Uint32 subsystems)
{
   return isLoaded() && Sdl::WasInit(subsystems) != 0;
}
