// The memory manager's script function: FreeMemoryDump prints the free blocks of its heaps. Built
// with the memory manager only, as the system allocator has no heaps to describe.
#include "console/consoleConstructor.h"
#include "core/memoryManager.h"

ConsoleFunctionGroupBegin(Memory, "Memory manager utility functions.");

ConsoleFunction(FreeMemoryDump, void, 1, 1,
                "() Use the freeMemoryDump function to dump the current 'memory free' statistics to the "
                "console.\nThis does not print how much memory is free, but rather an analysis of 'free "
                "chunks' of memory\n@return No return value.")
{
   MemoryManager::freeMemoryDump();
}

ConsoleFunctionGroupEnd(Memory);
