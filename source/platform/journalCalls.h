// Journalled platform calls: results that a replay cannot reproduce (socket results, random
// seeds, tick counts) are written to the global game object's journal while it records and read
// back from it while it plays. Without a game object nothing records or plays and every call
// keeps its live result.
#pragma once

#include "platform/types.h"

namespace JournalCalls
{
// True while a journal is played back: journalled calls make no live call and return the
// recorded value.
bool isPlaying();
// True while a journal is recorded: journalled calls write their result.
bool isRecording();
// The next recorded value; false at the end of the journal or on a read failure.
bool read(U32& value);
void write(U32 value);
} // namespace JournalCalls
