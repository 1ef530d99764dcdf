// One compilation's state: the scanner's place in the text, the parser's look-ahead and
// stacks, the arena of the tree and the constants, the code generator's tables, and the code
// under way. A compilation makes a session and keeps it for its whole extent; while it lives
// it is the current session, which the scanner, the parser, the node constructors and the code
// generator reach through CompileSession::current(). (The parsers of the registry,
// consoleParser.h, and the nodes' code-generation methods take no session argument, so the
// session is reached this one way rather than passed.) A session made while another is
// current interrupts it and makes it current again when it ends, so compilations may nest.
#pragma once

#include "console/compiler/compiler.h"
#include "console/compiler/compilerArena.h"
#include "console/compiler/lineBreakTable.h"
#include "console/compiler/parser.h"
#include "console/compiler/scanner.h"
#include "platform/platformAssert.h"
#include "platform/types.h"

class CodeBlock;

// The code generation of one compilation: the block's code grows by each declaration in turn.
struct CodeGeneration
{
   CodeGeneration() = default;
   CodeGeneration(const CodeGeneration&) = delete;
   CodeGeneration& operator=(const CodeGeneration&) = delete;

   CodeBlock* block = nullptr; // whose code it is
   U32 size = 0; // words the precompile pass gave the declarations so far
   U32 ip = 0; // where the compile pass goes on
   LineBreakTable lines; // the line-break pairs so far
   const char* sourceName = nullptr; // the first declaration's file, for messages
   bool declared = false; // the text had a declaration
   // The page buffer holding the text, when the compilation owns it; how far (in the scan's
   // positions) it has been searched for line starts, and the last line start found.
   char* ownedText = nullptr;
   U64 ownedBytes = 0;
   U32 searchedTo = 0;
   U32 lastLineStart = 0;
};

class CompileSession
{
public:
   // Makes the session current.
   CompileSession();
   // Frees the arena and makes the interrupted session, if any, current again.
   ~CompileSession();
   CompileSession(const CompileSession&) = delete;
   CompileSession& operator=(const CompileSession&) = delete;

   // The session of the compilation under way; there must be one.
   static CompileSession& current();

   Scanner::State scan;
   Parser::State parse;
   Compiler::Arena arena;
   Compiler::State compiler;
   CodeGeneration generation;

private:
   CompileSession* mInterrupted;
   static CompileSession* smCurrent;
};

inline CompileSession& CompileSession::current()
{
   // Every compilation makes its session before it scans, parses or generates code.
   AssertDebug(smCurrent, "CompileSession::current - no compilation under way");
   return *smCurrent;
}
