// Journalled platform calls, read from and written to the global game object's journal.
#include "platform/journalCalls.h"

#include "platform/gameInterface.h"

bool JournalCalls::isPlaying()
{
   return Game && Game->isJournalReading();
}

bool JournalCalls::isRecording()
{
   return Game && Game->isJournalWriting();
}

bool JournalCalls::read(U32& value)
{
   return Game && Game->journalRead(&value);
}

void JournalCalls::write(U32 value)
{
   if (Game)
      Game->journalWrite(value);
}
