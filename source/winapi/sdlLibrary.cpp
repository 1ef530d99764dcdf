// The table of SDL's functions and the library they are filled from.
#include "winapi/sdlLibrary.h"

namespace Sdl
{
namespace
{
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
const char* loadError();

void answersOfTheirOwn()
{
   PollEvent.set(&noEvent);
   WaitEventTimeout.set(&noEventWithin);
   GetError.set(&loadError);
}
} // namespace

LAZY_LIBRARY_DEFINE_TABLE(SDL_LIBRARY_FUNCTIONS, "libSDL2-2.0.so.0", "Window layer: the SDL library",
                          "there are no windows, input devices or message boxes", answersOfTheirOwn)

namespace
{
const char* loadError()
{
   return library.error();
}
} // namespace

bool wasStarted(Uint32 subsystems)
{
   return library.isLoaded() && WasInit(subsystems) != 0;
}
} // namespace Sdl
