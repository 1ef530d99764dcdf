// The program's own command-line switches (see programOptions.h).
#include "game/programOptions.h"

#include <cstdio>

#include "platform/platformString.h"

namespace
{
// Answers the switches that need no running game, by plain comparison of the argument words. The
// two functions keep no state and leave the argument list as it is, so the game still receives
// every word. The informational check has to come before start-up, because its true result tells
// main to return at once. Adjacent literals join into this single help string.
constexpr const char* HelpText =
   "Usage: quorrel [-project FOLDER] [SCRIPT.cs] [ARGUMENTS...]\n"
   "Runs a game written in the engine's script language.\n"
   "\n"
   "  SCRIPT.cs        the game's entry script, found from the folder the program was started\n"
   "                   in; its folder becomes the game's folder. Without one (or when it does\n"
   "                   not open) main.cs in the program's own folder runs.\n"
   "  ARGUMENTS        passed to the game: $Game::argc counts the words of the command line\n"
   "                   and $Game::argv0, $Game::argv1, ... hold them.\n"
   "  -project FOLDER  set aside when the entry script is chosen; the game's scripts still\n"
   "                   see both words.\n"
   "  -verbose         shows the engine's routine start-up lines on the terminal as well as in\n"
   "                   the console log (anywhere on the command line).\n"
   "  -h, --help       prints this text and ends.\n"
   "  --version        prints the engine's version and ends.\n"
   "\n"
   "An interrupt (Ctrl+C) or a terminate signal ends the game through its shutdown (the\n"
   "script's onExit runs); a second one ends it at once.\n";
} // namespace

bool ProgramOptions::answerInformational(S32 argc, const char** argv)
{
   // With no argument after the program's name there is no argv[1] to compare.
   if (argc < 2)
      return false;
   // Only the first argument counts: in "main.cs --help" the switch is left for the game's script,
   // and the program starts normally.
   if (strCompare(argv[1], "--help") == 0 || strCompare(argv[1], "-h") == 0)
   {
      std::fputs(HelpText, stdout);
      return true;
   }
   if (strCompare(argv[1], "--version") == 0)
   {
      std::printf("quorrel %s (version number %d)\n", QUORREL_VERSION_STRING, QUORREL_VERSION_NUMBER);
      return true;
   }
   return false;
}

bool ProgramOptions::isVerbose(S32 argc, const char** argv)
{
   // Starts at 1 to pass over the program's own name, and looks at every later word, even one
   // meant for the game.
   for (S32 i = 1; i < argc; i++)
      if (strCompare(argv[i], "-verbose") == 0)
         return true;
   return false;
}
