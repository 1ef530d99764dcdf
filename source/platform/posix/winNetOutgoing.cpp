// The bytes a TCP socket has not taken yet. A connection's sockets never block, so a send
// buffer that is full takes part of a send or none of it; Net::send keeps the rest and the
// per-frame step sends it on, in order, so that a peer that reads slowly still gets every byte.
// A socket closed while bytes wait stays open, unwatched, until they are sent, the socket fails
// or NetInternal::LingerMs pass.
#include <cerrno>
#include <string>
#include <vector>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/log.h"
#include "platform/platformTime.h"
#include "platform/posix/winNetInternal.h"

namespace
{
struct Outgoing
{
   NetSocket socket = InvalidSocket;
   // The bytes not sent yet start at sentUpTo.
   std::string bytes;
   size_t sentUpTo = 0;
   // The socket was closed by its owner: it is closed for good once the bytes are gone.
   bool closing = false;
   U32 closeDeadline = 0;

   size_t waiting() const { return bytes.size() - sentUpTo; }
};

std::vector<Outgoing>& outgoing()
{
   static std::vector<Outgoing> list;
   return list;
}

Outgoing* findOutgoing(NetSocket socket)
{
   for (Outgoing& record : outgoing())
      if (record.socket == socket)
         return &record;
   return nullptr;
}

void forgetOutgoing(NetSocket socket)
{
   for (auto walk = outgoing().begin(); walk != outgoing().end(); ++walk)
      if (walk->socket == socket)
      {
         outgoing().erase(walk);
         return;
      }
}

// The bytes waiting on every socket.
size_t waitingInAll()
{
   size_t total = 0;
   for (const Outgoing& record : outgoing())
      total += record.waiting();
   return total;
}

// True (with the console error) when count more bytes may not wait on the socket, which already
// keeps waiting: each socket and all of them together have a bound, so that slow readers can
// make the engine keep neither much for one peer nor much in all.
bool refusesToKeep(NetSocket socket, size_t waiting, size_t count)
{
   if (waiting + count > NetInternal::MaxWaitingBytes)
   {
      Log::errorf("Net::send - %zu bytes already wait on socket %d for its peer; %zu more were refused", waiting,
                  S32(socket), count);
      return true;
   }
   const size_t inAll = waitingInAll();
   if (inAll + count > NetInternal::MaxWaitingBytesInAll)
   {
      Log::errorf("Net::send - %zu bytes already wait on all sockets for their peers; %zu more for socket %d "
                  "were refused",
                  inAll, count, S32(socket));
      return true;
   }
   return false;
}

// Sends what the socket takes now; the bytes it sent, or -1 (errno set) when it failed.
ssize_t sendNow(NetSocket socket, const char* bytes, size_t count)
{
   size_t sent = 0;
   while (sent < count)
   {
      // A peer that went away gives an error here rather than a signal that ends the process.
      ssize_t took = ::send(socket, bytes + sent, count - sent, MSG_NOSIGNAL);
      if (took > 0)
      {
         sent += size_t(took);
         continue;
      }
      if (took < 0 && errno == EINTR)
         continue;
      if (took < 0 && NetInternal::lastError() == Net::WouldBlock)
         break;
      return -1;
   }
   return ssize_t(sent);
}

// Sends on a record's waiting bytes; false when the socket failed.
bool sendOn(Outgoing& record)
{
   ssize_t sent = sendNow(record.socket, record.bytes.data() + record.sentUpTo, record.waiting());
   if (sent < 0)
      return false;
   record.sentUpTo += size_t(sent);
   if (record.sentUpTo == record.bytes.size())
   {
      record.bytes.clear();
      record.sentUpTo = 0;
   }
   else if (record.sentUpTo > record.bytes.size() / 2)
   {
      record.bytes.erase(0, record.sentUpTo);
      record.sentUpTo = 0;
   }
   return true;
}
} // namespace

Net::Error Net::send(NetSocket socket, const U8* buffer, S32 bufferSize)
{
   const char* bytes = reinterpret_cast<const char*>(buffer);
   const size_t count = bufferSize > 0 ? size_t(bufferSize) : 0;
   Outgoing* record = findOutgoing(socket);
   if (record && !sendOn(*record))
   {
      forgetOutgoing(socket);
      return NetInternal::lastError();
   }
   if (record && record->waiting())
   {
      // Earlier bytes still wait: these go after them, or not at all when too much waits.
      if (refusesToKeep(socket, record->waiting(), count))
         return UnknownError;
      record->bytes.append(bytes, count);
      return NoError;
   }
   ssize_t sent = sendNow(socket, bytes, count);
   if (sent < 0)
      return NetInternal::lastError();
   if (size_t(sent) == count)
      return NoError;
   if (refusesToKeep(socket, 0, count - size_t(sent)))
      return UnknownError;
   if (!record)
   {
      record = &outgoing().emplace_back();
      record->socket = socket;
   }
   record->bytes.assign(bytes + sent, count - size_t(sent));
   record->sentUpTo = 0;
   return NoError;
}

bool NetInternal::closeWhenSent(NetSocket socket)
{
   Outgoing* record = findOutgoing(socket);
   if (!record)
      return false;
   if (!sendOn(*record) || !record->waiting())
   {
      forgetOutgoing(socket);
      return false;
   }
   record->closing = true;
   record->closeDeadline = Platform::getRealMilliseconds() + LingerMs;
   return true;
}

void Net::sendWaiting()
{
   const U32 now = Platform::getRealMilliseconds();
   for (auto walk = outgoing().begin(); walk != outgoing().end();)
   {
      Outgoing& record = *walk;
      const bool failed = !sendOn(record);
      const bool done = failed || !record.waiting() || (record.closing && S32(now - record.closeDeadline) >= 0);
      if (!done)
      {
         ++walk;
         continue;
      }
      if (record.closing)
         ::close(record.socket);
      walk = outgoing().erase(walk);
   }
}

void NetInternal::closeWaitingSockets()
{
   for (Outgoing& record : outgoing())
   {
      sendOn(record);
      if (record.closing)
         ::close(record.socket);
   }
   outgoing().clear();
}
