// The program's entry point: the one game object and the argument list with the program's own
// path first.
#include <unistd.h>

#include "core/vector.h"
#include "game/demoGame.h"
#include "game/programOptions.h"
#include "platform/commandLine.h"
#include "platform/platformString.h"
#include "platform/platformWindowState.h"
#include "platformWin32/winFont.h"

namespace
{
// The one game object; constructing it makes it the global game object.
DemoGame gDemoGame;

// Longest own path kept, in bytes (a longer one is cut).
constexpr U32 MaxOwnPathLength = 255;

S32 run(S32 argc, const char** argv)
{
   Platform::setWindowSize(0, 0);
   // The glyph rasteriser's surface lives as long as the game.
   initFontSurface();
   const S32 result = Game->main(argc, argv);
   shutdownFontSurface();
   return result;
}
} // namespace

int main(int argc, char** argv)
{
   if (ProgramOptions::answerInformational(argc, const_cast<const char**>(argv)))
      return 0;
   char ownPath[MaxOwnPathLength + 1] = {};
   const ssize_t length = readlink("/proc/self/exe", ownPath, MaxOwnPathLength);
   if (length <= 0)
   {
      // Without the running program's path, the name it was started by.
      if (argc > 0)
         strCopyN(ownPath, argv[0], MaxOwnPathLength);
   }

   // The shell has split the command line already; each argument is copied into a block of
   // its own, as the splitter does for a line.
   Vector<char*> arguments;
   arguments.push_back(ownPath);
   for (int i = 1; i < argc; i++)
      arguments.push_back(strDuplicate(argv[i], __FILE__, __LINE__));

   const S32 result = run(S32(arguments.size()), const_cast<const char**>(arguments.address()));

   CommandLine::freeArguments(arguments, 1);
   return result;
}
