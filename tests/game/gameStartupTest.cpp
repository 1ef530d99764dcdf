// The entry script's choice and run ("-project", a script in a sub-folder, a missing script,
// the game's folder), and the game's shutdown step.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/compiler/codeBlock.h"
#include "console/console.h"
#include "core/resManager.h"
#include "game/gameStartup.h"
#include "platform/platformFolders.h"
#include "winapi/winMessageBox.h"
#include "platform/platformPath.h"
#include "sim/simManager.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "support/simStart.h"
#include "support/tempFolder.h"

namespace
{
// What an entry script reported through recordRun(text): the text, the script's file and the
// working folder while it ran.
struct Evaluation
{
   std::string text;
   std::string fileName;
   std::string workingFolder;
};

// The two recorders are plain functions without a context argument, so what they collect sits in
// globals, which SetUp empties for each test.
std::vector<Evaluation> gEvaluations;
std::vector<std::string> gBoxes;

void recordRun(SimObject*, S32, const char** argv)
{
   // argv[0] is the function's own name, so the text is argv[1]. The file and the folder are read
   // during the call, as they describe the script that is running at that moment.
   gEvaluations.push_back({argv[1], CodeBlock::getCurrentCodeBlockFullPath(), Platform::getCurrentDirectory()});
}

// Answers a message box at once with OK, so a failing start-up does not wait for a user, and keeps
// it as "title|message".
int32_t recordBox(const char* message, const char* title, UINT)
{
   gBoxes.push_back(std::string(title) + "|" + message);
   return IDOK;
}

class EntryScript : public ::testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      if (!gResourceManager)
         ResourceManager::create();
      // The limits of 2 and 2 count the function's name, so scripts must pass exactly one
      // argument.
      Con::addCommand(nullptr, "recordRun", recordRun, "", 2, 2);
      SetMessageBoxAnswerHook(recordBox);
      gEvaluations.clear();
      gBoxes.clear();
      // Running an entry script changes the working folder of the whole process, so the old one is
      // kept for TearDown.
      mWorkingFolder = std::filesystem::current_path();
   }
   void TearDown() override
   {
      SetMessageBoxAnswerHook(nullptr);
      // The temporary folder is a member and is destroyed after TearDown, so the process has to
      // step out of it first.
      std::filesystem::current_path(mWorkingFolder);
   }

   bool run(std::vector<const char*> arguments)
   {
      // The program's name takes index 0, as in a real command line; an empty list therefore still
      // gives an argument count of 1.
      arguments.insert(arguments.begin(), "/usr/games/quorrel");
      return GameStartup::runEntryScript(S32(arguments.size()), arguments.data());
   }

   std::filesystem::path mWorkingFolder;
   TempFolder mFolder;
};
} // namespace

TEST_F(EntryScript, AScriptInASubFolderRunsThere)
{
   const std::string script = mFolder.writeFile("game/levels/start.cs", "recordRun(\"started\");\n");
   ASSERT_TRUE(run({script.c_str()}));
   ASSERT_EQ(gEvaluations.size(), 1u);
   EXPECT_EQ(gEvaluations[0].text, "started");
   // The working folder is the script's own folder, levels, and not the game folder above it.
   EXPECT_EQ(gEvaluations[0].workingFolder, mFolder / "game/levels");
   EXPECT_STREQ(Platform::startupFolder(), (mFolder / "game/levels").c_str());
   EXPECT_TRUE(gBoxes.empty());
}

// The text of a large entry script goes back to the system as its parse passes it: the script
// still runs whole, and a syntax error at its end still shows the text around it.
TEST_F(EntryScript, ALargeScriptRunsWholeAndItsLateSyntaxErrorShowsItsText)
{
   std::string statements;
   for (U32 i = 0; i < 60000; i++)
      statements += "$entryBig[" + std::to_string(i) + "] = " + std::to_string(i % 1000) + " + 1;\n";
   const std::string sound = mFolder.writeFile("big.cs", statements + "recordRun($entryBig[59999] @ $entryBig[1234]);\n");
   ASSERT_TRUE(run({sound.c_str()}));
   ASSERT_EQ(gEvaluations.size(), 1u);
   // Entry 59999 holds 999 + 1 and entry 1234 holds 234 + 1; joined as text, 1000 and 235 give
   // "1000235". A statement lost at the end or near the start would change it.
   EXPECT_EQ(gEvaluations[0].text, "1000235");

   const std::string broken =
      mFolder.writeFile("broken.cs", statements + "$entryTail = \"the tail of the text\";\nrecordRun(1 +);\n");
   const std::string output = consoleOutputOf([&] { run({broken.c_str()}); });
   // The count is still the 1 left by the sound script: the broken one did not reach recordRun.
   EXPECT_EQ(gEvaluations.size(), 1u);
   EXPECT_NE(output.find("Line: 60002"), std::string::npos) << output;
   EXPECT_NE(output.find("$entryTail = \"the tail of the text\";"), std::string::npos) << output.substr(output.size() > 1500 ? output.size() - 1500 : 0);
   // The text shown reaches back at least two lines before the error, to the last of the generated
   // assignments.
   EXPECT_NE(output.find("$entryBig[59999] = 999 + 1;"), std::string::npos);
}

TEST_F(EntryScript, ProjectAndItsFolderAreSkipped)
{
   const std::string script = mFolder.writeFile("main2.cs", "recordRun(\"main2\");");
   // The capital P shows that the option is matched without regard to case. The option and its
   // folder are passed over, the script comes next, and the argument after it does not disturb the
   // choice.
   ASSERT_TRUE(run({"-Project", "/some/project/folder", script.c_str(), "extra"}));
   ASSERT_EQ(gEvaluations.size(), 1u);
   EXPECT_EQ(gEvaluations[0].text, "main2");
}

TEST_F(EntryScript, WithoutAMainScriptStartUpFails)
{
   // This path exists and ends in .cs but is a folder, so a check for mere existence would wrongly
   // accept it.
   const std::string folder = mFolder.makeFolder("not-a-script.cs");
   const std::string missing = mFolder / "missing.cs";
   const std::vector<std::vector<const char*>> commandLines = {
      {},
      {missing.c_str()},
      {folder.c_str()},
      // "-project" with nothing after it is an ordinary (missing) script name.
      {"-project"},
   };
   for (const std::vector<const char*>& arguments : commandLines)
   {
      // The boxes are emptied for each command line, so the comparison below proves exactly one
      // box per failure.
      gBoxes.clear();
      testing::internal::CaptureStderr();
      EXPECT_FALSE(run(arguments));
      const std::string errors = testing::internal::GetCapturedStderr();
      EXPECT_EQ(gBoxes, (std::vector<std::string>{"Error|Failed to open \"main.cs\"."}));
      EXPECT_NE(errors.find("Error: Failed to open \"main.cs\"."), std::string::npos) << errors;
   }
   EXPECT_TRUE(gEvaluations.empty());
}

TEST_F(EntryScript, ANamedScriptIsFoundFromTheStartFolderAndItsFolderIsTheGames)
{
   mFolder.writeFile("games/harbour/main.cs", "recordRun(\"y\");");
   mFolder.writeFile("games/harbour/art/notes.txt", "n");
   mFolder.writeFile("start/here.txt", "x");
   // The script is named relative to this folder, which is neither the game's folder nor the
   // program's.
   std::filesystem::current_path(mFolder / "start");
   ASSERT_TRUE(run({"../games/harbour/main.cs"}));

   const std::string game = mFolder / "games/harbour";
   ASSERT_EQ(gEvaluations.size(), 1u);
   EXPECT_EQ(gEvaluations[0].text, "y");
   // The relative name has become a full path with the ".." resolved.
   EXPECT_EQ(gEvaluations[0].fileName, game + "/main.cs");
   EXPECT_EQ(gEvaluations[0].workingFolder, game);
   EXPECT_STREQ(Platform::startupFolder(), game.c_str());
   EXPECT_NE(gResourceManager->find((game + "/art/notes.txt").c_str()), nullptr);
   // This file exists on disk, so not finding it shows that the resource manager looks in the
   // game's folder and not in the folder the program was started from.
   EXPECT_EQ(gResourceManager->find((mFolder / "start/here.txt").c_str()), nullptr);
   EXPECT_TRUE(gResourceManager->isWritablePath((game + "/saved.txt").c_str()));
   EXPECT_FALSE(gResourceManager->isWritablePath((mFolder / "start/saved.txt").c_str()));
}

TEST_F(EntryScript, WithoutANamedScriptTheProgramFolderIsTheGames)
{
   // A name that is no file from the start folder names no script: the program's folder is
   // the game's, and main.cs is looked for there (this test program's folder has none).
   std::filesystem::current_path(mFolder.path());
   // A decoy: if main.cs were looked for in the working folder, this one would run and record an
   // entry.
   mFolder.writeFile("main.cs", "recordRun(\"y\");");
   testing::internal::CaptureStderr();
   EXPECT_FALSE(run({"relative.cs"}));
   testing::internal::GetCapturedStderr();
   EXPECT_TRUE(gEvaluations.empty());
   const std::string programFolder = Platform::getExecutablePath();
   // The run failed, yet the working folder and the writable path have already moved to the
   // program's folder.
   EXPECT_EQ(std::string(Platform::getCurrentDirectory()), programFolder);
   EXPECT_TRUE(gResourceManager->isWritablePath((programFolder + "/saved.txt").c_str()));
   EXPECT_FALSE(gResourceManager->isWritablePath((mFolder / "saved.txt").c_str()));
}

TEST(GameShutdown, OnExitRunsBeforeTheObjectModelStops)
{
   SimStarted sim;
   // Static, so that the lambda below can use it without a capture and still convert to the plain
   // function pointer addCommand takes. It would keep its entries if the test were repeated in one
   // process, hence the clear.
   static std::vector<std::string> steps;
   steps.clear();
   // The first shutdown comes before this test registers onExit and must stop the object model all
   // the same.
   GameStartup::shutdownGame();
   EXPECT_FALSE(Sim::isStarted());

   // The object model was stopped just above, so it is started again for the second round.
   Sim::init();
   Con::addCommand(nullptr, "onExit",
                   [](SimObject*, S32, const char**) { steps.push_back(Sim::isStarted() ? "started" : "stopped"); },
                   "", 1, 1);
   GameStartup::shutdownGame();
   // A single "started" shows both that onExit ran once and that the object model was still up at
   // that moment.
   EXPECT_EQ(steps, (std::vector<std::string>{"started"}));
   EXPECT_FALSE(Sim::isStarted());
}
