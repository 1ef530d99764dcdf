// Script calls whose every argument is a constant or a variable's value (OpCallWithValues): the
// arguments go from where they lie into the callee's parameters, each as the integer its text
// reads as exactly or else as its text, with no frame on the string stack; a method call's
// receiver is found from its variable's id without the id's text.
#pragma once

#include "platform/types.h"

namespace Interpreter
{
struct RunRecord;

// The most arguments such a call passes.
constexpr U32 MostValueArguments = 4;

// Enters the call that OpCallWithValues stands for, its instructions from ip on (the first word
// after its opcode), with its count of arguments, as a direct call in the next record, which
// becomes the current one: the call's result goes back to the instruction after the call (see
// endDirectCall). Returns the callee's first ip; or 0, with nothing read, run or reported, when
// the call has to run as its instructions (a word holds another instruction, an argument is not
// in its run's slot, no receiver answers, or the call would not run directly, see
// directCallee).
U32 enterCallWithValues(RunRecord*& current, U32 ip, U32 count);
} // namespace Interpreter
