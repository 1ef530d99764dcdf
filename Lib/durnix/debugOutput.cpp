// Diagnostics through the host's debugger output.
#include "durnix/debugOutput.h"

#include "d3d9/softHost.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

void wrapperMessage(const char* format, ...)
{
   char line[256];
   va_list args;
   va_start(args, format);
   vsnprintf(line, sizeof(line), format, args);
   va_end(args);
   SoftWin::OutputDebugStringA(line);
}

namespace
{
// The (kind, name) pairs reported since the context was made; the kinds are a few fixed texts.
std::vector<std::pair<const char*, unsigned>> reported;
} // namespace

void forgetReportedQueries()
{
   reported.clear();
}

void unknownQueryMessage(const char* line, unsigned name)
{
   for (const auto& [kind, seen] : reported)
      if (seen == name && std::strcmp(kind, line) == 0)
         return;
   reported.emplace_back(line, name);
   wrapperMessage(line, name);
}

void unimplementedEntry(const char* name)
{
   SoftWin::OutputDebugStringA(name);
   SoftWin::OutputDebugStringA("\n");
}
