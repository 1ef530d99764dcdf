// NetConnection: one end of a connection between two copies of the program. It is a
// ConnectionProtocol (packet numbering and delivery notices) and a SimGroup (a named, scriptable
// object that owns what is ghosted to it) in one object. This file holds what the connect
// handshake needs of it: the handshake fields and hooks, the connect request and accept
// fields, the registry of established connections with its address hash, and the keep-alive
// pings and time-out.
#pragma once

#include "platform/netAddress.h"
#include "sim/net/connectionProtocol.h"
#include "sim/simSet.h"

class NetConnection : public ConnectionProtocol, public SimGroup
{
public:
   DECLARE_CONSOLE_CLASS(NetConnection, SimGroup);

   // Type flags.
   enum TypeFlags : U32
   {
      ConnectionToServer = 1,    // this side connected
      LocalClientConnection = 4, // the accepting side of a local pair
      NetworkConnection = 8,     // made by the handshake over the network
   };

   // Where a connection stands in the handshake.
   enum ConnectionState : U32
   {
      NotConnecting = 0,             // also every accepted or established connection
      AwaitingChallengeResponse = 1, // challenge request sent
      AwaitingConnectResponse = 3,   // connect request sent
   };

   // Buckets of the address hash.
   static constexpr U32 HashTableSize = 127;
   // A silent network connection is pinged after this long, and times out at the first check
   // after DefaultMaxPingCount unanswered pings.
   static constexpr U32 PingTimeoutMs = 4500;
   static constexpr U32 DefaultMaxPingCount = 15;
   // The connect-request error of a peer whose network classes differ from ours.
   static constexpr const char* ClassTableMismatchError = "CHR_INVALID";

   NetConnection();
   ~NetConnection() override;

   // ---- The protocol's operations ----------------------------------------------------------

   // A network connection sends the packet as one datagram to its peer.
   void deliverPacket(BitStream& stream) override;
   // Resets the ping count and the time of last life.
   void markAlive() override;
   void onFirstAcknowledged() override {}
   // Sent data packets carry no records yet, so a delivery notice changes nothing here.
   void notifyDelivery(bool delivered) override;
   // Data packets carry no body yet; the header has been read and acknowledged.
   void readDataPacket(BitStream& stream) override;

   // ---- Hooks of the handshake (empty here; the game connection fills them) -----------------

   // Whether a peer may create a connection of this class: true only for the classes
   // registered through RemoteCreatable.
   virtual bool isRemoteCreatable();
   virtual void connectionTimedOut() {}
   virtual void connectRequestTimedOut() {}
   virtual void connectionDropped(const char* /*reason*/) {}
   virtual void connectRequestRejected(const char* /*reason*/) {}
   virtual void connectionAccepted(bool /*isInitiator*/) {}
   virtual void connectRequestFailed(const char* /*errorText*/) {}
   // The connection's network class group and the checksum of that group's class table.
   virtual void writeConnectRequest(BitStream& stream);
   // True when the peer's group and checksum match ours; else sets errorText to
   // ClassTableMismatchError.
   virtual bool readConnectRequest(BitStream& stream, const char** errorText);
   virtual void writeConnectAccept(BitStream& /*stream*/) {}
   virtual bool readConnectAccept(BitStream& /*stream*/, const char** /*errorText*/) { return true; }
   // Marks the connection established and enters it in the registry (a network connection
   // also in the address hash). A second call changes nothing.
   virtual void setEstablished();
   virtual void connectionError(const char* /*errorText*/) {}

   // Leaves the handshake's pending list and the registry before the group goes.
   void onRemove() override;

   // ---- The handshake's fields -------------------------------------------------------------

   U32 getTypeFlags() const { return mTypeFlags; }
   void setTypeFlag(U32 flag) { mTypeFlags |= flag; }
   bool isNetworkConnection() const { return (mTypeFlags & NetworkConnection) != 0; }
   bool isConnectionToServer() const { return (mTypeFlags & ConnectionToServer) != 0; }
   U32 getNetClassGroup() const { return mNetClassGroup; }
   void setNetClassGroup(U32 group) { mNetClassGroup = group; }
   bool isEstablished() const { return mEstablished; }

   U32 getConnectionState() const { return mConnectionState; }
   void setConnectionState(U32 state) { mConnectionState = state; }
   U32 getConnectSendCount() const { return mConnectSendCount; }
   void setConnectSendCount(U32 count) { mConnectSendCount = count; }
   U32 getConnectLastSendTime() const { return mConnectLastSendTime; }
   // One more handshake datagram sent now.
   void countConnectSend();
   const U32* getConnectDigest() const { return mConnectDigest; }
   void setConnectDigest(const U32 digest[4]);
   const NetAddress& getNetAddress() const { return mNetAddress; }
   void setNetAddress(const NetAddress& address) { mNetAddress = address; }

   // Starts the handshake with the peer at the address text; prints an error and starts
   // nothing when the text does not parse.
   void connect(const char* addressText);

   // ---- Keep-alive -------------------------------------------------------------------------

   // For a network connection silent for more than PingTimeoutMs: true once maxPingCount pings
   // went unanswered, else sends one more ping and starts the wait again.
   bool checkPingTimeout(U32 now);
   U32 getPingCount() const { return mPingCount; }

   // ---- The registry -----------------------------------------------------------------------

   // Established connections, newest first.
   static NetConnection* getConnectionList() { return smConnectionList; }
   NetConnection* getNext() const { return mNextConnection; }
   // The established network connection of that address, or none.
   static NetConnection* lookup(const NetAddress& address);
   // The hash bucket of an address: its network number as a little-endian U32, modulo 127.
   static U32 hashAddress(const NetAddress& address);

   // The checksum of the class table of a network class group: the CRC-32 of the group's class
   // names in the order of their class types and ids.
   static U32 getClassTableChecksum(U32 netClassGroup);

   // A class that peers may create through a connect request: one static record per class,
   // checked before anything is constructed.
   struct RemoteCreatable
   {
      explicit RemoteCreatable(const AbstractClassRep* classRep);
      const AbstractClassRep* classRep;
      RemoteCreatable* next;
   };
   // True when the class was registered through RemoteCreatable.
   static bool isRemoteCreatableClass(const AbstractClassRep* classRep);

private:
   void unlinkFromRegistry();
   void removeFromHash();

   NetConnection* mNextConnection = nullptr;
   NetConnection* mPrevConnection = nullptr;
   NetConnection* mNextTableHash = nullptr;
   bool mInHash = false;

   U32 mTypeFlags = 0;
   U32 mNetClassGroup = 0;
   bool mEstablished = false;

   U32 mConnectionState = NotConnecting;
   U32 mConnectSendCount = 0;
   U32 mConnectLastSendTime = 0;
   U32 mConnectDigest[4] = {};
   NetAddress mNetAddress = {};

   U32 mPingCount = 0;
   U32 mMaxPingCount = DefaultMaxPingCount;
   U32 mLastAliveTime;

   static NetConnection* smConnectionList;
   static NetConnection* smHashTable[HashTableSize];
   static RemoteCreatable* smRemoteCreatableList;
};
