// ConsoleLogger: attaching and detaching, the console output consumer that feeds the attached
// loggers, and the class's script side.
#include "console/library/consoleLogger.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "core/resManager.h"
#include "core/vector.h"
#include "platform/platformFolders.h"
#include "platform/platformString.h"

IMPLEMENT_CONSOLE_CLASS(ConsoleLogger);

namespace
{
const EnumTable::Enums LevelEnums[] = {
   {ConsoleLogEntry::Normal, "normal"},
   {ConsoleLogEntry::Warning, "warning"},
   {ConsoleLogEntry::Error, "error"},
};
const EnumTable LevelTable = {S32(sizeof(LevelEnums) / sizeof(LevelEnums[0])), LevelEnums};

// The attached loggers in attach order. Attach and detach run on the main thread; the console
// calls the consumer with its output lock held.
Vector<ConsoleLogger*>& activeLoggers()
{
   static Vector<ConsoleLogger*>* loggers = new Vector<ConsoleLogger*>;
   return *loggers;
}

bool gInitialized = false;
// Set while the loggers write: a line the writing itself prints (a file error) is not copied
// again, which could otherwise recurse without end.
bool gWriting = false;

// The path the logger opens: an absolute name as it is, any other in the working folder. False
// when it does not fit, since a cut path would name another file.
bool fullPath(char* buffer, U32 size, const char* fileName)
{
   S32 length = fileName[0] == '/' ? strFormat(buffer, size, "%s", fileName)
                                   : strFormat(buffer, size, "%s/%s", Platform::getCurrentDirectory(), fileName);
   return length >= 0 && U32(length) < size;
}
} // namespace

ConsoleLogger::ConsoleLogger() = default;

ConsoleLogger::~ConsoleLogger()
{
   detach();
}

void ConsoleLogger::declareFields()
{
   Parent::declareFields();
   addGroup("Logging");
   addField("level", TypeEnum, FieldOffset(mLevel, ConsoleLogger), 1, &LevelTable);
   endGroup("Logging");
}

bool ConsoleLogger::processArguments(S32 argc, const char** argv)
{
   if (argc == 0)
      return false;
   setFilename(argv[0]);
   mAppend = argc == 2 && strToBool(argv[1]);
   initialize();
   attach();
   return true;
}

void ConsoleLogger::setFilename(const char* fileName)
{
   mFilename = fileName && *fileName ? StringTable::insert(fileName) : nullptr;
}

bool ConsoleLogger::initialize()
{
   if (!gInitialized)
   {
      Con::addConsumer(logCallback);
      gInitialized = true;
   }
   return true;
}

bool ConsoleLogger::attach()
{
   if (!mFilename)
   {
      Con::errorf("ConsoleLogger failed to attach: no filename supplied.");
      return false;
   }
   if (!initialize())
   {
      Con::errorf("ConsoleLogger failed to initalize.");
      return false;
   }
   if (mLogging)
      return false;

   // Only a path the resource manager counts as writable is opened.
   char path[1024];
   if (!fullPath(path, sizeof(path), mFilename) || !gResourceManager ||
       !gResourceManager->openFileForWrite(mStream, path, mAppend ? FileStream::WriteAppend : FileStream::Write))
   {
      Con::errorf("ConsoleLogger failed to attach: cannot open %s for writing.", mFilename);
      return false;
   }
   if (mAppend)
      mStream.setPosition(mStream.getStreamSize());

   activeLoggers().push_back(this);
   mLogging = true;
   return true;
}

bool ConsoleLogger::detach()
{
   if (!mLogging)
      return false;
   mStream.close();
   mLogging = false;
   Vector<ConsoleLogger*>& loggers = activeLoggers();
   for (U32 i = 0; i < loggers.size(); i++)
      if (loggers[i] == this)
      {
         loggers.erase(i);
         return true;
      }
   return false;
}

void ConsoleLogger::log(const char* consoleLine)
{
   if (!gInitialized)
   {
      Con::errorf("I don't know how this happened, but log called on this without it being initialized");
      return;
   }
   mStream.writeLine(consoleLine);
   // Flushed line by line, so that the file holds every line even if the program stops.
   mStream.flush();
}

void ConsoleLogger::logCallback(U32 level, const char* consoleLine)
{
   if (gWriting)
      return;
   gWriting = true;
   Vector<ConsoleLogger*>& loggers = activeLoggers();
   for (U32 i = 0; i < loggers.size(); i++)
      if (S32(level) >= loggers[i]->mLevel)
         loggers[i]->log(consoleLine);
   gWriting = false;
}

ConsoleMethod(ConsoleLogger, attach, bool, 2, 2,
              "() Attaches this object to the console and begins logging\n"
              "@return Returns true on success, and false on failure.")
{
   return object->attach();
}

ConsoleMethod(ConsoleLogger, detach, bool, 2, 2,
              "() Detaches this object from the console and stops logging\n"
              "@return Returns true on success, and false on failure.")
{
   return object->detach();
}
