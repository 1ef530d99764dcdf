// Assertion checks used throughout the engine and the replaceable handler behind them. A
// failed check reports its kind, source file, line and message through
// PlatformAssert::processAssert; when that asks for it the caller breaks into the debugger.
#pragma once

#include "platform/types.h"

class PlatformAssert
{
public:
   enum Type
   {
      GeneralError = 0, // "Unknown"
      Fatal_ISV = 1,    // "Fatal-ISV"
      Fatal = 2,        // "Fatal"
      Warning = 3,      // "Warning"
   };

   PlatformAssert() = default;
   PlatformAssert(const PlatformAssert&) = delete;
   PlatformAssert& operator=(const PlatformAssert&) = delete;

   // Shows the box of a failed check; true lets the program go on. With retry, a Retry/Cancel
   // box (true for Retry); without, an OK box (always false).
   virtual bool showMessageBox(const char* title, const char* message, bool retry);
   // Handles one failed check: the console line, then for every kind but Warning the box,
   // ending the process unless the box lets it go on. Returns true when the caller should
   // break into the debugger.
   virtual bool process(Type type, const char* filename, S32 lineNumber, const char* message);
   virtual ~PlatformAssert() = default;

   // Installs the handler (a new default one for null) unless one is installed already; the
   // handler is then owned here.
   static void create(PlatformAssert* newHandler = nullptr);
   // Deletes the installed handler.
   static void destroy();
   // Reports a failed check through the installed handler. Without one the line is printed on
   // stderr; the fatal kinds then end the process with status 1, a warning returns true.
   static bool processAssert(Type type, const char* filename, S32 lineNumber, const char* message);
   // True while the installed handler is handling a check.
   static bool processingAssert();
   // Name printed for an assertion kind.
   static const char* typeName(Type type);

protected:
   // Asks once per run whether to use the debugger, and gives the first answer afterwards.
   static bool askToUseDebugger(const char* message);

   bool mProcessing = false;
};

namespace Platform
{
// Stops in an attached debugger; without one the process continues.
void breakIntoDebugger();
// Writes the text and a line break where a debugger reads (the standard error here).
void outputDebugString(const char* text);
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
// Checks of what the calling code already proves (an index its own guard keeps in bounds),
// made in debug builds only: they sit in the interpreter's hottest paths, where release builds
// should not pay for them.
#ifdef QUORREL_DEBUG_CHECKS
#define AssertDebug(condition, message) AssertFatal(condition, message)
#else
#define AssertDebug(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
