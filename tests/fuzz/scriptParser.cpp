// Fuzz target for the script scanner and parser: any text scans and parses without reading
// out of bounds or overflowing the stack, a failed parse is always reported, and the escape
// conversions give any text back.
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/compiler/compileSession.h"
#include "console/console.h"
#include "console/escapes.h"
#include "console/compiler/parser.h"
#include "console/compiler/scanner.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

namespace
{
// expandEscape then collapseEscape gives the text back (a leading byte 1 comes back as 2, 1).
void checkEscapes(const std::vector<char>& text)
{
   std::vector<char> expanded(text.size() * 4 + 1);
   char* end = expandEscape(expanded.data(), text.data());
   check(*end == 0 && std::size_t(end - expanded.data()) < expanded.size());
   check(collapseEscape(expanded.data()));
   const char* back = expanded.data();
   if (text[0] == 1)
      check(*back++ == 2);
   check(std::strcmp(back, text.data()) == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startConsole();
   // The script ends at its first NUL, as texts handed to the compiler do.
   std::vector<char> text(data, data + size);
   text.push_back(0);

   {
      CompileSession session;
      Scanner::setScanBuffer(text.data(), "fuzz.cs");
      Scanner::restart();
      S32 result = Parser::parse();
      check(result == Parser::Success || result == Parser::SyntaxError || result == Parser::StackOverflow);
      check(result == Parser::Success || Scanner::hadSyntaxError());
   }

   // Collapsing an arbitrary text in place never runs past its end.
   std::vector<char> copy(text);
   collapseEscape(copy.data());
   checkEscapes(text);

   Con::cls();
   return 0;
}
