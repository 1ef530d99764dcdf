// The socket layer: the game's UDP port, TCP sockets for the network layer's TCP objects and
// for the telnet console and debugger, NetAddress with its text forms, host look-ups, and the
// per-frame step that turns incoming datagrams and TCP activity into event records posted to
// the game.
#pragma once

#include "platform/netAddress.h"
#include "platform/types.h"

// A socket handle; the value is also the socket's tag in the connected event records.
typedef S32 NetSocket;
constexpr NetSocket InvalidSocket = -1;

namespace Net
{
enum Error : S32
{
   NoError = 0,
   WouldBlock = 3,
   NotASocket = 4,
   UnknownError = 5,
};

// The port of an address text that names none.
constexpr U16 DefaultPort = 28000;
// Room for any address text addressToString writes, its terminator included.
constexpr U32 AddressStringSize = 256;
// Longest host text (after any "ip:" prefix) that stringToAddress and openConnectTo accept.
constexpr U32 MaxAddressTextLength = 255;
// Pending connections a listening socket of openListenPort keeps.
constexpr S32 ListenBacklog = 4;
// Receive and send buffer sizes of the UDP port.
constexpr S32 UDPBufferSize = 32768;

// ---- Start, stop and the per-frame step --------------------------------------------------------

// Starts the socket layer; true when it can be used.
bool init();
// Cancels and frees every pending host look-up, stops watching TCP sockets and closes the UDP
// port.
void shutdown();
// Called once per frame: posts every waiting datagram as a PacketReceiveEvent, then the
// activity of the watched TCP sockets and the finished host look-ups as ConnectedReceiveEvent,
// ConnectedAcceptEvent and ConnectedNotifyEvent records.
void process();

// ---- The UDP port and addresses ----------------------------------------------------------------

// Opens the game's UDP port (closing the previous one), bound through bindAddress, with
// broadcast enabled and non-blocking; the port is remembered even when opening fails.
bool openPort(S32 port);
void closePort();
// Sends one datagram; an IPX address fails (5); during journal playback nothing is sent.
Error sendPacket(const NetAddress& address, const void* data, U32 dataSize);

// Parses "ip:host:port", "host:port", "host", "ip:broadcast[:port]", "ipx:broadcast[:port]"
// and "ipx:NNNNNNNN:NNNNNNNNNNNN[:port]" (letter case ignored); a host name is resolved
// through the system's (blocking) host look-up. False for any other text.
bool stringToAddress(const char* addressString, NetAddress* address);
// Writes the address as "IP:a.b.c.d:port", "IP:Broadcast:port" or the IPX form.
void addressToString(const NetAddress* address, char addressString[AddressStringSize]);
// Kind, network number and port equal, and for any kind but IP the node bytes too.
bool compareAddresses(const NetAddress& a1, const NetAddress& a2);

// ---- TCP sockets -------------------------------------------------------------------------------

NetSocket openSocket();
// -1 gives NotASocket.
Error closeSocket(NetSocket socket);
// Binds to the port on $Pref::Net::BindAddress (a dotted address), or on every local address
// when that is empty or not a dotted address.
Error bindAddress(NetSocket socket, U16 port);
// bindAddress, except that with $Pref::Net::BindAddress empty (or not a dotted address) it
// binds to the loop-back address only: the remote consoles are reachable from other machines
// only when an address is asked for.
Error bindLocalAddress(NetSocket socket, U16 port);
Error listen(NetSocket socket, S32 backlog);
// A non-blocking TCP socket bound to the port (through bindLocalAddress when local is set,
// else bindAddress) and listening with a backlog of ListenBacklog; InvalidSocket, with a
// console error and the socket closed, when it cannot bind or listen.
NetSocket openServerSocket(U16 port, bool local);
// The new connection, or InvalidSocket; fills the peer's address when given.
NetSocket accept(NetSocket acceptSocket, NetAddress* remoteAddress);
Error setBlocking(NetSocket socket, bool blocking);
// Sets both the receive and the send buffer size.
Error setBufferSize(NetSocket socket, S32 bufferSize);
Error setBroadcast(NetSocket socket, bool broadcast);
// Sends every byte or fails: what a full send buffer of a non-blocking socket does not take now
// waits, in order, and goes with later sends and the per-frame step (a socket closed meanwhile
// stays open until its bytes are gone). Fails when the socket fails or too much waits.
Error send(NetSocket socket, const U8* buffer, S32 bufferSize);
// Sends on the bytes that wait on sockets, as the per-frame step does; for loops that wait
// outside the frame.
void sendWaiting();
// bytesRead is the system's result (0 when the peer closed the connection).
Error recv(NetSocket socket, U8* buffer, S32 bufferSize, S32* bytesRead);

// ---- Watched TCP connections (journalled) -------------------------------------------------------

// Bytes the per-frame step reads from one connection at most; the rest waits in the system for
// the next frame, so that a peer that keeps sending cannot hold the step up.
constexpr U32 MaxReceivePerFrame = 256 * 1024;

// A non-blocking socket bound to the port and listening, whose accepted connections are
// posted as ConnectedAcceptEvent records; InvalidSocket when it cannot bind or listen.
NetSocket openListenPort(U16 port);
// Starts a non-blocking connect to "[ip:]host[:port]"; the outcome arrives as
// ConnectedNotifyEvent records (a host name is looked up on a worker thread first).
// InvalidSocket when the text names no reachable kind of address or the connect cannot start.
NetSocket openConnectTo(const char* addressString);
// Closes a socket of openListenPort or openConnectTo, cancelling its pending look-up.
void closeConnection(NetSocket socket);
// Net::send, journalled.
Error sendTo(NetSocket socket, const U8* buffer, S32 bufferSize);
// Stops or resumes reading a connected socket of openConnectTo or openListenPort: while paused
// its data waits in the system and TCP's flow control holds the peer back. A socket that is not
// being watched (closed, or replayed from a journal) is left alone.
void pauseReceiving(NetSocket socket, bool paused);
} // namespace Net
