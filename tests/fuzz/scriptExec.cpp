// Fuzz target for the interpreter: any script text compiles and runs (functions, recursion,
// objects, packages, strings) without a crash, and leaves the interpreter's stacks as it found
// them. Each input runs in a fresh console and object model, so runs do not depend on earlier
// inputs. The interpreter has no step limit, so texts that could run long (any loop: one
// changed byte turns a counted loop into an endless one) or reach outside the process (files,
// sockets, processes, quitting, timed events) are skipped before they run; recursion stays,
// bounded by the interpreter's run depth.
#include <algorithm>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/interpreter/interpreter.h"
#include "sim/simBase.h"
#include "sim/simSet.h"
#include "console/stringStack.h"

#include "fuzzSupport.h"
#include "scriptFuzzSupport.h"

using FuzzSupport::check;

namespace
{
// Longest text run.
constexpr size_t MaxScriptSize = 4096;

// Texts that loop are skipped as well as those that reach outside.
const char* const LoopWords[] = {"while", "for"};

bool allowed(const std::string& script)
{
   if (script.size() > MaxScriptSize || ScriptFuzz::reachesOutside(script))
      return false;
   const std::string lower = ScriptFuzz::lowered(script);
   for (const char* word : LoopWords)
      if (lower.find(word) != std::string::npos)
         return false;
   return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // The script ends at its first NUL, as texts handed to the compiler do.
   std::string script(reinterpret_cast<const char*>(data), size);
   script.resize(std::min(script.size(), script.find('\0')));
   if (!allowed(script))
      return 0;

   ScriptFuzz::start();
   Con::evaluate(script.c_str(), false, "fuzz.cs");
   // A run leaves the stacks as it found them, whatever it did.
   check(Interpreter::gState.intTop == 0 && Interpreter::gState.floatTop == 0);
   check(STR.getFrameCount() == 0 && gEvalState.frames().size() == 0);
   check(!Interpreter::isAborting());
   ScriptFuzz::stop();
   return 0;
}
