// NetConnection: one end of a connection between two copies of the program. It is a
// ConnectionProtocol (packet numbering and delivery notices) and a SimGroup (a named, scriptable
// object that owns what is ghosted to it) in one object. It holds the handshake fields and
// hooks, the registry of established connections with its address hash, keep-alive pings and
// time-out, the negotiated send rate, the records of sent data packets, the event queues, the
// tagged-string cache, local pairs and demo blocks.
#pragma once

#include "core/vector.h"
#include "platform/netAddress.h"
#include "sim/net/connectionProtocol.h"
#include "sim/net/logThrottle.h"
#include "sim/net/netEventQueue.h"
#include "sim/simSet.h"

class ConnectionStringCache;
class NetEvent;
class NetGhostReceiver;
class NetGhostSender;
class NetFileTransfer;
class NetObject;
struct GhostRef;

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

   // Rates before setRates: milliseconds between data packets and bytes per packet.
   static constexpr U32 DefaultPacketPeriod = 102;
   static constexpr U32 DefaultPacketSize = 200;
   // Time carried over from late sends, at most.
   static constexpr U32 MaxSendCredit = 1000;
   // Bits of each rate field of a data packet.
   static constexpr U32 RateBits = 10;
   // Longest packet error text.
   static constexpr U32 PacketErrorSize = 256;
   // Lines the peer's events and updates cause (messages, string mappings, unknown commands,
   // files asked for): at most this many per window for each connection, as for the datagrams
   // of unauthenticated senders, so that a connected peer cannot fill the log.
   static constexpr U32 PeerLogLines = 20;
   static constexpr U32 PeerLogWindowMs = 1000;
   // Demo blocks: the type in the top 4 bits of a U16, the size in the low 12.
   enum DemoBlockType : U32
   {
      DemoBlockPacket = 0,   // a received packet's bytes
      DemoBlockSendTick = 1, // a send tick, no data
   };
   static constexpr U32 MaxDemoBlockType = 15;
   static constexpr U32 MaxDemoBlockSize = 4095;

   // One data packet sent and not yet notified.
   struct SentPacketRecord
   {
      bool rateChanged;
      bool maxRateChanged;
      U32 sendTime;
      NetEventNote* eventList;
      GhostRef* ghostList;
      SentPacketRecord* nextPacket;
   };

   NetConnection();
   ~NetConnection() override;

   // Binds the rate preferences and statistics variables; once at start-up.
   static void consoleInit();

   // ---- The protocol's operations ----------------------------------------------------------

   // Writes the protocol state, the round-trip time and packet loss, the string cache's, the
   // count of sent-packet records and the events' state. The stream must be a bit stream.
   void writeDemoState(Stream& stream) override;
   bool readDemoState(Stream& stream) override;
   // Records the packet while a demo is recorded, then reads it. A script that deletes the
   // connection meanwhile has it deleted after the packet.
   void receiveRawPacket(BitStream& stream) override;
   // A network connection sends the packet as one datagram to its peer; a local pair hands it
   // to the other end at once; during demo playback nothing is sent.
   void deliverPacket(BitStream& stream) override;
   // Resets the ping count and the time of last life.
   void markAlive() override;
   void onFirstAcknowledged() override {}
   // Takes the oldest sent-packet record and reports it acknowledged or lost.
   void notifyDelivery(bool delivered) override;
   // The rate fields, then the packet's sections.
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
   virtual SentPacketRecord* newSentPacketRecord();
   // The packet's sections: the events, then the ghosts.
   virtual void readPacket(BitStream& stream);
   virtual void writePacket(BitStream& stream, SentPacketRecord* record);
   virtual void packetAcknowledged(SentPacketRecord* record);
   virtual void packetLost(SentPacketRecord* record);
   virtual void connectionError(const char* /*errorText*/) {}
   // Handles the ghosting messages.
   virtual void onConnectionMessage(U32 type, U32 sequence, U32 argument);
   // Resumes the ghost-always objects that waited for files.
   virtual void fileDownloadsComplete();
   // Plays one demo block: a packet is received, a send tick sends at once; other types are
   // left to subclasses.
   virtual void playDemoBlock(U32 type, U32 size, const void* data);

   // Leaves the handshake's pending list and the registry, reports every outstanding packet
   // lost and empties the event queues before the group goes.
   void onRemove() override;
   bool processArguments(S32, const char**) override { return true; }

   // ---- Rates and sending ------------------------------------------------------------------

   // Clamps the rate preferences, sets the to-server period and this connection's maximum rate.
   void setRates();
   // Sends a data packet when the rate allows (always when forced) and the window has room.
   void sendPacketIfDue(bool force);
   // The per-frame send steps: connections to clients, and connections to a server.
   static void serverNetProcess();
   static void clientNetProcess();
   // The period of data packets to a server, from $pref::Net::PacketRateToServer.
   static U32 getToServerPacketPeriod();

   U32 getCurPacketPeriod() const { return mCurRate.period; }
   U32 getCurPacketSize() const { return mCurRate.size; }
   U32 getMaxPacketPeriod() const { return mMaxRate.period; }
   U32 getMaxPacketSize() const { return mMaxRate.size; }
   U32 getSendCredit() const { return mSendCredit; }
   U32 getLastPacketSendTime() const { return mLastPacketSendTime; }
   F32 getRoundTripTime() const { return mRoundTripTime; }
   F32 getPacketLoss() const { return mPacketLoss; }
   void setSimulatedNetParams(F32 packetLoss, U32 delay);
   // Sent data packets not yet notified.
   U32 getSentPacketRecordCount() const;

   // The global error text of a bad packet, set by the readers of peer data.
   static void setPacketError(const char* format, ...) __attribute__((format(printf, 1, 2)));
   static const char* getPacketError() { return smPacketError; }
   static bool hasPacketError() { return smPacketError[0] != 0; }
   static void clearPacketError() { smPacketError[0] = 0; }

   // ---- Events and strings -----------------------------------------------------------------

   // Queues an event for the peer; false (and the event released) when this connection does
   // not send events.
   bool postNetEvent(NetEvent* event);
   void setSendingEvents(bool sending) { mEventQueue.setSendingEvents(sending); }
   NetEventQueue& getEventQueue() { return mEventQueue; }
   // True when another line caused by the peer may be printed now (see PeerLogLines).
   bool mayLogPeerLine() { return mPeerLog.mayPrint(); }
   // Posts a connection control message.
   void postConnectionMessage(U32 type, U32 sequence, U32 argument);
   // Starts sending tagged strings as indices of a cache of the last 32 the peer was told.
   void startTranslatingStrings();
   ConnectionStringCache* getStringCache() const { return mStringCache; }
   // The cache, made when the peer maps its first string.
   ConnectionStringCache* getOrCreateStringCache();

   // ---- Ghosting (netConnectionGhosts.cpp) -------------------------------------------------

   // Connection messages of ghosting.
   enum GhostMessage : U32
   {
      GhostAlwaysBatchEnd = 0, // to the receiving side: the ghost-always events are all sent
      GhostAlwaysDone = 1,     // to the sending side: they are registered, updates may flow
      EndGhosting = 2,         // to the receiving side: every ghost goes
      GhostAlwaysStarting = 3, // to the receiving side: the count of ghost-always objects
   };

   // Makes the sending or receiving structures, once, on true.
   void setGhostTo(bool ghostTo);
   void setGhostFrom(bool ghostFrom);
   NetGhostSender* getGhostSender() const { return mGhostSender; }
   NetGhostReceiver* getGhostReceiver() const { return mGhostReceiver; }
   // Starts a round of ghosting on the sending side: ghost-always objects go out as events.
   void activateGhosting();
   // Ends it: every ghost is freed and the peer told.
   void resetGhosting();
   void objectInScope(NetObject* object);
   // The object whose onCameraScopeQuery declares what is in scope, every packet.
   void setScopeObject(NetObject* object);
   // The object's ghost index on this connection, -1 when its ghost is not on the peer.
   S32 getGhostIndex(NetObject* object);
   NetObject* resolveGhost(S32 index) const;
   NetObject* resolveObjectFromGhostIndex(S32 index) const;
   S32 getGhostsActive() const;
   // A ghost-always object made by its event waits for its turn to register.
   void ghostAlwaysObjectArrived(NetObject* object, S32 index);
   // Starts downloading files a ghost-always object missed; takes the list and asks the server
   // for them. False (and the list freed) on a connection that is not to a server.
   virtual bool startFileDownloads(Vector<char*>& files);
   // The connection's file transfer, made when first needed.
   NetFileTransfer& getFileTransfer();

   // ---- Local pairs ------------------------------------------------------------------------

   // Makes a connection of this object's class the other end of this one, in this program.
   // Returns "" on success, else the error text (and both objects are deleted).
   const char* connectLocal();
   NetConnection* getRemoteConnection() const { return mRemoteConnection; }
   bool isLocalConnection() const { return !mRemoteConnection.isNull(); }
   // The accepting side of the last local pair made.
   static NetConnection* getLocalClientConnection();
   // The established connection to a server, when this program has one.
   static NetConnection* getConnectionToServer();
   // "local" for a local pair, else the peer's address.
   void getAddressText(char* buffer, U32 size) const;

   // ---- Demo blocks ------------------------------------------------------------------------

   // The connection owns the streams it is given and records into, or plays back from, them.
   void setDemoRecordStream(Stream* stream);
   void setDemoPlaybackStream(Stream* stream);
   bool isPlayingDemo() const { return mDemoPlaybackStream != nullptr; }
   // Writes one block; types above 15 and sizes above 4095 are not recorded.
   void recordBlock(U32 type, U32 size, const void* data);
   // Reads and plays the next block of the playback stream; false at its end or on a bad block.
   bool playNextDemoBlock();

   // A script's delete during this connection's own packet waits for the packet's end.
   void deleteWhenIdle();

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
   struct Rate
   {
      U32 period;
      U32 size;
      bool changed;
   };

   void unlinkFromRegistry();
   void removeFromHash();
   // Marks a stretch in which this connection sends or reads a packet.
   void beginPacketWork() { mPacketWorkDepth++; }
   void endPacketWork();
   // Sends to every connection of the list whose side matches.
   static void sendPacketsTo(bool toServer);

   Rate mCurRate = {DefaultPacketPeriod, DefaultPacketSize, false};
   Rate mMaxRate = {DefaultPacketPeriod, DefaultPacketSize, false};
   U32 mLastPacketSendTime = 0;
   U32 mSendCredit = 0;
   F32 mRoundTripTime = 0;
   F32 mPacketLoss = 0;
   U32 mSimulatedDelay = 0;
   F32 mSimulatedLoss = 0;
   SentPacketRecord* mNotifyQueueHead = nullptr;
   SentPacketRecord* mNotifyQueueTail = nullptr;

   NetEventQueue mEventQueue;
   LogThrottle mPeerLog{PeerLogLines, PeerLogWindowMs,
                        "NetConnection: %u lines about a peer's messages were not printed"};
   ConnectionStringCache* mStringCache = nullptr;
   NetGhostSender* mGhostSender = nullptr;
   NetGhostReceiver* mGhostReceiver = nullptr;
   NetFileTransfer* mFileTransfer = nullptr;
   SimObjectPtr<NetConnection> mRemoteConnection;

   Stream* mDemoRecordStream = nullptr;
   Stream* mDemoPlaybackStream = nullptr;

   U32 mPacketWorkDepth = 0;
   bool mDeleteAfterPacket = false;

   static char smPacketError[PacketErrorSize];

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
