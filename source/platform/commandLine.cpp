// The quote-aware command-line splitter.
#include "platform/commandLine.h"

#include <cstring>

#include "core/memory.h"
#include "platform/platformString.h"

// Scans the line once, flipping a flag at each double quote so that white space inside quotes does
// not end an argument, then copies the trimmed text into a block that freeArguments can release.
void CommandLine::split(const char* line, Vector<char*>& arguments)
{
   const char* cursor = line;
   while (*cursor)
   {
      while (*cursor && isSpaceChar(U8(*cursor)))
         cursor++;
      if (!*cursor)
         break;

      const char* start = cursor;
      bool inQuotes = false;
      // A quote left unclosed takes the rest of the line, spaces included, into one argument.
      while (*cursor && (inQuotes || !isSpaceChar(U8(*cursor))))
      {
         if (*cursor == '"')
            inQuotes = !inQuotes;
         cursor++;
      }
      const char* end = cursor;
      if (*start == '"')
         start++;
      // A lone quote at the very end of the line leaves nothing to take.
      if (!*start)
         continue;
      if (end > start && end[-1] == '"')
         end--;

      const U32 length = U32(end - start);
      char* argument = static_cast<char*>(Memory::alloc(length + 1));
      std::memcpy(argument, start, length);
      argument[length] = 0;
      arguments.push_back(argument);
   }
}

void CommandLine::freeArguments(Vector<char*>& arguments, U32 first)
{
   // Entries below first leave the list without being freed, so the caller must still hold those
   // pointers.
   for (U32 i = first; i < arguments.size(); i++)
      Memory::free(arguments[i]);
   arguments.clear();
}
