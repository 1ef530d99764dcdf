// A whole run of the game in a child process: the libraries start, the command line reaches
// the variables, the entry script runs with the object model up, the frames run until the
// script's quit, and shutdown calls onExit before the object model stops.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "game/demoGame.h"
#include "sim/simManager.h"
#include "support/tempFolder.h"

namespace
{
// The script's reports: console lines that start with "game: ", copied to standard error.
void forwardReports(U32, const char* line)
{
   if (std::strncmp(line, "game: ", 6) == 0)
      std::fprintf(stderr, "%s\n", line + 6);
}

[[noreturn]] void runGame(const std::string& runtimeFolder, const char* script)
{
   setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
   DemoGame demo;
   const char* argv[] = {"quorrel", script};
   // The console starts inside main; its consumers list is kept from here on.
   Con::addConsumer(forwardReports);
   const S32 result = demo.main(2, argv);
   std::fprintf(stderr, "result=%d running=%d objectModel=%d\n", result, demo.isRunning() ? 1 : 0,
                Sim::isStarted() ? 1 : 0);
   std::exit(result);
}

const char* const EntryScript =
   "function onExit() { echo(\"game: onExit objectModel=\" @ isObject(RootGroup)); }\n"
   "echo(\"game: script argc=\" @ $Game::argc SPC \"argv1=\" @ $Game::argv1 SPC \"timeScale=\" @ $timeScale SPC "
   "\"frameSkip=\" @ $frameSkip SPC \"MRRetry=\" @ $MRRetry SPC \"platform=\" @ $platform SPC \"objectModel=\" @ "
   "isObject(RootGroup));\n"
   "quit();\n";
} // namespace

TEST(DemoGameRun, StartsRunsTheScriptAndShutsDownInOrder)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   TempFolder folder;
   const std::string script = folder.writeFile("game/main.cs", EntryScript);
   const std::string runtime = folder.makeFolder("runtime");
   EXPECT_EXIT(runGame(runtime, script.c_str()), testing::ExitedWithCode(0),
               "^script argc=2 argv1=[^ ]*/game/main.cs timeScale=1 frameSkip=0 MRRetry=3 platform=windows "
               "objectModel=1\nonExit objectModel=1\nresult=0 running=0 objectModel=0\n$");
}

TEST(DemoGameRun, AFailedStartUpEndsWithAnErrorStatus)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   TempFolder folder;
   const std::string runtime = folder.makeFolder("runtime");
   const std::string missing = folder / "missing.cs";
   EXPECT_EXIT(runGame(runtime, missing.c_str()), testing::ExitedWithCode(1),
               "Error: Failed to open \"main.cs\".\n(.|\n)*Error: Failed to initialize game, shutting "
               "down.\n(.|\n)*result=1 running=1 objectModel=0\n");
}
