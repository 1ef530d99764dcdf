// Field accesses through the same variable (see fieldAccessChains.h): the marking at load.
#include "console/interpreter/fieldAccessChains.h"

#include <algorithm>

#include "console/compiler/codeBlock.h"
#include "console/compiler/opcodes.h"
#include "console/interpreter/fusion.h"
#include "core/vector.h"

using namespace Compiler;

namespace Interpreter
{

namespace
{
// A fused field access: where its variable word lies after its opcode word, and how many words
// its instructions take (from the fused forms' list).
struct FieldAccessLayout
{
   U32 fused;
   U32 variableOffset;
   U32 length;
};
// Each entry's words come from the fused forms' list, evaluated as constants.
#define FIELD_ACCESS(fused) {fused, 1 + fusedOperand(fused, OpSetCurVar), 1 + fusedRest(fused)}
constexpr FieldAccessLayout FieldAccessLayouts[] = {
   FIELD_ACCESS(OpLoadVarFieldFloat), FIELD_ACCESS(OpLoadVarFieldInt), FIELD_ACCESS(OpIntToField),
   FIELD_ACCESS(OpFloatToField),      FIELD_ACCESS(OpStrToField),
};
#undef FIELD_ACCESS

// The layout of a fused field access; false for any other word.
bool fieldAccessLayout(U32 fused, U32& variableOffset, U32& length)
{
   for (const FieldAccessLayout& layout : FieldAccessLayouts)
      if (layout.fused == fused)
      {
         variableOffset = layout.variableOffset;
         length = layout.length;
         return true;
      }
   return false;
}

// Whether an instruction between two field accesses leaves their chain alone: it works on the
// number stacks alone (selecting no variable), or drops a statement's text, running no other code.
bool keepsAccessChain(U32 op)
{
   return op == OpStrToNone || op == OpLoadImmInt || op == OpLoadImmFloat || isNumberOperation(op);
}

// The ips code may be entered at other than from the instruction before: jump targets (the end
// of a function's declaration among them), in increasing order. A list of the targets, not a
// mark per code word: straight-line code has few, and a mark per word was a large part of the
// memory a long script takes while it loads.
Vector<U32> jumpTargets(CodeBlock& block)
{
   Vector<U32> targets;
   forEachInstruction(block.code, block.codeSize, [&](U32 ip, U32 op) {
      const OpcodeInfo& info = getOpcodeInfo(op);
      for (U32 operand = 0; operand < info.operandCount; operand++)
         if (info.operands[operand] == OperandTarget && block.code[ip + 1 + operand] < block.codeSize)
            targets.push_back(block.code[ip + 1 + operand]);
   });
   std::sort(targets.begin(), targets.end());
   return targets;
}
} // namespace

void markFieldAccessChains(CodeBlock& block)
{
   constexpr U32 NoVariable = ~0u;
   const Vector<U32> targets = jumpTargets(block);
   U32 nextTarget = 0;
   // The variable word of the last fused access while only number instructions followed it,
   // and the end of that access's own instructions.
   U32 variable = NoVariable;
   U32 accessEnd = 0;
   forEachInstruction(block.code, block.codeSize, [&](U32 ip, U32 op) {
      // Instructions come in increasing order: every target at or below ip is passed.
      bool entered = false;
      for (; nextTarget < targets.size() && targets[nextTarget] <= ip; nextTarget++)
         entered = true;
      if (entered)
         variable = NoVariable;
      if (ip < accessEnd)
         return;
      U32 variableOffset, length;
      if (fieldAccessLayout(block.code[ip] & OpcodeByte, variableOffset, length))
      {
         U32 word = block.code[ip + variableOffset];
         if (word == variable)
            block.code[ip] |= FollowsSameVariable;
         variable = word;
         accessEnd = ip + length;
      }
      else if (!keepsAccessChain(op))
         variable = NoVariable;
   });
}
} // namespace Interpreter
