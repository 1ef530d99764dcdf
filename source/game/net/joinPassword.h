// The server's join password check: the received text is compared with $Pref::Server::Password
// in time that does not depend on where they differ, and an address that keeps failing is
// refused without a comparison for a while. The password itself is never printed.
#pragma once

#include "platform/types.h"

namespace JoinPassword
{
// Failed attempts an address may make before it is refused outright.
constexpr U32 MaxFailedAttempts = 5;
// How long such an address is refused, in milliseconds of the platform clock.
constexpr U32 LockoutMs = 60000;

// True when no password is set, or the given one matches it and the address is not locked out.
bool check(const char* addressText, const char* given);
// Equality of two texts, case-sensitive, in time depending only on their lengths.
bool constantTimeEqual(const char* a, const char* b);
// Forgets every address's failures.
void reset();
} // namespace JoinPassword
