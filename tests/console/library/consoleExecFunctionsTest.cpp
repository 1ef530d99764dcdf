// exec and compile over scripts made by each test: compiled files written, reused while they
// are current, ignored when old, never run after a failed compile; in-memory runs for
// missions, journalled and absolute scripts; journal recording and playback. A recording
// interpreter stands in for the bytecode interpreter and notes every block it is asked to run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console/compiler/codeBlock.h"
#include "console/compiler/codeTestSupport.h"
#include "console/library/consoleFunctionTestSupport.h"
#include "support/instrumentedBuilds.h"
#include "support/consoleTestSupport.h"
#include "core/resManager.h"
#include "platform/gameInterface.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"
#include "support/peakMemory.h"
#include "support/resourceTestSupport.h"
#include "support/tempFolder.h"

using ConsoleFunctionTest::call;

namespace
{
struct Run
{
   std::string name;
   std::string strings; // the marker the script passed
};
std::vector<Run> gRuns;

// Called by the test scripts: records the running block's name and the script's marker.
void recordExecRun(SimObject*, S32, const char** argv)
{
   StringTableEntry name = CodeBlock::getCurrentCodeBlockName();
   gRuns.push_back({name ? name : "", argv[1]});
}

std::string script(const std::string& marker)
{
   return "recordExecRun(\"" + marker + "\");\n";
}

// Sets a file's modification time that many seconds away from now.
void setAge(const std::string& path, int secondsFromNow)
{
   std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() +
                                             std::chrono::seconds(secondsFromNow));
}

class ExecFunctions : public ConsoleFunctionTest::FolderTest
{
protected:
   void SetUp() override
   {
      FolderTest::SetUp();
      gResourceManager->setWritablePaths(mWorking->path().c_str());
      Con::addCommand(nullptr, "recordExecRun", recordExecRun, "", 2, 2);
      gRuns.clear();
   }

   void TearDown() override
   {
      Con::setVariable("$Scripts::ignoreDSOs", "");
      FolderTest::TearDown();
   }

   // Writes a file in the working folder and lets the resource manager know it.
   std::string writeScript(const std::string& name, const std::string& text)
   {
      std::string full = writeFile(name, text);
      gResourceManager->addPath(mWorking->path().c_str());
      return full;
   }

   // The version word of a compiled file, or -1 when it is missing.
   static S64 versionOf(const std::string& file)
   {
      std::string bytes = TempFolder::readFile(file);
      if (bytes.size() < 4)
         return -1;
      U32 version;
      std::memcpy(&version, bytes.data(), 4);
      return version;
   }
};
} // namespace

TEST_F(ExecFunctions, ExecWritesTheCompiledFileAndLoadsIt)
{
   std::string source = writeScript("game/main.cs", script("first"));
   ConsoleTest::Capture capture;
   EXPECT_EQ(call({"exec", "game/main.cs"}), "1");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Normal, "Compiling " + source + "..."));
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Normal, "Loading compiled script " + source + "."));
   EXPECT_EQ(versionOf(source + ".dso"), 41);
   ASSERT_EQ(gRuns.size(), 1u);
   EXPECT_EQ(gRuns[0].name, "game/main.cs");
   EXPECT_NE(gRuns[0].strings.find("first"), std::string::npos);
}

TEST_F(ExecFunctions, ACurrentCompiledFileIsReusedAndAStaleOneRebuilt)
{
   std::string source = writeScript("main.cs", script("first"));
   ASSERT_EQ(call({"exec", "main.cs"}), "1");

   // A changed source that is older than the compiled file: the compiled file runs.
   ConsoleTest::writeFile(source, script("second"));
   setAge(source, -100);
   {
      ConsoleTest::Capture capture;
      gRuns.clear();
      EXPECT_EQ(call({"exec", "main.cs"}), "1");
      EXPECT_FALSE(capture.contains(ConsoleLogEntry::Normal, "Compiling " + source + "..."));
      ASSERT_EQ(gRuns.size(), 1u);
      EXPECT_NE(gRuns[0].strings.find("first"), std::string::npos);
   }
   // The source becomes newer: it is compiled again.
   setAge(source, 100);
   {
      ConsoleTest::Capture capture;
      gRuns.clear();
      EXPECT_EQ(call({"exec", "main.cs"}), "1");
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Normal, "Compiling " + source + "..."));
      ASSERT_EQ(gRuns.size(), 1u);
      EXPECT_NE(gRuns[0].strings.find("second"), std::string::npos);
   }
}

TEST_F(ExecFunctions, AnOldVersionCompiledFileIsIgnoredAndRebuilt)
{
   std::string source = writeScript("main.cs", script("current"));
   setAge(source, -100);
   std::string compiled = writeScript("main.cs.dso", std::string("\x28\0\0\0junk", 8));
   ConsoleTest::Capture capture;
   EXPECT_EQ(call({"exec", "main.cs"}), "1");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning,
                                "exec: Found an old DSO (" + compiled + ", ver 40 < 41), ignoring."));
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Normal, "Compiling " + source + "..."));
   EXPECT_EQ(versionOf(compiled), 41);
   ASSERT_EQ(gRuns.size(), 1u);
   EXPECT_NE(gRuns[0].strings.find("current"), std::string::npos);
}

TEST_F(ExecFunctions, ASyntaxErrorRunsNothingAndLeavesNoCompiledFile)
{
   std::string source = writeScript("broken.cs", "function ok() {}\n$x = ;\n");
   EXPECT_EQ(call({"exec", "broken.cs"}), "0");
   EXPECT_TRUE(gRuns.empty());
   EXPECT_FALSE(std::filesystem::exists(source + ".dso"));
}

TEST_F(ExecFunctions, AFailedCompileNeverRunsTheOlderCompiledFile)
{
   std::string source = writeScript("main.cs", script("good"));
   ASSERT_EQ(call({"exec", "main.cs"}), "1");
   ConsoleTest::writeFile(source, "$x = ;\n");
   setAge(source, 100);
   gRuns.clear();
   EXPECT_EQ(call({"exec", "main.cs"}), "0");
   EXPECT_TRUE(gRuns.empty());
   EXPECT_EQ(call({"compile", "main.cs"}), "0");
}

TEST_F(ExecFunctions, ADamagedCompiledFileIsRefused)
{
   std::string source = writeScript("main.cs", script("good"));
   setAge(source, -100);
   writeScript("main.cs.dso", std::string("\x29\0\0\0\xff\xff\xff\xff", 8));
   EXPECT_EQ(call({"exec", "main.cs"}), "0");
   EXPECT_TRUE(gRuns.empty());
}

// A compiled file in an archive declaring 32 Mi one-byte code words, which inflate from about
// 32 KB: the reader takes them a block at a time (the verifier then refuses the code, which does
// not end with a return), and with a whole-read limit below the code's memory it refuses the
// file from its counts, before reading any code.
TEST_F(ExecFunctions, ACompiledFileInAnArchiveIsReadInBlocksWithinTheWholeReadLimit)
{
   constexpr U32 words = 32u << 20;
   CodeTest::DsoBuilder header;
   header.overrideCodeSize = true;
   header.codeSize = words;
   // The header up to the line-break pair count, the words, an empty identifier table.
   std::string bytes = header.bytes() + std::string(words, '\0') + std::string(4, '\0');
   TempFolder staging;
   const std::string archive = ResourceTest::makeZip(staging, "pack.zip", {{"big.cs.dso", bytes}}, {"-9"});
   ASSERT_FALSE(archive.empty());
   bytes.clear();
   ASSERT_LT(std::filesystem::file_size(archive), 64u << 10);
   std::filesystem::copy_file(archive, path("pack.zip"));
   gResourceManager->addPath(mWorking->path().c_str());

   struct Case
   {
      S32 wholeReadLimit; // 0 for the default
      const char* reason;
      int64_t peakBytes;
   };
   const Case cases[] = {
      {0, "the code does not end with a return", int64_t(words) * 4 + (16 << 20)},
      {64 << 20, "the code needs more memory than $Pref::ResourceManager::maxWholeReadSize lets be read", 8 << 20},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.reason);
      Con::setIntVariable("$Pref::ResourceManager::maxWholeReadSize", c.wholeReadLimit);
      ConsoleTest::Capture capture;
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(call({"exec", "pack/big.cs"}), "0");
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(InstrumentedSlowdown));
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                   "CodeBlock::read - " + path("pack/big.cs") + " is damaged: " + c.reason + "."));
      EXPECT_PEAK_MEMORY_WITHIN(c.peakBytes, [&] { call({"exec", "pack/big.cs"}); });
   }
   Con::setVariable("$Pref::ResourceManager::maxWholeReadSize", "");
   EXPECT_TRUE(gRuns.empty());
}

TEST_F(ExecFunctions, ScriptsRunInMemoryWithoutCompiledFiles)
{
   struct Case
   {
      const char* file;
      bool ignoreDSOs;
   };
   for (const Case& c : {Case{"mission.mis", false}, Case{"plain.cs", true}})
   {
      SCOPED_TRACE(c.file);
      Con::setVariable("$Scripts::ignoreDSOs", c.ignoreDSOs ? "1" : "0");
      std::string source = writeScript(c.file, script(c.file));
      gRuns.clear();
      ConsoleTest::Capture capture;
      EXPECT_EQ(call({"exec", c.file}), "1");
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Normal, "Executing " + source + "."));
      EXPECT_FALSE(std::filesystem::exists(source + ".dso"));
      ASSERT_EQ(gRuns.size(), 1u);
      EXPECT_NE(gRuns[0].strings.find(c.file), std::string::npos);
   }
}

TEST_F(ExecFunctions, AMissionWithASyntaxErrorRunsNoPartOfIt)
{
   writeScript("broken.mis", "function completed() {}\n$x = ;\n");
   EXPECT_EQ(call({"exec", "broken.mis"}), "0");
   EXPECT_TRUE(gRuns.empty());
   EXPECT_FALSE(Con::isFunction("completed"));
}

TEST_F(ExecFunctions, EditorScriptsCompileToEdso)
{
   std::string source = writeScript("tools/editor.ed.cs", script("editor"));
   EXPECT_EQ(call({"exec", "tools/editor.ed.cs"}), "1");
   EXPECT_EQ(versionOf(source + ".edso"), 41);
   EXPECT_FALSE(std::filesystem::exists(source + ".dso"));
}

TEST_F(ExecFunctions, BadNamesAndMissingOrEmptyFilesAreReported)
{
   writeScript("empty.cs", "");
   struct Case
   {
      const char* file;
      ConsoleLogEntry::Level level;
      std::string message;
   };
   const Case cases[] = {
      {"noExtension", ConsoleLogEntry::Error, "exec: invalid script file name noExtension."},
      {"missing.cs", ConsoleLogEntry::Warning, "Missing file: missing.cs!"},
      {"empty.cs", ConsoleLogEntry::Error, "exec: invalid script file " + path("empty.cs") + "."},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.file);
      ConsoleTest::Capture capture;
      EXPECT_EQ(call({"exec", c.file}), "0");
      EXPECT_TRUE(capture.contains(c.level, c.message));
   }
   ConsoleTest::Capture capture;
   EXPECT_EQ(call({"compile", "missing.cs"}), "0");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "compile: invalid script file " + path("missing.cs") + "."));
   EXPECT_TRUE(gRuns.empty());
}

TEST_F(ExecFunctions, CompileWritesTheCompiledFileWithoutRunningIt)
{
   std::string source = writeScript("lib.cs", script("library"));
   ConsoleTest::Capture capture;
   EXPECT_EQ(call({"compile", "lib.cs"}), "1");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Normal, "Compiling " + source + "..."));
   EXPECT_EQ(versionOf(source + ".dso"), 41);
   EXPECT_TRUE(gRuns.empty());
}

TEST_F(ExecFunctions, ExecPrefsRunsTheScriptOfThePreferenceFolder)
{
   std::string prefs = getPrefsPath();
   std::filesystem::create_directories(prefs);
   ConsoleTest::writeFile(prefs + "/prefs.cs", script("preferences"));
   gResourceManager->addPath(prefs.c_str());
   EXPECT_EQ(call({"execPrefs", "prefs.cs"}), "1");
   ASSERT_EQ(gRuns.size(), 1u);
   EXPECT_NE(gRuns[0].strings.find("preferences"), std::string::npos);
   EXPECT_EQ(versionOf(prefs + "/prefs.cs.dso"), 41);
   EXPECT_EQ(call({"execPrefs", "absent.cs"}), "0");
}

TEST_F(ExecFunctions, JournalledScriptsAreRecordedAndPlayedBack)
{
   TempFolder journalFolder;
   const std::string journalPath = journalFolder / "run.jrn";
   std::string source = writeScript("journalled.cs", script("recorded"));
   {
      GameInterface recording;
      ASSERT_TRUE(recording.journalRecord(journalPath.c_str()));
      EXPECT_EQ(call({"exec", "journalled.cs", "0", "1"}), "1");
      GameInterface::getJournalStream()->close();
   }
   // Journalled scripts never use compiled files.
   EXPECT_FALSE(std::filesystem::exists(source + ".dso"));
   // The journal holds the name's length and the name, whether it was found, the text's
   // length and the text.
   std::string text = script("recorded");
   const std::string journal = TempFolder::readFile(journalPath);
   ASSERT_EQ(journal.size(), 1 + source.size() + 1 + 4 + text.size());
   EXPECT_EQ(U8(journal[0]), source.size());
   EXPECT_EQ(journal.substr(1, source.size()), source);
   EXPECT_EQ(journal[1 + source.size()], 1);
   EXPECT_EQ(journal.substr(journal.size() - text.size()), text);

   // Playback runs the recorded text, whatever the file holds now.
   ConsoleTest::writeFile(source, script("changed"));
   GameInterface replay;
   ASSERT_TRUE(replay.journalPlay(journalPath.c_str(), false));
   gRuns.clear();
   ConsoleTest::Capture capture;
   EXPECT_EQ(call({"exec", "journalled.cs", "0", "1"}), "1");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Normal, "Executing (journal-read) " + source + "."));
   ASSERT_EQ(gRuns.size(), 1u);
   EXPECT_NE(gRuns[0].strings.find("recorded"), std::string::npos);

   // The journal has run out: the read fails.
   EXPECT_EQ(call({"exec", "journalled.cs", "0", "1"}), "0");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "Journal script read (failed) for " + source));
   GameInterface::getJournalStream()->close();
}

TEST_F(ExecFunctions, AScriptThatWasMissingWhileRecordingFailsInPlayback)
{
   // The journal says a three-letter name was not found.
   TempFolder journalFolder;
   const std::string journalPath = journalFolder.writeFile("run.jrn", std::string("\x03" "a.c\0", 5));
   writeScript("present.cs", script("present"));
   GameInterface replay;
   ASSERT_TRUE(replay.journalPlay(journalPath.c_str(), false));
   ConsoleTest::Capture capture;
   EXPECT_EQ(call({"exec", "present.cs", "0", "1"}), "0");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "Journal script read (failed) for " + path("present.cs")));
   EXPECT_TRUE(gRuns.empty());
   GameInterface::getJournalStream()->close();
}
