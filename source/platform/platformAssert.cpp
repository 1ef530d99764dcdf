// Reporting of failed assertion checks. Until the assertion handler with its message boxes is
// installed, a failed check is printed on stderr; the fatal kinds then end the process with
// status 1, a warning lets the program go on.
#include "platform/platformAssert.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const char* const kTypeNames[] = {"Unknown", "Fatal-ISV", "Fatal", "Warning"};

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
} // namespace

const char* PlatformAssert::typeName(Type type)
{
   return (U32(type) < arrayLength(kTypeNames)) ? kTypeNames[type] : kTypeNames[GeneralError];
}

bool PlatformAssert::processAssert(Type type, const char* filename, U32 lineNumber, const char* message)
{
   std::fprintf(stderr, "\n%s: (%s @ %ld) %s\n", typeName(type), filename, long(lineNumber), message);
   std::fflush(stderr);
   if (type == Warning)
      return false;
   std::_Exit(1);
}

void Platform::breakIntoDebugger()
{
   if (debuggerAttached())
      std::raise(SIGTRAP);
}

const char* formatToScratch(const char* format, ...)
{
   static char buffer[4096];
   va_list args;
   va_start(args, format);
   std::vsnprintf(buffer, sizeof(buffer), format, args);
   va_end(args);
   return buffer;
}
