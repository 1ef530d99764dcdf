// Script parsers by file extension, registered while the console runs.
#include "console/consoleParser.h"

#include "console/compiler/parser.h"
#include "console/compiler/scanner.h"
#include "core/memory.h"
#include "platform/platformString.h"

namespace
{
// Parser records form a singly linked list, with a separate pointer to the default one among them.
// Registration pushes at the head and lookup walks from there, so a later parser for the same
// extension hides an earlier one. Until a default is registered, a failed lookup returns null.
ConsoleParser* gParserList = nullptr;
ConsoleParser* gDefaultParser = nullptr;
} // namespace

bool Con::addConsoleParser(const char* ext, fnGetCurrentFile gcf, fnGetCurrentLine gcl, fnParse pf, fnRestart rf,
                           fnSetScanBuffer ssb, bool isDefault)
{
   ConsoleParser* parser = new ConsoleParser;
   parser->ext = strDuplicate(ext, __FILE__, __LINE__);
   parser->getCurrentFile = gcf;
   parser->getCurrentLine = gcl;
   parser->parse = pf;
   parser->restart = rf;
   parser->setScanBuffer = ssb;
   parser->next = gParserList;
   gParserList = parser;
   if (isDefault)
      gDefaultParser = parser;
   return true;
}

ConsoleParser* Con::getParserForFile(const char* fileName)
{
   // A null name or one without a dot goes to the default; "init.old.CS" looks up "CS", which
   // matches "cs".
   const char* dot = fileName ? strFindCharReverse(fileName, '.') : nullptr;
   if (!dot)
      return gDefaultParser;
   for (ConsoleParser* walk = gParserList; walk; walk = walk->next)
      if (strCompareNoCase(walk->ext, dot + 1) == 0)
         return walk;
   return gDefaultParser;
}

void Con::registerScriptParser()
{
   addConsoleParser("cs", Scanner::getCurrentFile, Scanner::getCurrentLine, Parser::parse, Scanner::restart,
                    Scanner::setScanBuffer, true);
}

void Con::freeConsoleParsers()
{
   while (ConsoleParser* parser = gParserList)
   {
      // The head moves on before the delete, because the link lives inside the record.
      gParserList = parser->next;
      Memory::free(parser->ext);
      delete parser;
   }
   // The default pointed at one of the freed records, so it must not outlive the list.
   gDefaultParser = nullptr;
}
