// Tests of the resource manager's side facing the file system and scripts: the writable-path
// test, opening files for writing, mod paths, matches, the missing-file log and the script
// functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "console/console.h"
#include "core/findMatch.h"
#include "core/resManager.h"
#include "support/instrumentedBuilds.h"
#include "support/peakMemory.h"
#include "support/resourceTestSupport.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"

using namespace ResourceTest;

namespace
{
// Runs a real ResourceManager over a temporary folder and checks what it lets the game and its
// scripts reach on disk. The working folder is moved into that folder, so relative paths such as
// "game" resolve there. Most tests write their files first and then call addPath, because find
// answers from the entries that the scan made. The manager and the working folder belong to the
// whole process, so each test puts both back at the end.
class ResManagerFilesTest : public testing::Test
{
protected:
   void SetUp() override
   {
      // The console starts before the manager, because creating the manager binds a script
      // variable with its default value.
      startConsole();
      ResourceManager::create();
      previous = std::filesystem::current_path();
      std::filesystem::current_path(folder.path());
   }
   void TearDown() override
   {
      // Put back before the fixture's members are destroyed, so the process does not stay in a
      // temporary folder and the next test does not record that folder as its previous one.
      std::filesystem::current_path(previous);
      ResourceManager::destroy();
   }

   TempFolder folder;
   std::filesystem::path previous;
};
} // namespace

TEST_F(ResManagerFilesTest, WritablePathsCompareWholeCanonicalFolders)
{
   folder.makeFolder("a/dir");
   folder.makeFolder("b");
   folder.makeFolder("outside");
   std::filesystem::create_directory_symlink(folder / "outside", folder / "a/link");
   std::filesystem::create_symlink(folder / "outside/target.txt", folder / "a/dangling.txt");
   // Writable folders are separated by semicolons and may be relative to the working folder; the
   // third case below names a file in the same folder by its absolute path and must match as well.
   gResourceManager->setWritablePaths("a;b");

   struct Case
   {
      std::string path;
      bool writable;
   };
   // Paths are judged after dots and links are resolved: "a/./dir/../x.txt" becomes a/x.txt and
   // passes, while "a/new/../../outside/x.txt" becomes outside/x.txt and fails, although the
   // folder new does not exist. The files need not exist either. "a/dir/noext" lies inside a but
   // is refused; unlike the accepted names it has no extension.
   const Case cases[] = {
      {"b/x.txt", true},
      {"a/dir/new/folders/x.txt", true},
      {folder / "a/x.txt", true},
      {"a/./dir/../x.txt", true},
      {"a/dir/noext", false},
      {"ab/x.txt", false},        // a prefix of the text, not of the folder
      {"a/../outside/x.txt", false},
      {"a/link/x.txt", false},    // a symbolic link out of the folder
      {"a/dangling.txt", false},  // creating it would follow the link
      {"a/new/../../outside/x.txt", false},
      {"outside/x.txt", false},
      {"", false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(gResourceManager->isWritablePath(c.path.c_str()), c.writable) << c.path;
   // Null gets the same answer as the empty path above.
   EXPECT_FALSE(gResourceManager->isWritablePath(nullptr));
}

TEST_F(ResManagerFilesTest, WithoutWritableFoldersOnlyThePreferenceFolderIsWritable)
{
   const char* prefs = getPrefsPath("settings.cs");
   ASSERT_NE(prefs, nullptr);
   EXPECT_TRUE(gResourceManager->isWritablePath(prefs));
   // Being in the working folder gives a file no right to be written.
   EXPECT_FALSE(gResourceManager->isWritablePath("x.txt"));
   EXPECT_FALSE(gResourceManager->isWritablePath((folder / "x.txt").c_str()));
   gResourceManager->setWritablePaths(folder.path().c_str());
   EXPECT_TRUE(gResourceManager->isWritablePath((folder / "x.txt").c_str()));
   EXPECT_TRUE(gResourceManager->isWritablePath(prefs)) << "the preference folder stays writable";
}

TEST_F(ResManagerFilesTest, OpenFileForWriteCreatesFoldersAndEntersTheFile)
{
   gResourceManager->setWritablePaths(folder.path().c_str());
   std::string path = folder / "saves/slot1/game.sav";
   FileStream stream;
   ASSERT_TRUE(gResourceManager->openFileForWrite(stream, path.c_str()));
   ASSERT_TRUE(stream.write(5, "saved"));
   stream.close();
   // This test runs no scan, so the entry can only come from openFileForWrite.
   ResourceObject* entry = gResourceManager->find(path.c_str());
   ASSERT_NE(entry, nullptr);
   EXPECT_EQ(entry->flags, U32(ResourceObject::File));
   bool ok = true;
   Stream* read = gResourceManager->openStream(path.c_str());
   ASSERT_NE(read, nullptr);
   EXPECT_EQ(readInPieces(*read, 7, ok), "saved");
   gResourceManager->closeStream(read);

   Capture capture;
   FileStream refused;
   EXPECT_FALSE(gResourceManager->openFileForWrite(refused, "/tmp/quorrel-not-allowed/x.txt"));
   // The refusal has to come before any folder is made, or a forbidden path would still leave a
   // trace on disk.
   EXPECT_FALSE(std::filesystem::exists("/tmp/quorrel-not-allowed"));
   EXPECT_TRUE(capture.contains("is not a writable path")) << capture.all();

   // A bare name is a file in the working folder.
   FileStream bare;
   // Accepted because the working folder is the one set writable above.
   EXPECT_TRUE(gResourceManager->openFileForWrite(bare, "bare.txt"));
   bare.close();
   EXPECT_TRUE(std::filesystem::exists(folder / "bare.txt"));
}

TEST_F(ResManagerFilesTest, ModPathsReplaceTheListWithTheModsContents)
{
   folder.writeFile("base/main.cs", "base");
   folder.writeFile("extra/data.txt", "extra");
   folder.writeFile("loose.txt", "loose");
   // The file is Zipped.ZIP while the mod list below says "zipped", so a mod name finds an archive
   // without regard to case and without its extension, and the members appear under zipped/.
   makeZip(folder, "Zipped.ZIP", {{"in.txt", "zipped"}});
   gResourceManager->addPath(folder.path().c_str());
   ASSERT_NE(gResourceManager->find("loose.txt"), nullptr);

   const char* mods[] = {"base", "zipped", "extra"};
   gResourceManager->setModPaths(3, mods);
   EXPECT_STREQ(gResourceManager->getModPaths(), "base;zipped;extra");
   EXPECT_NE(gResourceManager->find("base/main.cs"), nullptr);
   EXPECT_NE(gResourceManager->find("extra/data.txt"), nullptr);
   EXPECT_NE(gResourceManager->find("zipped/in.txt"), nullptr);
   EXPECT_EQ(gResourceManager->find("loose.txt"), nullptr) << "in no mod: swept";

   Capture capture;
   // Three ways to be invalid: a name that does not exist, a step out of the folder, and a plain
   // file. With no valid name left the call changes nothing, so the earlier list and its entries
   // stay.
   const char* invalid[] = {"nothere", "..", "loose.txt"};
   gResourceManager->setModPaths(3, invalid);
   for (const char* name : invalid)
      EXPECT_TRUE(capture.contains(std::string("setModPaths: invalid mod path directory name: '") + name + "'"))
         << name << "\n" << capture.all();
   EXPECT_STREQ(gResourceManager->getModPaths(), "base;zipped;extra");
   EXPECT_NE(gResourceManager->find("base/main.cs"), nullptr);
}

TEST_F(ResManagerFilesTest, ExcludedFoldersFollowTheBoundPreference)
{
   const char* const variable = "$Pref::ResourceManager::excludedDirectories";
   EXPECT_STREQ(Con::getVariable(variable), ".svn;CVS");
   folder.writeFile("game/.svn/entries", "x");
   folder.writeFile("game/CVS/Root", "x");
   folder.writeFile("game/art/tree.png", "x");
   folder.writeFile("game/kept.txt", "x");

   // The preference's value, then whether each file is scanned: .svn, CVS, art, kept.txt.
   struct Case
   {
      const char* preference;
      bool found[4];
   };
   // Empty items are skipped: ";;art;;CVS;" excludes just art and CVS, so .svn/entries and
   // kept.txt are found. An empty preference excludes nothing.
   const Case cases[] = {
      {".svn;CVS", {false, false, true, true}},
      {"art", {true, true, false, true}},
      {";;art;;CVS;", {true, false, false, true}},
      {"", {true, true, true, true}},
      {"ART", {true, true, true, true}}, // folder names compare with case
   };
   const char* const files[] = {"game/.svn/entries", "game/CVS/Root", "game/art/tree.png", "game/kept.txt"};
   for (const Case& test : cases)
   {
      // Empties the list before each case; entries found under the previous preference would
      // otherwise remain and make an excluded file seem scanned.
      gResourceManager->removePath("*");
      // Set before addPath, since the exclusion shows in what the scan enters.
      Con::setVariable(variable, test.preference);
      gResourceManager->addPath("game");
      for (U32 i = 0; i < 4; i++)
         EXPECT_EQ(gResourceManager->find(files[i]) != nullptr, test.found[i])
            << "preference \"" << test.preference << "\", file " << files[i];
   }

   // The variable lives as long as the manager.
   ResourceManager::destroy();
   // An unknown variable reads as an empty string, so this shows that destroying the manager
   // removed it.
   EXPECT_STREQ(Con::getVariable(variable), "");
   ResourceManager::create();
   // The default is back, not the "ART" left by the last case. The new manager is also the one
   // that TearDown destroys.
   EXPECT_STREQ(Con::getVariable(variable), ".svn;CVS");
}

TEST_F(ResManagerFilesTest, MatchesWalkTheListAndRemovePathFreesEntries)
{
   folder.writeFile("game/a.cs", "");
   folder.writeFile("game/b.cs", "");
   folder.writeFile("game/c.png", "");
   makeZip(folder, "game/pack.zip", {{"d.cs", ""}});
   gResourceManager->addPath("game");

   std::vector<std::string> found;
   const char* path = nullptr;
   // Without a third argument the search starts at the top of the list; with the last match it
   // goes on after it. Each call sets path again, so the text is copied into found before the next
   // call.
   for (ResourceObject* walk = gResourceManager->findMatch("*.cs", &path); walk;
        walk = gResourceManager->findMatch("*.cs", &path, walk))
      found.push_back(path);
   // Sorted because the order of the list is not what is being tested.
   std::sort(found.begin(), found.end());
   // Paths come back relative to the working folder, and d.cs, a member of pack.zip, appears as if
   // pack were a folder.
   EXPECT_EQ(found, (std::vector<std::string>{"game/a.cs", "game/b.cs", "game/pack/d.cs"}));
   // Patterns are separated by tabs. The first one matches nothing, so the second has to be tried.
   EXPECT_NE(gResourceManager->findMatchAny("*.none\t*.png", &path), nullptr);
   EXPECT_STREQ(path, "game/c.png");

   // Three files match without regard to case, so the result of 2 is the limit given here.
   FindMatch two("*.CS", 2);
   EXPECT_EQ(gResourceManager->findMatches(&two), 2);

   // An absolute pattern removes entries that were scanned through a relative path. The star also
   // reaches across folder separators, so game/pack/d.cs goes too.
   gResourceManager->removePath((folder.path() + "/game/*.cs").c_str());
   EXPECT_EQ(gResourceManager->find("game/a.cs"), nullptr);
   EXPECT_EQ(gResourceManager->find("game/pack/d.cs"), nullptr);
   EXPECT_NE(gResourceManager->find("game/c.png"), nullptr);
}

TEST_F(ResManagerFilesTest, FindMatchesStopsBeforeTheBufferOverflows)
{
   // Long names: only as many as fit in the match buffer are offered.
   std::string longName(200, 'n');
   // Counting from 1000 keeps each number at four digits. All names then have the same length, and
   // the expected count is a single division.
   for (int i = 0; i < 120; i++)
      folder.writeFile("game/" + longName + std::to_string(1000 + i) + ".txt", "");
   gResourceManager->addPath("game");
   // The limit of 1000 lies far above the 120 files, so it cannot be what stops the search.
   FindMatch all("*", 1000);
   S32 count = gResourceManager->findMatches(&all);
   // The bytes one match takes: the folder's path, 6 for "/game/", 200 for the long name, 8 for
   // four digits and ".txt", and 1 for the closing null. With a folder path of 20 characters that
   // makes 20 + 6 + 200 + 8 + 1 = 235.
   U32 each = U32(folder.path().size() + 6 + longName.size() + 8 + 1);
   // One byte of the buffer is held back. The quotient must stay below 120, the number of files
   // written; if the buffer grows past that, write more files.
   EXPECT_EQ(U32(count), (ResourceManager::MatchBufferSize - 1) / each);
}

TEST_F(ResManagerFilesTest, MissingFileLogCollectsMissesOnce)
{
   gResourceManager->setMissingFileLogging(true);
   EXPECT_EQ(gResourceManager->find("nowhere/one.txt"), nullptr);
   EXPECT_EQ(gResourceManager->openStream("nowhere/two.txt"), nullptr);
   // The third miss repeats the first name. The list below still holds two names, in the order in
   // which they were first missed, whether find or openStream missed them.
   EXPECT_EQ(gResourceManager->find("nowhere/one.txt"), nullptr);
   Vector<char*> list;
   EXPECT_TRUE(gResourceManager->getMissingFileList(list));
   ASSERT_EQ(list.size(), 2u);
   EXPECT_STREQ(list[0], "nowhere/one.txt");
   EXPECT_STREQ(list[1], "nowhere/two.txt");
   // Fetching the list empties the log, so a second call has nothing to give and returns false.
   EXPECT_FALSE(gResourceManager->getMissingFileList(list));
   // The texts belong to the caller, who frees them with Memory::free.
   for (char* text : list)
      Memory::free(text);
   gResourceManager->setMissingFileLogging(false);
   gResourceManager->find("nowhere/three.txt");
   EXPECT_FALSE(gResourceManager->getMissingFileList(list));
}

TEST_F(ResManagerFilesTest, FileAccessLoggingPrintsEveryOpen)
{
   folder.writeFile("game/seen.txt", "x");
   gResourceManager->addPath("game");
   gResourceManager->setFileAccessLogging(true);
   Capture capture;
   // The request is relative, but the log line checked below gives the full path.
   gResourceManager->closeStream(gResourceManager->openStream("game/seen.txt"));
   EXPECT_TRUE(capture.contains("FILE ACCESS: " + folder.path() + "/game/seen.txt")) << capture.all();
}

TEST_F(ResManagerFilesTest, ScriptFunctionsReachTheManager)
{
   for (const char* name : {"addResPath", "removeResPath", "setModPaths", "getModPaths", "purgeResources", "isUsingVFS"})
      EXPECT_TRUE(Con::isFunction(name)) << name;
   folder.writeFile("game/s.txt", "x");
   folder.makeFolder("modA");
   // The count passed to executef includes the function's name, so 2 means one argument.
   Con::executef(2, "addResPath", "game");
   EXPECT_NE(gResourceManager->find("game/s.txt"), nullptr);
   // Empty items are dropped, leaving "modA". The folder holds no files and is still a valid mod.
   Con::executef(2, "setModPaths", ";modA;;");
   EXPECT_STREQ(Con::executef(1, "getModPaths"), "modA");
   EXPECT_STREQ(Con::executef(1, "isUsingVFS"), "0");
}

// Scans and reads keep to the game's folder as writes do: a symbolic link that leads out of it
// (to a file, or to a folder above, which had the whole tree above scanned at start: 17 s and
// 562 MB for a home folder) is not followed, with one warning each; links that stay inside work.
TEST_F(ResManagerFilesTest, ScansAndReadsDoNotFollowLinksOutOfTheGameFolder)
{
   folder.writeFile("outside/secret.txt", "secret");
   // 2000 files in 20 folders make a scan that follows the links visibly slower and larger.
   for (int i = 0; i < 2000; i++)
      folder.writeFile("outside/tree/" + std::to_string(i % 20) + "/" + std::to_string(i) + ".txt", "x");
   folder.writeFile("game/inside.txt", "in");
   folder.writeFile("game/sub/real.txt", "real");
   const std::filesystem::path game = folder / "game";
   std::filesystem::create_symlink(folder / "outside/secret.txt", game / "toSecret.txt");
   // The link leads to the parent, which holds game itself, so a scan that followed it could go
   // round through game/up/game/up.
   std::filesystem::create_directory_symlink("..", game / "up");
   std::filesystem::create_directory_symlink(folder / "outside", game / "outsideFolder");
   std::filesystem::create_symlink("sub/real.txt", game / "toReal.txt");
   std::filesystem::create_directory_symlink("sub", game / "subLink");
   // A mod folder's link to a file elsewhere in the game's folder leads out of the mod folder only.
   std::filesystem::create_directories(game / "mod");
   std::filesystem::create_symlink("../inside.txt", game / "mod/shared.txt");
   // The reads at the end of this test use names relative to the game's folder.
   std::filesystem::current_path(game);

   Capture capture;
   const auto start = std::chrono::steady_clock::now();
   gResourceManager->addPath(game.c_str());
   // The limit is 500 ms times InstrumentedSlowdown, which gives slower builds more time.
   EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500 * InstrumentedSlowdown));
   std::vector<std::string> found;
   for (ResourceObject* walk = gResourceManager->getFirstResource(); walk; walk = gResourceManager->getNextResource(walk))
      found.push_back(std::string(walk->path) + "/" + walk->name);
   std::sort(found.begin(), found.end());
   const std::string root = game.string();
   // A file reached through an inside link is entered under the link's own path, so the one
   // real.txt shows up three times: under sub, under subLink and as toReal.txt.
   EXPECT_EQ(found, (std::vector<std::string>{root + "/inside.txt", root + "/mod/shared.txt", root + "/sub/real.txt",
                                              root + "/subLink/real.txt", root + "/toReal.txt"}));
   Vector<Platform::FileInfo> modFiles;
   // Only mod is listed here, yet its link to ../inside.txt is kept. The limit is therefore the
   // game's folder, not the folder being listed.
   ASSERT_TRUE(Platform::dumpPath((game / "mod").c_str(), modFiles));
   ASSERT_EQ(modFiles.size(), 1u);
   EXPECT_STREQ(modFiles[0].fileName, "shared.txt");
   for (const char* link : {"/toSecret.txt is a symbolic link to ", "/up is a symbolic link to ",
                            "/outsideFolder is a symbolic link to "})
   {
      const std::string line = "dumpPath - " + root + link;
      // Counted rather than just looked for, so a warning printed twice fails as well. This has to
      // run before the second addPath below, which scans the same links again.
      EXPECT_EQ(std::count_if(capture.messages.begin(), capture.messages.end(),
                              [&](const std::string& m) { return m.find(line) != std::string::npos; }),
                1)
         << line << "\n" << capture.all();
   }
   EXPECT_TRUE(capture.contains("outside " + root + "; not followed.")) << capture.all();
   // 8u << 20 is 8388608 bytes, the most that a repeated scan may add.
   EXPECT_PEAK_MEMORY_WITHIN(8u << 20, [&] { gResourceManager->addPath(game.c_str()); });

   // A read that looks for a file the scan did not enter keeps to the same folders.
   EXPECT_EQ(gResourceManager->openStreamRescan("toSecret.txt"), nullptr);
   // Here the last name is an ordinary file and the link is a folder on the way, so checking only
   // the final name for a link would not be enough.
   EXPECT_EQ(gResourceManager->openStreamRescan("up/outside/secret.txt"), nullptr);
   EXPECT_TRUE(capture.contains(root + "/toSecret.txt leads through a symbolic link to " + folder.path() +
                                "/outside/secret.txt, outside the game's folder"))
      << capture.all();
   Stream* inside = gResourceManager->openStreamRescan("toReal.txt");
   ASSERT_NE(inside, nullptr);
   gResourceManager->closeStream(inside);
}
