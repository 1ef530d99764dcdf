// Tests of the built-in unit-test registry and runner: prefix selection, counting, the summary
// lines in their singular and plural forms, and the folder each test runs in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "support/tempFolder.h"
#include "unit/test.h"

namespace
{
// The UnitsOrder tests report through these globals, because the runner builds the test objects
// itself and the fixture never holds one. Each run that selects those tests adds to them, so a
// test that reads them resets them first.
std::vector<std::string> gRunLog;
std::string gFolderSeen;
U32 gConstructions = 0;
} // namespace

CreateUnitTest(UnitsFrameworkFailing, "UnitsFramework/Failing")
{
   void run() override
   {
      // A passing check prints nothing but still counts as a sub-test, so this test adds two
      // sub-tests and one failure.
      test(true, "not printed");
      test(false, "the second check");
   }
};

CreateUnitTest(UnitsFrameworkWarning, "UnitsFramework/Warning")
{
   void run() override
   {
      test(true, "fine");
      // A warning is not a sub-test: this test adds one sub-test, from the check above, and one
      // warning.
      warn("something odd");
   }
};

CreateUnitTest(UnitsOrderFirst, "UnitsOrder/First")
{
   void run() override { gRunLog.push_back("First"); }
};

CreateUnitTest(UnitsOrderSecond, "UnitsOrder/Second")
{
   UnitsOrderSecond() { gConstructions++; }
   void run() override
   {
      gRunLog.push_back("Second");
      gFolderSeen = Platform::getCurrentDirectory();
   }
};

class UnitTestFramework : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      EngineStart::startConsole();
   }

   // Returns what the console printed during the run. The runner's own verdict goes out through
   // result, which may be null.
   static std::string run(const char* prefix, UnitTesting::TestTotals* totals = nullptr, bool* result = nullptr)
   {
      startConsoleCapture();
      bool ok = UnitTesting::runTests(prefix, totals);
      if (result)
         *result = ok;
      return takeConsoleCapture();
   }
};

TEST_F(UnitTestFramework, ScriptFunctionRunsTheVectorTestIgnoringCase)
{
   startConsoleCapture();
   // The count of 2 covers the function name and its one argument.
   Con::executef(2, "unitTest_runTests", "types");
   std::string output = takeConsoleCapture();
   // The heading echoes the prefix as typed, while the test line shows the registered name.
   // Comparing the whole output also proves that no other test matched.
   EXPECT_EQ(output, "-- Running types tests\n"
                     "-- Testing: Types/Vector\n"
                     "-- 1 test run (with 2 sub-tests)\n"
                     "-- No reported failures\n");
}

TEST_F(UnitTestFramework, PrefixMatchingNothingPrintsOnlyTheEmptySummary)
{
   UnitTesting::TestTotals totals;
   // Starts as the opposite of the expected value, so that only the run can make the check pass.
   bool result = false;
   std::string output = run("NoSuchTestAnywhere", &totals, &result);
   // With no test run, the "No reported failures" line is left out too, yet the run counts as a
   // success.
   EXPECT_EQ(output, "-- Running NoSuchTestAnywhere tests\n-- 0 tests run (with 0 sub-tests)\n");
   EXPECT_TRUE(result);
   EXPECT_EQ(totals.testsRun, 0u);
}

TEST_F(UnitTestFramework, OneFailureIsPrintedAndCountedInTheSingular)
{
   UnitTesting::TestTotals totals;
   bool result = true;
   std::string output = run("unitsframework/fail", &totals, &result);
   EXPECT_EQ(output, "-- Running unitsframework/fail tests\n"
                     "-- Testing: UnitsFramework/Failing\n"
                     "** Failed: the second check\n"
                     "-- 1 test run (with 2 sub-tests)\n"
                     "** 1 reported failure\n");
   EXPECT_FALSE(result);
   EXPECT_EQ(totals.failures, 1u);
   EXPECT_EQ(totals.subTests, 2u);
}

TEST_F(UnitTestFramework, FailuresOutrankWarningsAndTotalsAddUp)
{
   UnitTesting::TestTotals totals;
   std::string output = run("UnitsFramework", &totals);
   EXPECT_EQ(totals.testsRun, 2u);
   // Two sub-tests from Failing and one from Warning.
   EXPECT_EQ(totals.subTests, 3u);
   EXPECT_EQ(totals.failures, 1u);
   EXPECT_EQ(totals.warnings, 1u);
   EXPECT_NE(output.find("** Warning: something odd\n"), std::string::npos);
   EXPECT_NE(output.find("-- 2 tests run (with 3 sub-tests)\n** 1 reported failure\n"), std::string::npos);
   // The warning is printed as it happens, but a failure takes its place in the closing summary.
   EXPECT_EQ(output.find("reported warning"), std::string::npos);
}

TEST_F(UnitTestFramework, WarningsAloneAreReported)
{
   bool result = false;
   std::string output = run("UnitsFramework/Warning", nullptr, &result);
   EXPECT_NE(output.find("-- 1 test run (with 1 sub-test)\n** 1 reported warning\n"), std::string::npos);
   EXPECT_TRUE(result);
}

TEST_F(UnitTestFramework, NewestRegistrationRunsFirstEachInAFreshObject)
{
   gRunLog.clear();
   gConstructions = 0;
   run("UnitsOrder");
   run("UnitsOrder/Second");
   // The first run logs Second, then First, as Second is registered later; the second run adds
   // another Second. That selects Second twice, and one construction per selection gives 2.
   EXPECT_EQ(gRunLog, (std::vector<std::string>{"Second", "First", "Second"}));
   EXPECT_EQ(gConstructions, 2u);
}

TEST_F(UnitTestFramework, TestsRunFromTheStartupFolderAndTheWorkingFolderComesBack)
{
   TempFolder startup;
   // A folder apart from the startup one, so that the switch and the return can be told apart.
   TempFolder working;
   StringTableEntry previousStartup = Platform::startupFolder();
   StringTableEntry previousWorking = Platform::getCurrentDirectory();
   Platform::setStartupFolder(startup.path().c_str());
   ASSERT_TRUE(Platform::setCurrentDirectory(working.path().c_str()));

   gFolderSeen.clear();
   run("UnitsOrder/Second");
   // Read before the restore below, which would hide where the runner left the working folder.
   std::string after = Platform::getCurrentDirectory();

   Platform::setCurrentDirectory(previousWorking);
   Platform::setStartupFolder(previousStartup);
   EXPECT_EQ(gFolderSeen, startup.path());
   EXPECT_EQ(after, working.path());
}
