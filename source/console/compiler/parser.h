// The script parser: reads the scanner's tokens and builds the syntax tree of one script,
// appending every top-level declaration to the root statement list as soon as it is complete
// (or handing it to the declaration consumer).
// Deep nesting ends the parse with a syntax error rather than exhausting the stack.
// The parser's state is part of the compilation session (compileSession.h); these functions
// parse with the current session's.
#pragma once

#include "console/compiler/tokens.h"
#include "platform/types.h"

struct ExprNode;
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

// While a consumer is set, parse hands it each top-level declaration as soon as it is
// complete, instead of appending it to the root list: the code generator compiles it and
// releases its nodes, so that the tree of a whole script never exists at once. Null restores
// the root list.
typedef void (*DeclarationConsumer)(StmtNode* declaration);
void setDeclarationConsumer(DeclarationConsumer consumer);

// Where the parse of one text stands.
struct State
{
   S32 token = TokEnd; // look-ahead kind, when haveToken
   TokenValue value{};
   bool haveToken = false;
   S32 lastTokenLine = 1; // the line the token taken last ends on
   S32 result = Success;
   U32 stackEntries = 0;
   const char* stackLimit = nullptr;
   // The statement-expression (call, object creation, assignment) made last, or null when a
   // parenthesised expression closed after it: a statement must be exactly this node.
   ExprNode* statementExpr = nullptr;
   StmtNode* root = nullptr;
   StmtNode* rootTail = nullptr;
   DeclarationConsumer consumer = nullptr;
};
} // namespace Parser
