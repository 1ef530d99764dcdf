// The program's entry point: the one game object, the argument list with the program's own
// path first, and the run that brackets the game's main with the glyph rasteriser's surface.
#include <cstring>
#include <unistd.h>

#include "core/memory.h"
#include "core/vector.h"
#include "game/demoGame.h"
#include "game/gameHooks.h"
#include "platform/commandLine.h"
#include "platform/platformMain.h"

namespace
{
// The one game object; constructing it makes it the global game object.
DemoGame gDemoGame;

// Longest own path kept, in bytes (a longer one is cut).
constexpr U32 MaxOwnPathLength = 255;

S32 run(S32 argc, const char** argv)
{
   Platform::setWindowSize(0, 0);
   callHook(gameHooks().render.initFontSurface);
   const S32 result = Game->main(argc, argv);
   callHook(gameHooks().render.shutdownFontSurface);
   return result;
}
} // namespace

int main(int argc, char** argv)
{
   char ownPath[MaxOwnPathLength + 1] = {};
   const ssize_t length = readlink("/proc/self/exe", ownPath, MaxOwnPathLength);
   if (length <= 0)
   {
      // Without the running program's path, the name it was started by.
      U32 i = 0;
      for (; argc > 0 && argv[0][i] && i < MaxOwnPathLength; i++)
         ownPath[i] = argv[0][i];
      ownPath[i] = 0;
   }

   // The shell has split the command line already; each argument is copied into a block of
   // its own, as the splitter does for a line.
   Vector<char*> arguments;
   arguments.push_back(ownPath);
   for (int i = 1; i < argc; i++)
   {
      const U32 size = U32(std::strlen(argv[i])) + 1;
      char* copy = static_cast<char*>(Memory::alloc(size));
      std::memcpy(copy, argv[i], size);
      arguments.push_back(copy);
   }

   const S32 result = run(S32(arguments.size()), const_cast<const char**>(arguments.address()));

   CommandLine::freeArguments(arguments, 1);
   return result;
}
