// The built-in unit-test registry and runner, and the script function that starts a run.
#include "unit/test.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"
#include "platform/platformString.h"

namespace UnitTesting
{
// Keeps a linked list of the built-in tests and runs those whose names start with a given prefix,
// reporting to the console. Each TestRegistry puts itself at the head when constructed, so tests
// run in the reverse order of construction. runTests creates, runs and deletes one test at a time,
// adding its counts to the totals that printSummary reports. The script function at the end passes
// its argument on as the prefix.
const TestRegistry* TestRegistry::smFirst = nullptr;

TestRegistry::TestRegistry(const char* name) : mName(name), mNext(smFirst)
{
   smFirst = this;
}

bool UnitTest::test(bool condition, const char* message)
{
   // Counted whether it passes or not; a direct call to fail adds a failure without a sub-test.
   mSubCount++;
   if (!condition)
      fail(message);
   return condition;
}

void UnitTest::fail(const char* message)
{
   Con::printf("** Failed: %s", message);
   mFailureCount++;
}

void UnitTest::warn(const char* message)
{
   Con::printf("** Warning: %s", message);
   mWarningCount++;
}

namespace
{
const char* plural(U32 count)
{
   return count == 1 ? "" : "s";
}

bool matchesPrefix(const char* name, const char* prefix)
{
   // Only the prefix's length is compared, so longer names match too, and an empty prefix accepts
   // every test.
   return !*prefix || strCompareNNoCase(name, prefix, strLength(prefix)) == 0;
}

void printSummary(const TestTotals& totals)
{
   Con::printf("-- %d test%s run (with %d sub-test%s)", totals.testsRun, plural(totals.testsRun), totals.subTests,
               plural(totals.subTests));
   if (!totals.testsRun)
      return;
   // Warnings get a line only when there are no failures.
   if (totals.failures)
      Con::printf("** %d reported failure%s", totals.failures, plural(totals.failures));
   else if (totals.warnings)
      Con::printf("** %d reported warning%s", totals.warnings, plural(totals.warnings));
   else
      Con::printf("-- No reported failures");
}
} // namespace

bool runTests(const char* prefix, TestTotals* totals)
{
   if (!prefix)
      prefix = "";
   // Remembered because the loop changes the current directory; it is put back once all tests have
   // run.
   StringTableEntry previousFolder = Platform::getCurrentDirectory();

   if (*prefix)
      Con::printf("-- Running %s tests", prefix);
   else
      Con::printf("-- Running all unit tests");

   TestTotals sums;
   for (const TestRegistry* registry = TestRegistry::getFirst(); registry; registry = registry->getNext())
   {
      if (!matchesPrefix(registry->getName(), prefix))
         continue;
      // Set again for each test, so that a directory change made by one test does not carry over
      // to the next.
      Platform::setCurrentDirectory(Platform::startupFolder());
      Con::printf("-- Testing: %s", registry->getName());
      UnitTest* test = registry->newTest();
      test->run();
      sums.subTests += test->getSubTestCount();
      sums.failures += test->getFailureCount();
      sums.warnings += test->getWarningCount();
      sums.testsRun++;
      delete test;
   }

   printSummary(sums);
   if (previousFolder)
      Platform::setCurrentDirectory(previousFolder);
   if (totals)
      *totals = sums;
   // Warnings do not fail a run, and a prefix that matches no test also returns true.
   return sums.failures == 0;
}
} // namespace UnitTesting

ConsoleFunction(unitTest_runTests, void, 1, 2,
                "([searchString]) - run unit tests, or just the tests that prefix match against the "
                "searchString.\n@param searchString Optional specific search string for tests to execute\n"
                "@return No Return Value.")
{
   // argv[1] is the first script argument, as the allowed count of 1 to 2 includes the function's
   // name. The result is dropped, so scripts see the outcome only in the console.
   UnitTesting::runTests(argc > 1 ? argv[1] : "");
}
