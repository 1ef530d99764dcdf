// Watched TCP connections: listening ports and outgoing connections whose activity the
// per-frame step turns into event records, host-name look-ups on worker threads, and the
// journalled calls of the network layer's TCP objects.
#include <atomic>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/vector.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/journalCalls.h"
#include "platform/log.h"
#include "platform/platformString.h"
#include "platform/posix/winNetInternal.h"
#include "platform/threads/thread.h"

namespace
{
enum class WatchKind
{
   Accept,     // a listening socket: new connections
   Connecting, // a connect in progress: its outcome
   Connected,  // data and the close
};

struct Watch
{
   NetSocket socket;
   WatchKind kind;
   // A connected socket that is not read for now (Net::pauseReceiving).
   bool paused = false;
};

// A host name being looked up for a socket that connects once it is known. The worker thread
// writes the result and then sets finished; only the main thread reads or frees the record.
struct HostLookup
{
   NetSocket socket = InvalidSocket;
   U16 port = 0;
   char host[Net::MaxAddressTextLength + 1] = {};
   U8 address[4] = {};
   bool resolved = false;
   std::atomic<bool> finished{false};
   // closeConnection gave the socket up; the record is dropped once the look-up ends.
   bool cancelled = false;
   Thread* thread = nullptr;
   HostLookup* next = nullptr;
};

// The watched sockets, made on first use.
Vector<Watch>& watches()
{
   static Vector<Watch> list;
   return list;
}

HostLookup* gLookups = nullptr;

void runLookup(void* arg)
{
   HostLookup* lookup = static_cast<HostLookup*>(arg);
   lookup->resolved = NetInternal::resolveHost(lookup->host, lookup->address);
   lookup->finished.store(true, std::memory_order_release);
}

void freeLookup(HostLookup* lookup)
{
   // The worker has ended or is about to; deleting the thread waits for it.
   delete lookup->thread;
   delete lookup;
}

Watch* findWatch(NetSocket socket)
{
   for (Watch& watch : watches())
      if (watch.socket == socket)
         return &watch;
   return nullptr;
}

void watch(NetSocket socket, WatchKind kind)
{
   if (Watch* existing = findWatch(socket))
      existing->kind = kind;
   else
      watches().push_back({socket, kind, false});
}

void postNotify(NetSocket socket, ConnectedNotifyEvent::State state)
{
   ConnectedNotifyEvent event;
   event.state = state;
   event.tag = U32(socket);
   if (Game)
      Game->post(event);
}

// Starts a non-blocking connect whose outcome the watch reports; false, with the socket
// closed, when it cannot start.
bool startConnect(NetSocket socket, const U8 address[4], U16 port)
{
   NetAddress target = {};
   target.type = NetAddress::IPAddress;
   std::memcpy(target.netNum, address, 4);
   target.port = port;
   sockaddr_in to;
   NetInternal::toSockAddr(target, to);
   watch(socket, WatchKind::Connecting);
   if (::connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) == 0 || errno == EINPROGRESS)
      return true;
   Log::errorf("Connect error: %d", errno);
   Net::closeSocket(socket);
   return false;
}

// Looked-up names connect (state 0) or fail (states 1 and 3).
void finishLookups()
{
   HostLookup** link = &gLookups;
   while (HostLookup* lookup = *link)
   {
      if (!lookup->finished.load(std::memory_order_acquire))
      {
         link = &lookup->next;
         continue;
      }
      *link = lookup->next;
      if (!lookup->cancelled)
      {
         if (!lookup->resolved)
         {
            Net::closeSocket(lookup->socket);
            postNotify(lookup->socket, ConnectedNotifyEvent::DNSFailed);
         }
         else if (startConnect(lookup->socket, lookup->address, lookup->port))
            postNotify(lookup->socket, ConnectedNotifyEvent::DNSResolved);
         else
            postNotify(lookup->socket, ConnectedNotifyEvent::ConnectFailed);
      }
      freeLookup(lookup);
   }
}

void acceptConnections(NetSocket listenSocket)
{
   ConnectedAcceptEvent event;
   NetSocket socket;
   while ((socket = Net::accept(listenSocket, &event.address)) != InvalidSocket)
   {
      Net::setBlocking(socket, false);
      watch(socket, WatchKind::Connected);
      event.portTag = U32(listenSocket);
      event.connectionTag = U32(socket);
      if (Game)
         Game->post(event);
   }
}

// Posts the waiting chunks of data, up to Net::MaxReceivePerFrame bytes; a closed or failed
// connection posts its disconnection after its last data and is no longer watched.
void receiveData(NetSocket socket)
{
   ConnectedReceiveEvent event;
   event.tag = U32(socket);
   for (U32 posted = 0; posted < Net::MaxReceivePerFrame;)
   {
      ssize_t received = ::recv(socket, event.data, sizeof(event.data), 0);
      if (received > 0)
      {
         event.setDataSize(U32(received));
         if (Game)
            Game->post(event);
         posted += U32(received);
         continue;
      }
      if (received < 0 && NetInternal::lastError() == Net::WouldBlock)
         return;
      NetInternal::forgetSocket(socket);
      postNotify(socket, ConnectedNotifyEvent::Disconnected);
      return;
   }
}

void connectFinished(NetSocket socket, S16 events)
{
   S32 error = 0;
   socklen_t length = sizeof(error);
   if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
      error = errno;
   if (error == 0 && !(events & POLLERR))
   {
      watch(socket, WatchKind::Connected);
      postNotify(socket, ConnectedNotifyEvent::Connected);
   }
   else
   {
      NetInternal::forgetSocket(socket);
      postNotify(socket, ConnectedNotifyEvent::ConnectFailed);
   }
}

// Journalled result: the recorded value during playback, else the live one, recorded.
bool playJournalled(S32& result)
{
   if (!JournalCalls::isPlaying())
      return false;
   U32 value = U32(InvalidSocket);
   JournalCalls::read(value);
   result = S32(value);
   return true;
}

S32 recordJournalled(S32 result)
{
   if (JournalCalls::isRecording())
      JournalCalls::write(U32(result));
   return result;
}
} // namespace

void NetInternal::processConnections()
{
   finishLookups();
   if (watches().empty())
      return;

   Vector<pollfd> polled;
   for (const Watch& watched : watches())
   {
      if (watched.paused)
         continue;
      S16 events = watched.kind == WatchKind::Connecting ? POLLOUT : POLLIN;
      polled.push_back({watched.socket, events, 0});
   }
   if (::poll(polled.address(), nfds_t(polled.size()), 0) <= 0)
      return;

   for (const pollfd& ready : polled)
   {
      Watch* watched = findWatch(ready.fd);
      if (!ready.revents || !watched)
         continue;
      if (ready.revents & POLLNVAL)
      {
         forgetSocket(ready.fd);
         continue;
      }
      switch (watched->kind)
      {
      case WatchKind::Accept:
         acceptConnections(ready.fd);
         break;
      case WatchKind::Connecting:
         connectFinished(ready.fd, ready.revents);
         break;
      case WatchKind::Connected:
         receiveData(ready.fd);
         break;
      }
   }
}

void NetInternal::shutdownConnections()
{
   while (HostLookup* lookup = gLookups)
   {
      gLookups = lookup->next;
      freeLookup(lookup);
   }
   watches().clear();
}

void NetInternal::forgetSocket(NetSocket socket)
{
   for (U32 i = 0; i < watches().size(); i++)
      if (watches()[i].socket == socket)
      {
         watches().erase(i);
         return;
      }
}

NetSocket Net::openListenPort(U16 port)
{
   S32 result = InvalidSocket;
   if (playJournalled(result))
      return result;

   NetSocket socket = openServerSocket(port, false);
   if (socket != InvalidSocket)
      watch(socket, WatchKind::Accept);
   return recordJournalled(socket);
}

NetSocket Net::openConnectTo(const char* addressString)
{
   char host[MaxAddressTextLength + 1];
   U16 port = DefaultPort;
   if (!NetInternal::splitHostAndPort(addressString, host, port) || strCompareNoCase(host, "broadcast") == 0)
      return InvalidSocket;
   S32 result = InvalidSocket;
   if (playJournalled(result))
      return result;

   NetSocket socket = openSocket();
   if (socket == InvalidSocket)
      return recordJournalled(InvalidSocket);
   setBlocking(socket, false);

   U8 address[4];
   if (NetInternal::parseDotted(host, address))
   {
      if (!startConnect(socket, address, port))
         socket = InvalidSocket;
      return recordJournalled(socket);
   }

   HostLookup* lookup = new HostLookup;
   lookup->socket = socket;
   lookup->port = port;
   strCopy(lookup->host, host);
   lookup->thread = new Thread(runLookup, lookup, false);
   lookup->thread->start();
   if (!lookup->thread->isAlive() && !lookup->finished.load(std::memory_order_acquire))
   {
      Log::errorf("Net::openConnectTo - cannot start the look-up of %s", host);
      freeLookup(lookup);
      closeSocket(socket);
      return recordJournalled(InvalidSocket);
   }
   lookup->next = gLookups;
   gLookups = lookup;
   return recordJournalled(socket);
}

void Net::closeConnection(NetSocket socket)
{
   if (JournalCalls::isPlaying())
      return;
   for (HostLookup* lookup = gLookups; lookup; lookup = lookup->next)
      if (lookup->socket == socket && !lookup->cancelled)
         lookup->cancelled = true;
   closeSocket(socket);
}

void Net::pauseReceiving(NetSocket socket, bool paused)
{
   if (Watch* watched = findWatch(socket))
      watched->paused = paused;
}

Net::Error Net::sendTo(NetSocket socket, const U8* buffer, S32 bufferSize)
{
   S32 result = NoError;
   if (playJournalled(result))
      return Error(result);
   return Error(recordJournalled(send(socket, buffer, bufferSize)));
}
