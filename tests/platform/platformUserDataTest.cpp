// The per-user application-data folder: XDG_DATA_HOME, the ~/.local/share fallback, folders
// created when missing, interning, and the failures that give the empty string.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "core/stringTable.h"
#include "platform/platformUserData.h"
#include "support/consoleCapture.h"
#include "support/tempFolder.h"

namespace
{
namespace fs = std::filesystem;

// Sets an environment variable for the test's lifetime and puts the old value back.
class ScopedEnv
{
public:
   // A null value removes the variable for the object's lifetime. The value itself is not kept,
   // since setenv copies it.
   ScopedEnv(const char* name, const char* value) : mName(name)
   {
      // The old text is copied before the change, because the pointer from getenv may not outlast
      // it.
      if (const char* old = std::getenv(name))
         mOld = old;
      if (value)
         setenv(name, value, 1);
      else
         unsetenv(name);
   }
   ~ScopedEnv()
   {
      if (mOld)
         setenv(mName, mOld->c_str(), 1);
      else
         unsetenv(mName);
   }

private:
   // Borrowed, not copied: the name must outlive the object, as the string literals used here do.
   const char* mName;
   // Keeps a variable that was unset apart from one that was set to the empty string.
   std::optional<std::string> mOld;
};

class UserDataTest : public testing::Test
{
protected:
   // The table lives for one test, so an interned pointer must not be carried from one test to
   // another.
   void SetUp() override { StringTable::create(); }
   void TearDown() override { StringTable::destroy(); }

   TempFolder mFolder;
   // Initialised from mFolder and therefore declared after it.
   fs::path mRoot = mFolder.path();
};
} // namespace

TEST_F(UserDataTest, XdgDataHomeIsCreatedAndInterned)
{
   std::string folder = (mRoot / "data" / "deeper").string();
   ScopedEnv env("XDG_DATA_HOME", folder.c_str());
   StringTableEntry first = Platform::getUserDataDirectory();
   EXPECT_STREQ(first, folder.c_str());
   EXPECT_TRUE(fs::is_directory(folder));
   EXPECT_EQ(Platform::getUserDataDirectory(), first);
   // Interned strings compare by pointer, so finding the same address proves that the result is
   // the table's own entry.
   EXPECT_EQ(StringTable::lookup(folder.c_str()), first);
}

TEST_F(UserDataTest, TrailingSlashesNameTheSameFolder)
{
   std::string folder = (mRoot / "data").string();
   StringTableEntry plain;
   {
      // The inner scope puts the variable back before the second ScopedEnv saves it, while plain
      // stays usable because the table still exists.
      ScopedEnv env("XDG_DATA_HOME", folder.c_str());
      plain = Platform::getUserDataDirectory();
   }
   ScopedEnv env("XDG_DATA_HOME", (folder + "//").c_str());
   EXPECT_EQ(Platform::getUserDataDirectory(), plain);
}

TEST_F(UserDataTest, FallsBackToLocalShareUnderHome)
{
   ScopedEnv home("HOME", mRoot.c_str());
   // Unset, empty and relative values all count as no usable folder. The cast gives the list's
   // elements one type.
   for (const char* dataHome : {static_cast<const char*>(nullptr), "", "relative/path"})
   {
      ScopedEnv env("XDG_DATA_HOME", dataHome);
      std::string expected = (mRoot / ".local" / "share").string();
      EXPECT_STREQ(Platform::getUserDataDirectory(), expected.c_str());
      EXPECT_TRUE(fs::is_directory(expected));
   }
}

TEST_F(UserDataTest, NoHomeGivesTheEmptyString)
{
   ScopedEnv env("XDG_DATA_HOME", nullptr);
   ScopedEnv home("HOME", nullptr);
   startConsoleCapture();
   EXPECT_STREQ(Platform::getUserDataDirectory(), "");
   EXPECT_NE(takeConsoleCapture().find("HOME"), std::string::npos);
}

TEST_F(UserDataTest, AFileInTheWayGivesTheEmptyString)
{
   fs::path blocker = mRoot / "blocker";
   std::ofstream(blocker) << "not a folder";
   // The file stands once at the folder's own place and once as its parent; both must fail with
   // the message.
   for (fs::path folder : {blocker, blocker / "below"})
   {
      ScopedEnv env("XDG_DATA_HOME", folder.c_str());
      startConsoleCapture();
      EXPECT_STREQ(Platform::getUserDataDirectory(), "");
      EXPECT_NE(takeConsoleCapture().find("cannot create"), std::string::npos);
   }
}

TEST_F(UserDataTest, OverlongPathGivesTheEmptyStringAndCreatesNothing)
{
   // The 800 characters alone exceed the 780 named in the message, whatever the length of the
   // root.
   std::string folder = (mRoot / std::string(800, 'x')).string();
   ScopedEnv env("XDG_DATA_HOME", folder.c_str());
   startConsoleCapture();
   EXPECT_STREQ(Platform::getUserDataDirectory(), "");
   EXPECT_NE(takeConsoleCapture().find("longer than 780"), std::string::npos);
   EXPECT_TRUE(fs::is_empty(mRoot));
}
