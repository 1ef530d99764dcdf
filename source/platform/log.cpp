// The output channel: the three output levels, the consumers, the log buffer with its text
// arena, the log file "console.log" and colour-code stripping.
#include "platform/log.h"

#include <atomic>
#include <cstring>

#include "core/dataChunker.h"
#include "core/vector.h"
#include "platform/platformFile.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"
#include "platform/textCodes.h"
#include "platform/threads/mutex.h"

namespace
{
const char* const LogFileName = "console.log";

// Everything the output path keeps. Made on first use and never freed, so that messages
// printed during static construction or destruction of other files find it in place.
struct LogState
{
   // Serialises output from every thread; recursive because consumers may print.
   Mutex outputMutex;
   Vector<ConsumerCallback> consumers;
   Vector<ConsoleLogEntry> log;
   // The texts of the kept lines in two arenas: the first olderLines lines live in the older,
   // the rest in the newer, which holds newerBytes of the bound's half.
   DataChunker logChunkers[2];
   U32 newerChunker = 0;
   U32 olderLines = 0;
   U32 newerBytes = 0;
   bool logBufferEnabled = true;
   bool logBufferLocked = false;
   U32 logMode = 0;
   bool newLogFile = true;
   File logFile;
   Log::IndentSource indentSource = nullptr;
};

LogState& state()
{
   static LogState* instance = new LogState;
   return *instance;
}

std::atomic<bool> gActive{false};

void writeLogText(File& file, const char* text, U32 length)
{
   file.write(length, text);
   file.write(2, "\r\n");
}

// Writes one line of output to the log file as the log mode asks.
void writeLogLine(LogState& out, const char* text, U32 length)
{
   if (out.logMode == 0)
      return;
   bool perLine = (out.logMode & 3) == 1;
   if (perLine)
      out.logFile.open(LogFileName, File::ReadWrite);
   File::FileStatus status = out.logFile.getStatus();
   if (status == File::Ok || status == File::EOS)
   {
      out.logFile.setPosition(S32(out.logFile.getSize()));
      if (out.newLogFile)
      {
         LocalTime lt;
         Platform::getLocalTime(lt);
         char header[128];
         S32 headerLength = strFormat(header, sizeof(header),
                                      "//-------------------------- %d/%d/%d -- %02d:%02d:%02d -----\r\n",
                                      lt.month + 1, lt.monthday, lt.year + 1900, lt.hour, lt.min, lt.sec);
         out.logFile.write(U32(headerLength), header);
         out.newLogFile = false;
         if (out.logMode & 4)
         {
            out.logMode &= ~U32(4);
            // Held while copying; a reader that already holds the buffer keeps holding it.
            bool wasLocked = out.logBufferLocked;
            out.logBufferLocked = true;
            for (const ConsoleLogEntry& entry : out.log)
               writeLogText(out.logFile, entry.mString, strLength(entry.mString));
            out.logBufferLocked = wasLocked;
         }
      }
      writeLogText(out.logFile, text, length);
   }
   if (perLine)
      out.logFile.close();
}

// Keeps one line of output in the log buffer. When the newer arena's half of the bound is
// full, the older arena's lines (the oldest) go and the newer becomes the older.
void keepLogLine(LogState& out, U32 level, U32 type, const char* text, U32 length)
{
   const U32 cost = length + 1 + U32(sizeof(ConsoleLogEntry));
   if (out.newerBytes + cost > Log::MaxKeptLogBytes / 2)
   {
      out.logChunkers[1 - out.newerChunker].freeBlocks();
      if (out.olderLines)
         out.log.erase(0, out.olderLines);
      out.olderLines = out.log.size();
      out.newerChunker = 1 - out.newerChunker;
      out.newerBytes = 0;
   }
   out.newerBytes += cost;
   char* copy = static_cast<char*>(out.logChunkers[out.newerChunker].alloc(length + 1));
   std::memcpy(copy, text, length);
   copy[length] = 0;
   out.log.push_back(ConsoleLogEntry{level, type, copy});
}
} // namespace

// ---- Output ----------------------------------------------------------------------------------

namespace
{
thread_local U32 tRoutineDepth = 0;
thread_local U32 tRoutineWarningsDepth = 0;
std::atomic<bool> gRoutineOnTerminal{false};
} // namespace

Log::RoutineOutput::RoutineOutput(Kind kind) : mWarningsToo(kind == WarningsToo)
{
   tRoutineDepth++;
   tRoutineWarningsDepth += mWarningsToo ? 1 : 0;
}

Log::RoutineOutput::~RoutineOutput()
{
   tRoutineDepth--;
   tRoutineWarningsDepth -= mWarningsToo ? 1 : 0;
}

void Log::routinef(const char* format, ...)
{
   RoutineOutput routine;
   va_list args;
   va_start(args, format);
   printWithLevel(ConsoleLogEntry::Normal, ConsoleLogEntry::General, format, args);
   va_end(args);
}

bool Log::isRoutineOutput(ConsoleLogEntry::Level level)
{
   if (level == ConsoleLogEntry::Normal)
      return tRoutineDepth > 0;
   return level == ConsoleLogEntry::Warning && tRoutineWarningsDepth > 0;
}

bool Log::showsRoutineOnTerminal()
{
   return gRoutineOnTerminal;
}

void Log::setShowsRoutineOnTerminal(bool shown)
{
   gRoutineOnTerminal = shown;
}

void Log::printWithLevel(ConsoleLogEntry::Level level, ConsoleLogEntry::Type type, const char* format,
                         va_list args)
{
   LogState& out = state();
   MutexHandle lock;
   lock.lock(&out.outputMutex);
   // Inactive while printing, so that an assertion raised inside does not print again; the
   // earlier state comes back afterwards (a message printed before the console starts leaves
   // it inactive).
   bool wasActive = gActive.exchange(false);

   char buffer[MaxLineLength];
   U32 offset = out.indentSource ? out.indentSource() : 0;
   if (offset > MaxLineLength - 1)
      offset = MaxLineLength - 1;
   std::memset(buffer, ' ', offset);
   strFormatV(buffer + offset, MaxLineLength - offset, format, args);

   // By index: a consumer may add or remove consumers while it runs.
   for (U32 i = 0; i < out.consumers.size(); i++)
      out.consumers[i](level, buffer);

   if (out.logBufferEnabled || out.logMode != 0)
   {
      for (char* walk = buffer; *walk; walk++)
         if (*walk == '\t')
            *walk = '^';
      char* piece = buffer;
      for (;;)
      {
         char* lineEnd = std::strchr(piece, '\n');
         U32 length = lineEnd ? U32(lineEnd - piece) : strLength(piece);
         writeLogLine(out, piece, length);
         if (out.logBufferEnabled && !out.logBufferLocked)
            keepLogLine(out, level, type, piece, length);
         if (!lineEnd)
            break;
         piece = lineEnd + 1;
      }
   }
   gActive = wasActive;
}

void Log::printf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   printWithLevel(ConsoleLogEntry::Normal, ConsoleLogEntry::General, format, args);
   va_end(args);
}

void Log::warnf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   printWithLevel(ConsoleLogEntry::Warning, ConsoleLogEntry::General, format, args);
   va_end(args);
}

void Log::warnf(ConsoleLogEntry::Type type, const char* format, ...)
{
   va_list args;
   va_start(args, format);
   printWithLevel(ConsoleLogEntry::Warning, type, format, args);
   va_end(args);
}

void Log::errorf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   printWithLevel(ConsoleLogEntry::Error, ConsoleLogEntry::General, format, args);
   va_end(args);
}

void Log::errorf(ConsoleLogEntry::Type type, const char* format, ...)
{
   va_list args;
   va_start(args, format);
   printWithLevel(ConsoleLogEntry::Error, type, format, args);
   va_end(args);
}

bool Log::tryErrorf(const char* format, ...)
{
   // The output mutex is recursive: printWithLevel takes it again on this thread.
   MutexHandle lock;
   if (!lock.lock(&state().outputMutex, false))
      return false;
   va_list args;
   va_start(args, format);
   printWithLevel(ConsoleLogEntry::Error, ConsoleLogEntry::General, format, args);
   va_end(args);
   return true;
}

void Log::addConsumer(ConsumerCallback callback)
{
   LogState& out = state();
   MutexHandle lock;
   lock.lock(&out.outputMutex);
   out.consumers.push_back(callback);
}

void Log::removeConsumer(ConsumerCallback callback)
{
   LogState& out = state();
   MutexHandle lock;
   lock.lock(&out.outputMutex);
   for (U32 i = 0; i < out.consumers.size(); i++)
      if (out.consumers[i] == callback)
      {
         out.consumers.erase(i);
         return;
      }
}

// ---- Activity --------------------------------------------------------------------------------

bool Log::isActive()
{
   return gActive;
}

void Log::setActive(bool active)
{
   gActive = active;
}

void Log::setIndentSource(IndentSource source)
{
   LogState& out = state();
   MutexHandle lock;
   lock.lock(&out.outputMutex);
   out.indentSource = source;
}

// ---- Log buffer and log file -----------------------------------------------------------------

void Log::setLogMode(S32 mode)
{
   LogState& out = state();
   MutexHandle lock;
   lock.lock(&out.outputMutex);
   U32 newMode = U32(mode);
   if ((newMode & 3) == (out.logMode & 3))
      return;
   if (newMode != 0 && out.logMode == 0)
      out.newLogFile = true;
   if ((out.logMode & 3) == 2)
      out.logFile.close();
   else if ((newMode & 3) == 2)
      out.logFile.open(LogFileName, File::Write);
   out.logMode = newMode;
}

S32 Log::getLogMode()
{
   LogState& out = state();
   MutexHandle lock;
   lock.lock(&out.outputMutex);
   return S32(out.logMode);
}

bool& Log::logBufferEnabled()
{
   return state().logBufferEnabled;
}

void Log::lockLog(ConsoleLogEntry*& entries, U32& count)
{
   LogState& out = state();
   MutexHandle lock;
   lock.lock(&out.outputMutex);
   out.logBufferLocked = true;
   entries = out.log.address();
   count = out.log.size();
}

void Log::unlockLog()
{
   LogState& out = state();
   MutexHandle lock;
   lock.lock(&out.outputMutex);
   out.logBufferLocked = false;
}

void Log::cls()
{
   LogState& out = state();
   MutexHandle lock;
   lock.lock(&out.outputMutex);
   if (out.logBufferLocked)
      return;
   for (DataChunker& chunker : out.logChunkers)
      chunker.freeBlocks();
   out.log.clear();
   out.olderLines = 0;
   out.newerBytes = 0;
}

void Log::beginSession()
{
   LogState& out = state();
   MutexHandle lock;
   lock.lock(&out.outputMutex);
   out.logBufferLocked = false;
   out.newLogFile = true;
}

void Log::endSession()
{
   LogState& out = state();
   MutexHandle lock;
   lock.lock(&out.outputMutex);
   out.logFile.close();
}

// ---- Text ------------------------------------------------------------------------------------

void Log::stripColorCodes(char* line)
{
   char* out = line;
   for (const char* in = line; *in; in++)
      if (!TextCodes::isColorCode(U8(*in)))
         *out++ = *in;
   *out = 0;
}
