// Runs the engine's built-in zip tests ("Zip/Misc", "Zip/Read", "Zip/Write") through the
// unit-test runner from a startup folder of the test's own, and checks what they left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "console/console.h"
#include "core/resManager.h"
#include "support/resourceTestSupport.h"
#include "core/zip/zipArchive.h"
#include "platform/platformPath.h"
#include "unit/test.h"

using namespace ResourceTest;

TEST(ZipSelfTest, BuiltInZipTestsReportNoFailures)
{
   startConsole();
   TempFolder folder;
   const char* oldData = std::getenv("XDG_DATA_HOME");
   std::string savedData = oldData ? oldData : "";
   setenv("XDG_DATA_HOME", folder.makeFolder("data").c_str(), 1);
   ResourceManager::create();
   Platform::setStartupFolder(folder.path().c_str());

   // The script function the console runs them with.
   Capture capture;
   const char* argv[] = {"unitTest_runTests", "Zip"};
   Con::execute(2, argv);
   EXPECT_TRUE(capture.contains("-- Running Zip tests")) << capture.all();
   for (const char* name : {"Zip/Misc", "Zip/Read", "Zip/Write"})
      EXPECT_TRUE(capture.contains(std::string("-- Testing: ") + name)) << name;
   EXPECT_TRUE(capture.contains("-- 3 tests run (with ")) << capture.all();
   EXPECT_TRUE(capture.contains("-- No reported failures")) << capture.all();
   EXPECT_FALSE(capture.contains("** Failed")) << capture.all();

   // Run again over what the first run left: still no failures.
   UnitTesting::TestTotals totals;
   EXPECT_TRUE(UnitTesting::runTests("zip", &totals));
   EXPECT_EQ(totals.testsRun, 3u);
   EXPECT_EQ(totals.failures, 0u);
   EXPECT_GT(totals.subTests, 20u);

   // The baseline the tests made, and the archive of 5000 members, are whole archives.
   std::string zipFolder = folder / "unitTests/zip";
   EXPECT_EQ(runProgram(zipFolder, {"unzip", "-tq", "zipUnitTestBaseline.zip"}), 0);
   EXPECT_EQ(runProgram(zipFolder, {"unzip", "-tq", "WriteTons.zip"}), 0);
   Zip::ZipArchive* tons = new Zip::ZipArchive;
   EXPECT_TRUE(tons->openArchive((zipFolder + "/WriteTons.zip").c_str()));
   EXPECT_EQ(tons->getEntries().size(), 5000u);
   tons->release();

   ResourceManager::destroy();
   if (oldData)
      setenv("XDG_DATA_HOME", savedData.c_str(), 1);
   else
      unsetenv("XDG_DATA_HOME");
}
