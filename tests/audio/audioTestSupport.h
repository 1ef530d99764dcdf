// The audio tests' start-up: the object model, a resource manager over a temporary folder of
// sound files, and OpenAL Soft on its null output opened through the script function.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/manualClock.h"
#include "support/simStart.h"
#include "support/tempFolder.h"

class AudioTest : public testing::Test
{
protected:
   void SetUp() override;
   void TearDown() override;

   // Writes a file into the game folder and makes the resource manager know it; its name
   // relative to the working folder the tests run in.
   std::string addFile(const std::string& name, const std::string& contents);
   // Runs script text and gives its result.
   std::string eval(const std::string& script);

   SimStarted mSim;
   TempFolder mFolder;
   // The clock the layer reads while a test runs.
   ManualClock mClock;
};
