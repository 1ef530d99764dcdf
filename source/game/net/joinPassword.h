// The server's join password check: the received text is compared with $Pref::Server::Password
// in time that does not depend on where they differ, and a host that keeps failing is refused
// without a comparison for a while. The password itself is never printed.
#pragma once

#include "platform/netAddress.h"
#include "platform/types.h"

namespace JoinPassword
{
// Failed attempts a host may make before it is refused outright. Failures count per host,
// whatever source port each attempt came from.
constexpr U32 MaxFailedAttempts = 5;
// How long such a host is refused, in milliseconds of the virtual clock.
constexpr U32 LockoutMs = 60000;

// True when no password is set, or the given one matches it and the sender's host is not
// locked out.
bool check(const NetAddress& sender, const char* given);
// Equality of two texts, case-sensitive, in time depending only on their lengths.
bool constantTimeEqual(const char* a, const char* b);
// Forgets every host's failures.
void reset();
} // namespace JoinPassword
