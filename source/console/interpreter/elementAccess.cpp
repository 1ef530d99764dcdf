#include "console/interpreter/elementAccess.h"

#include "console/compiler/opcodes.h"
#include "console/interpreter/fusion.h"

namespace Interpreter
{
U32 fuseElementSelection(Run& run, U32* code, U64 ip)
{
   Dictionary::Entry* index =
      findNamedVariable(run, code[ip + fusedOperand(OpSelectElementFirstRun, OpSetCurVar)], false, false);
   if (!index)
      return 0;
   U32 fused = code[ip - 1] >> 8;
   code[ip - 1] = fused;
   // OpLoadImmIdent, OpAdvanceStr, OpLoadVarStr and OpRewindStr.
   StringTableEntry base = run.block->getIdent(code[ip]);
   STR.setStringValue(base ? base : "");
   STR.advance();
   STR.setStringValue(index->getStringValue());
   STR.rewind();
   return fused;
}
} // namespace Interpreter
