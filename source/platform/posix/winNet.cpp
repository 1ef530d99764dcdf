// The socket layer over POSIX sockets: start and stop, the game's UDP port with its per-frame
// receive loop, and the plain TCP socket calls.
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/journalCalls.h"
#include "platform/log.h"
#include "platform/posix/winNetInternal.h"
#include "platform/scriptVariables.h"

namespace
{
NetSocket gUDPSocket = InvalidSocket;
// The last port openPort was asked for: datagrams from 127.0.0.1 with it are the game's own.
U16 gNetPort = 0;

Net::Error setOption(NetSocket socket, S32 level, S32 name, S32 value)
{
   if (::setsockopt(socket, level, name, &value, sizeof(value)) != 0)
      return NetInternal::lastError();
   return Net::NoError;
}

// The game's own datagrams come back through the loop-back address when it broadcasts.
bool isOwnDatagram(const NetAddress& address)
{
   return address.type == NetAddress::IPAddress && address.netNum[0] == 127 && address.netNum[1] == 0 &&
          address.netNum[2] == 0 && address.netNum[3] == 1 && address.port == gNetPort;
}

// Receives one datagram into the event; false when none is waiting. A datagram larger than a
// packet is discarded whole and reported with size 0, so that the frame's reading goes on
// past it: a stream of oversized datagrams must not hold back the players' datagrams.
bool receiveDatagram(PacketReceiveEvent& event, S32& size)
{
   if (gUDPSocket == InvalidSocket)
      return false;
   sockaddr_in from = {};
   socklen_t fromLength = sizeof(from);
   // MSG_TRUNC reports the datagram's real length, so an oversized one is dropped whole
   // rather than handed on cut.
   ssize_t received = ::recvfrom(gUDPSocket, event.data, sizeof(event.data), MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&from), &fromLength);
   if (received < 0)
      return false;
   NetInternal::fromSockAddr(from, event.sourceAddress);
   size = received > ssize_t(sizeof(event.data)) ? 0 : S32(received);
   return true;
}
} // namespace

Net::Error NetInternal::lastError()
{
   switch (errno)
   {
   case EAGAIN:
#if EWOULDBLOCK != EAGAIN
   case EWOULDBLOCK:
#endif
   case EINPROGRESS:
      return Net::WouldBlock;
   case EBADF:
   case ENOTSOCK:
      return Net::NotASocket;
   default:
      return Net::UnknownError;
   }
}

bool Net::init()
{
   return true;
}

void Net::shutdown()
{
   NetInternal::shutdownConnections();
   NetInternal::closeWaitingSockets();
   closePort();
}

void Net::process()
{
   PacketReceiveEvent event;
   S32 size = 0;
   while (receiveDatagram(event, size))
   {
      // Empty and oversized datagrams are dropped, and the reading goes on.
      if (size == 0 || isOwnDatagram(event.sourceAddress))
         continue;
      event.setDataSize(U32(size));
      if (Game)
         Game->post(event);
   }
   Net::sendWaiting();
   NetInternal::processConnections();
}

bool Net::openPort(S32 port)
{
   closePort();
   gUDPSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
   if (gUDPSocket != InvalidSocket)
   {
      Error error = bindAddress(gUDPSocket, U16(port));
      if (error == NoError)
         error = setBufferSize(gUDPSocket, UDPBufferSize);
      if (error == NoError)
         error = setBroadcast(gUDPSocket, true);
      if (error == NoError)
         error = setBlocking(gUDPSocket, false);
      if (error == NoError)
         Log::printf("UDP initialized on port %d", port);
      else
      {
         ::close(gUDPSocket);
         gUDPSocket = InvalidSocket;
         Log::printf("Unable to initialize UDP - error %d", S32(error));
      }
   }
   gNetPort = U16(port);
   return gUDPSocket != InvalidSocket;
}

void Net::closePort()
{
   if (gUDPSocket != InvalidSocket)
      ::close(gUDPSocket);
   gUDPSocket = InvalidSocket;
}

Net::Error Net::sendPacket(const NetAddress& address, const void* data, U32 dataSize)
{
   if (JournalCalls::isPlaying())
      return NoError;
   // No IPX socket is ever opened here.
   if (address.type != NetAddress::IPAddress || gUDPSocket == InvalidSocket)
      return UnknownError;
   sockaddr_in to;
   NetInternal::toSockAddr(address, to);
   if (::sendto(gUDPSocket, data, dataSize, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) < 0)
      return NetInternal::lastError();
   return NoError;
}

NetSocket Net::openSocket()
{
   NetSocket socket = ::socket(AF_INET, SOCK_STREAM, 0);
   // A listener can take its port again at once after a restart (Linux keeps closed ports
   // in TIME_WAIT otherwise); unlike some systems this never lets two listeners share it.
   if (socket != InvalidSocket)
      setOption(socket, SOL_SOCKET, SO_REUSEADDR, 1);
   return socket;
}

Net::Error Net::closeSocket(NetSocket socket)
{
   if (socket == InvalidSocket)
      return NotASocket;
   NetInternal::forgetSocket(socket);
   if (NetInternal::closeWhenSent(socket))
      return NoError;
   if (::close(socket) != 0)
      return NetInternal::lastError();
   return NoError;
}

namespace
{
// Binds to $Pref::Net::BindAddress when it is a dotted address, else to the fallback address.
Net::Error bindPreferred(NetSocket socket, U16 port, in_addr_t fallback, const char* fallbackText)
{
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_port = htons(port);
   address.sin_addr.s_addr = fallback;

   const char* bindText = ScriptVariables::getVariable("Pref::Net::BindAddress");
   if (!bindText[0])
   {
      if (fallbackText)
         Log::printf("Binding server port to %s", fallbackText);
      else
         Log::printf("Binding server port to default IP");
   }
   else if (::inet_aton(bindText, &address.sin_addr) == 0)
   {
      Log::warnf("inet_addr() failed for %s while binding!", bindText);
      address.sin_addr.s_addr = fallback;
   }
   else
      Log::printf("Binding server port to %s", bindText);

   if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
      return NetInternal::lastError();
   return Net::NoError;
}
} // namespace

Net::Error Net::bindAddress(NetSocket socket, U16 port)
{
   return bindPreferred(socket, port, htonl(INADDR_ANY), nullptr);
}

Net::Error Net::bindLocalAddress(NetSocket socket, U16 port)
{
   return bindPreferred(socket, port, htonl(INADDR_LOOPBACK), "127.0.0.1");
}

NetSocket Net::openServerSocket(U16 port, bool local)
{
   NetSocket socket = openSocket();
   if (socket == InvalidSocket)
   {
      Log::errorf("Net - cannot open a socket for port %d", port);
      return InvalidSocket;
   }
   Error error = local ? bindLocalAddress(socket, port) : bindAddress(socket, port);
   if (error == NoError)
      error = listen(socket, ListenBacklog);
   if (error == NoError)
      error = setBlocking(socket, false);
   if (error != NoError)
   {
      Log::errorf("Net - cannot listen on port %d (error %d)", port, S32(error));
      closeSocket(socket);
      return InvalidSocket;
   }
   return socket;
}

Net::Error Net::listen(NetSocket socket, S32 backlog)
{
   if (::listen(socket, backlog) != 0)
      return NetInternal::lastError();
   return NoError;
}

NetSocket Net::accept(NetSocket acceptSocket, NetAddress* remoteAddress)
{
   sockaddr_in peer = {};
   socklen_t peerLength = sizeof(peer);
   NetSocket socket = ::accept(acceptSocket, reinterpret_cast<sockaddr*>(&peer), &peerLength);
   if (socket != InvalidSocket && remoteAddress)
      NetInternal::fromSockAddr(peer, *remoteAddress);
   return socket;
}

Net::Error Net::setBlocking(NetSocket socket, bool blocking)
{
   S32 flags = ::fcntl(socket, F_GETFL, 0);
   if (flags < 0)
      return NetInternal::lastError();
   flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
   if (::fcntl(socket, F_SETFL, flags) != 0)
      return NetInternal::lastError();
   return NoError;
}

Net::Error Net::setBufferSize(NetSocket socket, S32 bufferSize)
{
   Error error = setOption(socket, SOL_SOCKET, SO_RCVBUF, bufferSize);
   if (error == NoError)
      error = setOption(socket, SOL_SOCKET, SO_SNDBUF, bufferSize);
   return error;
}

Net::Error Net::setBroadcast(NetSocket socket, bool broadcast)
{
   return setOption(socket, SOL_SOCKET, SO_BROADCAST, broadcast ? 1 : 0);
}

Net::Error Net::recv(NetSocket socket, U8* buffer, S32 bufferSize, S32* bytesRead)
{
   ssize_t received = ::recv(socket, buffer, size_t(bufferSize), 0);
   *bytesRead = S32(received);
   if (received < 0)
      return NetInternal::lastError();
   return NoError;
}
