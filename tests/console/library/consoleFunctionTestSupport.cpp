// Calling the console's library functions from the tests (see consoleFunctionTestSupport.h).
#include "console/library/consoleFunctionTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "core/resManager.h"

namespace ConsoleFunctionTest
{
// May be repeated freely; each call() runs it first.
void start()
{
   ConsoleTest::startConsole();
   ResourceManager::create();
}

std::string call(const std::vector<const char*>& args)
{
   start();
   // The copy gives Con::execute an array of its own, so nothing it does to the entries reaches
   // the caller's table.
   std::vector<const char*> argv(args);
   return Con::execute(S32(argv.size()), argv.data());
}

std::string call(std::initializer_list<const char*> args)
{
   // The explicit vector selects the other overload; passing args on as it is would call this one
   // again.
   return call(std::vector<const char*>(args));
}

void expectResults(const std::vector<CallCase>& cases)
{
   for (const CallCase& c : cases)
   {
      std::string description;
      for (const char* arg : c.args)
         description += std::string("[") + arg + "]";
      SCOPED_TRACE(description);
      EXPECT_EQ(call(c.args), c.result);
   }
}

void FolderTest::SetUp()
{
   start();
   const char* previous = std::getenv("XDG_DATA_HOME");
   // Remembered apart from the text, so that TearDown can tell an unset variable from an empty
   // one.
   mHadDataHome = previous != nullptr;
   // Copied before setenv, which may make the pointer from getenv invalid.
   if (previous)
      mPreviousDataHome = previous;
   setenv("XDG_DATA_HOME", mDataHome.path().c_str(), 1);
   mWorking = std::make_unique<ConsoleTest::TempWorkingFolder>();
}

void FolderTest::TearDown()
{
   // These paths are removed while mWorking still exists, since its path is needed and the reset
   // below ends it.
   gResourceManager->removePath((mWorking->path() + "/*").c_str());
   gResourceManager->removePath((mDataHome.path() + "/*").c_str());
   gResourceManager->setWritablePaths("");
   mWorking.reset();
   if (mHadDataHome)
      setenv("XDG_DATA_HOME", mPreviousDataHome.c_str(), 1);
   else
      unsetenv("XDG_DATA_HOME");
}

std::string FolderTest::writeFile(const std::string& name, const std::string& contents) const
{
   std::string full = path(name);
   std::filesystem::create_directories(std::filesystem::path(full).parent_path());
   ConsoleTest::writeFile(full, contents);
   return full;
}
} // namespace ConsoleFunctionTest
