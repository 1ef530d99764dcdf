// The console's output channel and lifecycle: start and stop, the three output levels, the
// consumers, the log buffer with its text arena, the log file "console.log", colour-code
// stripping and the console variables bound at start.
#include "console/console.h"

#include <atomic>
#include <cstring>

#include "console/consoleConstructor.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/consoleObject.h"
#include "console/consoleParser.h"
#include "console/consoleTypes.h"
#include "core/dataChunker.h"
#include "core/vector.h"
#include "platform/platformFile.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"
#include "platform/threads/mutex.h"
#include "platform/threads/thread.h"

namespace
{
const char* const LogFileName = "console.log";

// Everything the output path keeps. Made on first use and never freed, so that messages
// printed during static construction or destruction of other files find it in place.
struct ConsoleState
{
   // Serialises output from every thread; recursive because consumers may print.
   Mutex outputMutex;
   Vector<ConsumerCallback> consumers;
   Vector<ConsoleLogEntry> log;
   DataChunker logChunker{DataChunker::ChunkSize};
   bool logBufferLocked = false;
   U32 logMode = 0;
   bool newLogFile = true;
   File logFile;
};

ConsoleState& state()
{
   static ConsoleState* instance = new ConsoleState;
   return *instance;
}

std::atomic<bool> gActive{false};
// All ones until init stores the id of the thread that ran it.
std::atomic<U32> gMainThreadId{U32_MAX};

// Storage of the bound console variables.
bool gLogBufferEnabled = true;
S32 gPrintLevel = 10;
StringTableEntry gCurrentFile = nullptr;
StringTableEntry gCurrentRoot = nullptr;

void writeLogText(File& file, const char* text, U32 length)
{
   file.write(length, text);
   file.write(2, "\r\n");
}

// Writes one line of output to the log file as the log mode asks.
void writeLogLine(ConsoleState& con, const char* text, U32 length)
{
   if (con.logMode == 0)
      return;
   bool perLine = (con.logMode & 3) == 1;
   if (perLine)
      con.logFile.open(LogFileName, File::ReadWrite);
   File::FileStatus status = con.logFile.getStatus();
   if (status == File::Ok || status == File::EOS)
   {
      con.logFile.setPosition(S32(con.logFile.getSize()));
      if (con.newLogFile)
      {
         LocalTime lt;
         Platform::getLocalTime(lt);
         char header[128];
         S32 headerLength = strFormat(header, sizeof(header),
                                      "//-------------------------- %d/%d/%d -- %02d:%02d:%02d -----\r\n",
                                      lt.month + 1, lt.monthday, lt.year + 1900, lt.hour, lt.min, lt.sec);
         con.logFile.write(U32(headerLength), header);
         con.newLogFile = false;
         if (con.logMode & 4)
         {
            con.logMode &= ~U32(4);
            // Held while copying; a reader that already holds the buffer keeps holding it.
            bool wasLocked = con.logBufferLocked;
            con.logBufferLocked = true;
            for (const ConsoleLogEntry& entry : con.log)
               writeLogText(con.logFile, entry.mString, strLength(entry.mString));
            con.logBufferLocked = wasLocked;
         }
      }
      writeLogText(con.logFile, text, length);
   }
   if (perLine)
      con.logFile.close();
}

// Keeps one line of output in the log buffer.
void keepLogLine(ConsoleState& con, U32 level, U32 type, const char* text, U32 length)
{
   char* copy = static_cast<char*>(con.logChunker.alloc(length + 1));
   std::memcpy(copy, text, length);
   copy[length] = 0;
   con.log.push_back(ConsoleLogEntry{level, type, copy});
}
} // namespace

// ---- Start and stop --------------------------------------------------------------------------

void Con::init()
{
   ConsoleState& con = state();
   {
      MutexHandle lock;
      lock.lock(&con.outputMutex);
      con.logBufferLocked = false;
      con.newLogFile = true;
   }
   gActive = true;
   gWarnUndefinedScriptVariables = false;

   gMainThreadId = ThreadManager::getCurrentThreadId();

   Namespace::init();
   ConsoleConstructor::setup();
   Con::registerScriptParser();

   setVariable("Con::prompt", "% ");
   addVariable("Con::logBufferEnabled", TypeBool, &gLogBufferEnabled);
   addVariable("Con::printLevel", TypeS32, &gPrintLevel);
   addVariable("Con::warnUndefinedVariables", TypeBool, &gWarnUndefinedScriptVariables);
   addVariable("Con::File", TypeString, &gCurrentFile);
   addVariable("Con::Root", TypeString, &gCurrentRoot);

   ConsoleBaseType::initialize();
   AbstractClassRep::initialize();
}

void Con::shutdown()
{
   ConsoleState& con = state();
   gActive = false;
   {
      MutexHandle lock;
      lock.lock(&con.outputMutex);
      con.logFile.close();
   }
   Namespace::shutdown();
   // Nothing of this run is left for a console started again: its variables, parsers and
   // kept lines go too.
   gEvalState.globalVars.reset();
   freeConsoleParsers();
   cls();
}

bool Con::isActive()
{
   return gActive;
}

bool Con::isMainThread()
{
   return ThreadManager::compare(ThreadManager::getCurrentThreadId(), gMainThreadId);
}

// ---- Output ----------------------------------------------------------------------------------

void Con::printWithLevel(ConsoleLogEntry::Level level, ConsoleLogEntry::Type type, const char* format,
                         va_list args)
{
   ConsoleState& con = state();
   MutexHandle lock;
   lock.lock(&con.outputMutex);
   // Inactive while printing, so that an assertion raised inside does not print again; the
   // earlier state comes back afterwards (a message printed before init leaves it inactive).
   bool wasActive = gActive.exchange(false);

   char buffer[MaxLineLength];
   U32 offset = 0;
   // Trace output is indented by the depth of the main thread's call frames.
   if (isMainThread() && gEvalState.traceOn)
   {
      offset = gEvalState.frames().size() * 3;
      if (offset > MaxLineLength - 1)
         offset = MaxLineLength - 1;
      std::memset(buffer, ' ', offset);
   }
   strFormatV(buffer + offset, MaxLineLength - offset, format, args);

   // By index: a consumer may add or remove consumers while it runs.
   for (U32 i = 0; i < con.consumers.size(); i++)
      con.consumers[i](level, buffer);

   if (gLogBufferEnabled || con.logMode != 0)
   {
      for (char* walk = buffer; *walk; walk++)
         if (*walk == '\t')
            *walk = '^';
      char* piece = buffer;
      for (;;)
      {
         char* lineEnd = std::strchr(piece, '\n');
         U32 length = lineEnd ? U32(lineEnd - piece) : strLength(piece);
         writeLogLine(con, piece, length);
         if (gLogBufferEnabled && !con.logBufferLocked)
            keepLogLine(con, level, type, piece, length);
         if (!lineEnd)
            break;
         piece = lineEnd + 1;
      }
   }
   gActive = wasActive;
}

void Con::printf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   printWithLevel(ConsoleLogEntry::Normal, ConsoleLogEntry::General, format, args);
   va_end(args);
}

void Con::warnf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   printWithLevel(ConsoleLogEntry::Warning, ConsoleLogEntry::General, format, args);
   va_end(args);
}

void Con::warnf(ConsoleLogEntry::Type type, const char* format, ...)
{
   va_list args;
   va_start(args, format);
   printWithLevel(ConsoleLogEntry::Warning, type, format, args);
   va_end(args);
}

void Con::errorf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   printWithLevel(ConsoleLogEntry::Error, ConsoleLogEntry::General, format, args);
   va_end(args);
}

void Con::errorf(ConsoleLogEntry::Type type, const char* format, ...)
{
   va_list args;
   va_start(args, format);
   printWithLevel(ConsoleLogEntry::Error, type, format, args);
   va_end(args);
}

bool Con::tryErrorf(const char* format, ...)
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

void Con::addConsumer(ConsumerCallback callback)
{
   ConsoleState& con = state();
   MutexHandle lock;
   lock.lock(&con.outputMutex);
   con.consumers.push_back(callback);
}

void Con::removeConsumer(ConsumerCallback callback)
{
   ConsoleState& con = state();
   MutexHandle lock;
   lock.lock(&con.outputMutex);
   for (U32 i = 0; i < con.consumers.size(); i++)
      if (con.consumers[i] == callback)
      {
         con.consumers.erase(i);
         return;
      }
}

// ---- Log buffer and log file -----------------------------------------------------------------

void Con::setLogMode(S32 mode)
{
   ConsoleState& con = state();
   MutexHandle lock;
   lock.lock(&con.outputMutex);
   U32 newMode = U32(mode);
   if ((newMode & 3) == (con.logMode & 3))
      return;
   if (newMode != 0 && con.logMode == 0)
      con.newLogFile = true;
   if ((con.logMode & 3) == 2)
      con.logFile.close();
   else if ((newMode & 3) == 2)
      con.logFile.open(LogFileName, File::Write);
   con.logMode = newMode;
}

S32 Con::getLogMode()
{
   ConsoleState& con = state();
   MutexHandle lock;
   lock.lock(&con.outputMutex);
   return S32(con.logMode);
}

void Con::lockLog(ConsoleLogEntry*& entries, U32& count)
{
   ConsoleState& con = state();
   MutexHandle lock;
   lock.lock(&con.outputMutex);
   con.logBufferLocked = true;
   entries = con.log.address();
   count = con.log.size();
}

void Con::unlockLog()
{
   ConsoleState& con = state();
   MutexHandle lock;
   lock.lock(&con.outputMutex);
   con.logBufferLocked = false;
}

void Con::cls()
{
   ConsoleState& con = state();
   MutexHandle lock;
   lock.lock(&con.outputMutex);
   if (con.logBufferLocked)
      return;
   con.logChunker.freeBlocks();
   con.log.clear();
}

// ---- Text ------------------------------------------------------------------------------------

void Con::stripColorCodes(char* line)
{
   char* out = line;
   for (const char* in = line; *in; in++)
   {
      U8 c = U8(*in);
      // Colour and markup codes are 1-7, 11, 12 and 14-17; every other byte is text.
      bool colorCode = (c >= 1 && c <= 7) || c == 11 || c == 12 || (c >= 14 && c <= 17);
      if (!colorCode)
         *out++ = char(c);
   }
   *out = 0;
}
