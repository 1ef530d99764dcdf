// Fuzz target for the compiled-script reader: any bytes either load as a sound block or are
// refused, never read or write out of bounds; a loaded block answers line and breakpoint
// queries over every ip, and writes back to a file that loads again and writes back the same.
#include <cstdint>
#include <vector>

#include "console/compiler/codeBlock.h"
#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"

#include "fuzzSupport.h"
#include "scriptFuzzSupport.h"

using FuzzSupport::check;

namespace
{
std::vector<uint8_t> save(const CodeBlock& block)
{
   std::vector<uint8_t> bytes(1 << 22);
   MemStream stream(U32(bytes.size()), bytes.data(), false, true);
   check(block.write(stream));
   bytes.resize(stream.getPosition());
   return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startConsole();
   if (size > (1 << 20))
      return 0;
   CodeBlock* block = ScriptFuzz::loadCompiled(data, size);
   if (!block)
   {
      Con::cls();
      return 0;
   }

   for (U32 ip = 0; ip <= block->codeSize; ip++)
   {
      U32 line, instruction;
      block->findBreakLine(ip, line, instruction);
      check(instruction <= 82);
      block->getFileLine(ip);
   }
   char args[256];
   for (U32 ip = 0; ip < block->codeSize; ip++)
      block->getFunctionArgs(args, sizeof(args), ip);
   block->setAllBreaks();
   block->clearAllBreaks();

   std::vector<uint8_t> written = save(*block);
   delete block;
   CodeBlock* again = ScriptFuzz::loadCompiled(written.data(), written.size());
   check(again != nullptr);
   check(save(*again) == written);
   delete again;
   Con::cls();
   return 0;
}
