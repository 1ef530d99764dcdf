// Shared helpers of the interpreter tests: a started object model with the real interpreter
// installed, running script text and capturing what it prints.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/consoleTestSupport.h"
#include "support/simStart.h"

class InterpreterTest : public ::testing::Test
{
protected:
   void SetUp() override;
   void TearDown() override;

   // Runs the text as a script file of its own (a new frame) and returns its result.
   std::string run(const std::string& script, const char* fileName = "interpreterTest.cs");
   // Whether a message containing text was printed at the level since the test began.
   bool printed(U32 level, const std::string& text) const;
   // How many messages containing text were printed at the level.
   size_t countPrinted(U32 level, const std::string& text) const;

   struct ScriptCase
   {
      const char* script;
      const char* result;
   };
   // Runs each script as a file of its own and checks its result.
   void expectResults(const std::vector<ScriptCase>& cases)
   {
      for (const ScriptCase& c : cases)
         EXPECT_EQ(run(c.script), c.result) << c.script;
   }

   std::unique_ptr<SimStarted> mSim;
   std::unique_ptr<ConsoleTest::Capture> mCapture;
};
