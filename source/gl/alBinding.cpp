// Binding the OpenAL entry-point table by name from the library loaded by file name.
#include "gl/alBinding.h"

#include "gl/alEntryPoints.h"
#include "platform/log.h"

namespace
{
HMODULE gOpenALModule = nullptr;

const WCHAR OpenALLibraryName[] = {'O', 'p', 'e', 'n', 'A', 'l', '3', '2', '.', 'd', 'l', 'l', 0};

// Binds every entry of the list from `lookup`; a missing one is reported with `missingFormat`
// and keeps its default. True when all were found.
template <typename Lookup>
bool bindEntries(const ALEntryInfo* entries, U32 count, Lookup lookup, const char* missingFormat,
                 bool optional)
{
   bool complete = true;
   for (U32 i = 0; i < count; i++)
   {
      const PROC function = lookup(entries[i].name);
      if (function)
      {
         ALTable::setEntry(entries[i], function);
         continue;
      }
      // An extension a driver lacks is no fault: noted among the routine lines.
      if (optional)
         Log::routinef(missingFormat, entries[i].name);
      else
         Log::errorf(missingFormat, entries[i].name);
      complete = false;
   }
   return complete;
}
} // namespace

void unbindOpenAL()
{
   if (gOpenALModule)
      FreeLibrary(gOpenALModule);
   gOpenALModule = nullptr;
   ALTable::resetToDefaults();
}

bool bindOpenALFunctions()
{
   if (!gOpenALModule)
      return false;
   return bindEntries(ALTable::CoreEntries, ALTable::CoreEntryCount,
                      [](const char* name) { return GetProcAddress(gOpenALModule, name); },
                      " Missing OpenAL function '%s'", false);
}

bool bindOpenALExtensions()
{
   return bindEntries(ALTable::EAXEntries, ALTable::EAXEntryCount,
                      [](const char* name) { return reinterpret_cast<PROC>(alGetProcAddress(name)); },
                      " Missing OpenAL Extension function '%s'", true);
}

bool bindOpenAL()
{
   unbindOpenAL();
   gOpenALModule = LoadLibraryW(OpenALLibraryName);
   if (!gOpenALModule)
      return false;
   if (!bindOpenALFunctions())
   {
      unbindOpenAL();
      return false;
   }
   bindOpenALExtensions();
   return true;
}
