// The out-of-memory report, the same for the engine's memory manager and the system allocator.
#pragma once

namespace Memory
{
// Reports "Halvix Memory Error" / "Error allocating memory. Shutting down.\n" before the
// process ends: on stderr, then in the console's output and log when no other thread is
// printing, then in a box when someone is there to answer it (Platform::isAttended); a run
// that no one watches is never held by the box. Takes nothing from the failing heap before the
// stderr line.
void reportOutOfMemory();
} // namespace Memory
