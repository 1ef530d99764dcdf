// Byte blocks in the global game object's journal.
#include "platform/journalBlocks.h"

#include "platform/gameInterface.h"

bool JournalBlocks::read(U32 size, void* buffer)
{
   return Game && Game->journalReadBlock(size, buffer);
}

void JournalBlocks::write(U32 size, const void* buffer)
{
   if (Game)
      Game->journalWriteBlock(size, buffer);
}
