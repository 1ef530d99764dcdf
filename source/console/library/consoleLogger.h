// ConsoleLogger: copies the console output at or above a chosen level into a file of its own
// while it is attached, independently of the console log file.
#pragma once

#include "sim/simObject.h"
#include "core/fileStream.h"
#include "core/stringTable.h"

class ConsoleLogger : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(ConsoleLogger, SimObject);

   ConsoleLogger();
   // Detaches; the stream closes with the object.
   ~ConsoleLogger() override;

   [[gnu::cold]] static void declareFields();

   // The file name, then optionally the append flag when exactly two arguments are given; the
   // logger attaches at once. False without arguments.
   bool processArguments(S32 argc, const char** argv) override;

   // Opens the file (rewritten, or appended to with the append flag) and starts copying the
   // console output into it. False with a console error when there is no file name or the file
   // cannot be opened for writing, and false when attached already.
   bool attach();
   // Closes the file and stops copying; false when not attached.
   bool detach();
   bool isAttached() const { return mLogging; }

   void setFilename(const char* fileName);
   void setAppend(bool append) { mAppend = append; }
   // The lowest console level copied: 0 normal, 1 warning, 2 error.
   void setLevel(S32 level) { mLevel = level; }

   // Writes one console line with CR LF.
   void log(const char* consoleLine);

private:
   // Registers the console output consumer that feeds every attached logger, once per run.
   static bool initialize();
   static void logCallback(U32 level, const char* consoleLine);

   bool mLogging = false;
   FileStream mStream;
   bool mAppend = false;
   StringTableEntry mFilename = nullptr;
   S32 mLevel = 0;
};
