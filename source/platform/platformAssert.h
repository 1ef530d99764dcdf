// Assertion checks used throughout the engine. A failed check reports its kind, source
// file, line and message through PlatformAssert::processAssert; when that asks for it the
// caller breaks into the debugger.
#pragma once

#include "platform/types.h"

namespace PlatformAssert
{
enum Type
{
   GeneralError = 0, // "Unknown"
   Fatal_ISV = 1,    // "Fatal-ISV"
   Fatal = 2,        // "Fatal"
   Warning = 3,      // "Warning"
};

// Name printed for an assertion kind.
const char* typeName(Type type);

// Reports a failed check. Returns true when the caller should break into the debugger.
bool processAssert(Type type, const char* filename, U32 lineNumber, const char* message);
} // namespace PlatformAssert

namespace Platform
{
// Stops in an attached debugger; without one the process continues.
void breakIntoDebugger();
} // namespace Platform

// Formats into one shared 4096-byte buffer (cut when longer) and returns it; the next call
// overwrites it. Assertion sites use it to put values into their messages.
const char* formatToScratch(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define QUORREL_ASSERT_CHECK(kind, condition, message)                                         \
   do                                                                                          \
   {                                                                                           \
      if (!(condition) && ::PlatformAssert::processAssert(kind, __FILE__, __LINE__, message)) \
         ::Platform::breakIntoDebugger();                                                      \
   } while (0)

// Checks that hold in every build.
#define AssertISV(condition, message) QUORREL_ASSERT_CHECK(::PlatformAssert::Fatal_ISV, condition, message)
#define AssertFatal(condition, message) QUORREL_ASSERT_CHECK(::PlatformAssert::Fatal, condition, message)
#define AssertWarn(condition, message) QUORREL_ASSERT_CHECK(::PlatformAssert::Warning, condition, message)
