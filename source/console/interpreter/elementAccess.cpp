#include "console/interpreter/elementAccess.h"

#include "console/compiler/opcodes.h"
#include "console/interpreter/fusion.h"

namespace Interpreter
{
U32 fuseElementSelection(Run& run, U32* code, U64 ip)
{
   U32 fused = code[ip - 1] >> 8;
   bool pair = fused == OpSelectElementPair;
   Dictionary::Entry* index =
      findNamedVariable(run, code[ip + fusedOperand(OpSelectElementFirstRun, OpSetCurVar)], false, false);
   Dictionary::Entry* second =
      pair && index ? findNamedVariable(run, code[ip + fusedOperand(OpSelectElementPair, OpSetCurVar, 1)], false, false)
                    : nullptr;
   if (!index || (pair && !second))
      return 0;
   code[ip - 1] = fused;
   // OpLoadImmIdent, OpAdvanceStr, OpLoadVarStr (with OpAdvanceStrUnderscore and the second
   // OpLoadVarStr and OpRewindStr of a pair) and OpRewindStr.
   StringTableEntry base = run.block->getIdent(code[ip]);
   STR.setStringValue(base ? base : "");
   STR.advance();
   STR.setStringValue(index->getStringValue());
   if (pair)
   {
      STR.advanceChar('_');
      STR.setStringValue(second->getStringValue());
      STR.rewind();
   }
   STR.rewind();
   return fused;
}
} // namespace Interpreter
