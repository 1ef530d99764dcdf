// Unguessable numbers for the network handshake: the digest key and the connect sequences come
// from the system's random source and pass through the journal, so that a journal replays the
// same handshakes.
#pragma once

#include "platform/types.h"

namespace NetRandom
{
// A word of the system's random source; read back from the journal during playback and
// written to it while one records.
U32 journalledWord();
// The next connect sequence of this program: a random start, then a random step of 1 to 65536
// each time, so that a reconnection from the same program carries a higher sequence than the
// connection it replaces while no peer can guess it.
U32 nextConnectSequence();
} // namespace NetRandom
