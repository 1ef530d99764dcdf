// Checks of the port and passwords that scripts give the telnet console and the telnet
// debugger. A value that does not fit is refused with a console error, never cut or wrapped:
// a cut password would let a shorter one log in, a wrapped port would listen elsewhere.
#pragma once

#include "platform/types.h"

namespace TelnetSettings
{
// Highest TCP port.
constexpr S32 MaxPort = 65535;

// True for a port the setting accepts: 0 and -1 (no listening port) or a TCP port up to
// MaxPort. Otherwise prints "<caller> - port <port> is not a TCP port ..." and is false.
bool portAccepted(const char* caller, S32 port);
// True when the password has at most maxLength characters. Otherwise prints an error naming
// the limit (never the password) and is false.
bool passwordAccepted(const char* caller, const char* password, U32 maxLength);
} // namespace TelnetSettings
