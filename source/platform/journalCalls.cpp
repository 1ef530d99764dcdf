// Journalled platform calls, forwarded to the journal's hooks when it has installed them.
#include "platform/journalCalls.h"

namespace
{
JournalCalls::Hooks sHooks;
} // namespace

void JournalCalls::setHooks(const Hooks& hooks)
{
   sHooks = hooks;
}

bool JournalCalls::isPlaying()
{
   return sHooks.isPlaying && sHooks.isPlaying();
}

bool JournalCalls::isRecording()
{
   return sHooks.isRecording && sHooks.isRecording();
}

bool JournalCalls::read(U32& value)
{
   return sHooks.read && sHooks.read(value);
}

void JournalCalls::write(U32 value)
{
   if (sHooks.write)
      sHooks.write(value);
}
