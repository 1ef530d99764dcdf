// A plain UDP socket of another program on 127.0.0.1, for tests of what the engine sends and
// receives on its UDP port; and the ports such tests use.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "platform/types.h"

// The port a socket is bound to.
inline U16 localPort(int socket)
{
   sockaddr_in address = {};
   socklen_t length = sizeof(address);
   getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
   return ntohs(address.sin_port);
}

// A port no socket holds right now.
inline U16 freeUdpPort()
{
   int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
   U16 port = localPort(probe);
   close(probe);
   return port;
}

// A plain UDP socket of another program on 127.0.0.1.
class PeerSocket
{
public:
   PeerSocket()
   {
      mSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in address = loopback(0);
      bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      timeval timeout = {2, 0};
      setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
   }
   ~PeerSocket() { close(mSocket); }

   U16 port() const { return localPort(mSocket); }
   void sendTo(U16 port, const std::vector<U8>& bytes)
   {
      sockaddr_in to = loopback(port);
      sendto(mSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
   }
   std::string receive(int flags = 0)
   {
      char buffer[2048];
      ssize_t got = recv(mSocket, buffer, sizeof(buffer), flags);
      return got > 0 ? std::string(buffer, size_t(got)) : std::string();
   }
   // A datagram already waiting, or an empty text at once.
   std::string receiveWaiting() { return receive(MSG_DONTWAIT); }

private:
   static sockaddr_in loopback(U16 port)
   {
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_port = htons(port);
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      return address;
   }
   int mSocket;
};
