// What the socket layer's files share: error mapping, address conversion, host parsing and
// look-ups, and the watched TCP connections that the per-frame step polls.
#pragma once

#include <cstddef>
#include <netinet/in.h>

#include "platform/platformNet.h"

namespace NetInternal
{
// The Net error code of the last failed socket call (errno).
Net::Error lastError();

void toSockAddr(const NetAddress& address, sockaddr_in& out);
void fromSockAddr(const sockaddr_in& in, NetAddress& out);

// Splits "[ip:]host[:port]" into host (at most Net::MaxAddressTextLength characters) and port
// (Net::DefaultPort when the text names none). False for an "ipx:" text or a host that is too
// long.
bool splitHostAndPort(const char* text, char host[Net::MaxAddressTextLength + 1], U16& port);
// A dotted IPv4 address into its four bytes.
bool parseDotted(const char* host, U8 bytes[4]);
// The first IPv4 address of a host name through the system's look-up (blocking).
bool resolveHost(const char* host, U8 bytes[4]);
// Replaces the system's look-up (tests and fuzzing resolve names without the network); none
// restores it. A seam kept on purpose: what a name resolves to differs between machines and runs.
typedef bool (*HostResolver)(const char* host, U8 bytes[4]);
void setHostResolver(HostResolver resolver);

// The TCP side of the per-frame step: accepted connections, data, connect results, closes
// and finished host look-ups become event records.
void processConnections();
// Frees every pending look-up (waiting for look-ups still running) and forgets every watch.
void shutdownConnections();
// Stops watching a socket (it is being closed).
void forgetSocket(NetSocket socket);

// The bytes Net::send keeps for a connection whose send buffer is full, at most this many; a
// send that would keep more fails as a whole.
constexpr size_t MaxWaitingBytes = 16u << 20;
// And on every socket together at most this many: a few slow readers fill it, and a send that
// would keep more fails as a whole in the same way.
constexpr size_t MaxWaitingBytesInAll = 64u << 20;
// How long a socket closed with bytes still waiting stays open to send them.
constexpr U32 LingerMs = 10000;
// True when bytes still wait on the socket: it stays open until they are sent (the caller
// must not close it). False when nothing waits, and the caller closes it.
bool closeWhenSent(NetSocket socket);
// Sends what the sockets take at once and closes those already closed by their owners
// (shutdown).
void closeWaitingSockets();
} // namespace NetInternal
