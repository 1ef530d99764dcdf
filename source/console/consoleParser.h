// The registry of script parsers by file extension: the compiler picks the parser of a
// file's extension, or the default parser.
#pragma once

#include "platform/types.h"

typedef const char* (*fnGetCurrentFile)();
typedef S32 (*fnGetCurrentLine)();
typedef S32 (*fnParse)();
typedef void (*fnRestart)();
typedef void (*fnSetScanBuffer)(const char* text, const char* fileName);

struct ConsoleParser
{
   ConsoleParser* next;
   char* ext; // without the dot, compared ignoring case
   fnGetCurrentFile getCurrentFile;
   fnGetCurrentLine getCurrentLine;
   fnParse parse;
   fnRestart restart;
   fnSetScanBuffer setScanBuffer;
};

namespace Con
{
// Adds a parser at the head of the registry; isDefault also makes it the default parser.
bool addConsoleParser(const char* ext, fnGetCurrentFile gcf, fnGetCurrentLine gcl, fnParse pf, fnRestart rf,
                      fnSetScanBuffer ssb, bool isDefault = false);
// The parser of the file's extension (text after the last '.'), else the default parser.
ConsoleParser* getParserForFile(const char* fileName);
// Registers the script language's scanner and parser for "cs" as the default.
void registerScriptParser();
// Frees every parser record; the console's shutdown does, so that each start registers anew.
void freeConsoleParsers();
} // namespace Con
