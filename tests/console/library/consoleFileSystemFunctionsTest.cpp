// The file system script functions over a small tree made by each test in its own working
// folder, with the preference folder in a temporary data home.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "console/library/consoleFunctionTestSupport.h"
#include "support/consoleTestSupport.h"
#include "core/crc.h"
#include "core/resManager.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"
#include "platform/platformProcess.h"
#include "support/tempFolder.h"

using ConsoleFunctionTest::call;

namespace
{
// A set lets the tests compare lists without relying on their order, though a part listed twice
// counts once. Empty text gives an empty set, since the first getline already fails.
std::set<std::string> splitTabs(const std::string& text)
{
   std::set<std::string> parts;
   std::stringstream in(text);
   std::string part;
   while (std::getline(in, part, '\t'))
      parts.insert(part);
   return parts;
}

// Adds shortcuts to the fixture, whose SetUp has already made the working folder and the data home
// these use.
class FileSystemFunctions : public ConsoleFunctionTest::FolderTest
{
protected:
   // The tests call this after writing their files, so that the resource manager finds them when
   // it takes in the folder.
   void scanWorkingFolder() { gResourceManager->addPath(mWorking->path().c_str()); }

   // The result follows the XDG_DATA_HOME that SetUp has set. The folder may not exist yet, so
   // tests create it before writing into it.
   std::string prefsFolder() const { return getPrefsPath(); }

   std::string working() const { return mWorking->path(); }
};
} // namespace

TEST(ConsoleFileNameFunctions, NamesAreTakenApart)
{
   struct Case
   {
      const char* function;
      const char* argument;
      const char* result;
   };
   // Backslashes count as slashes and come back as slashes. The extension starts at the last dot
   // of the whole text, even one in a folder's name, so "folder.d/file" gives ".d/file". fileBase
   // drops only that last extension: "file.tar.gz" becomes "file.tar", and ".hidden" becomes
   // empty. A file directly under the root has an empty path.
   const Case cases[] = {
      {"fileBase", "dir\\sub\\file.tar.gz", "file.tar"},
      {"fileExt", "dir\\sub\\file.tar.gz", ".gz"},
      {"fileName", "dir\\sub\\file.tar.gz", "file.tar.gz"},
      {"filePath", "dir\\sub\\file.tar.gz", "dir/sub"},
      {"fileExt", "folder.d/file", ".d/file"},
      {"fileExt", "noext", ""},
      {"fileBase", "noext", "noext"},
      {"fileBase", "a/.hidden", ""},
      {"fileBase", "a/b/", ""},
      {"filePath", "bare.cs", ""},
      {"fileName", "bare.cs", "bare.cs"},
      {"filePath", "a/b\\c.cs", "a/b"},
      {"fileName", "a/b\\c.cs", "c.cs"},
      {"filePath", "/root.cs", ""},
      {"fileName", "", ""},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.function) + " " + c.argument);
      EXPECT_EQ(call({c.function, c.argument}), c.result);
   }
}

TEST_F(FileSystemFunctions, FindFirstAndNextWalkTheMatches)
{
   writeFile("data/a.txt", "a");
   // The upper-case extension shows that patterns match without regard to case.
   writeFile("data/b.TXT", "b");
   writeFile("data/c.dat", "c");
   scanWorkingFolder();

   std::set<std::string> found;
   for (std::string file = call({"findFirstFile", "data/*.txt"}); !file.empty();
        file = call({"findNextFile", "data/*.txt"}))
      ASSERT_TRUE(found.insert(file).second) << file;
   EXPECT_EQ(found, (std::set<std::string>{"data/a.txt", "data/b.TXT"}));

   EXPECT_EQ(call({"findFirstFile", "nothing/*"}), "");
   EXPECT_EQ(call({"findNextFile", "nothing/*"}), "");
}

TEST_F(FileSystemFunctions, GetFileCountLeavesTheSearchPositionAtNone)
{
   writeFile("data/a.txt", "a");
   writeFile("data/b.txt", "b");
   scanWorkingFolder();

   // The order of the matches is not assumed; whichever file comes first is remembered.
   std::string first = call({"findFirstFile", "data/*.txt"});
   ASSERT_FALSE(first.empty());
   EXPECT_EQ(call({"getFileCount", "data/*.txt"}), "2");
   // Counting leaves the search before its first match, so the next file is the first one again.
   // Had the position been kept, this call would give the other of the two files.
   EXPECT_EQ(call({"findNextFile", "data/*.txt"}), first);
   EXPECT_EQ(call({"getFileCount", "data/*.none"}), "0");
}

TEST_F(FileSystemFunctions, MultiExpressionSearchesTakeTabSeparatedPatterns)
{
   writeFile("data/a.txt", "a");
   writeFile("data/b.dat", "b");
   writeFile("data/c.png", "c");
   scanWorkingFolder();

   // The tab separates two patterns, and a file counts when it matches either one: a.txt and b.dat
   // do, c.png does not.
   EXPECT_EQ(call({"getFileCountMultiExpr", "data/*.txt\tdata/*.dat"}), "2");
   std::set<std::string> found;
   for (std::string file = call({"findFirstFileMultiExpr", "data/*.txt\tdata/*.dat"}); !file.empty();
        file = call({"findNextFileMultiExpr", "data/*.txt\tdata/*.dat"}))
      ASSERT_TRUE(found.insert(file).second) << file;
   EXPECT_EQ(found, (std::set<std::string>{"data/a.txt", "data/b.dat"}));
}

TEST_F(FileSystemFunctions, ASearchWhoseFileWasDroppedEndsSafely)
{
   writeFile("data/a.txt", "a");
   writeFile("data/b.txt", "b");
   scanWorkingFolder();
   ASSERT_FALSE(call({"findFirstFile", "data/*.txt"}).empty());
   // The files leave the resource manager while the search is under way, although they are still
   // on disk. The next step must then report the end, not a file that is no longer known.
   gResourceManager->removePath((working() + "/*").c_str());
   EXPECT_EQ(call({"findNextFile", "data/*.txt"}), "");
}

TEST_F(FileSystemFunctions, FileCrcIsTheCrcOfTheWholeFile)
{
   writeFile("data/crc.txt", "hello world");
   scanWorkingFolder();
   // The length 11 covers the text without its closing null, just as the file holds it.
   U32 expected = calculateCRC("hello world", 11, InitialCRC);
   // The script result is a signed number, so a CRC above 2147483647 is expected as a negative
   // one.
   EXPECT_EQ(call({"getFileCRC", "data/crc.txt"}), std::to_string(S32(expected)));
   EXPECT_EQ(call({"getFileCRC", "data/missing.txt"}), "-1");
}

TEST_F(FileSystemFunctions, IsFileKnowsGameFilesAndPreferenceFiles)
{
   writeFile("data/known.cs", "x");
   scanWorkingFolder();
   EXPECT_EQ(call({"isFile", "data/known.cs"}), "1");
   EXPECT_EQ(call({"isFile", "data/unknown.cs"}), "0");

   std::string prefs = prefsFolder();
   // The preference folder is filled before it is added below. The working folder has no
   // data/saved.cs, so the answer "1" can only come from the preference folder.
   std::filesystem::create_directories(prefs + "/data");
   ConsoleTest::writeFile(prefs + "/data/saved.cs", "y");
   gResourceManager->addPath(prefs.c_str());
   EXPECT_EQ(call({"isFile", "data/saved.cs"}), "1");
}

TEST_F(FileSystemFunctions, IsWriteableFileNameTestsThePreferencePath)
{
   // Neither the file nor the folder "sub" has been made by this test, so the answer tells whether
   // such a file could be written, not whether it exists.
   EXPECT_EQ(call({"isWriteableFileName", "notYet.cs"}), "1");
   EXPECT_EQ(call({"isWriteableFileName", "sub/notYet.cs"}), "1");

   std::string prefs = prefsFolder();
   std::filesystem::create_directories(prefs);
   ConsoleTest::writeFile(prefs + "/existing.cs", "x");
   EXPECT_EQ(call({"isWriteableFileName", "existing.cs"}), "1");

   // A name that climbs out of the preference folder has no preference path.
   EXPECT_EQ(call({"isWriteableFileName", "../escape.cs"}), "0");
   // A name without an extension is never a writable file.
   EXPECT_EQ(call({"isWriteableFileName", "noExtension"}), "0");

   // Root may write to a file whatever its mode, so the read-only case means something only for
   // other users.
   if (geteuid() != 0)
   {
      ConsoleTest::writeFile(prefs + "/readOnly.cs", "x");
      chmod((prefs + "/readOnly.cs").c_str(), 0444);
      EXPECT_EQ(call({"isWriteableFileName", "readOnly.cs"}), "0");
   }
}

TEST_F(FileSystemFunctions, GetDirectoryListListsSubFolders)
{
   std::filesystem::create_directories(working() + "/alpha");
   std::filesystem::create_directories(working() + "/beta/inner/deeper");
   // A plain file among the folders, which the lists must leave out.
   writeFile("beta/file.txt", "not a folder");

   // "/" stands for the working folder. Depth 0, also the default, lists only the folders directly
   // in it; depth 1 goes one level further, which adds beta/inner but not beta/inner/deeper.
   EXPECT_EQ(splitTabs(call({"getDirectoryList", "/", "0"})), (std::set<std::string>{"alpha", "beta"}));
   EXPECT_EQ(splitTabs(call({"getDirectoryList", "/"})), (std::set<std::string>{"alpha", "beta"}));
   EXPECT_EQ(splitTabs(call({"getDirectoryList", "/", "1"})),
             (std::set<std::string>{"alpha", "beta", "beta/inner"}));
   // Names are given relative to the folder asked for, hence "inner" and not "beta/inner". The
   // full path with a closing slash gives the same list.
   EXPECT_EQ(call({"getDirectoryList", "beta"}), "inner");
   EXPECT_EQ(call({"getDirectoryList", (working() + "/beta/").c_str()}), "inner");
   EXPECT_EQ(call({"getDirectoryList", "alpha"}), "");
   EXPECT_EQ(call({"getDirectoryList", "missing"}), "");
}

TEST_F(FileSystemFunctions, FileSizeIsTheSizeOnDisk)
{
   // No scan follows, so the sizes must come from the disk and not from the resource manager.
   writeFile("ten.bin", "0123456789");
   writeFile("empty.bin", "");
   EXPECT_EQ(call({"fileSize", "ten.bin"}), "10");
   EXPECT_EQ(call({"fileSize", "empty.bin"}), "0");
   EXPECT_EQ(call({"fileSize", "missing.bin"}), "-1");
   // A folder gives -1 like a missing file, which keeps both apart from an empty file's 0.
   EXPECT_EQ(call({"fileSize", working().c_str()}), "-1");
}

TEST_F(FileSystemFunctions, FileDeleteDeletesOnlyWritablePaths)
{
   std::string inside = writeFile("save/slot.sav", "x");
   std::string outside = writeFile("game/main.cs", "x");
   // Only the save folder becomes writable; TearDown clears this again for the tests that follow.
   gResourceManager->setWritablePaths((working() + "/save").c_str());

   EXPECT_EQ(call({"fileDelete", "save/slot.sav"}), "1");
   EXPECT_FALSE(std::filesystem::exists(inside));
   // The path is still writable but the file is gone, so the second call fails.
   EXPECT_EQ(call({"fileDelete", "save/slot.sav"}), "0");

   ConsoleTest::Capture capture;
   EXPECT_EQ(call({"fileDelete", "game/main.cs"}), "0");
   EXPECT_TRUE(std::filesystem::exists(outside));
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "fileDelete: " + outside + " is not a writable path."));
   // This path begins in the writable folder but leads out of it, so comparing only its beginning
   // would let the file be deleted.
   EXPECT_EQ(call({"fileDelete", "save/../game/main.cs"}), "0");
   EXPECT_TRUE(std::filesystem::exists(outside));
}

TEST_F(FileSystemFunctions, ExportWritesOnlyIntoThePreferenceFolder)
{
   // The prefix belongs to this test alone, so the wildcard below picks up no other variable.
   Con::setVariable("$ExportTest::value", "42");
   call({"export", "$ExportTest::*", "exported.cs"});
   std::string written = ConsoleTest::readFile(prefsFolder() + "/exported.cs");
   EXPECT_NE(written.find("$ExportTest::value = \"42\";"), std::string::npos) << written;

   call({"export", "$ExportTest::*", "exported.cs", "1"});
   std::string appended = ConsoleTest::readFile(prefsFolder() + "/exported.cs");
   // The same variable written over the old file would give the same size, so growth shows that
   // the text was appended.
   EXPECT_GT(appended.size(), written.size());

   call({"export", "$ExportTest::*", "../outside.cs"});
   EXPECT_FALSE(std::filesystem::exists(mDataHome.path() + "/outside.cs"));
   // Variables outlive a test because the console is started once per process, so this one is
   // removed here, which also tests deleteVariables.
   call({"deleteVariables", "$ExportTest::*"});
   EXPECT_STREQ(Con::getVariable("$ExportTest::value"), "");
}

namespace
{
// The hook is a plain function with no object to store into, so it leaves what it was given in
// these variables.
std::string gSpawnedProgram;
std::vector<std::string> gSpawnedArgs;
// Starts as true so that the check for false passes only if the hook has really run.
bool gSpawnSearched = true;

// Takes the place of starting a program: it records the request and reports success. The texts are
// copied because the caller's pointers need not outlive the call, and argv ends at a null pointer.
bool recordSpawn(const char* program, const char* const* argv, bool searchPath)
{
   gSpawnedProgram = program;
   gSpawnedArgs.clear();
   for (const char* const* arg = argv; *arg; arg++)
      gSpawnedArgs.push_back(*arg);
   gSpawnSearched = searchPath;
   return true;
}
} // namespace

TEST(ConsoleLauncher, RunFileZrvStartsTheLauncherBesideTheProgramWithoutArguments)
{
   // Set before the call so that no program is started, and taken out straight after it so that
   // later tests do not reach the recorder.
   PlatformProcess::setSpawnHook(recordSpawn);
   // A working folder other than the program's own lets the last check tell the two apart.
   ConsoleTest::TempWorkingFolder working;
   call({"runFileZRV", "ignored", "--also ignored"});
   PlatformProcess::setSpawnHook(nullptr);

   std::string expected = std::string(Platform::getExecutablePath()) + "/fscommand/drovel.exe";
   EXPECT_EQ(gSpawnedProgram, expected);
   // The list holds the program's own path and nothing else, so both script arguments were
   // dropped.
   EXPECT_EQ(gSpawnedArgs, std::vector<std::string>{expected});
   EXPECT_FALSE(gSpawnSearched);
   EXPECT_EQ(gSpawnedProgram.find(working.path()), std::string::npos);
}
