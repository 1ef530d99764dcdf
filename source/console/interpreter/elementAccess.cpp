#include "console/interpreter/elementAccess.h"

#include "console/compiler/opcodes.h"
#include "console/interpreter/fusion.h"
#include "console/interpreter/unreadTexts.h"

namespace Interpreter
{
namespace
{
// Makes the current string the name of the element whose base's identifier word is at code[0]
// and whose index variables are index and, for a pair, second ('$a5', '$a3_5'), as the
// selection's instructions build it: OpLoadImmIdent, OpAdvanceStr, OpLoadVarStr (with
// OpAdvanceStrUnderscore and the second OpLoadVarStr and OpRewindStr of a pair) and OpRewindStr.
void writeElementName(const Run& run, const U32* code, Dictionary::Entry* index, Dictionary::Entry* second)
{
   StringTableEntry base = run.block->getIdent(code[0]);
   STR.setStringValue(base ? base : "");
   STR.advance();
   STR.setStringValue(index->getStringValue());
   if (second)
   {
      STR.advanceChar('_');
      STR.setStringValue(second->getStringValue());
      STR.rewind();
   }
   STR.rewind();
}
} // namespace

U32 fuseElementSelection(Run& run, U32* code, U64 ip)
{
   const U32 word = code[ip - 1];
   U32 fused = (word >> 8) & OpcodeByte;
   bool pair = fused == OpSelectElementPair;
   Dictionary::Entry* index =
      findNamedVariable(run, code[ip + fusedOperand(OpSelectElementFirstRun, OpSetCurVar)], false, false);
   Dictionary::Entry* second =
      pair && index ? findNamedVariable(run, code[ip + fusedOperand(OpSelectElementPair, OpSetCurVar, 1)], false, false)
                    : nullptr;
   if (!index || (pair && !second))
      return 0;
   if (!(word & NameReturned))
      code[ip - 1] = fused;
   writeElementName(run, code + ip, index, second);
   return fused;
}
} // namespace Interpreter
