// Journalled platform calls: results that a replay cannot reproduce (socket results, random
// seeds, tick counts) are written to the journal while it records and read back from it while
// it plays. The journal installs its hooks when it exists; until then nothing records or plays
// and every call keeps its live result.
#pragma once

#include "platform/types.h"

namespace JournalCalls
{
struct Hooks
{
   bool (*isPlaying)() = nullptr;
   bool (*isRecording)() = nullptr;
   // Reads the next recorded value; false at the end of the journal or on a read failure.
   bool (*read)(U32& value) = nullptr;
   void (*write)(U32 value) = nullptr;
};

// Installs the journal's hooks; a default Hooks removes them.
void setHooks(const Hooks& hooks);

// True while a journal is played back: journalled calls make no live call and return the
// recorded value.
bool isPlaying();
// True while a journal is recorded: journalled calls write their result.
bool isRecording();
// The next recorded value; false when there is none.
bool read(U32& value);
void write(U32 value);
} // namespace JournalCalls
