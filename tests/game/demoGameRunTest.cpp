// A whole run of the game in a child process: the libraries start, the command line reaches
// the variables, the entry script runs, the frames run until the script's quit, and shutdown
// calls onExit before the object model stops.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/consoleHooks.h"
#include "game/demoGame.h"
#include "game/gameHooks.h"
#include "platform/platformQuit.h"
#include "support/tempFolder.h"

namespace
{
// Stands in for the interpreter: reports what the script would see, then quits as the
// script's quit() does.
const char* runScript(const char* text, StringTableEntry fileName, bool)
{
   // Bound variables are formatted into a shared buffer: each is copied before the next read.
   std::string report = std::string("script ") + fileName + " [" + text + "]";
   for (const char* name : {"Game::argc", "Game::argv1", "timeScale", "frameSkip", "MRRetry", "platform"})
      report += std::string(" ") + name + "=" + Con::getVariable(name);
   std::fprintf(stderr, "%s\n", report.c_str());
   Con::addCommand(nullptr, "onExit", [](SimObject*, S32, const char**) { std::fprintf(stderr, "onExit\n"); }, "", 1, 1);
   Platform::postQuitMessage(0);
   return "";
}

[[noreturn]] void runGame(const std::string& runtimeFolder, const char* script)
{
   setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
   Con::ScriptHooks hooks = Con::scriptHooks();
   hooks.evaluate = runScript;
   Con::setScriptHooks(hooks);
   GameHooks& game = gameHooks();
   game.objectModel.init = [] { std::fprintf(stderr, "simInit\n"); };
   game.objectModel.shutdown = [] { std::fprintf(stderr, "simShutdown\n"); };
   game.net.process = [] { std::fprintf(stderr, "frame\n"); };

   DemoGame demo;
   const char* argv[] = {"quorrel", script};
   const S32 result = demo.main(2, argv);
   std::fprintf(stderr, "result=%d running=%d\n", result, demo.isRunning() ? 1 : 0);
   std::exit(result);
}
} // namespace

TEST(DemoGameRun, StartsRunsTheScriptAndShutsDownInOrder)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   TempFolder folder;
   const std::string script = folder.writeFile("game/main.cs", "quit();");
   const std::string runtime = folder.makeFolder("runtime");
   EXPECT_EXIT(runGame(runtime, script.c_str()), testing::ExitedWithCode(0),
               "simInit\nscript [^ ]*/game/main.cs \\[quit\\(\\);\\] Game::argc=2 Game::argv1=[^ ]*/game/main.cs "
               "timeScale=1 frameSkip=0 MRRetry=3 platform=windows\nframe\nonExit\nsimShutdown\nresult=0 running=0\n");
}

TEST(DemoGameRun, AFailedStartUpEndsWithAnErrorStatus)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   TempFolder folder;
   const std::string runtime = folder.makeFolder("runtime");
   const std::string missing = folder / "missing.cs";
   EXPECT_EXIT(runGame(runtime, missing.c_str()), testing::ExitedWithCode(1),
               "simInit\nError: Failed to open \"main.cs\".\n(.|\n)*Error: Failed to initialize game, shutting "
               "down.\n(.|\n)*simShutdown\nresult=1 running=1\n");
}
