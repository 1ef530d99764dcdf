// The OpenAL entry-point table: one pointer per OpenAL entry, on its default until a library is
// bound. Engine code calls OpenAL through the inline functions below, which cost one indirect
// call through the entry's pointer.
#pragma once

#include "gl/alFunctionList.h"
#include "winapi/winLibrary.h"

#define AL_ENTRY_POINTER(result, name, params, args, defaultResult) result(*name) params;
struct ALEntryPointers
{
   AL_LIST_CORE(AL_ENTRY_POINTER)
   AL_LIST_EAX(AL_ENTRY_POINTER)
};
#undef AL_ENTRY_POINTER

// One entry as the binder sees it.
struct ALEntryInfo
{
   const char* name;
   // Where the entry's pointer lies in ALEntryPointers.
   U32 offset;
   void (*assign)(void* pointer, PROC function);
   PROC defaultFunction;
};

namespace ALTable
{
// The pointers every caller calls through.
extern ALEntryPointers gCall;

// The 63 core entries in table order, then the two EAX entries.
extern const ALEntryInfo CoreEntries[];
extern const U32 CoreEntryCount;
extern const ALEntryInfo EAXEntries[];
extern const U32 EAXEntryCount;

// Points the entry at the function.
void setEntry(const ALEntryInfo& entry, PROC function);
// Puts every entry back on its default.
void resetToDefaults();
} // namespace ALTable

#define AL_CALLER(result, name, params, args, defaultResult)                                          \
   inline result name params                                                                          \
   {                                                                                                  \
      return ALTable::gCall.name args;                                                                \
   }
AL_LIST_CORE(AL_CALLER)
AL_LIST_EAX(AL_CALLER)
#undef AL_CALLER
