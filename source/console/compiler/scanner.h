// The script scanner: turns the NUL-terminated text of one script into tokens, keeps the file
// name and line number it has reached, and reports syntax errors with an excerpt of the text
// around the point where scanning stopped. The scanner's state is part of the compilation
// session (compileSession.h); these functions scan with the current session's.
#pragma once

#include "console/compiler/tokens.h"
#include "platform/types.h"

namespace Scanner
{
// Where the scan of one text stands.
struct State
{
   const char* text = "";
   const char* fileName = nullptr;
   U32 pos = 0; // first byte the next token may start at
   // The first byte still held, the start of a line: the text before it may have been given
   // back while the scan went on (see CodeBlock::generateDeclaration).
   U32 keptFrom = 0;
   S32 line = 1;
   U32 tokenStart = 0; // where the token scanned last starts: an error's excerpt marks it
   bool syntaxError = false;
};

// Scans text (not owned; it must outlive the scan) from its start, at line 1, past a leading
// UTF-8 byte-order mark. fileName is null for text without a name.
void setScanBuffer(const char* text, const char* fileName);
// Restarts matching before a parse. The matcher reads straight from the text and holds no
// input ahead of its position, so there is nothing to drop.
void restart();
// Scans the next token, returns its kind and stores its value in value. Strings, tagged
// strings and doc blocks are copied into the compiler arena.
S32 nextToken(TokenValue& value);

const char* getCurrentFile();
S32 getCurrentLine();

// Reports a syntax error at the current point: console messages with an excerpt of the text,
// "$ScriptError" and "$ScriptErrorHash" updated, and the compilation's syntax-error flag set.
void reportError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The compilation's syntax-error flag, set by every report.
bool hadSyntaxError();
void clearSyntaxError();
} // namespace Scanner
