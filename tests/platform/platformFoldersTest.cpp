// The platform's file and folder services on a generated temporary tree: predicates, sizes,
// times, creating, deleting and renaming, the program, working and temporary folders, and the
// folder listings with excluded folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/stringTable.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"
#include "support/tempFolder.h"
#include "support/consoleCapture.h"

namespace
{
// These tests call the Platform file and folder services on real files below mFolder and compare
// the answers with what the test itself put there. Each test gets its own temporary tree and a new
// StringTable, so a StringTableEntry may be used only until the table is destroyed. The
// excluded-folder list and its refresh routine outlive a test, so TearDown resets both. Tests that
// change the working folder or the environment hold a SavedState, and expected listings are
// compared through plain strings made by texts and records.
class FoldersTest : public testing::Test
{
protected:
   void SetUp() override { StringTable::create(); }
   void TearDown() override
   {
      // The routine goes first and the list after it, so the next test starts with no names
      // excluded and nothing that would add them again.
      Platform::setExcludedFolderRefresh(nullptr);
      Platform::clearExcludedFolders();
      StringTable::destroy();
   }

   TempFolder mFolder;
};

// Copies the interned entries into strings, so lists compare by text rather than by pointer and a
// failed check prints readable paths. No entry may be null.
std::vector<std::string> texts(const Vector<StringTableEntry>& list)
{
   return std::vector<std::string>(list.begin(), list.end());
}

// Joins the three fields of a record into one line, for example "game | main.cs | 1", so a single
// vector comparison checks folder, name, size and order together.
std::vector<std::string> records(const Vector<Platform::FileInfo>& list)
{
   std::vector<std::string> result;
   for (const Platform::FileInfo& info : list)
      result.push_back(std::string(info.fullPath) + " | " + info.fileName + " | " + std::to_string(info.fileSize));
   return result;
}

// Has the shape of a refresh routine, so tests can either call it directly or install it. Clearing
// first leaves exactly one name however often it runs.
void excludeSvn()
{
   Platform::clearExcludedFolders();
   Platform::addExcludedFolder(".svn");
}

// Sets the access and the modification time to the same moment. A failed ASSERT here leaves only
// this helper, and the calling test goes on.
void setFileTimes(const std::string& path, time_t seconds, long nanoseconds)
{
   struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
   ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Keeps the working folder and an environment variable as a test found them.
class SavedState
{
public:
   // Only the pointer to the variable's name is kept, so it must outlive this object; the callers
   // pass literals. The value is copied, because a later setenv may invalidate what getenv
   // returned.
   explicit SavedState(const char* variable) : mVariable(variable)
   {
      const char* value = std::getenv(variable);
      // Kept apart from the value, because an unset variable and one set to "" must be restored
      // differently.
      mHadValue = value != nullptr;
      mValue = value ? value : "";
      char buffer[4096];
      mWorkingFolder = getcwd(buffer, sizeof(buffer)) ? buffer : "/";
   }
   // Runs at the end of the test body, before the fixture destroys mFolder, so the process has
   // left the temporary tree by then. EXPECT is used because ASSERT cannot return from a
   // destructor.
   ~SavedState()
   {
      if (mHadValue)
         setenv(mVariable, mValue.c_str(), 1);
      else
         unsetenv(mVariable);
      EXPECT_EQ(chdir(mWorkingFolder.c_str()), 0);
   }

private:
   const char* mVariable;
   bool mHadValue;
   std::string mValue;
   std::string mWorkingFolder;
};
} // namespace

TEST_F(FoldersTest, PredicatesTellFilesFromFolders)
{
   std::string file = mFolder.writeFile("a.txt", "hello");
   std::string folder = mFolder.makeFolder("sub");
   std::string missing = mFolder / "missing";
   // Each row is put to all three functions. /dev/null exists but is neither a plain file nor a
   // folder, and the size is -1 for whatever is not a plain file, the empty and the null path
   // included.
   struct Case
   {
      const char* path;
      bool isFile;
      bool isDirectory;
      S32 size;
   } cases[] = {
      {file.c_str(), true, false, 5},
      {folder.c_str(), false, true, -1},
      {"/dev/null", false, false, -1},
      {missing.c_str(), false, false, -1},
      {"", false, false, -1},
      {nullptr, false, false, -1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.path ? c.path : "(null)");
      EXPECT_EQ(Platform::isFile(c.path), c.isFile);
      EXPECT_EQ(Platform::isDirectory(c.path), c.isDirectory);
      EXPECT_EQ(Platform::getFileSize(c.path), c.size);
   }
}

TEST_F(FoldersTest, SizesOf2GiBAndMoreAreRefused)
{
   std::string path = mFolder / "huge.bin";
   int handle = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
   ASSERT_GE(handle, 0);
   // Extending the empty file makes it sparse, so it takes almost no disk space. 1 << 31 is
   // 2147483648, one more than the largest S32, and the cast to off_t comes first so that the
   // shift does not overflow an int.
   ASSERT_EQ(ftruncate(handle, off_t(1) << 31), 0);
   ::close(handle);
   // Started just before the call, so the text taken afterwards belongs to it.
   startConsoleCapture();
   EXPECT_EQ(Platform::getFileSize(path.c_str()), -1);
   EXPECT_NE(takeConsoleCapture().find("2 GiB"), std::string::npos);
}

TEST_F(FoldersTest, FileTimesCountFrom1601In100NanosecondSteps)
{
   std::string path = mFolder.writeFile("timed.txt", "x");
   // 123456700 nanoseconds are exactly 1234567 steps of 100, so the expected value needs no
   // rounding.
   setFileTimes(path, 1000000000, 123456700);
   FileTime created, written;
   ASSERT_TRUE(Platform::getFileTimes(path.c_str(), &created, &written));
   // 11644473600 seconds lie between the start of 1601 and the start of 1970. The sum is
   // 12644473600 seconds, which gives 126444736001234567 steps; low holds its lower 32 bits and
   // high the rest.
   U64 expected = (1000000000ULL + 11644473600ULL) * 10000000ULL + 1234567;
   EXPECT_EQ(written.low, U32(expected));
   EXPECT_EQ(written.high, U32(expected >> 32));
   // The file was made before its time was set back, and never after it was last written.
   EXPECT_GE(Platform::compareFileTimes(created, written), 0);
   // Both results are optional, so a caller may ask only whether the times can be read.
   EXPECT_TRUE(Platform::getFileTimes(path.c_str(), nullptr, nullptr));
   EXPECT_FALSE(Platform::getFileTimes((mFolder / "missing").c_str(), &created, &written));
   EXPECT_FALSE(Platform::getFileTimes(nullptr, &created, &written));
}

TEST_F(FoldersTest, CompareFileTimesLooksAtTheHighWordFirst)
{
   // The low word comes first in each pair, so {0, 2} is later than {0xFFFFFFFF, 1}. The rows with
   // 0x80000000 need unsigned comparison: read as signed, that word would be negative and the
   // result would turn round.
   struct Case
   {
      FileTime a, b;
      S32 expected;
   } cases[] = {
      {{5, 1}, {5, 1}, 0},
      {{0, 2}, {0xFFFFFFFF, 1}, 1},
      {{0xFFFFFFFF, 1}, {0, 2}, -1},
      {{7, 0x80000000}, {7, 1}, 1},
      {{0x80000000, 3}, {1, 3}, 1},
      {{1, 3}, {0x80000000, 3}, -1},
   };
   for (const Case& c : cases)
      EXPECT_EQ(Platform::compareFileTimes(c.a, c.b), c.expected) << c.a.high << ":" << c.a.low;
}

TEST_F(FoldersTest, CreatePathMakesTheFoldersButNotTheFile)
{
   std::string path = mFolder / "a/b/c.txt";
   EXPECT_TRUE(Platform::createPath(path.c_str()));
   EXPECT_TRUE(Platform::isDirectory((mFolder / "a").c_str()));
   EXPECT_TRUE(Platform::isDirectory((mFolder / "a/b").c_str()));
   // No '/' follows c.txt, so it counts as a file name and nothing is made under it, neither a
   // file nor a folder.
   EXPECT_FALSE(Platform::isFile(path.c_str()));
   EXPECT_FALSE(Platform::isDirectory(path.c_str()));
   // Existing folders are left alone; a trailing '/' makes the last part a folder too.
   EXPECT_TRUE(Platform::createPath(path.c_str()));
   EXPECT_TRUE(Platform::createPath((mFolder / "a/b/d/").c_str()));
   EXPECT_TRUE(Platform::isDirectory((mFolder / "a/b/d").c_str()));
}

TEST_F(FoldersTest, CreatePathReportsAFolderItCannotMake)
{
   // A plain file in the way makes the failure independent of permissions: not even root can make
   // a folder below a file.
   mFolder.writeFile("blocker", "a file where a folder should go");
   startConsoleCapture();
   EXPECT_FALSE(Platform::createPath((mFolder / "blocker/inner/x.txt").c_str()));
   EXPECT_NE(takeConsoleCapture().find("createPath - cannot create the folder"), std::string::npos);
   startConsoleCapture();
   // /proc is kept by the kernel and takes no new folders, whoever asks. The message must name the
   // folder that failed.
   EXPECT_FALSE(Platform::createPath("/proc/quorrelNoFolder/x.txt"));
   EXPECT_NE(takeConsoleCapture().find("/proc/quorrelNoFolder"), std::string::npos);
   EXPECT_FALSE(Platform::createPath(nullptr));
}

TEST_F(FoldersTest, DeletePathRemovesFilesAndEmptyFolders)
{
   std::string file = mFolder.writeFile("full/file.txt", "x");
   std::string empty = mFolder.makeFolder("empty");
   EXPECT_TRUE(Platform::deletePath(file.c_str()));
   EXPECT_FALSE(Platform::isFile(file.c_str()));
   EXPECT_TRUE(Platform::deletePath(empty.c_str()));
   EXPECT_FALSE(Platform::isDirectory(empty.c_str()));
   // The folder was left empty when file.txt was deleted, so it gets a new file here. The refusal
   // below shows that deletePath does not remove contents along with a folder.
   mFolder.writeFile("full/other.txt", "y");
   EXPECT_FALSE(Platform::deletePath((mFolder / "full").c_str()));
   EXPECT_FALSE(Platform::deletePath((mFolder / "missing").c_str()));
   EXPECT_FALSE(Platform::deletePath(nullptr));
}

TEST_F(FoldersTest, RenameFileMovesButNeverReplaces)
{
   std::string from = mFolder.writeFile("from.txt", "moving");
   std::string to = mFolder / "sub/to.txt";
   mFolder.makeFolder("sub");
   EXPECT_TRUE(Platform::renameFile(from.c_str(), to.c_str()));
   EXPECT_FALSE(Platform::isFile(from.c_str()));
   EXPECT_EQ(TempFolder::readFile(to), "moving");

   std::string other = mFolder.writeFile("other.txt", "kept");
   // The target exists by now. The plain POSIX rename would silently replace it, so renameFile has
   // to refuse, and both files must keep their text.
   EXPECT_FALSE(Platform::renameFile(other.c_str(), to.c_str()));
   EXPECT_EQ(TempFolder::readFile(to), "moving");
   EXPECT_EQ(TempFolder::readFile(other), "kept");
   // The target name is free here, so only the missing source can cause the refusal.
   EXPECT_FALSE(Platform::renameFile((mFolder / "missing").c_str(), (mFolder / "x").c_str()));
   EXPECT_FALSE(Platform::renameFile(nullptr, to.c_str()));
}

TEST_F(FoldersTest, WorkingFolderFollowsSetCurrentDirectory)
{
   // Needed here for the working folder; TMPDIR is not changed by this test.
   SavedState saved("TMPDIR");
   ASSERT_TRUE(Platform::setCurrentDirectory(mFolder.path().c_str()));
   StringTableEntry current = Platform::getCurrentDirectory();
   EXPECT_STREQ(current, mFolder.path().c_str());
   // The pointers themselves are compared: the same folder must give the same interned entry.
   EXPECT_EQ(Platform::getCurrentDirectory(), current);
   EXPECT_FALSE(Platform::setCurrentDirectory((mFolder / "missing").c_str()));
   EXPECT_FALSE(Platform::setCurrentDirectory(nullptr));
   // The two refused changes must have left the working folder where it was.
   EXPECT_STREQ(Platform::getCurrentDirectory(), mFolder.path().c_str());
}

TEST_F(FoldersTest, ExecutableInfoNamesThisProgram)
{
   char buffer[4096];
   // readlink writes no terminating null, so the string below is built from the returned length.
   ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
   ASSERT_GT(length, 0);
   std::string self(buffer, size_t(length));

   StringTableEntry name = nullptr, folder = nullptr;
   Platform::getExecutableInfo(&name, &folder);
   // The folder comes without a trailing '/', which is why one is put between the two parts.
   EXPECT_EQ(std::string(folder) + "/" + name, self);
   // Ties the test to the name of the test program; building it under another name needs a change
   // here and below.
   EXPECT_STREQ(name, "platformTests");
   EXPECT_EQ(Platform::getExecutablePath(), folder);
   Platform::getExecutableInfo(nullptr, nullptr);

   // The cached parts outlive the string table they were first interned in.
   std::string folderText = folder;
   // The text was copied out above because folder points to an entry of the table destroyed here.
   // The second call must supply entries that are good in the new table.
   StringTable::destroy();
   StringTable::create();
   Platform::getExecutableInfo(&name, &folder);
   EXPECT_STREQ(name, "platformTests");
   EXPECT_EQ(std::string(folder), folderText);
}

TEST_F(FoldersTest, TempDirectoryComesFromTmpdir)
{
   SavedState saved("TMPDIR");
   // Both trailing slashes must be dropped from the result.
   setenv("TMPDIR", (mFolder.path() + "//").c_str(), 1);
   EXPECT_STREQ(Platform::getTempDirectory(), mFolder.path().c_str());
   unsetenv("TMPDIR");
   EXPECT_STREQ(Platform::getTempDirectory(), "/tmp");
   // An empty value counts as unset and gives /tmp as well.
   setenv("TMPDIR", "", 1);
   EXPECT_STREQ(Platform::getTempDirectory(), "/tmp");
}

TEST_F(FoldersTest, IsSubDirectoryWantsAFolderOfExactlyThatName)
{
   mFolder.makeFolder("Art");
   mFolder.writeFile("notes", "");
   const char* parent = mFolder.path().c_str();
   EXPECT_TRUE(Platform::isSubDirectory(parent, "Art"));
   // Differs from the real folder only in letter case, which has to match.
   EXPECT_FALSE(Platform::isSubDirectory(parent, "art"));
   EXPECT_FALSE(Platform::isSubDirectory(parent, "notes"));
   EXPECT_FALSE(Platform::isSubDirectory(parent, "missing"));
   // Joined to the parent, an empty name would lead to the parent itself, which is a folder, so it
   // must be refused separately.
   EXPECT_FALSE(Platform::isSubDirectory(parent, ""));
   EXPECT_FALSE(Platform::isSubDirectory(nullptr, "Art"));
   // The parent's last part is moved into the name: for /tmp/t1 the call asks for "t1/Art" in
   // /tmp. The joined path does exist, but a name containing '/' is not that of a direct
   // subfolder.
   EXPECT_FALSE(Platform::isSubDirectory(mFolder.path().substr(0, mFolder.path().rfind('/')).c_str(),
                                         (mFolder.path().substr(mFolder.path().rfind('/') + 1) + "/Art").c_str()));
}

TEST_F(FoldersTest, HasSubDirectorySkipsExcludedFolders)
{
   // Three cases are laid out: plain holds only a file, withSvn only an excluded folder, and
   // withArt a folder that counts.
   mFolder.writeFile("plain/file.txt", "");
   mFolder.makeFolder("withSvn/.svn");
   mFolder.makeFolder("withArt/art");
   // Only the routine is installed and the list stays empty, so withSvn can give false only if
   // hasSubDirectory runs the refresh itself.
   Platform::setExcludedFolderRefresh(excludeSvn);
   for (const char* suffix : {"", "/"})
   {
      SCOPED_TRACE(suffix);
      EXPECT_TRUE(Platform::hasSubDirectory((mFolder.path() + suffix).c_str()));
      EXPECT_TRUE(Platform::hasSubDirectory((mFolder / "withArt" + suffix).c_str()));
      EXPECT_FALSE(Platform::hasSubDirectory((mFolder / "withSvn" + suffix).c_str()));
      EXPECT_FALSE(Platform::hasSubDirectory((mFolder / "plain" + suffix).c_str()));
   }
   EXPECT_FALSE(Platform::hasSubDirectory((mFolder / "missing").c_str()));
   EXPECT_FALSE(Platform::hasSubDirectory(nullptr));
   // The list is emptied again afterwards.
   EXPECT_FALSE(Platform::isExcludedFolder(".svn"));
}

TEST_F(FoldersTest, DumpPathListsPlainFilesToTheDepthAsked)
{
   mFolder.writeFile("data/top.txt", "12345");
   mFolder.writeFile("data/art/ship.png", "png");
   mFolder.writeFile("data/art/deep/rock.png", "");
   mFolder.writeFile("data/.svn/entries", "svn");
   std::string data = mFolder / "data";
   // Fills the list directly, with no routine installed, so dumpPath has to respect names that are
   // already there.
   excludeSvn();

   Vector<Platform::FileInfo> all;
   ASSERT_TRUE(Platform::dumpPath(data.c_str(), all));
   // Without a depth the whole tree is read. The order is part of the check: files of subfolders
   // come before those of the folder holding them, so rock.png is first and top.txt last. The
   // entries file below .svn must not appear.
   EXPECT_EQ(records(all), (std::vector<std::string>{
                              data + "/art/deep | rock.png | 0",
                              data + "/art | ship.png | 3",
                              data + " | top.txt | 5",
                           }));

   Vector<Platform::FileInfo> top;
   // Depth 0 stays in the base folder; depth 1 below adds art but not art/deep.
   ASSERT_TRUE(Platform::dumpPath(data.c_str(), top, 0));
   EXPECT_EQ(records(top), (std::vector<std::string>{data + " | top.txt | 5"}));

   Vector<Platform::FileInfo> oneLevel;
   ASSERT_TRUE(Platform::dumpPath((data + "/").c_str(), oneLevel, 1));
   // The base is kept as written, slash included, in the record of its own file, while the
   // subfolder is joined with a single '/'.
   EXPECT_EQ(records(oneLevel), (std::vector<std::string>{
                                   data + "/art | ship.png | 3",
                                   data + "/ | top.txt | 5",
                                }));

   Vector<Platform::FileInfo> none;
   EXPECT_FALSE(Platform::dumpPath((mFolder / "missing").c_str(), none));
   EXPECT_FALSE(Platform::dumpPath(nullptr, none));
   EXPECT_EQ(none.size(), 0u);
}

TEST_F(FoldersTest, DumpPathResolvesRelativePaths)
{
   SavedState saved("TMPDIR");
   mFolder.writeFile("game/main.cs", "x");
   ASSERT_EQ(chdir(mFolder.path().c_str()), 0);
   Vector<Platform::FileInfo> list;
   ASSERT_TRUE(Platform::dumpPath("game", list));
   // The relative path works for finding the file, yet the record keeps "game" and not the full
   // path.
   EXPECT_EQ(records(list), (std::vector<std::string>{"game | main.cs | 1"}));
}

TEST_F(FoldersTest, ScansFinishOnLinkLoops)
{
   // loop/up leads to the folder above loop, which holds loop again; loop/self is loop itself.
   mFolder.writeFile("top.txt", "top");
   mFolder.writeFile("loop/file.txt", "x");
   ASSERT_EQ(symlink(mFolder.path().c_str(), (mFolder / "loop/up").c_str()), 0);
   ASSERT_EQ(symlink((mFolder / "loop").c_str(), (mFolder / "loop/self").c_str()), 0);
   std::string loop = mFolder / "loop";

   // A file scan does not follow loop/up at all: it leads out of loop.
   Vector<Platform::FileInfo> list;
   ASSERT_TRUE(Platform::dumpPath(loop.c_str(), list));
   // file.txt appears once, so loop/self was not scanned a second time, and top.txt is absent.
   EXPECT_EQ(records(list), (std::vector<std::string>{loop + " | file.txt | 1"}));

   Vector<StringTableEntry> folders;
   // Depth -1 sets no limit, so only the handling of links can end this scan. loop/up is listed
   // but not entered, or loop/up/loop would follow, and loop/self is left out.
   ASSERT_TRUE(Platform::dumpDirectories(loop.c_str(), folders, -1));
   EXPECT_EQ(texts(folders), (std::vector<std::string>{loop, loop + "/up"}));
}

TEST_F(FoldersTest, DumpDirectoriesKeepsTheBaseAsWritten)
{
   mFolder.makeFolder("data/art");
   SavedState saved("TMPDIR");
   ASSERT_EQ(chdir(mFolder.path().c_str()), 0);

   Vector<StringTableEntry> withSlash;
   ASSERT_TRUE(Platform::dumpDirectories("data/", withSlash));
   // The base comes back with its slash, and the subfolder gets no second one.
   EXPECT_EQ(texts(withSlash), (std::vector<std::string>{"data/", "data/art"}));

   Vector<StringTableEntry> withoutSlash;
   ASSERT_TRUE(Platform::dumpDirectories("data", withoutSlash));
   EXPECT_EQ(texts(withoutSlash), (std::vector<std::string>{"data", "data/art"}));
}

TEST_F(FoldersTest, DumpDirectoriesDepthAndLeaveOutBase)
{
   mFolder.makeFolder("data/art/ships/big");
   mFolder.makeFolder("data/sound");
   mFolder.makeFolder("data/.svn/tmp");
   std::string data = mFolder / "data";
   Platform::setExcludedFolderRefresh(excludeSvn);

   Vector<StringTableEntry> depth0;
   ASSERT_TRUE(Platform::dumpDirectories(data.c_str(), depth0, 0));
   // Depth 0 already includes the direct subfolders here, while for dumpPath it covers only the
   // files of the base itself.
   EXPECT_EQ(texts(depth0), (std::vector<std::string>{data, data + "/art", data + "/sound"}));

   Vector<StringTableEntry> all;
   ASSERT_TRUE(Platform::dumpDirectories(data.c_str(), all, -1));
   // Each folder comes before its own subfolders, and the branch below art is finished before
   // sound.
   EXPECT_EQ(texts(all), (std::vector<std::string>{data, data + "/art", data + "/art/ships", data + "/art/ships/big",
                                                   data + "/sound"}));

   Vector<StringTableEntry> subPaths;
   ASSERT_TRUE(Platform::dumpDirectories(data.c_str(), subPaths, 1, true));
   // With the base left out, its text is cut from the front: data/art becomes "/art". When the
   // base is written with a slash, as in the next call, the slash is cut too and "art" remains.
   EXPECT_EQ(texts(subPaths), (std::vector<std::string>{"/art", "/art/ships", "/sound"}));

   Vector<StringTableEntry> subPathsSlash;
   ASSERT_TRUE(Platform::dumpDirectories((data + "/").c_str(), subPathsSlash, 0, true));
   EXPECT_EQ(texts(subPathsSlash), (std::vector<std::string>{"art", "sound"}));

   // The routine put .svn on the list for the scans; it must be gone once they return.
   EXPECT_FALSE(Platform::isExcludedFolder(".svn"));
   Vector<StringTableEntry> none;
   EXPECT_FALSE(Platform::dumpDirectories((mFolder / "missing").c_str(), none));
   EXPECT_EQ(none.size(), 0u);
}
