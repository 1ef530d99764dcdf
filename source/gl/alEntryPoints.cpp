// The OpenAL table's storage, the default of every entry, and the per-entry information the
// binder walks.
#include "gl/alEntryPoints.h"

#include <cstddef>
#include <type_traits>

namespace
{
// Gives every OpenAL entry a stand-by function, so a call through gCall works with no library
// bound. The entry lists are expanded several times with different macros, which yields the
// default functions, the initial table and the descriptions that the binder walks; all of them
// therefore follow a change to a list. Binding and resetting both write the table through
// setEntry.
template <typename... Arguments>
void ignoreArguments(const Arguments&...)
{
}

// The entry's answer without a library: its listed default, or the result type's zero.
template <typename Result, typename... Value>
Result defaultResult(Value... value)
{
   // An empty pack makes this Result(), which is zero for numbers and null for pointers; one
   // listed value is converted to Result. For void the statement is discarded and nothing is
   // returned.
   if constexpr (!std::is_void_v<Result>)
      return Result(value...);
}

// args carries its own parentheses, so "ignoreArguments args" becomes a call that marks the
// parameters as used. An empty defaultValue leaves defaultResult without arguments.
#define AL_DEFAULT(result, name, params, args, defaultValue)                                          \
   result default_##name params                                                                       \
   {                                                                                                  \
      ignoreArguments args;                                                                           \
      return defaultResult<result>(defaultValue);                                                     \
   }
AL_LIST_CORE(AL_DEFAULT)
AL_LIST_EAX(AL_DEFAULT)
#undef AL_DEFAULT

template <typename Pointer>
void assignPointer(void* pointer, PROC function)
{
   *static_cast<Pointer*>(pointer) = reinterpret_cast<Pointer>(function);
}

// Each description pairs the entry's byte offset with an assignPointer instance for its exact
// pointer type, so the binder can fill differently typed members in one loop.
#define AL_INFO(result, name, params, args, defaultValue)                                             \
   {#name, U32(offsetof(ALEntryPointers, name)), &assignPointer<decltype(ALEntryPointers::name)>,     \
    reinterpret_cast<PROC>(&default_##name)},
// The table is initialised by position, so the lists must follow the member order of
// ALEntryPointers, core entries before EAX ones.
#define AL_DEFAULT_ADDRESS(result, name, params, args, defaultValue) &default_##name,
} // namespace

// Each entry expands to +1, so a list of three would read 0 +1 +1 +1; an entry added or lost stops
// the build at the asserts.
#define AL_COUNT_ONE(result, name, params, args, defaultValue) +1
static_assert(0 AL_LIST_CORE(AL_COUNT_ONE) == 63, "OpenAL 1.1 has the 63 core entries the table binds");
static_assert(0 AL_LIST_EAX(AL_COUNT_ONE) == 2, "EAX adds EAXSet and EAXGet");
#undef AL_COUNT_ONE

namespace ALTable
{
// Constant-initialised, so the defaults are in place before any code of the process runs.
ALEntryPointers gCall = {AL_LIST_CORE(AL_DEFAULT_ADDRESS) AL_LIST_EAX(AL_DEFAULT_ADDRESS)};

const ALEntryInfo CoreEntries[] = {AL_LIST_CORE(AL_INFO)};
const U32 CoreEntryCount = sizeof(CoreEntries) / sizeof(CoreEntries[0]);
const ALEntryInfo EAXEntries[] = {AL_LIST_EAX(AL_INFO)};
const U32 EAXEntryCount = sizeof(EAXEntries) / sizeof(EAXEntries[0]);

void setEntry(const ALEntryInfo& entry, PROC function)
{
   // The offset counts bytes, hence the cast to char*: with 8-byte pointers, an offset of 16
   // reaches the third member.
   entry.assign(reinterpret_cast<char*>(&gCall) + entry.offset, function);
}

// Needed once the library is freed, as the table would otherwise still point into unloaded code;
// it also undoes a binding that stopped halfway.
void resetToDefaults()
{
   for (const ALEntryInfo& entry : CoreEntries)
      setEntry(entry, entry.defaultFunction);
   for (const ALEntryInfo& entry : EAXEntries)
      setEntry(entry, entry.defaultFunction);
}
} // namespace ALTable
