// Tests of replacement files: created exclusively beside the target without following links,
// given the target's permissions, and put in its place only on commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "core/replacementFile.h"
#include "support/resourceTestSupport.h"

using namespace ResourceTest;

namespace
{
// Checks the two steps that keep a half-written file from showing under its final name:
// FileStream::createExclusive, which must refuse a name already taken, and ReplacementFile, which
// writes beside the target and takes its place on commit. The tests work on real files in the
// fixture's folder, then read back contents and permission bits and list what else is there, so a
// leftover temporary file fails them. A ReplacementFile goes through create, getStream().write and
// commit; destroying it without commit is the discard path.
class ReplacementFileTest : public testing::Test
{
protected:
   void SetUp() override { startConsole(); }

   // The names in the folder besides the given ones.
   std::vector<std::string> others(std::initializer_list<std::string> known) const
   {
      std::vector<std::string> names;
      // The listing does not go into subfolders, and a folder counts as one name.
      for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
         if (std::find(known.begin(), known.end(), entry.path().filename().string()) == known.end())
            names.push_back(entry.path().filename().string());
      return names;
   }

   U32 permissionsOf(const std::string& path) const
   {
      struct stat info;
      // The mask drops the file type, so a regular file of mode 0640 gives 0640 and not 0100640. A
      // failed stat gives 0.
      return stat(path.c_str(), &info) == 0 ? U32(info.st_mode & 07777) : 0;
   }

   TempFolder folder;
};
} // namespace

TEST_F(ReplacementFileTest, ExclusiveCreationRefusesAnyNameThatExists)
{
   const std::string victim = folder.writeFile("victim.txt", "victim");
   const std::string link = folder / "planted.tmp";
   std::filesystem::create_symlink(victim, link);
   const std::string dangling = folder / "dangling.tmp";
   std::filesystem::create_symlink(folder / "nothing-here.txt", dangling);

   // The dangling link is the telling case: a test for existence that follows links would call the
   // name free, and a plain create would then make nothing-here.txt.
   for (const std::string& taken : {link, dangling, victim})
   {
      FileStream stream;
      EXPECT_FALSE(stream.createExclusive(taken.c_str(), 0600)) << taken;
   }
   EXPECT_EQ(TempFolder::readFile(victim), "victim");
   EXPECT_FALSE(std::filesystem::exists(folder / "nothing-here.txt")) << "a dangling link is never followed";

   FileStream fresh;
   ASSERT_TRUE(fresh.createExclusive((folder / "fresh.bin").c_str(), 0640));
   EXPECT_TRUE(fresh.write(3, "new"));
   fresh.close();
   EXPECT_EQ(TempFolder::readFile(folder / "fresh.bin"), "new");
   EXPECT_EQ(permissionsOf(folder / "fresh.bin"), 0640u);
}

TEST_F(ReplacementFileTest, CommitReplacesTheTargetKeepingItsPermissions)
{
   const std::string target = folder.writeFile("saved.txt", "old");
   // 0604 differs from the 0600 that a new file gets, so finding it after the commit shows that it
   // came from the old target.
   chmod(target.c_str(), 0604);
   ReplacementFile file;
   ASSERT_TRUE(file.create(target.c_str(), "test"));
   EXPECT_EQ(TempFolder::readFile(target), "old") << "the target is untouched while writing";
   EXPECT_EQ(others({"saved.txt"}).size(), 1u) << "one file beside it";
   EXPECT_TRUE(file.getStream().write(3, "new"));
   EXPECT_TRUE(file.commit());
   EXPECT_EQ(TempFolder::readFile(target), "new");
   EXPECT_EQ(permissionsOf(target), 0604u);
   EXPECT_TRUE(others({"saved.txt"}).empty());

   ReplacementFile fresh;
   // The folder sub does not exist yet, so create has to make it too.
   ASSERT_TRUE(fresh.create((folder / "sub/created.txt").c_str(), "test"));
   EXPECT_TRUE(fresh.commit());
   EXPECT_EQ(permissionsOf(folder / "sub/created.txt"), 0600u) << "a new file is private";
}

TEST_F(ReplacementFileTest, DiscardOrFailureLeavesTheTargetAndNothingBeside)
{
   const std::string target = folder.writeFile("kept.txt", "old");
   {
      ReplacementFile dropped;
      ASSERT_TRUE(dropped.create(target.c_str(), "test"));
      dropped.getStream().write(3, "new");
   }
   EXPECT_EQ(TempFolder::readFile(target), "old");
   EXPECT_TRUE(others({"kept.txt"}).empty());

   // A folder that is not empty cannot be replaced by a file.
   folder.writeFile("busy/inside.txt", "inside");
   Capture capture;
   ReplacementFile blocked;
   // A folder as target is not refused here; the failure comes at commit. The second argument
   // begins the message, hence "tester - writing".
   ASSERT_TRUE(blocked.create((folder / "busy").c_str(), "tester"));
   EXPECT_FALSE(blocked.commit());
   EXPECT_TRUE(capture.contains("tester - writing")) << capture.all();
   EXPECT_EQ(TempFolder::readFile(folder / "busy/inside.txt"), "inside");
   // blocked is still alive, so the failed commit itself must have removed the temporary file, not
   // the destructor.
   EXPECT_TRUE(others({"kept.txt", "busy"}).empty());
}
