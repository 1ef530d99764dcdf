// Blocks of bytes in the journal, beside the single values of journalCalls.h: what exec
// records of the scripts it reads. The journal installs its hooks when it exists; until then
// nothing is recorded and nothing can be read back.
#pragma once

#include "platform/types.h"

namespace JournalBlocks
{
struct Hooks
{
   // Reads size bytes; false at the end of the journal or on a read failure.
   bool (*read)(U32 size, void* buffer) = nullptr;
   void (*write)(U32 size, const void* buffer) = nullptr;
};

// Installs the journal's hooks; a default Hooks removes them.
void setHooks(const Hooks& hooks);

bool read(U32 size, void* buffer);
void write(U32 size, const void* buffer);
} // namespace JournalBlocks
