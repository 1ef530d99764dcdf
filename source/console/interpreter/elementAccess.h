// The fused instructions that use an array element selected by a variable's index ('%a[%i]')
// in the same dispatch: after selectElement has selected it, its number is stored or read in
// place, or its value assigned to another variable (see fusion.h). Inline in the dispatch loop,
// as array loops do little else.
#pragma once

#include "console/consoleDictionary.h"
#include "console/interpreter/variableSelection.h"
#include "console/stringStack.h"
#include "platform/numberConversion.h"

namespace Interpreter
{
// The first run of the OpSelectElementFirstRun whose operand is at ip: writes the form its word
// carries over it, makes the current string the element's name, as the selection's
// instructions build it, and returns that opcode, which then runs. 0, with nothing done, when
// the index variable is missing (the instructions report it; the next run tries again). A
// selection whose name the function's end returns (NameReturned) stays this instruction: a run
// whose caller drops the name runs the form at once (the dispatch loop decides that before it
// calls this), every other run comes here, writes the name and runs the form. Out of line, so
// that the dispatch loop stays small.
U32 fuseElementSelection(Run& run, U32* code, U64 ip);

// Assigns the selected element's text to the variable of the OpSetCurVarCreate whose
// identifier word is at code[0], as OpLoadVarStr, OpSetCurVarCreate, OpSaveVarStr and
// OpStrToNone would: the text is the current string (the statement's value) and the variable
// holds it, the variable then selected.
// An element holding an integer, the usual case (an object's id), gives the variable the
// integer itself: its text is the same, and it is neither parsed nor copied. False, with nothing
// done, for any other element or run (OpLoadVarStr's other cases), which the instructions then
// handle one by one.
[[gnu::always_inline]] inline bool assignElementText(Run& run, const U32* code)
{
   Dictionary::ElementSlot* slot = gEvalState.currentVariable ? nullptr : gEvalState.currentSlot;
   if (!slot || slot->kind != Dictionary::ElementSlot::Int || run.wantsNumber)
      return false;
   S32 value = slot->intValue;
   STR.setIntValue(value);
   if (Dictionary::Entry* variable = selectVariable(run, code[0], true))
   {
      // A variable bound to engine storage takes the text through its console type.
      if (variable->type >= 0) [[unlikely]]
      {
         char text[Number::TextSize];
         Number::formatInt(text, value);
         variable->setStringValue(text);
      }
      else
         variable->setIntValue(value);
   }
   return true;
}
} // namespace Interpreter
