#include "console/interpreter/taggedStrings.h"

#include <cstring>

#include "console/compiler/opcodes.h"
#include "console/stringStack.h"
#include "platform/platformString.h"
#include "sim/netStringTable.h"

namespace Interpreter
{
namespace
{
// Rewrites a tagged-string literal in place as byte 1 and its tag number, within the room the
// compiler reserved (the text's own length, and at least 7 bytes). False when the number does
// not fit; the text is then left as it is.
bool tagLiteral(char* text, U32 id)
{
   U32 room = strLength(text) + 1;
   if (room < 7)
      room = 7;
   char number[16];
   U32 length = U32(strFormat(number, sizeof(number), "%u", id));
   if (length + 2 > room)
      return false;
   text[0] = 1;
   std::memcpy(text + 1, number, length + 1);
   return true;
}
} // namespace

void loadTaggedString(const Run& run, U32* code, U64 ip)
{
   char* text = run.strings + code[ip];
   if (text[0] != 1)
   {
      U32 id = NetStringTable::intern(text);
      if (!tagLiteral(text, id))
      {
         // No room to keep the number: this run gets it alone.
         char tagged[16];
         strFormat(tagged, sizeof(tagged), "\x01%u", id);
         STR.setStringValue(tagged);
         return;
      }
   }
   code[ip - 1] = Compiler::OpLoadImmStr;
   STR.setStringValue(text);
}
} // namespace Interpreter
