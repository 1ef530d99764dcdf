// How many answers to unproved addresses the server sends: a ping, info or master info answer,
// and a connect challenge's answer, is several times the size of its request, so that a stream
// of requests with a forged source address would turn the server into an amplifier against
// that address. Answers are drawn from two token
// buckets, one per source host (whatever its ports) and one for all, each filling at its rate
// per second up to one second's worth; a request that finds either empty goes unanswered, as a
// lost datagram would, and the client's retries cover it.
#pragma once

#include "platform/netAddress.h"
#include "platform/types.h"

namespace QueryAnswerLimit
{
// Defaults of $pref::Net::MaxQueryAnswersPerSecond and
// $pref::Net::MaxQueryAnswersPerSecondPerAddress: far above what browsing clients ask.
constexpr S32 DefaultPerSecond = 200;
constexpr S32 DefaultPerSecondPerAddress = 10;
// Hosts whose buckets are kept at once; a bucket that has filled up again is forgotten first.
constexpr U32 MaxTrackedHosts = 4096;

// Binds the two preferences.
void consoleInit();
// True when an answer may go to the address now, and takes it from both buckets.
bool take(const NetAddress& address);
// Fills every bucket and forgets every host (start-up and tests).
void reset();
} // namespace QueryAnswerLimit
