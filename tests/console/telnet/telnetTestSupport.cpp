// Helpers of the telnet console and debugger tests (see telnetTestSupport.h).
#include "console/telnet/telnetTestSupport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TelnetTest
{
namespace
{
sockaddr_in loopback(U16 port)
{
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_port = htons(port);
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   return address;
}
} // namespace

// Binding to port 0 makes the system pick a port, which getsockname reads back. The probe is
// closed before returning, so nothing reserves the port for the caller.
U16 freeTcpPort()
{
   int probe = ::socket(AF_INET, SOCK_STREAM, 0);
   sockaddr_in address = loopback(0);
   ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
   socklen_t length = sizeof(address);
   ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
   ::close(probe);
   return ntohs(address.sin_port);
}

Client::~Client()
{
   close();
}

// Can be called again on the same object: the old socket and its unread bytes are dropped first.
// The timeout belongs to the socket, so it is set after each new one is created.
bool Client::connect(U16 port)
{
   close();
   mSocket = ::socket(AF_INET, SOCK_STREAM, 0);
   setTimeout(2000);
   // Every send leaves at once, so that the server finds it in its next pass.
   int noDelay = 1;
   ::setsockopt(mSocket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
   sockaddr_in address = loopback(port);
   return ::connect(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
}

void Client::setTimeout(U32 ms)
{
   // For example, 2500 ms becomes 2 s and 500000 microseconds.
   timeval timeout = {time_t(ms / 1000), suseconds_t((ms % 1000) * 1000)};
   ::setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
}

bool Client::waitReadable(U32 ms)
{
   // poll sees only the socket, so a complete line already buffered by readLine must be checked
   // for first.
   if (mPending.find("\r\n") != std::string::npos)
      return true;
   pollfd entry = {mSocket, POLLIN, 0};
   return ::poll(&entry, 1, int(ms)) > 0;
}

void Client::send(const std::string& bytes)
{
   ::send(mSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// One recv may bring several lines; the rest stays in mPending for the next call. A timeout or a
// closed connection gives an empty string.
std::string Client::readLine()
{
   while (true)
   {
      size_t end = mPending.find("\r\n");
      if (end != std::string::npos)
      {
         std::string line = mPending.substr(0, end);
         mPending.erase(0, end + 2);
         return line;
      }
      char buffer[4096];
      ssize_t got = ::recv(mSocket, buffer, sizeof(buffer), 0);
      if (got <= 0)
         return "";
      mPending.append(buffer, size_t(got));
   }
}

std::string Client::readAll()
{
   std::string all = mPending;
   mPending.clear();
   char buffer[4096];
   ssize_t got;
   while ((got = ::recv(mSocket, buffer, sizeof(buffer), 0)) > 0)
      all.append(buffer, size_t(got));
   return all;
}

bool Client::isClosedByServer()
{
   char byte;
   ssize_t got = ::recv(mSocket, &byte, 1, 0);
   // A reset counts as closed as well; a timeout does not. A waiting byte would be consumed by
   // this check.
   return got == 0 || (got < 0 && errno == ECONNRESET);
}

void Client::close()
{
   if (mSocket >= 0)
      ::close(mSocket);
   // Makes a repeated close harmless, as when the destructor follows an explicit call.
   mSocket = -1;
   mPending.clear();
}
} // namespace TelnetTest
