// The connection pair of the network tests (see connectionPair.h).
#include "sim/net/connectionPair.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "platform/platformNet.h"

// Registers the test connection and event classes and runs two connections against each other
// without sockets. A step makes both sides send, the capturing transport holds the datagrams, and
// deliver passes them through one lossy channel per direction into the other side's
// receiveRawPacket. Events that arrive write to the single EventLog, which both ends share and
// each new WiredPair resets. Rate preferences are global as well, so the constructor puts them
// back to fixed values.
IMPLEMENT_CONSOLE_CLASS(PairTestConnection);
NetConnection::RemoteCreatable gPairTestConnectionRemote(&PairTestConnection::smClassRep);
IMPLEMENT_NET_EVENT_CLASS(OrderedTestEvent);
IMPLEMENT_NET_EVENT_CLASS(GuaranteedTestEvent);
IMPLEMENT_NET_EVENT_CLASS(UnguaranteedTestEvent);
IMPLEMENT_NET_EVENT_CLASS_DIR(ToClientTestEvent, NetEvent::DirServerToClient);

EventLog& EventLog::get()
{
   static EventLog log;
   return log;
}

std::vector<S32> EventLog::numbers() const
{
   std::vector<S32> result;
   for (const Processed& entry : processed)
      result.push_back(entry.number);
   return result;
}

void RecordingEvent::pack(NetConnection*, BitStream* stream)
{
   stream->write(number);
}

void RecordingEvent::unpack(NetConnection*, BitStream* stream)
{
   stream->read(&number);
}

void RecordingEvent::process(NetConnection* connection)
{
   EventLog& log = EventLog::get();
   // The entry is stored before the script runs, so whatever the script causes is logged after it.
   log.processed.push_back({connection->getId(), number});
   // The script goes in as an argument of "%s", so percent signs in it are not taken as format
   // directions.
   if (number == log.scriptNumber)
      Con::evaluatef("%s", log.script.c_str());
}

void RecordingEvent::onDelivered(NetConnection*, bool madeIt)
{
   EventLog::get().delivered.push_back({number, madeIt});
}

void resetNetPreferences()
{
   // The variables are bound once for the program, but their values are set on every call because
   // an earlier test may have changed them.
   static bool bound = false;
   if (!bound)
      NetConnection::consoleInit();
   bound = true;
   Con::setIntVariable("pref::Net::PacketRateToServer", 32);
   Con::setIntVariable("pref::Net::PacketRateToClient", 10);
   Con::setIntVariable("pref::Net::PacketSize", 200);
}

// The second channel uses seed + 1, so the two directions do not lose the same packets.
WiredPair::WiredPair(U32 seed, NetHarness::LossyChannel::Settings settings)
   : toServer(seed, settings), toClient(seed + 1, settings)
{
   resetNetPreferences();
   EventLog::get() = EventLog();
   client = new PairTestConnection;
   server = new PairTestConnection;
   for (PairTestConnection* connection : {client.getObject(), server.getObject()})
   {
      connection->registerObject();
      Sim::getRootGroup()->addObject(connection);
      connection->setTypeFlag(NetConnection::NetworkConnection);
   }
   // Each side holds the address of the other one, and deliver picks the channel by a datagram's
   // destination.
   client->setNetAddress(serverAddress);
   server->setNetAddress(clientAddress);
   client->setTypeFlag(NetConnection::ConnectionToServer);
   // Both ends are declared established directly, with no connection handshake.
   client->setEstablished();
   server->setEstablished();
}

WiredPair::~WiredPair()
{
   // A test may already have deleted one of the connections, which leaves its pointer null.
   for (PairTestConnection* connection : {client.getObject(), server.getObject()})
      if (connection)
         connection->deleteObject();
}

void WiredPair::deliver()
{
   for (NetHarness::Datagram& datagram : wire.take())
      (Net::compareAddresses(datagram.to, serverAddress) ? toServer : toClient).push(std::move(datagram.bytes));
   for (auto [channel, receiver] : {std::pair{&toServer, server.getObject()}, std::pair{&toClient, client.getObject()}})
      for (std::vector<U8>& bytes : channel->drain())
         if (receiver)
         {
            BitStream stream(bytes.data(), S32(bytes.size()));
            receiver->receiveRawPacket(stream);
         }
}

void WiredPair::step()
{
   if (client)
      client->sendPacketIfDue(true);
   if (server)
      server->sendPacketIfDue(true);
   deliver();
}

void WiredPair::settle(U32 maxSteps)
{
   // Quiet means nothing waits to be sent and every ordered event is acknowledged; a while of
   // quiet lets late losses come back and be sent again.
   auto quiet = [](NetConnection* connection) {
      const NetEventQueue& queue = connection->getEventQueue();
      // With events up to 4 acknowledged, the next number to send is 5, so 4 + 1 == 5 means none
      // is outstanding.
      return queue.getPendingCount() == 0 && queue.getLastAckedEventSeq() + 1 == queue.getNextSendEventSeq();
   };
   U32 quietSteps = 0;
   for (U32 i = 0; i < maxSteps && quietSteps < 40; i++)
   {
      step();
      // A single busy step sets the count back to 0, so the 40 quiet steps must follow one
      // another.
      quietSteps = quiet(client) && quiet(server) ? quietSteps + 1 : 0;
   }
}
