// Diagnostics through the host's debugger output.
#include "durnix/debugOutput.h"

#include "d3d9/softHost.h"

#include <cstdarg>
#include <cstdio>

void wrapperMessage(const char* format, ...)
{
   char line[256];
   va_list args;
   va_start(args, format);
   vsnprintf(line, sizeof(line), format, args);
   va_end(args);
   SoftWin::OutputDebugStringA(line);
}

void unimplementedEntry(const char* name)
{
   SoftWin::OutputDebugStringA(name);
   SoftWin::OutputDebugStringA("\n");
}
