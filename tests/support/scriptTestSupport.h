// Helpers shared by the scanner and parser tests: a scan of a whole text into readable token
// descriptions, and a printer that writes a syntax tree as nested lists.
#pragma once

#include <string>

struct StmtNode;

namespace ScriptTest
{
// Every token of text, each described as "kind:value", separated by single spaces.
std::string scanAll(const char* text);

// The statement list as "{statement statement ...}".
std::string printList(const StmtNode* list);
} // namespace ScriptTest
