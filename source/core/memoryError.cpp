// The out-of-memory message.
#include "core/memoryError.h"

#include <cstdio>

void Memory::showOutOfMemoryMessage()
{
   std::fputs("Halvix Memory Error: Error allocating memory. Shutting down.\n", stderr);
   std::fflush(stderr);
}
