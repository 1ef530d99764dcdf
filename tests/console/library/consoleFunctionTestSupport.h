// Calling the console's library functions from the tests: a started console with a resource
// manager, calls by name with text arguments as scripts make them, tables of calls and their
// results, and a fixture with its own working folder and data home.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/consoleTestSupport.h"
#include "support/tempFolder.h"

namespace ConsoleFunctionTest
{
// Starts the console (once per process) and creates the resource manager when it is missing.
void start();

// Calls the global script function args[0] with the rest as its arguments; returns the result.
std::string call(std::initializer_list<const char*> args);
std::string call(const std::vector<const char*>& args);

// A call (the function's name, then its arguments) and the result it must give.
struct CallCase
{
   std::vector<const char*> args;
   std::string result;
};

// Makes every call of the table and checks its result, each traced with its arguments.
void expectResults(const std::vector<CallCase>& cases);

// A test of the file functions, run in a fresh working folder with a fresh data home
// (XDG_DATA_HOME) for the preference folder. When it ends, both folders leave the resource
// manager, nothing stays writable, and the previous working folder and data home come back.
class FolderTest : public ::testing::Test
{
protected:
   void SetUp() override;
   void TearDown() override;

   // The full path of a name in the working folder.
   std::string path(const std::string& name) const { return mWorking->path() + "/" + name; }
   // Writes a file in the working folder, making its folders; returns its full path.
   std::string writeFile(const std::string& name, const std::string& contents) const;

   TempFolder mDataHome;
   std::unique_ptr<ConsoleTest::TempWorkingFolder> mWorking;

private:
   bool mHadDataHome = false;
   std::string mPreviousDataHome;
};
} // namespace ConsoleFunctionTest
