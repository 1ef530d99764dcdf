// Number field stores whose statement text nothing reads, as in '%o.x = %o.x + 1; %o.y = 2;':
// a field store leaves the stored number's text as the current string (the text a function
// returns when it ends after the store), which the store of a whole number writes only for
// that; where every way on from the store makes another current string before anything reads
// one, no run ever sees it, and the store need not write it.
//
// At load, markUnreadTexts flags the word of each fused number store (OpIntToField,
// OpFloatToField) whose text is so overwritten: following the code from the store's end along
// every jump, through instructions that neither read nor make the current string (work on the
// number stacks and on variables' numbers, comparisons and jumps), each way reaches an
// instruction that makes a new current string before reading any (a constant or a variable's
// text loaded, a number's text made, a number returned, another number store) within a few
// dozen instructions. Anything else (a call, an argument, a return of the current string, an
// instruction not known to leave the current string alone) counts as a read.
#pragma once

#include "platform/types.h"

class CodeBlock;

namespace Interpreter
{
// The flag markUnreadTexts sets in a number store's opcode word, above the opcode byte (beside
// FollowsSameVariable).
constexpr U32 TextUnread = 1u << 9;

// Flags the number stores of a block's fused code whose text nothing reads (see above); after
// the fusion, before any breakpoint is set.
void markUnreadTexts(CodeBlock& block);
} // namespace Interpreter
