// Shared helpers of the console tests (see consoleTestSupport.h).
#include "support/consoleTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/engineStart.h"

namespace ConsoleTest
{
namespace
{
// The consumer is a plain function with no object of its own, so it finds its target here. Only
// one Capture may exist at a time: a second would take over the pointer and clear it when it ends.
Capture* gCapture = nullptr;

void captureConsumer(U32 level, const char* text)
{
   if (gCapture)
      gCapture->messages.push_back({level, text});
}
} // namespace

void startConsole()
{
   EngineStart::startConsole();
}

Capture::Capture()
{
   gCapture = this;
   Con::addConsumer(captureConsumer);
}

Capture::~Capture()
{
   Con::removeConsumer(captureConsumer);
   gCapture = nullptr;
}

// The level and the whole text must match; part of a line is not enough.
bool Capture::contains(U32 level, const std::string& text) const
{
   for (const Message& message : messages)
      if (message.level == level && message.text == text)
         return true;
   return false;
}

TempWorkingFolder::TempWorkingFolder()
{
   mPrevious = std::filesystem::current_path().string();
   std::string pattern = (std::filesystem::temp_directory_path() / "consoleTest-XXXXXX").string();
   // mkdtemp() writes the final name over the X characters, so it needs a writable buffer with a
   // terminating zero.
   std::vector<char> name(pattern.begin(), pattern.end());
   name.push_back(0);
   EXPECT_NE(mkdtemp(name.data()), nullptr);
   mPath = name.data();
   std::filesystem::current_path(mPath);
}

TempWorkingFolder::~TempWorkingFolder()
{
   // Leaves the folder before deleting it.
   std::filesystem::current_path(mPrevious);
   std::filesystem::remove_all(mPath);
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::stringstream bytes;
   bytes << in.rdbuf();
   return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
   std::ofstream out(path, std::ios::binary);
   out << bytes;
}

std::vector<ConsoleLogEntry> logEntries()
{
   ConsoleLogEntry* entries;
   U32 count;
   Con::lockLog(entries, count);
   // Copied while the log is locked, so the array is not read after the unlock.
   std::vector<ConsoleLogEntry> copy(entries, entries + count);
   Con::unlockLog();
   return copy;
}
} // namespace ConsoleTest
