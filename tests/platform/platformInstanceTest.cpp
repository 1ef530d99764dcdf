// The single-instance lock: a name held by one holder is refused to the next, released locks
// can be taken again, and each runtime folder has its own names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/platformInstance.h"
#include "support/tempFolder.h"

namespace
{
// Points $XDG_RUNTIME_DIR at a folder for the test and restores it afterwards.
class RuntimeFolder
{
public:
   // The object must be declared after the TempFolder it points to, so that it is destroyed first.
   // The old value is copied before setenv, which may invalidate it.
   explicit RuntimeFolder(const std::string& path)
   {
      const char* old = std::getenv("XDG_RUNTIME_DIR");
      mHadOld = old != nullptr;
      if (old)
         mOld = old;
      setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
   }
   // Locks are released while their folder still exists. The tests share one process and one lock
   // name, so a lock left held would make the next test fail.
   ~RuntimeFolder()
   {
      Platform::releaseInstanceLocks();
      if (mHadOld)
         setenv("XDG_RUNTIME_DIR", mOld.c_str(), 1);
      else
         unsetenv("XDG_RUNTIME_DIR");
   }

private:
   bool mHadOld;
   std::string mOld;
};

// Whether a separate process could take the lock now.
bool anotherProcessCouldTake(const char* name)
{
   // The child gives its answer as an exit status. It leaves through _exit, which skips the exit
   // handlers and buffered output it inherited from the parent.
   const pid_t child = fork();
   if (child == 0)
      _exit(Platform::checkOtherInstances(name) ? 0 : 1);
   int status = 0;
   waitpid(child, &status, 0);
   // A child that was killed by a signal counts as refused.
   return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

TEST(SingleInstance, ASecondHolderIsRefusedUntilRelease)
{
   TempFolder folder;
   RuntimeFolder runtime(folder.path());
   EXPECT_TRUE(Platform::checkOtherInstances("VESPERINE-TEST-VERSION"));
   EXPECT_TRUE(std::filesystem::exists(folder / "VESPERINE-TEST-VERSION.lock"));
   EXPECT_FALSE(anotherProcessCouldTake("VESPERINE-TEST-VERSION"));
   // Holding the lock does not help: a second request from the same process is refused too.
   EXPECT_FALSE(Platform::checkOtherInstances("VESPERINE-TEST-VERSION"));
   // Another name is free.
   EXPECT_TRUE(anotherProcessCouldTake("HalvixTest"));
   Platform::releaseInstanceLocks();
   EXPECT_TRUE(anotherProcessCouldTake("VESPERINE-TEST-VERSION"));
   EXPECT_TRUE(Platform::checkOtherInstances("VESPERINE-TEST-VERSION"));
}

TEST(SingleInstance, EachRuntimeFolderHasItsOwnNames)
{
   TempFolder first;
   TempFolder second;
   {
      RuntimeFolder runtime(first.path());
      ASSERT_TRUE(Platform::checkOtherInstances("VESPERINE-TEST-VERSION"));
      // The lock in the first folder is still held, so success shows that the folder is part of
      // what is locked.
      setenv("XDG_RUNTIME_DIR", second.path().c_str(), 1);
      EXPECT_TRUE(anotherProcessCouldTake("VESPERINE-TEST-VERSION"));
   }
}

TEST(SingleInstance, BadNamesAndMissingFoldersFail)
{
   TempFolder folder;
   RuntimeFolder runtime(folder.path());
   EXPECT_FALSE(Platform::checkOtherInstances(""));
   // The name becomes part of a file name, so this one would lead out of the runtime folder.
   EXPECT_FALSE(Platform::checkOtherInstances("../escape"));
   // A runtime folder that is set but does not exist means failure, with no move to another
   // folder.
   setenv("XDG_RUNTIME_DIR", (folder / "missing").c_str(), 1);
   EXPECT_FALSE(Platform::checkOtherInstances("VESPERINE-TEST-VERSION"));
}

TEST(SingleInstance, WithoutARuntimeFolderAPrivateFolderServes)
{
   TempFolder folder;
   RuntimeFolder runtime(folder.path());
   unsetenv("XDG_RUNTIME_DIR");
   const char* oldTemp = std::getenv("TMPDIR");
   const std::string savedTemp = oldTemp ? oldTemp : "";
   setenv("TMPDIR", folder.path().c_str(), 1);
   EXPECT_TRUE(Platform::checkOtherInstances("VESPERINE-TEST-VERSION"));
   const std::string privateFolder = folder / ("quorrel-" + std::to_string(getuid()));
   struct stat info;
   ASSERT_EQ(stat(privateFolder.c_str(), &info), 0);
   // The mask leaves the permission bits, which must give access to the owner alone.
   EXPECT_EQ(info.st_mode & 0777, 0700u);
   EXPECT_FALSE(anotherProcessCouldTake("VESPERINE-TEST-VERSION"));
   Platform::releaseInstanceLocks();
   // A folder others may write to is not used.
   chmod(privateFolder.c_str(), 0777);
   // The lock was released above, so only the folder's changed mode can cause this refusal.
   EXPECT_FALSE(Platform::checkOtherInstances("VESPERINE-TEST-VERSION"));
   if (oldTemp)
      setenv("TMPDIR", savedTemp.c_str(), 1);
   else
      unsetenv("TMPDIR");
}
