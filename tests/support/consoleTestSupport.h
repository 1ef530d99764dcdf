// Shared helpers of the console tests: a started console, a consumer that records messages,
// and a temporary working folder.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace ConsoleTest
{
// Creates the string table and starts the console once per process.
void startConsole();

struct Message
{
   U32 level;
   std::string text;
};

// Records every message printed while it exists.
class Capture
{
public:
   Capture();
   ~Capture();
   Capture(const Capture&) = delete;
   Capture& operator=(const Capture&) = delete;

   std::vector<Message> messages;
   bool contains(U32 level, const std::string& text) const;
};

// Runs the test inside a fresh temporary folder that becomes the working folder.
class TempWorkingFolder
{
public:
   TempWorkingFolder();
   ~TempWorkingFolder();
   TempWorkingFolder(const TempWorkingFolder&) = delete;
   TempWorkingFolder& operator=(const TempWorkingFolder&) = delete;

   const std::string& path() const { return mPath; }

private:
   std::string mPath;
   std::string mPrevious;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// The kept lines of the log buffer.
std::vector<ConsoleLogEntry> logEntries();
} // namespace ConsoleTest
