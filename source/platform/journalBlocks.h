// Blocks of bytes in the global game object's journal, beside the single values of
// journalCalls.h: what exec records of the scripts it reads. Without a game object nothing is
// recorded and nothing can be read back.
#pragma once

#include "platform/types.h"

namespace JournalBlocks
{
// Reads size bytes; false at the end of the journal or on a read failure.
bool read(U32 size, void* buffer);
void write(U32 size, const void* buffer);
} // namespace JournalBlocks
