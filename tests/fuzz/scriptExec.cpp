// Fuzz target for the interpreter: any script text compiles and runs (functions, recursion,
// objects, packages, strings) without a crash, and leaves the interpreter's stacks as it found
// them. Each input runs in a fresh console and object model, so runs do not depend on earlier
// inputs. The interpreter has no step limit, so texts that could run long (any loop: one
// changed byte turns a counted loop into an endless one) or reach outside the process (files,
// sockets, processes, quitting, timed events) are skipped before they run; recursion stays,
// bounded by the interpreter's run depth.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/interpreter/interpreter.h"
#include "sim/simBase.h"
#include "sim/simManager.h"
#include "sim/simSet.h"
#include "console/stringStack.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

namespace
{
// Longest text run.
constexpr size_t MaxScriptSize = 4096;

// Texts naming any of these are skipped (matched without regard to case, as script names
// are): they write or read files, quit, start processes, open sockets or debuggers, schedule
// events, loop, or build a call from a string ("call", "eval") that could get past the list.
const char* const DeniedWords[] = {
   "quit",     "exec",     "export",   "save",      "file",     "gotoWebPage", "runFile",
   "telnet",   "dbg",      "schedule", "setLogMode", "trace",   "Connect",     "listen",
   "call",     "eval",     "Journal",  "Logger",    "compile",  "Zip",         "Stream",
   "XML",      "Chunk",    "ResPath",  "ModPaths",  "NetPort",  "screenShot",  "Clipboard",
   "Directory", "findFirst", "findNext", "unitTest", "loadObject", "WinConsole", "Mouse",
   "DirectInput", "profiler", "purge", "CompanyAndProduct", "Prefs", "Memory", "while", "for"};
// Matched with case: the file deleters are caught by "file" already, and the lower-case
// "delete" is the object method the target means to exercise.
const char* const DeniedExactWords[] = {"Delete"};

std::string lowered(std::string text)
{
   std::transform(text.begin(), text.end(), text.begin(),
                  [](unsigned char c) { return char(std::tolower(c)); });
   return text;
}

bool allowed(const std::string& script)
{
   if (script.size() > MaxScriptSize)
      return false;
   const std::string lower = lowered(script);
   for (const char* word : DeniedWords)
      if (lower.find(lowered(word)) != std::string::npos)
         return false;
   for (const char* word : DeniedExactWords)
      if (script.find(word) != std::string::npos)
         return false;
   return true;
}

// A fresh console and object model for one input.
void start()
{
   FuzzSupport::startStringTable();
   Con::init();
   Sim::init();
   gEvalState.traceOn = false;
   Con::setVariable("$instantGroup", "");
}

void stop()
{
   Sim::shutdown();
   Con::shutdown();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // The script ends at its first NUL, as texts handed to the compiler do.
   std::string script(reinterpret_cast<const char*>(data), size);
   script.resize(std::min(script.size(), script.find('\0')));
   if (!allowed(script))
      return 0;

   start();
   Con::evaluate(script.c_str(), false, "fuzz.cs");
   // A run leaves the stacks as it found them, whatever it did.
   check(Interpreter::gState.intTop == 0 && Interpreter::gState.floatTop == 0);
   check(STR.getFrameCount() == 0 && gEvalState.frames().size() == 0);
   check(!Interpreter::isAborting());
   stop();
   return 0;
}
