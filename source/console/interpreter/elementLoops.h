// Loops the interpreter runs whole in one fused instruction: a loop that fills an array's
// elements with a constant (OpFillElementLoop, see fusion.h), run here iteration by iteration as
// its instructions would run, with its variables found once, for as long as every iteration
// takes the instructions' fused paths. Inline in the dispatch loop.
#pragma once

#include "console/compiler/opcodes.h"
#include "console/consoleDictionary.h"
#include "console/interpreter/fusion.h"
#include "console/interpreter/variableSelection.h"

namespace Interpreter
{
// Runs the loop whose OpLoadImmInt's operand is at ip. Returns the ip to go on at: the loop's
// end once its comparison fails, or its first instruction when an iteration must run
// instruction by instruction (an index that is no dense element's); 0 when no iteration ran
// here, for the instructions to run one by one. Each iteration stores the constant in the
// element, steps the variable and compares it, reading each variable as the instructions read
// it, so that a variable that is itself one of the elements changes as it would; the
// selections left are the comparison's.
[[gnu::always_inline]] inline U64 fillElements(Run& run, const U32* code, U64 ip)
{
   U64 start = ip - 1;
   U64 stepAt = start + 12;
   bool constantStep = code[stepAt] == OpAddConstantToVarDrop;
   U64 testAt = stepAt + (constantStep ? 8 : 9);
   // A breakpoint written over one of the instructions stops the fused run.
   bool inclusive = code[testAt] == OpCmpLessEqVariablesJumpIfTrue;
   if (code[start + 2] != OpStoreElementIntDrop || (!constantStep && code[stepAt] != OpAddVariableToVarDrop) ||
       (!inclusive && code[testAt] != OpCmpLessVariablesJumpIfTrue))
      return 0;
   const CodeBlock::IdentName* base = &run.block->getVerifiedIdentName(code[start + 3]);
   Dictionary* scope = nullptr;
   if (base->name[0] == '$')
      scope = &gEvalState.globalVars;
   else if (Vector<Dictionary*>& frames = gEvalState.frames(); frames.size())
      scope = frames.lastInRange();
   if (!scope || !run.slots)
      return 0;
   // The variables as the instructions find them; a missing one (which they report) or one
   // bound to engine storage goes the instructions' way.
   Dictionary::Entry* variable = findNamedVariable(run, code[start + 6], false, false);
   Dictionary::Entry* step = constantStep ? nullptr : findNamedVariable(run, code[stepAt + 1], false, false);
   Dictionary::Entry* limit = findNamedVariable(run, code[testAt + 1], false, false);
   if (!variable || !limit || (!constantStep && !step) || variable->type >= 0 || limit->type >= 0 ||
       (step && step->type >= 0))
      return 0;
   S32 value = S32(code[ip]);
   F64 constant = constantStep ? run.floats[code[stepAt + 1]] : 0;
   U64 next = start;
   for (bool first = true;; first = false)
   {
      U32 index;
      DenseArray* array;
      Dictionary::ElementSlot* slot = nullptr;
      if (variable->getElementIndex(index) && index < Dictionary::DenseIndexLimit)
         slot = scope->elementSlot(base->name, base->hash, index, true, array);
      if (!slot)
      {
         if (first)
            return 0;
         break;
      }
      slot->setIntValue(value);
      F64 operand = step ? step->getFloatValue() : constant;
      variable->setFloatValue(variable->getFloatValue() + operand);
      F64 right = limit->getFloatValue();
      F64 left = variable->getFloatValue();
      if (!(inclusive ? left <= right : left < right))
      {
         next = testAt + 9;
         break;
      }
   }
   clearSelections();
   gEvalState.selectVariable(variable);
   return next;
}
} // namespace Interpreter
