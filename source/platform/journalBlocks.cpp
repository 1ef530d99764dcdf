// Byte blocks in the journal, forwarded to the journal's hooks when it has installed them.
#include "platform/journalBlocks.h"

namespace
{
JournalBlocks::Hooks sHooks;
} // namespace

void JournalBlocks::setHooks(const Hooks& hooks)
{
   sHooks = hooks;
}

bool JournalBlocks::read(U32 size, void* buffer)
{
   return sHooks.read && sHooks.read(size, buffer);
}

void JournalBlocks::write(U32 size, const void* buffer)
{
   if (sHooks.write)
      sHooks.write(size, buffer);
}
