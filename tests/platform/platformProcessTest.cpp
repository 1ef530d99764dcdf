// Starting programs with an argument vector: arguments reach the program unchanged and are
// never read by a shell; relative programs without a search are refused.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "platform/platformProcess.h"
#include "support/tempFolder.h"

namespace
{
// A program that writes its arguments, one per line, into the file named by its first one.
std::string makeRecorder(const TempFolder& folder)
{
   std::string program = folder.writeFile("recorder", "#!/bin/sh\nout=\"$1\"; shift\n"
                                                      "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.part\"\n"
                                                      "mv \"$out.part\" \"$out\"\n");
   chmod(program.c_str(), 0755);
   return program;
}

std::string waitForFile(const std::string& path)
{
   for (int i = 0; i < 500 && !std::filesystem::exists(path); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
   return TempFolder::readFile(path);
}

} // namespace

TEST(PlatformProcess, ArgumentsArriveUnchangedWithoutAShell)
{
   TempFolder folder;
   std::string program = makeRecorder(folder);
   std::string record = folder / "record.txt";
   const char* argv[] = {program.c_str(), record.c_str(), "two words", "$(touch injected)", "a;b|c", nullptr};
   ASSERT_TRUE(Platform::spawnProcess(program.c_str(), argv, false));
   EXPECT_EQ(waitForFile(record), "two words\n$(touch injected)\na;b|c\n");
   EXPECT_FALSE(std::filesystem::exists(folder / "injected"));
}

TEST(PlatformProcess, RelativeProgramsAreRefusedWithoutASearch)
{
   const char* argv[] = {"recorder", nullptr};
   EXPECT_FALSE(Platform::spawnProcess("recorder", argv, false));
   EXPECT_FALSE(Platform::spawnProcess("./recorder", argv, false));
}

TEST(PlatformProcess, MissingProgramsAndEmptyArgumentsFail)
{
   TempFolder folder;
   std::string missing = folder / "missing";
   const char* argv[] = {missing.c_str(), nullptr};
   EXPECT_FALSE(Platform::spawnProcess(missing.c_str(), argv, false));
   EXPECT_FALSE(Platform::spawnProcess("no-such-program-anywhere", argv, true));
   const char* empty[] = {nullptr};
   EXPECT_FALSE(Platform::spawnProcess(missing.c_str(), empty, false));
   EXPECT_FALSE(Platform::spawnProcess("", argv, true));
}
