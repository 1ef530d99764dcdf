// The output channel every layer reports through: the three output levels, the consumers that
// see each message, the log buffer with its text arena, the log file "console.log" and
// colour-code stripping. The console forwards its output functions here and adds the script
// side (the bound variables, the trace indentation).
#pragma once

#include <cstdarg>

#include "platform/types.h"

// One line kept in the log buffer, and the level and type tags every message carries.
struct ConsoleLogEntry
{
   enum Level : U32
   {
      Normal = 0,
      Warning = 1,
      Error = 2,
   };
   enum Type : U32
   {
      General = 0,
      Assert = 1,
      Script = 2,
      GUI = 3,
   };

   U32 mLevel;
   U32 mType;
   const char* mString; // owned by the log buffer's text arena
};

// Receives every printed message: (level, whole text with indentation, tabs and line breaks).
typedef void (*ConsumerCallback)(U32 level, const char* consoleLine);

namespace Log
{
// Longest message, indentation and terminator included; longer output is cut.
constexpr U32 MaxLineLength = 4096;

// ---- Output --------------------------------------------------------------------------------

void printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warnf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warnf(ConsoleLogEntry::Type type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void errorf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void errorf(ConsoleLogEntry::Type type, const char* format, ...) __attribute__((format(printf, 2, 3)));
// errorf for a thread that must not wait for another's output (the last words of a process
// whose heap has failed): prints only when no other thread is printing; false when it did not.
bool tryErrorf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The worker of the six above; output from any thread is serialised.
void printWithLevel(ConsoleLogEntry::Level level, ConsoleLogEntry::Type type, const char* format,
                    va_list args);

void addConsumer(ConsumerCallback callback);
void removeConsumer(ConsumerCallback callback);

// ---- Routine output ------------------------------------------------------------------------

// The engine's routine lines (the devices found, the modes set, the scripts compiled) are
// printed inside a RoutineOutput scope. Every consumer sees them; the terminal shows their
// normal-level lines only when asked to (the program's -verbose switch), so that a start shows a
// person only what they can act on. Scopes nest, and belong to the thread that opened them.
class RoutineOutput
{
public:
   // A scope opened WarningsToo also takes its warnings for routine ones (lists of what a
   // driver lacks, say): they then reach the terminal only as its normal lines do.
   enum Kind
   {
      NormalLines,
      WarningsToo,
   };
   explicit RoutineOutput(Kind kind = NormalLines);
   ~RoutineOutput();
   RoutineOutput(const RoutineOutput&) = delete;
   RoutineOutput& operator=(const RoutineOutput&) = delete;

private:
   bool mWarningsToo;
};
// printf of one routine line, as inside a RoutineOutput scope.
void routinef(const char* format, ...) __attribute__((format(printf, 1, 2)));
// True when a line of that level printed now is routine (see RoutineOutput).
bool isRoutineOutput(ConsoleLogEntry::Level level);
// Whether the terminal shows routine lines too (false until set).
bool showsRoutineOnTerminal();
void setShowsRoutineOnTerminal(bool shown);

// ---- Activity ------------------------------------------------------------------------------

// True while the console runs (set by its start and stop), but false while a message is being
// printed, so that an assertion raised inside the output path does not print again.
bool isActive();
void setActive(bool active);

// Spaces put before each message: the console's script trace indents by its call depth.
typedef U32 (*IndentSource)();
void setIndentSource(IndentSource source);

// ---- Log buffer and log file ---------------------------------------------------------------

// Log file "console.log" in the working folder: 0 none, 1 open-append-close per line, 2 kept
// open (truncated when set); adding 4 first writes the whole log buffer after the date header.
void setLogMode(S32 mode);
S32 getLogMode();
// The log buffer keeps at most this many bytes of lines (texts and records): past it the
// oldest lines go, about half the bound at a time, so that a long session or a flood of output
// cannot make it grow without end.
constexpr U32 MaxKeptLogBytes = 8u << 20;
// Whether printed lines are kept in the log buffer (the console binds it to a variable).
bool& logBufferEnabled();
// Holds the log buffer for a reader: new lines are not kept until unlockLog.
void lockLog(ConsoleLogEntry*& entries, U32& count);
void unlockLog();
// Empties the log buffer unless a reader holds it.
void cls();
// Starts a log session: the buffer is free and the next log file line writes the date header.
void beginSession();
// Ends it: closes a log file kept open.
void endSession();

// ---- Text ----------------------------------------------------------------------------------

// Removes colour and control bytes (1-7, 11, 12, 14-17) in place; tabs, line breaks,
// backspace and every byte of 128 and above (UTF-8) stay.
void stripColorCodes(char* line);
} // namespace Log
