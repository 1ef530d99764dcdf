// Fuzz target for compiled code run by the interpreter: any compiled file the reader accepts
// runs (objects and their creations, datablocks, calls, recursion, loops, strings) without a
// crash, and leaves the interpreter's stacks and its list of objects being created as it found
// them. Each input runs in a fresh console and object model. Files whose string tables name
// anything that reaches outside the process (see ScriptFuzz::reachesOutside) are skipped. The
// runs are bounded: a file runs only when every jump back and every function's first
// instruction lies on a line of its line-break table, so that code between two lines reached
// runs forward through the block at most once; every line holds a breakpoint, and once the
// lines reached pass a budget the breakpoint's hook ends the runs.
#include <cstdint>

#include "console/compiler/codeBlock.h"
#include "console/compiler/debugHooks.h"
#include "console/compiler/opcodes.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/interpreter/interpreter.h"
#include "console/stringStack.h"
#include "core/vector.h"

#include "fuzzSupport.h"
#include "scriptFuzzSupport.h"

using FuzzSupport::check;
using namespace Compiler;

namespace
{
// Largest file run, and the lines its runs may reach.
constexpr size_t MaxFileSize = 16 * 1024;
constexpr U32 LineBudget = 2000;

U32 gLinesLeft = 0;

void lineReached(CodeBlock*, U32)
{
   if (gLinesLeft && --gLinesLeft == 0)
      Interpreter::abortRuns("dsoExec", "the input's lines are spent");
}

// Whether every jump back and every function's first instruction in the block's code lands on
// a line with a number (the breakpoint hook hears only those).
bool boundedByLines(const CodeBlock& block)
{
   Vector<U32> code;
   block.getCompiledCode(code);
   // Per ip: 0 no line, 1 lines all numbered, 2 a line without a number among them.
   Vector<U8> lines;
   lines.setSize(code.size());
   for (U32 ip = 0; ip < code.size(); ip++)
      lines[ip] = 0;
   block.lineBreaks.forEach([&](const LineBreakTable::Pair& pair) {
      if (lines[pair.ip] != 2)
         lines[pair.ip] = pair.line ? 1 : 2;
      return true;
   });
   auto onLine = [&](U32 ip) { return lines[ip] == 1; };
   // The reader verified the code: every instruction and operand lies where its layout says.
   for (U32 ip = 0; ip < code.size();)
   {
      const OpcodeInfo& info = getOpcodeInfo(code[ip]);
      U32 count = info.operandCount;
      if (code[ip] == OpFuncDecl)
      {
         count += code[ip + 1 + FuncDeclArgcWord];
         if (!onLine(ip + 1 + count))
            return false;
      }
      for (U32 k = 0; k < info.operandCount; k++)
         if (info.operands[k] == OperandTarget && code[ip + 1 + k] <= ip && !onLine(code[ip + 1 + k]))
            return false;
      ip += 1 + count;
   }
   return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   std::string bytes(reinterpret_cast<const char*>(data), size);
   if (size > MaxFileSize || ScriptFuzz::reachesOutside(bytes))
      return 0;

   ScriptFuzz::start();
   if (CodeBlock* block = ScriptFuzz::loadCompiled(data, size))
   {
      if (boundedByLines(*block))
      {
         block->setAllBreaks();
         gDebugHooks.lineReached = lineReached;
         gLinesLeft = LineBudget;
         // The run holds the block; nothing else does, so it may go when the run ends.
         block->exec(0, "fuzz.cs", nullptr, 0, nullptr, false, nullptr);
         gDebugHooks.lineReached = nullptr;
      }
      else
         delete block;
   }
   // A run leaves the stacks and the creations as it found them, whatever it did.
   check(Interpreter::gState.intTop == 0 && Interpreter::gState.floatTop == 0);
   check(STR.getFrameCount() == 0 && gEvalState.frames().size() == 0);
   check(Interpreter::gState.objectsBeingCreated.empty());
   check(!Interpreter::isAborting());
   ScriptFuzz::stop();
   return 0;
}
