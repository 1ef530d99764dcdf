// The path functions: the preference path with and without the console's variables, full and
// relative path forms, collapsing, the startup folder, temporary file names and the
// excluded-folder list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/stringTable.h"
#include "console/console.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"
#include "support/tempFolder.h"
#include "support/consoleCapture.h"

namespace
{
// Keeps environment variables and the working folder as a test found them.
class SavedEnvironment
{
public:
   // Records the state before the fixture or the test changes it. The names are literals, so
   // keeping their pointers is enough, while the values are copied.
   SavedEnvironment()
   {
      for (const char* name : {"TMPDIR", "XDG_DATA_HOME"})
      {
         const char* value = std::getenv(name);
         mValues.push_back({name, value != nullptr, value ? value : ""});
      }
      char buffer[4096];
      mWorkingFolder = getcwd(buffer, sizeof(buffer)) ? buffer : "/";
   }
   // The fixture destroys mFolder before this object, so the process may still stand in a folder
   // that is gone. The saved path is absolute, so chdir does not depend on that.
   ~SavedEnvironment()
   {
      for (const Saved& saved : mValues)
         saved.had ? setenv(saved.name, saved.value.c_str(), 1) : unsetenv(saved.name);
      EXPECT_EQ(chdir(mWorkingFolder.c_str()), 0);
   }

private:
   struct Saved
   {
      const char* name;
      bool had;
      std::string value;
   };
   std::vector<Saved> mValues;
   std::string mWorkingFolder;
};

class PathTest : public testing::Test
{
protected:
   void SetUp() override
   {
      StringTable::create();
      // Keeps the preference path inside the temporary tree, so the expected text does not depend
      // on the user's own settings.
      setenv("XDG_DATA_HOME", (mFolder / "userData").c_str(), 1);
   }
   void TearDown() override
   {
      // Console variables outlast the test. Setting them to "" is enough, since empty ones count
      // as unset.
      Con::setVariable("$Game::CompanyName", "");
      Con::setVariable("$Game::ProductName", "");
      Platform::clearExcludedFolders();
      StringTable::destroy();
   }

   std::string userData() const { return mFolder / "userData"; }

   // Declared before mFolder, and so built first and destroyed last: the environment is read
   // before SetUp changes it.
   SavedEnvironment mEnvironment;
   TempFolder mFolder;
};

// Copies the result out of the local buffer before it goes away. size may be at most 1024, the
// length of that buffer; smaller values test the cutting.
std::string resolve(const char* path, const char* base, U32 size = 1024)
{
   char destination[1024];
   return Platform::resolvePath(path, destination, size, base);
}
} // namespace

TEST_F(PathTest, PrefsPathUsesTheDefaultNames)
{
   EXPECT_EQ(std::string(getPrefsPath("prefs.cs")), userData() + "/Pellmoor/Halvix Studio/prefs.cs");
   EXPECT_EQ(std::string(getPrefsPath()), userData() + "/Pellmoor/Halvix Studio");
   // Empty variables count as unset.
   Con::setVariable("$Game::CompanyName", "");
   Con::setVariable("$Game::ProductName", "");
   EXPECT_EQ(std::string(getPrefsPath()), userData() + "/Pellmoor/Halvix Studio");
}

TEST_F(PathTest, PrefsPathReadsTheGameVariables)
{
   Con::setVariable("$Game::CompanyName", "Acme");
   Con::setVariable("$Game::ProductName", "Rocket");
   EXPECT_EQ(std::string(getPrefsPath("keys/bind.cs")), userData() + "/Acme/Rocket/keys/bind.cs");
   // Interned: the same text gives the same pointer.
   EXPECT_EQ(getPrefsPath("keys/bind.cs"), getPrefsPath("keys/bind.cs"));
}

TEST_F(PathTest, PrefsPathRefusesRelativeNames)
{
   // A ".." is refused wherever it stands, even inside a part as in "a..b", and so is a "./" after
   // a folder.
   for (const char* name : {"./prefs.cs", "../prefs.cs", "~/prefs.cs", "a/../b.cs", "dir/./x.cs", "a..b"})
   {
      startConsoleCapture();
      EXPECT_EQ(getPrefsPath(name), nullptr) << name;
      std::string expected = std::string("getPrefsPath - Filename (") + name + ") cannot be relative.";
      EXPECT_NE(takeConsoleCapture().find(expected), std::string::npos) << name;
   }
}

TEST_F(PathTest, PrefsPathRefusesATooLongPath)
{
   // The name has no dots or '~', so only its length can be the reason for the refusal.
   std::string longName(1100, 'n');
   startConsoleCapture();
   EXPECT_EQ(getPrefsPath(longName.c_str()), nullptr);
   EXPECT_NE(takeConsoleCapture().find("too long"), std::string::npos);
}

TEST_F(PathTest, IsAbsolutePath)
{
   // A drive such as "c:" makes a path absolute even with nothing after it; an empty or null path
   // is not absolute.
   struct Case
   {
      const char* path;
      bool absolute;
   } cases[] = {
      {"/a", true}, {"c:/a", true}, {"c:", true}, {"a/b", false}, {"./a", false}, {"a", false}, {"", false},
      {nullptr, false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(Platform::isAbsolutePath(c.path), c.absolute) << (c.path ? c.path : "(null)");
}

TEST_F(PathTest, ResolvePath)
{
   // Each "../" takes one part off the base: "../../x.cs" from /game/sub/deeper loses deeper and
   // sub and gives /game/x.cs. Going up stops at the root or the drive. A "." or ".." at the very
   // end, with no '/' after it, stays as written.
   struct Case
   {
      const char* path;
      const char* base;
      const char* expected;
   } cases[] = {
      {"\\data\\x.png", nullptr, "/data/x.png"},
      {"/data/x.png", "/game", "/data/x.png"},
      {"c:/data/x.png", "/game", "c:/data/x.png"},
      {"a/../b.cs", "c:/game", "c:/game/b.cs"},
      {"a/../b.cs", "/game", "/game/b.cs"},
      {"a\\b\\c.cs", "/game", "/game/a/b/c.cs"},
      {"./a/./b.cs", "/game", "/game/a/b.cs"},
      {"../../x.cs", "/game/sub/deeper", "/game/x.cs"},
      {"../x.cs", "/game/", "/x.cs"},
      {"../../../x.cs", "/game", "/x.cs"},
      {"../../x.cs", "c:/game", "c:/x.cs"},
      {"a//b.cs", "/game", "/game/a/b.cs"},
      {"a/..", "/game", "/game/a/.."},
      {"sub/.", "/game", "/game/sub/."},
      {"x.cs", "/", "/x.cs"},
      {"../x.cs", "game/sub", "game/x.cs"},
      // A relative base with no '/' left to go back to: the rest of the path is dropped.
      {"../x.cs", "game", "game"},
      {"", "/game", "/game"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(resolve(c.path, c.base), c.expected) << c.path << " from " << c.base;
}

TEST_F(PathTest, ResolvePathUsesTheWorkingFolderAndStaysInTheDestination)
{
   ASSERT_EQ(chdir(mFolder.path().c_str()), 0);
   EXPECT_EQ(resolve("a/b.cs", nullptr), mFolder / "a/b.cs");
   // The size includes the terminating null, so 5 leaves room for the four characters "/abc".
   EXPECT_EQ(resolve("/abcdefgh", nullptr, 5), "/abc");
   // The limit holds for base and path together: "/game/xyz/l" has 11 characters, and the null
   // makes 12.
   EXPECT_EQ(resolve("xyz/long.cs", "/game", 12), "/game/xyz/l");
   EXPECT_EQ(resolve("x", "/game", 1), "");
   char untouched[4] = "abc";
   // With size 0 there is no room even for the null, so the buffer must stay as it is and only its
   // pointer comes back.
   EXPECT_EQ(Platform::resolvePath("x", untouched, 0), untouched);
   EXPECT_STREQ(untouched, "abc");
   EXPECT_EQ(resolve(nullptr, "/game"), "");
}

TEST_F(PathTest, RelativePath)
{
   // The shared leading parts are dropped and each part left in the folder becomes "..": from /a/d
   // to /a/b/c.txt only /a is shared, which gives "../b/c.txt". Whole parts are compared, so /a/bc
   // does not count as lying in /a/b. A relative path, or one on another drive, comes back
   // unchanged.
   struct Case
   {
      const char* path;
      const char* folder;
      const char* expected;
   } cases[] = {
      {"/a/b/c.txt", "/a/d", "../b/c.txt"},
      {"c:/a/b/c.txt", "c:/a/d", "../b/c.txt"},
      {"/a", "/a/b/", ".."},
      {"/a", "/a/b/c", "../.."},
      {"/a/b/x", "/a/", "b/x"},
      {"/a/b/x", "/a", "b/x"},
      // Files on disk compare with their letter case.
      {"/a/b/x", "/A/", "../a/b/x"},
      {"/a/b", "/a/b", "."},
      {"/a/b/", "/a/b", "./"},
      {"/a/b", "/a/b/", "."},
      {"/a/bc", "/a/b", "../bc"},
      {"/a/", "/a/b/", "../"},
      {"/x/y", "/", "x/y"},
      {"relative/x.cs", "/a", "relative/x.cs"},
      {"/a/x.cs", "c:/a", "/a/x.cs"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(Platform::relativePath(c.path, c.folder), c.expected) << c.path << " from " << c.folder;
   EXPECT_EQ(Platform::relativePath(nullptr, "/a"), nullptr);
}

TEST_F(PathTest, CollapsePathTakesOffAKnownFolder)
{
   mFolder.makeFolder("work");
   ASSERT_EQ(chdir((mFolder / "work").c_str()), 0);
   Platform::setStartupFolder("/game");
   std::string prefs = userData() + "/Pellmoor/Halvix Studio";
   // The rows use the startup folder, the working folder and the preference folder in turn. A
   // match must end at a '/', so /gamedata is not below /game, and letter case counts. The folder
   // itself stays whole instead of becoming empty.
   struct Case
   {
      std::string path;
      std::string expected;
   } cases[] = {
      {"/game/data/x.png", "data/x.png"},
      {"/gamedata/x.png", "/gamedata/x.png"},
      {"/GAME/data/x.png", "/GAME/data/x.png"},
      {"/game", "/game"},
      {mFolder / "work/saves/1.sav", "saves/1.sav"},
      {prefs + "/prefs.cs", "prefs.cs"},
      {"/elsewhere/x", "/elsewhere/x"},
      {"relative/x", "relative/x"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(std::string(Platform::collapsePath(c.path.c_str())), c.expected) << c.path;

   // The root already ends in '/', so only that one character may be taken off.
   Platform::setStartupFolder("/");
   EXPECT_STREQ(Platform::collapsePath("/etc/x"), "etc/x");
   EXPECT_EQ(Platform::collapsePath(nullptr), nullptr);
}

TEST_F(PathTest, SetStartupFolderOverridesIt)
{
   Platform::setStartupFolder("/some/game");
   EXPECT_STREQ(Platform::startupFolder(), "/some/game");
   EXPECT_EQ(Platform::startupFolder(), StringTable::insert("/some/game", true));
}

// The first use of the startup folder is checked in a fresh process each time, since the
// folder is fixed once found.
TEST_F(PathTest, StartupFolderIsTheWorkingFolderWhenItHoldsMainCs)
{
   // In this style the child starts the test program anew and runs the test up to the statement,
   // so it cannot inherit a startup folder that an earlier test fixed in the parent.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   mFolder.writeFile("game/main.cs", "// main");
   std::string game = mFolder / "game";
   // Exit code 2 marks a failed chdir and 1 a wrong folder, so a failure shows which of the two
   // happened.
   EXPECT_EXIT(
      {
         if (chdir(game.c_str()) != 0)
            std::exit(2);
         std::exit(std::string(Platform::startupFolder()) == game ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(PathTest, StartupFolderIsTheProgramFolderOtherwise)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // Holds no main.cs, which rules out the working folder as the answer.
   std::string empty = mFolder.makeFolder("empty");
   EXPECT_EXIT(
      {
         if (chdir(empty.c_str()) != 0)
            std::exit(2);
         bool fixed = Platform::startupFolder() == Platform::getExecutablePath();
         // Later changes of the working folder do not move it.
         if (chdir("/") != 0)
            std::exit(2);
         std::exit(fixed && Platform::startupFolder() == Platform::getExecutablePath() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(PathTest, StartupFolderRefusesAVeryLongWorkingFolder)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   std::string deep = mFolder.path();
   // Each round adds 201 characters, so the path ends up between 2040 and 2240 long: over the
   // limit being tested, yet short enough for the system to create and enter.
   while (deep.size() <= 2039)
      deep += "/" + std::string(200, 'd');
   std::filesystem::create_directories(deep);
   // startupFolder itself must end the process with code 1 and the message; the exit with 0 is
   // reached only if it returns.
   EXPECT_EXIT(
      {
         if (chdir(deep.c_str()) != 0)
            std::exit(2);
         Platform::startupFolder();
         std::exit(0);
      },
      testing::ExitedWithCode(1), "Sorry, path is too long, I can't run from this folder.");
}

TEST_F(PathTest, TemporaryFolderFallsBackToTheWorkingFolder)
{
   ASSERT_EQ(chdir(mFolder.path().c_str()), 0);
   std::string temp = mFolder.makeFolder("temp");
   setenv("TMPDIR", temp.c_str(), 1);
   EXPECT_EQ(std::string(Platform::temporaryFolder()), temp);
   // A TMPDIR that does not exist is not returned; the working folder set above takes its place.
   setenv("TMPDIR", (mFolder / "missing").c_str(), 1);
   EXPECT_EQ(std::string(Platform::temporaryFolder()), mFolder.path());
}

TEST_F(PathTest, TemporaryFileNamesAreNewPrivateFiles)
{
   std::string temp = mFolder.makeFolder("temp");
   setenv("TMPDIR", temp.c_str(), 1);
   // The name must have eight and then two lower-case hex digits between its dots, such as
   // ruskel.0012abcd.0f.tmp.
   std::regex form(temp + "/ruskel\\.[0-9a-f]{8}\\.[0-9a-f]{2}\\.tmp");
   StringTableEntry names[20];
   for (StringTableEntry& name : names)
   {
      name = Platform::getTemporaryFileName();
      ASSERT_NE(name, nullptr);
      EXPECT_TRUE(std::regex_match(name, form)) << name;
      struct stat info;
      // The file must exist already when the name is returned, empty and open to its owner only,
      // so the name is taken from that moment.
      ASSERT_EQ(stat(name, &info), 0);
      EXPECT_TRUE(S_ISREG(info.st_mode));
      EXPECT_EQ(info.st_size, 0);
      EXPECT_EQ(info.st_mode & 0777, 0600u);
   }
   // Each call made a file of its own.
   for (U32 i = 0; i < 20; i++)
      for (U32 j = i + 1; j < 20; j++)
         EXPECT_NE(names[i], names[j]);
}

TEST_F(PathTest, TemporaryFileNameReportsAFolderItCannotWrite)
{
   // /proc exists, so there is no fallback to the working folder, but no file can be created in
   // it, even by root.
   setenv("TMPDIR", "/proc", 1);
   startConsoleCapture();
   EXPECT_EQ(Platform::getTemporaryFileName(), nullptr);
   EXPECT_NE(takeConsoleCapture().find("getTemporaryFileName - cannot create a file in /proc"),
             std::string::npos);
}

TEST_F(PathTest, ExcludedFoldersCompareExactly)
{
   EXPECT_FALSE(Platform::isExcludedFolder(".svn"));
   // An array rather than a literal, so that its text can be changed after the call.
   char name[] = "CVS";
   Platform::addExcludedFolder(".svn");
   Platform::addExcludedFolder(name);
   name[0] = 'X'; // the list keeps its own copy
   EXPECT_TRUE(Platform::isExcludedFolder(".svn"));
   EXPECT_TRUE(Platform::isExcludedFolder("CVS"));
   EXPECT_FALSE(Platform::isExcludedFolder("cvs"));
   // The start of a listed name is not a match.
   EXPECT_FALSE(Platform::isExcludedFolder(".sv"));
   EXPECT_FALSE(Platform::isExcludedFolder(nullptr));
   Platform::clearExcludedFolders();
   EXPECT_FALSE(Platform::isExcludedFolder(".svn"));
   EXPECT_FALSE(Platform::isExcludedFolder("CVS"));
}

TEST_F(PathTest, RefreshRunsTheInstalledRoutine)
{
   Platform::addExcludedFolder("kept");
   Platform::refreshExcludedFolders(); // nothing installed: the list stays
   EXPECT_TRUE(Platform::isExcludedFolder("kept"));
   // The lambda captures nothing, so it can serve as a plain function. It clears the list itself
   // before adding its name, which is why "kept" is gone afterwards.
   Platform::setExcludedFolderRefresh([] {
      Platform::clearExcludedFolders();
      Platform::addExcludedFolder("fresh");
   });
   Platform::refreshExcludedFolders();
   EXPECT_FALSE(Platform::isExcludedFolder("kept"));
   EXPECT_TRUE(Platform::isExcludedFolder("fresh"));
   // This fixture's TearDown clears the list but not the routine, so it has to be removed here or
   // it would stay for later tests.
   Platform::setExcludedFolderRefresh(nullptr);
}
