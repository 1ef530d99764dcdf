// The assertion handler: the console line of a failed check, $FP::DisableAsserts, the message
// box with Retry and the one-time debugger question; and the printing that stands in for it
// before it is installed.
#include "platform/platformAssert.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/log.h"
#include "platform/platformMessageBox.h"
#include "platform/platformShutdown.h"
#include "platform/platformString.h"
#include "platform/scriptVariables.h"

namespace
{
const char* const kTypeNames[] = {"Unknown", "Fatal-ISV", "Fatal", "Warning"};

PlatformAssert* sPlatformAssert = nullptr;

// The debugger question is asked at most once per run.
bool sAskedToUseDebugger = false;
bool sUseDebugger = false;

// True when a debugger is tracing this process (its TracerPid in /proc is not 0).
bool debuggerAttached()
{
   FILE* status = std::fopen("/proc/self/status", "r");
   if (!status)
      return false;
   char line[256];
   bool attached = false;
   while (std::fgets(line, sizeof(line), status))
   {
      if (std::strncmp(line, "TracerPid:", 10) == 0)
      {
         attached = std::atoi(line + 10) != 0;
         break;
      }
   }
   std::fclose(status);
   return attached;
}

// The script variables live in the console: outside its active life (and while it prints a
// line) they cannot be read, and reading them would itself fail a check, so they count as
// unset then.
bool assertsDisabled()
{
   return Log::isActive() && ScriptVariables::getBoolVariable("$FP::DisableAsserts", false);
}
} // namespace

const char* PlatformAssert::typeName(Type type)
{
   return (U32(type) < arrayLength(kTypeNames)) ? kTypeNames[type] : kTypeNames[GeneralError];
}

void PlatformAssert::create(PlatformAssert* newHandler)
{
   if (sPlatformAssert)
      return;
   sPlatformAssert = newHandler ? newHandler : new PlatformAssert;
}

void PlatformAssert::destroy()
{
   delete sPlatformAssert;
   sPlatformAssert = nullptr;
}

bool PlatformAssert::processingAssert()
{
   return sPlatformAssert && sPlatformAssert->mProcessing;
}

bool PlatformAssert::processAssert(Type type, const char* filename, S32 lineNumber, const char* message)
{
   if (sPlatformAssert)
      return sPlatformAssert->process(type, filename, lineNumber, message);

   // Without a handler nobody can be asked whether to go on; going on past a broken invariant
   // would run on corrupted state, so the fatal kinds end the process here.
   std::fprintf(stderr, "\n%s: (%s @ %ld) %s\n", typeName(type), filename, long(lineNumber), message);
   std::fflush(stderr);
   if (type != Warning)
      Platform::forceShutdown(1);
   return true;
}

bool PlatformAssert::process(Type type, const char* filename, S32 lineNumber, const char* message)
{
   // A check that fails while one is being handled (or on a second thread meanwhile).
   if (mProcessing)
      Platform::breakIntoDebugger();
   mProcessing = true;
   bool result = true;

   if (Log::isActive())
   {
      if (type == Warning)
         Log::warnf(ConsoleLogEntry::Assert, "%s: (%s @ %ld) %s", typeName(type), filename, long(lineNumber),
                    message);
      else
         Log::errorf(ConsoleLogEntry::Assert, "%s: (%s @ %ld) %s", typeName(type), filename, long(lineNumber),
                     message);
   }

   if (type != Warning)
   {
      if (assertsDisabled())
         Platform::forceShutdown(1);

      char title[2048];
      strFormat(title, sizeof(title), "%s: (%s @ %ld)", typeName(type), filename, long(lineNumber));
      if (!showMessageBox(title, message, type == Fatal))
         Platform::forceShutdown(1);
      result = askToUseDebugger(message);
   }

   mProcessing = false;
   return result;
}

bool PlatformAssert::showMessageBox(const char* title, const char* message, bool retry)
{
   if (retry)
      return Platform::messageBoxRetryCancel(title, message);
   Platform::messageBoxOk(title, message);
   return false;
}

bool PlatformAssert::askToUseDebugger(const char* message)
{
   if (sAskedToUseDebugger)
      return sUseDebugger;
   char text[1024];
   strFormat(text, sizeof(text),
             "Halvix has encountered an assertion with message\n\n%s\n\nWould you like to use the debugger? "
             "If you cancel, you won't be asked again until you restart Halvix.",
             message);
   sUseDebugger = Platform::messageBoxOkCancel("Use debugger?", text);
   sAskedToUseDebugger = true;
   return sUseDebugger;
}

void Platform::breakIntoDebugger()
{
   if (debuggerAttached())
      std::raise(SIGTRAP);
}

void Platform::outputDebugString(const char* text)
{
   std::fprintf(stderr, "%s\n", text ? text : "");
}

const char* formatToScratch(const char* format, ...)
{
   static char buffer[4096];
   va_list args;
   va_start(args, format);
   strFormatV(buffer, sizeof(buffer), format, args);
   va_end(args);
   return buffer;
}
