// The out-of-memory message, the same for the engine's memory manager and the system allocator.
#pragma once

namespace Memory
{
// Shows the box "Halvix Memory Error" / "Error allocating memory. Shutting down.\n". Allocates
// nothing from the failing heap.
void showOutOfMemoryMessage();
} // namespace Memory
