// Running programs from script: the start result, the callback once the program ended (carried
// to the main thread through the event queue), the arguments split as a command line, the
// folder the program runs in, and the browser's open command.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platformWin32/platformWebBrowser.h"
#include "sim/simEvents.h"
#include "support/engineStart.h"
#include "support/simStart.h"
#include "support/tempFolder.h"

namespace
{
std::vector<std::string> gDone;

void recordDone(SimObject*, S32, const char** argv)
{
   gDone.push_back(argv[1]);
}

std::string call(std::vector<const char*> argv)
{
   return Con::execute(S32(argv.size()), argv.data());
}

// Runs the event queue until a callback arrived or about two seconds passed.
void runEventsUntilDone()
{
   for (int i = 0; i < 200 && gDone.empty(); i++)
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Sim::advanceTime(10);
   }
}

class ShellExecute : public testing::Test
{
protected:
   void SetUp() override
   {
      Con::addCommand(nullptr, "onExecuteDone", recordDone, "", 2, 2);
      gDone.clear();
   }

   SimStarted mSim;
};
} // namespace

TEST_F(ShellExecute, AProgramThatEndsCallsOnExecuteDoneWithOne)
{
   for (const char* program : {"/bin/true", "/bin/false"})
   {
      SCOPED_TRACE(program);
      gDone.clear();
      EXPECT_EQ(call({"shellExecute", program}), "1");
      runEventsUntilDone();
      EXPECT_EQ(gDone, std::vector<std::string>{"1"});
   }
}

TEST_F(ShellExecute, AMissingProgramReturnsFalseAndCallsNothing)
{
   TempFolder folder;
   const std::string missing = folder / "missing";
   EXPECT_EQ(call({"shellExecute", missing.c_str()}), "0");
   for (int i = 0; i < 30; i++)
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Sim::advanceTime(10);
   }
   EXPECT_TRUE(gDone.empty());
}

TEST_F(ShellExecute, ArgumentsAreSplitAsACommandLineAndTheProgramRunsInTheFolder)
{
   TempFolder folder;
   EXPECT_EQ(call({"shellExecute", "/bin/sh", "-c \"pwd > where; echo $0 > args\" \"two words\"",
                   folder.path().c_str()}),
             "1");
   runEventsUntilDone();
   EXPECT_EQ(gDone, std::vector<std::string>{"1"});
   EXPECT_EQ(TempFolder::readFile(folder / "where"), std::filesystem::canonical(folder.path()).string() + "\n");
   EXPECT_EQ(TempFolder::readFile(folder / "args"), "two words\n");
}

TEST(WebBrowser, OnlyWebAndMailAddressesReachTheOpenerAsOneArgument)
{
   TempFolder folder;
   const std::string record = folder / "record.txt";
   const std::string opener = folder.writeFile("xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; "
                                                           "done >> '" + record + "'\n");
   chmod(opener.c_str(), 0755);
   const std::string previousPath = std::getenv("PATH");
   setenv("PATH", (folder.path() + ":" + previousPath).c_str(), 1);

   EXPECT_TRUE(Platform::openWebBrowser("mailto:someone@example.com"));
   // The shell makes the file before it writes the line, so the wait is for the whole line.
   for (int i = 0; i < 500 && !TempFolder::readFile(record).ends_with('\n'); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
   EXPECT_EQ(TempFolder::readFile(record), "mailto:someone@example.com\n");
   for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", ""})
   {
      SCOPED_TRACE(refused);
      EXPECT_FALSE(Platform::openWebBrowser(refused));
   }
   EXPECT_FALSE(Platform::openWebBrowser(nullptr));
   setenv("PATH", previousPath.c_str(), 1);
}

TEST(WebBrowser, NoRegistryFlagMakesAKoreanBuild)
{
   EngineStart::startConsole();
   EXPECT_EQ(call({"isKoreanBuild"}), "0");
}
