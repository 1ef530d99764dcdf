// The script parser: reads the scanner's tokens and builds the syntax tree of one script,
// appending every top-level declaration to the root statement list as soon as it is complete.
// Deep nesting ends the parse with a syntax error rather than exhausting the stack.
#pragma once

#include "platform/types.h"

struct StmtNode;

namespace Parser
{
enum Result : S32
{
   Success = 0,
   SyntaxError = 1,   // reported as "parse error"
   StackOverflow = 2, // reported as "parser stack overflow"
};

// Most entries the parser's state and value stacks may hold.
constexpr U32 MaxStackEntries = 10000;

// Parses the scanner's text to its end. Declarations completed before an error stay in the
// root list.
S32 parse();

// The root statement list of the last parse, and its reset (done before each parse).
StmtNode* getRootList();
void resetRootList();
} // namespace Parser
