// The resource manager's preference is bound by its script bindings for the manager's life,
// also for a manager made before the console starts, as the program makes it. The run happens
// in a child process, in which no console or manager exists before.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platformPath.h"

namespace
{
const char* const Variable = "$Pref::ResourceManager::excludedDirectories";

// The child's checks; their failures are printed and make its exit status 1.
int bindAManagerMadeBeforeTheConsole()
{
   int failures = 0;
   auto expect = [&failures](bool condition, const std::string& what) {
      if (!condition)
      {
         std::fprintf(stderr, "FAILED: %s\n", what.c_str());
         failures++;
      }
   };

   StringTable::create();
   ResourceManager::create();
   Con::init();
   expect(std::string(Con::getVariable(Variable)) == ".svn;CVS", "the variable holds the manager's default list");
   Con::evaluate("$Pref::ResourceManager::excludedDirectories = \"art;CVS\";", false, "bind.cs");
   Platform::refreshExcludedFolders();
   expect(Platform::isExcludedFolder("art") && Platform::isExcludedFolder("CVS") && !Platform::isExcludedFolder(".svn"),
          "a script's value is the manager's list");
   ResourceManager::destroy();
   expect(std::string(Con::getVariable(Variable)).empty(), "the variable goes with the manager");
   Con::shutdown();
   return failures;
}
} // namespace

TEST(ResManagerScript, PreferenceIsBoundToAManagerMadeBeforeTheConsoleStarts)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(std::exit(bindAManagerMadeBeforeTheConsole() == 0 ? 0 : 1), testing::ExitedWithCode(0), "");
}
