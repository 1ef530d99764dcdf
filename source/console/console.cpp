// The console's lifecycle: start and stop, the console variables bound at start, the script
// trace's indentation of the output channel's messages, and the reader through which the
// layers below read script variables.
#include "console/console.h"

#include <atomic>

#include "console/consoleConstructor.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/consoleObject.h"
#include "console/consoleParser.h"
#include "console/consoleTypes.h"
#include "platform/scriptVariables.h"
#include "platform/threads/thread.h"

namespace
{
// The layers below read script variables through the console's table from the program's load
// on, as they did when they called the console directly: a value set before the console starts
// is read too.
const bool gScriptVariablesRead = (ScriptVariables::setReader(Con::getVariable), true);
} // namespace

namespace
{
// All ones until init stores the id of the thread that ran it.
std::atomic<U32> gMainThreadId{U32_MAX};

// Storage of the bound console variables.
S32 gPrintLevel = 10;
StringTableEntry gCurrentFile = nullptr;
StringTableEntry gCurrentRoot = nullptr;

// Trace output is indented by the depth of the main thread's call frames.
U32 traceIndent()
{
   if (!Con::isMainThread() || !gEvalState.traceOn)
      return 0;
   return gEvalState.frames().size() * 3;
}
} // namespace

// ---- Start and stop --------------------------------------------------------------------------

void Con::init()
{
   Log::beginSession();
   Log::setActive(true);
   gWarnUndefinedScriptVariables = false;

   gMainThreadId = ThreadManager::getCurrentThreadId();
   Log::setIndentSource(traceIndent);

   Namespace::init();
   ConsoleConstructor::setup();
   Con::registerScriptParser();

   setVariable("Con::prompt", "% ");
   addVariable("Con::logBufferEnabled", TypeBool, &Log::logBufferEnabled());
   addVariable("Con::printLevel", TypeS32, &gPrintLevel);
   addVariable("Con::warnUndefinedVariables", TypeBool, &gWarnUndefinedScriptVariables);
   addVariable("Con::File", TypeString, &gCurrentFile);
   addVariable("Con::Root", TypeString, &gCurrentRoot);

   ConsoleBaseType::initialize();
   AbstractClassRep::initialize();
}

void Con::shutdown()
{
   Log::setActive(false);
   Log::endSession();
   Namespace::shutdown();
   // Nothing of this run is left for a console started again: its variables, parsers and
   // kept lines go too.
   gEvalState.globalVars.reset();
   freeConsoleParsers();
   cls();
}

bool Con::isMainThread()
{
   return ThreadManager::compare(ThreadManager::getCurrentThreadId(), gMainThreadId);
}
