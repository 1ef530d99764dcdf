// The journal: recording every posted event record and the results of journalled platform
// calls into one file, and playing them back one record per frame.
#include "core/fileStream.h"
#include "platform/gameInterface.h"
#include "platform/log.h"
#include "platform/platformAssert.h"
#include "platform/threads/mutex.h"

namespace
{
// The one journal stream of the run.
FileStream gJournalStream;

// Callers pass a mode other than JournalOff, so whatever is not JournalSave counts as playback.
const char* modeName(S32 mode)
{
   return mode == GameInterface::JournalSave ? "recorded" : "played back";
}
} // namespace

FileStream* GameInterface::getJournalStream()
{
   return &gJournalStream;
}

bool GameInterface::journalRecord(const char* fileName)
{
   // Held across the mode check, the open and the mode change, so two concurrent starts cannot
   // both find the journal off.
   MutexHandle lock;
   lock.lock(eventQueueMutex());
   if (getJournalMode() != JournalOff)
   {
      Log::errorf("GameInterface::journalRecord - a journal is already being %s; \"%s\" is not recorded.",
                  modeName(getJournalMode()), fileName);
      return false;
   }
   if (!gJournalStream.open(fileName, FileStream::Write))
   {
      Log::errorf("GameInterface::journalRecord - cannot open \"%s\" for writing; no journal is recorded.",
                  fileName);
      return false;
   }
   // Set only once the stream is open, because other threads read the mode without the mutex.
   mJournalMode = JournalSave;
   return true;
}

bool GameInterface::journalPlay(const char* fileName, bool doBreak)
{
   MutexHandle lock;
   lock.lock(eventQueueMutex());
   if (getJournalMode() != JournalOff)
   {
      Log::errorf("GameInterface::journalPlay - a journal is already being %s; \"%s\" is not played.",
                  modeName(getJournalMode()), fileName);
      return false;
   }
   if (!gJournalStream.open(fileName, FileStream::Read))
   {
      Log::errorf("GameInterface::journalPlay - cannot open \"%s\" for reading; nothing is played back.", fileName);
      return false;
   }
   // Stored before the atomic mode, so a thread that sees JournalPlay also sees the matching break
   // flag.
   mJournalBreak = doBreak;
   mJournalMode = JournalPlay;
   return true;
}

// With the break option the mode stays JournalPlay, so postEvent goes on dropping live records
// while the main loop ends; otherwise JournalOff lets them through again.
void GameInterface::stopPlayback()
{
   if (mJournalBreak)
      setRunning(false);
   else
      mJournalMode = JournalOff;
}

void GameInterface::journalProcess()
{
   if (getJournalMode() != JournalPlay)
      return;

   alignas(8) U8 buffer[MaxEventRecordSize];
   Event* event = reinterpret_cast<Event*>(buffer);
   if (!gJournalStream.read(sizeof(Event), buffer))
   {
      // The end of the journal.
      stopPlayback();
      return;
   }
   const U32 position = gJournalStream.getPosition();
   const U32 left = gJournalStream.getStreamSize() - position;
   // A size smaller than the header gives 0 here instead of wrapping round to a huge unsigned
   // count; a size 12 bytes above the header gives 12.
   const U32 bodySize = event->size >= sizeof(Event) ? event->size - U32(sizeof(Event)) : 0;
   // The body is read last, so a record that fails the type, size or remaining-length test is
   // never copied into the buffer.
   bool wellFormed = isValidEventSize(event->type, event->size) && bodySize <= left &&
                     gJournalStream.read(bodySize, buffer + sizeof(Event));
   // A console command carries its terminating NUL.
   if (wellFormed && event->type == ConsoleEventType && buffer[event->size - 1] != 0)
      wellFormed = false;
   if (!wellFormed)
   {
      Log::errorf("GameInterface::journalProcess - the record at byte %u (type %u, size %u) is not a valid event "
                  "record; playback stops.",
                  position - U32(sizeof(Event)), U32(event->type), U32(event->size));
      stopPlayback();
      return;
   }
   if (mJournalBreak && gJournalStream.getPosition() == gJournalStream.getStreamSize())
      Platform::breakIntoDebugger();
   // Dispatched directly, since postEvent drops all but quit records during playback. Journalled
   // calls made by the handler read on from the stream position just behind this record.
   processEvent(event);
}

// Values carry no tag, so reads must come in the order of the writes; one read too few or too many
// would make journalProcess take the wrong bytes for an event header.
bool GameInterface::journalRead(U32* value)
{
   return gJournalStream.read(value);
}

void GameInterface::journalWrite(U32 value)
{
   MutexHandle lock;
   lock.lock(eventQueueMutex());
   gJournalStream.write(value);
   gJournalStream.flush();
}

bool GameInterface::journalReadBlock(U32 size, void* buffer)
{
   return gJournalStream.read(size, buffer);
}

// The size is not stored separately: the reader must already know it, as journalProcess does from
// the event header.
void GameInterface::journalWriteBlock(U32 size, const void* buffer)
{
   MutexHandle lock;
   lock.lock(eventQueueMutex());
   gJournalStream.write(size, buffer);
   gJournalStream.flush();
}
