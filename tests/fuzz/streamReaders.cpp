// Fuzzes the string and line readers of Stream over a memory stream of the input. Each step
// takes one byte to choose a reader and its size, then lets that reader consume what follows;
// every result must be terminated and within its limits.
#include <cstdint>
#include <cstring>

#include "core/memStream.h"
#include "core/stringTable.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startStringTable();
   if (size > 1 << 16)
      return 0;

   MemStream stream(U32(size), const_cast<uint8_t*>(data), true, false);
   U8 choice;
   while (stream.read(&choice))
   {
      U32 before = stream.getPosition();
      U32 amount = choice >> 3; // 0..31
      switch (choice % 5)
      {
      case 0:
      {
         // A small line buffer, guarded on both sides.
         char guarded[34];
         std::memset(guarded, 'G', sizeof(guarded));
         U32 lineSize = amount + 1;
         stream.readLine(guarded + 1, lineSize);
         check(guarded[0] == 'G' && guarded[lineSize + 1] == 'G');
         U32 length = U32(std::strlen(guarded + 1));
         check(length < lineSize);
         check(!std::memchr(guarded + 1, '\n', length) && !std::memchr(guarded + 1, '\r', length));
         break;
      }
      case 1:
      {
         char text[256];
         stream.readString(text);
         check(std::strlen(text) <= 255);
         break;
      }
      case 2:
      {
         char text[33];
         std::memset(text, 'G', sizeof(text));
         stream.readLongString(amount, text);
         check(std::strlen(text) <= amount);
         break;
      }
      case 3:
      {
         StringTableEntry entry = stream.readSTString(amount & 1);
         check(entry != nullptr && std::strlen(entry) <= 255);
         break;
      }
      default:
      {
         char line[1024];
         stream.readLine(line, sizeof(line));
         check(std::strlen(line) < sizeof(line));
         break;
      }
      }
      check(stream.getPosition() >= before && stream.getPosition() <= size);
   }
   return 0;
}
