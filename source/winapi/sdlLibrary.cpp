// The table of SDL's functions and the library they are filled from.
#include "winapi/sdlLibrary.h"

// The fill and the answers without the library live beside the slots they set.
namespace Sdl
{
namespace
{
void fill(LazyLibrary::Library& library);
void answerWithoutLibrary();
} // namespace
} // namespace Sdl

LazyLibrary::Library SdlLibrary::library("libSDL2-2.0.so.0", "Window layer: the SDL library",
                                         "there are no windows, input devices or message boxes", Sdl::fill,
                                         Sdl::answerWithoutLibrary);

namespace Sdl
{
#define SDL_LIBRARY_SLOT(name) LAZY_LIBRARY_DEFINE(SdlLibrary::library, SDL_, name)
SDL_LIBRARY_FUNCTIONS(SDL_LIBRARY_SLOT)
#undef SDL_LIBRARY_SLOT

namespace
{
void fill(LazyLibrary::Library& library)
{
#define SDL_LIBRARY_FIND(name) LAZY_LIBRARY_FIND(library, SDL_, name)
   SDL_LIBRARY_FUNCTIONS(SDL_LIBRARY_FIND)
#undef SDL_LIBRARY_FIND
   if (!library.foundAll())
      return;
#define SDL_LIBRARY_SET(name) LAZY_LIBRARY_SET(library, SDL_, name)
   SDL_LIBRARY_FUNCTIONS(SDL_LIBRARY_SET)
#undef SDL_LIBRARY_SET
}

// Waiting for or polling an event reports none.
int noEvent(SDL_Event*)
{
   return 0;
}

int noEventWithin(SDL_Event*, int)
{
   return 0;
}

// SDL's error text is why the library could not be loaded.
const char* loadError()
{
   return SdlLibrary::library.error();
}

void answerWithoutLibrary()
{
#define SDL_LIBRARY_ABSENT(name) LAZY_LIBRARY_ABSENT(SDL_, name)
   SDL_LIBRARY_FUNCTIONS(SDL_LIBRARY_ABSENT)
#undef SDL_LIBRARY_ABSENT
   PollEvent.set(&noEvent);
   WaitEventTimeout.set(&noEventWithin);
   GetError.set(&loadError);
}
} // namespace
} // namespace Sdl

bool SdlLibrary::wasStarted(Uint32 subsystems)
{
   return isLoaded() && Sdl::WasInit(subsystems) != 0;
}
