// Installs the script language in the console's script hooks during static construction: the
// scanner and parser that Con::init registers for "cs" files, and the escape writer.
#include "console/consoleHooks.h"
#include "console/escapes.h"
#include "console/compiler/parser.h"
#include "console/compiler/scanner.h"

namespace
{
struct ScriptLanguageInstaller
{
   ScriptLanguageInstaller()
   {
      Con::ScriptHooks hooks = Con::scriptHooks();
      hooks.expandEscape = expandEscape;
      hooks.parser.getCurrentFile = Scanner::getCurrentFile;
      hooks.parser.getCurrentLine = Scanner::getCurrentLine;
      hooks.parser.parse = Parser::parse;
      hooks.parser.restart = Scanner::restart;
      hooks.parser.setScanBuffer = Scanner::setScanBuffer;
      Con::setScriptHooks(hooks);
   }
} gInstaller;
} // namespace
