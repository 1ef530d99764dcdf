// The table of SDL's functions: filled from the system's library on the first call, and, when
// the library cannot be loaded, a console error and SDL's failures instead of a crash.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/log.h"
#include "winapi/sdlLibrary.h"

namespace
{
// Each error line printed, on the standard error where the death test reads it.
void printErrors(U32 level, const char* line)
{
   if (level == ConsoleLogEntry::Error)
      std::fprintf(stderr, "error: %s\n", line);
}
} // namespace

TEST(SdlLibrary, TheFirstCallLoadsTheSystemLibrary)
{
   EXPECT_NE(Sdl::GetTicks(), Uint32(-1));
   EXPECT_TRUE(Sdl::library.isLoaded());
   EXPECT_TRUE(Sdl::library.load());
   // The slots call the library itself: its own text of a scan code's name.
   EXPECT_STREQ(Sdl::GetScancodeName(SDL_SCANCODE_A), "A");
}

TEST(SdlLibraryDeathTest, AMissingLibraryIsAConsoleErrorAndSdlsFailures)
{
   EXPECT_EXIT(
      {
         Log::addConsumer(printErrors);
         bool answers = !Sdl::library.load("libSDL2-missing.so.0") && !Sdl::library.isLoaded();
         answers &= !Sdl::wasStarted(SDL_INIT_EVENTS);
         answers &= Sdl::InitSubSystem(SDL_INIT_EVENTS) == -1;
         answers &= std::strstr(Sdl::GetError(), "libSDL2-missing.so.0") != nullptr;
         SDL_Event event;
         answers &= Sdl::PollEvent(&event) == 0 && Sdl::WaitEventTimeout(&event, 10) == 0;
         answers &= Sdl::CreateWindow("none", 0, 0, 10, 10, 0) == nullptr;
         answers &= Sdl::NumJoysticks() == -1 && Sdl::GetTicks() == 0;
         answers &= std::strcmp(Sdl::GetScancodeName(SDL_SCANCODE_A), "") == 0;
         Sdl::Quit();
         std::exit(answers ? 0 : 2);
      },
      testing::ExitedWithCode(0), "error: Window layer: the SDL library could not be loaded \\(.*libSDL2-missing");
}
