// Tagged-string constants for the dispatch loop: a tagged literal's text becomes its network
// tag ('\1' and the number) the first time it runs.
#pragma once

#include "console/interpreter/interpreter.h"
#include "platform/types.h"

namespace Interpreter
{
// Makes the current string the tag of the tagged-string constant whose offset is code[ip], as
// OpTagToStr does: the literal is interned and rewritten in place as its tag, and the
// instruction (code[ip - 1]) becomes a plain constant load of it; a literal without room for
// the tag's number gives this run the tag alone.
void loadTaggedString(const Run& run, U32* code, U64 ip);
} // namespace Interpreter
