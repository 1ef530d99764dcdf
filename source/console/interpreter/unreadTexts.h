// Number field stores whose statement text nothing reads, as in '%o.x = %o.x + 1; %o.y = 2;':
// a field store leaves the stored number's text as the current string (the text a function
// returns when it ends after the store), which the store of a whole number writes only for
// that; where every way on from the store makes another current string before anything reads
// one, no run ever sees it, and the store need not write it.
//
// At load, markUnreadTexts flags the word of each number store (the fused OpIntToField and
// OpFloatToField, and OpSaveFieldInt and OpSaveFieldFloat, which a compound assignment such as
// '%o.x += %dx' ends with) whose text is so overwritten: following the code from the store's end along
// every jump, through instructions that neither read nor make the current string (work on the
// number stacks and on variables' numbers, comparisons and jumps), each way reaches an
// instruction that makes a new current string before reading any (a constant or a variable's
// text loaded, a number's text made, a number returned, another number store) within a few
// dozen instructions. Anything else (a call, an argument, an instruction not known to leave the
// current string alone) counts as a read, but for the end of the function, which returns the
// current string: where only that may read the text, the store is flagged apart, and leaves the
// text out in a run whose caller drops its result (with no trace printing it and no debugger
// following the run).
#pragma once

#include "platform/types.h"

class CodeBlock;

namespace Interpreter
{
// The flags markUnreadTexts sets in a number store's opcode word, above the opcode byte (beside
// FollowsSameVariable): nothing reads the text, or only the function's end, which returns it.
constexpr U32 TextUnread = 1u << 9;
constexpr U32 TextReturnedOnly = 1u << 10;
// The flag markUnreadTexts sets in the word of an element selection by variables (an
// OpSelectElementFirstRun's and the form's its first run writes, whose bits 8 to 15 carry that
// form) where the function's end alone may read the element's name that the selection's
// instructions leave as the current string: the fused selection then writes the name when its
// caller takes the result. Everywhere else the fused forms leave the current string as it was.
constexpr U32 NameReturned = 1u << 16;

// Flags the number stores of a block's fused code whose text nothing reads, and the element
// selections whose name the function's end returns (see above); after the fusion, before any
// breakpoint is set.
void markUnreadTexts(CodeBlock& block);
} // namespace Interpreter
