// Shared pieces of the network datagram fuzz targets: the object model with a connection class
// that peers may create, a transport that drops what the engine sends (nothing reaches a
// socket), two fixed hosts on 127.0.0.1, and connections of the peer in the states the
// datagram kinds need.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/bitStream.h"
#include "platform/event.h"
#include "sim/net/netConnection.h"
#include "sim/net/netInterface.h"
#include "sim/net/netTransport.h"
#include "sim/simBase.h"
#include "sim/simSet.h"

#include "fuzzSupport.h"

class FuzzConnection : public NetConnection
{
public:
   DECLARE_CONSOLE_CLASS(FuzzConnection, NetConnection);
};
IMPLEMENT_CONSOLE_CLASS(FuzzConnection);
inline NetConnection::RemoteCreatable gFuzzConnectionRemote(&FuzzConnection::smClassRep);

namespace NetFuzz
{
// The sequence of every connection the targets make.
constexpr U32 Sequence = 0x01020304;

// Counts what the engine sends and drops it.
class DroppingTransport : public NetTransport
{
public:
   void sendDatagram(const NetAddress&, const BitStream& stream) override
   {
      FuzzSupport::check(stream.getPosition() <= BitStream::MaxPacketDataSize);
      sent++;
   }
   U32 sent = 0;
};

inline NetAddress peer()
{
   NetAddress address = {};
   address.type = NetAddress::IPAddress;
   address.netNum[0] = 127;
   address.netNum[3] = 1;
   address.port = 29500;
   return address;
}

// The console, the object model and the dropping transport, made once; connections allowed.
inline DroppingTransport& start()
{
   static DroppingTransport* transport = [] {
      FuzzSupport::startConsole();
      Sim::initDictionaries();
      SimGroup* root = new SimGroup;
      root->setId(RootGroupId);
      root->assignName("RootGroup");
      root->registerObject();
      auto* dropping = new DroppingTransport;
      NetTransport::install(dropping);
      NetInterface::get().setAllowConnections(true);
      return dropping;
   }();
   return *transport;
}

inline FuzzConnection* registeredConnection()
{
   auto* connection = new FuzzConnection;
   connection->registerObject();
   Sim::getRootGroup()->addObject(connection);
   connection->setNetAddress(peer());
   return connection;
}

// A connection of ours to the peer, waiting in the handshake state.
inline SimObjectPtr<NetConnection> pendingConnection(U32 state)
{
   FuzzConnection* connection = registeredConnection();
   NetInterface::get().startConnection(connection);
   connection->setConnectSequence(Sequence);
   connection->setConnectionState(state);
   return connection;
}

// The established connection of the peer's address (made when there is none).
inline NetConnection* establishedConnection()
{
   if (NetConnection* existing = NetConnection::lookup(peer()))
      return existing;
   FuzzConnection* connection = registeredConnection();
   connection->setTypeFlag(NetConnection::NetworkConnection);
   connection->setConnectSequence(Sequence);
   connection->setEstablished();
   return connection;
}

// Hands the datagram (prefix, then the fuzz input) to the interface as arriving from the peer.
inline void receive(const std::vector<U8>& prefix, const uint8_t* data, size_t size)
{
   PacketReceiveEvent event;
   event.sourceAddress = peer();
   const size_t prefixSize = std::min(prefix.size(), sizeof(event.data));
   const size_t dataSize = std::min(size, sizeof(event.data) - prefixSize);
   std::memcpy(event.data, prefix.data(), prefixSize);
   if (dataSize)
      std::memcpy(event.data + prefixSize, data, dataSize);
   if (prefixSize + dataSize == 0)
      return;
   event.setDataSize(U32(prefixSize + dataSize));
   NetInterface::get().processPacketReceiveEvent(event);
}

// The type byte and a connect sequence, as a handshake datagram starts.
inline std::vector<U8> handshakePrefix(NetInterface::PacketType type, U32 sequence = Sequence)
{
   std::vector<U8> prefix = {U8(type)};
   for (U32 b = 0; b < 4; b++)
      prefix.push_back(U8(sequence >> (8 * b)));
   return prefix;
}

// Deletes a pending connection the input left behind; every connection left pending must be
// one of ours and still registered.
inline void finishPending(const SimObjectPtr<NetConnection>& connection)
{
   for (NetConnection* pending : NetInterface::get().getPendingConnections())
      FuzzSupport::check(pending == connection.getObject() && pending->isProperlyAdded());
   if (!connection.isNull())
      connection->deleteObject();
   FuzzSupport::check(NetInterface::get().getPendingConnections().empty());
}
} // namespace NetFuzz
