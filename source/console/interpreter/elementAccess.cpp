#include "console/interpreter/elementAccess.h"

#include "console/compiler/opcodes.h"
#include "console/interpreter/fusion.h"

namespace Interpreter
{
U32 fuseElementSelection(Run& run, U32* code, U64 ip)
{
   if (code[ip - 1] != Compiler::OpLoadImmIdent)
      return 0;
   U32 fused = elementSelectionOpcode(*run.block, code + ip - 1);
   Dictionary::Entry* index = fused ? findNamedVariable(run, code[ip + 3], false, false) : nullptr;
   if (!index)
      return 0;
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
