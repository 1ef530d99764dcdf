// The console: the engine's one text channel (output levels, consumers, the log buffer and the
// log file, kept by the platform's output channel), the engine's access to script variables,
// and the ways engine code calls script.
#pragma once

#include "platform/log.h"
#include "platform/types.h"

class SimObject;
class Namespace;

// Native script callbacks, one per result kind. object is the object a method runs on (none
// for a global function); argv[0] is the function name, argv[1] the object id for methods.
typedef const char* (*StringCallback)(SimObject* object, S32 argc, const char** argv);
typedef S32 (*IntCallback)(SimObject* object, S32 argc, const char** argv);
typedef F64 (*FloatCallback)(SimObject* object, S32 argc, const char** argv);
typedef void (*VoidCallback)(SimObject* object, S32 argc, const char** argv);
typedef bool (*BoolCallback)(SimObject* object, S32 argc, const char** argv);

namespace Con
{
// Longest message, indentation and terminator included; longer output is cut.
constexpr U32 MaxLineLength = Log::MaxLineLength;
// Most arguments Con::executef collects (the function name included).
constexpr U32 MaxExecuteArgs = 128;

// ---- Start and stop ------------------------------------------------------------------------

// Starts the console: namespaces, registered script functions, the bound console variables.
void init();
// Stops it: closes the log file and frees the namespaces with their entries, the global
// variables, the script parsers and the kept log lines, so that a console started again
// begins as the first one did. Output consumers stay registered.
void shutdown();
// True after init and before shutdown, but false while a message is being printed.
using Log::isActive;
// True on the thread that ran init.
bool isMainThread();

// ---- Output --------------------------------------------------------------------------------

// The output channel's functions, under the console's names (see platform/log.h).
using Log::errorf;
using Log::printf;
using Log::printWithLevel;
using Log::RoutineOutput;
using Log::routinef;
using Log::tryErrorf;
using Log::warnf;

using Log::addConsumer;
using Log::removeConsumer;

using Log::cls;
using Log::getLogMode;
using Log::lockLog;
using Log::setLogMode;
using Log::unlockLog;

// ---- Variables -----------------------------------------------------------------------------

// Global variables; '$' is added when the name lacks it.
void setVariable(const char* name, const char* value);
// A global variable, or the field path "obj.field.field"; "" when there is none.
const char* getVariable(const char* name);
void setBoolVariable(const char* name, bool value);
bool getBoolVariable(const char* name, bool defaultValue = false);
void setIntVariable(const char* name, S32 value);
// setIntVariable of a global whose whole name, '$' included, is a literal: the same address at
// every call, made on the main thread. The name is found again through the string table's memo
// of literals, without being copied, hashed and looked up in the string table: for figures set
// at every packet.
void setIntLiteralVariable(const char* literalName, S32 value);
S32 getIntVariable(const char* name, S32 defaultValue = 0);
void setFloatVariable(const char* name, F32 value);
F32 getFloatVariable(const char* name, F32 defaultValue = 0.0f);
// Binds a global variable to engine storage of a console type; always succeeds.
bool addVariable(const char* name, S32 type, void* dataPtr);
// Removes a global variable, bound or not ('$' added when missing); false when there is none.
// Engine storage that goes away takes its binding with it this way.
bool removeVariable(const char* name);
// Sets a local variable ('%' added when missing) of the innermost call frame, which must exist.
void setLocalVariable(const char* name, const char* value);

// ---- Calls ---------------------------------------------------------------------------------

// Calls the global function argv[0]; from another thread the call is handed to the main thread.
const char* execute(S32 argc, const char** argv);
// Calls the method argv[0] on the object; argv[1] is replaced by the object's id.
const char* execute(SimObject* object, S32 argc, const char** argv, bool thisCallOnly = false);
// execute over argc texts, the first being the function name.
const char* executef(S32 argc, ...);
// execute on an object: argc texts, the first the method name; the object id goes in between.
const char* executef(SimObject* object, S32 argc, ...);
// Compiles and runs script text; with echo the prompt and the text are printed first.
const char* evaluate(const char* string, bool echo = false, const char* fileName = nullptr);
const char* evaluatef(const char* format, ...) __attribute__((format(printf, 1, 2)));
// True when a global function of that name exists.
bool isFunction(const char* name);

// ---- Namespaces and registration ------------------------------------------------------------

// The namespace of that name (created when missing); none gives the global namespace.
Namespace* lookupNamespace(const char* name);
bool linkNamespaces(const char* parentName, const char* childName);
bool unlinkNamespaces(const char* parentName, const char* childName);
bool classLinkNamespace(Namespace* parent, Namespace* child);

void addCommand(const char* nsName, const char* name, StringCallback cb, const char* usage, S32 minArgs,
                S32 maxArgs, bool toolOnly = false);
void addCommand(const char* nsName, const char* name, IntCallback cb, const char* usage, S32 minArgs,
                S32 maxArgs, bool toolOnly = false);
void addCommand(const char* nsName, const char* name, FloatCallback cb, const char* usage, S32 minArgs,
                S32 maxArgs, bool toolOnly = false);
void addCommand(const char* nsName, const char* name, VoidCallback cb, const char* usage, S32 minArgs,
                S32 maxArgs, bool toolOnly = false);
void addCommand(const char* nsName, const char* name, BoolCallback cb, const char* usage, S32 minArgs,
                S32 maxArgs, bool toolOnly = false);
void markCommandGroup(const char* nsName, const char* group, const char* usage = nullptr);

// ---- Text ----------------------------------------------------------------------------------

using Log::stripColorCodes;
} // namespace Con
