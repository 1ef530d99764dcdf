// Seams through which the console reaches the parts of the script engine and object model
// built on top of it: the interpreter with its code blocks and string stack, the object model's
// components, and the event queue that carries calls from other threads. Each part installs its hooks when
// it exists; until then the console reports the missing piece where a call needs it and answers
// with a neutral value.
#pragma once

#include "console/consoleParser.h"
#include "core/stringTable.h"
#include "platform/types.h"

class CodeBlock;
class Namespace;
class SimObject;

namespace Con
{
// The script language's scanner and parser, registered by Con::init for "cs".
struct ScriptParserHooks
{
   fnGetCurrentFile getCurrentFile = nullptr;
   fnGetCurrentLine getCurrentLine = nullptr;
   fnParse parse = nullptr;
   fnRestart restart = nullptr;
   fnSetScanBuffer setScanBuffer = nullptr;
};

// The interpreter: compiling and running script text, running script functions, code-block
// references and the string stack's per-call scratch.
struct ScriptHooks
{
   // Compiles and runs text in a new code block; newFrame runs it in a new call frame, else in
   // the innermost frame's variables (global scope when there is none).
   const char* (*evaluate)(const char* string, StringTableEntry fileName, bool newFrame) = nullptr;
   // Runs the script function at offset of the code block.
   const char* (*callFunction)(CodeBlock* code, U32 offset, StringTableEntry fnName, Namespace* ns, S32 argc,
                               const char** argv, StringTableEntry packageName) = nullptr;
   void (*addCodeReference)(CodeBlock* code) = nullptr;
   void (*releaseCodeReference)(CodeBlock* code) = nullptr;
   // Resets the scratch lent to native callbacks since the last call began.
   void (*resetFunctionOffset)() = nullptr;
   // Expands a script file name relative to the running script into buffer (size bytes);
   // false, with an empty buffer, when it cannot.
   bool (*expandOldScriptFilename)(char* buffer, U32 size, const char* name) = nullptr;
   // The scanner's escape writer: writes the escaped source (up to four bytes per byte plus
   // the terminator) and returns the destination's terminating NUL.
   char* (*expandEscape)(char* destination, const char* source) = nullptr;
   ScriptParserHooks parser;
};

// The components of the object model: method calls on an object are offered to its
// forwarding components first.
struct ObjectHooks
{
   // False when the object does not forward calls.
   bool (*forwardToComponents)(SimObject* object, S32 argc, const char** argv) = nullptr;
};

// The event queue: runs a global call on the main thread and blocks the calling thread until
// it has run; returns the result text.
typedef const char* (*MainThreadCall)(S32 argc, const char** argv);

void setScriptHooks(const ScriptHooks& hooks);
void setObjectHooks(const ObjectHooks& hooks);
void setMainThreadCall(MainThreadCall call);

const ScriptHooks& scriptHooks();
const ObjectHooks& objectHooks();
MainThreadCall mainThreadCall();
} // namespace Con
