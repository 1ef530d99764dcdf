// Field accesses that follow one another through the same variable, as in
// '%o.x = (%o.x + %o.speed) % 1000;': the second and later ones take the variable, the object
// and, for the same field, the field's entry that the one before found, instead of finding
// them again.
//
// At load, markFieldAccessChains flags the word of every fused field access (a number read or a
// store) whose variable is that of the fused access before it, when only number instructions
// lie between the two (constants and arithmetic on the number stacks, and the drop of a
// statement's text, which run no other code) and no jump lands after the first one's start, up
// to the second one's opcode. At run time the access before it has then just run, and nothing
// else: what it found still holds, and so do the selections it left (the variable, the object,
// no previous object, no documentation).
//
// gState.lastFieldAccess holds what the last field access found, and only when that access ran no
// other code (a field the object keeps among its dynamic fields, read as a number or stored as
// a whole number); every other way of reading or writing a field forgets it, after the work
// (which may itself run field accesses), and so does a breakpoint, where the debugger may run
// anything. A flagged access finds nothing kept when the one before it went another way, and
// then goes the ordinary way itself.
#pragma once

#include "console/interpreter/interpreter.h"
#include "platform/types.h"

class CodeBlock;
class SimObject;

namespace Interpreter
{
// The flag markFieldAccessChains sets in a fused access's opcode word, above the opcode byte.
constexpr U32 FollowsSameVariable = 1u << 8;

inline void forgetFieldAccess()
{
   gState.lastFieldAccess.object = nullptr;
}

// Flags the fused field accesses of a block's code that follow another through the same
// variable (see above); after the fusion, before any breakpoint is set.
void markFieldAccessChains(CodeBlock& block);
} // namespace Interpreter
