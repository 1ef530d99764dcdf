// NetInterface: the program's one endpoint on the UDP port. Every received datagram is handed
// to it: connection packets go to the connection of the sender's address, the handshake types
// run the four-way connect handshake, and query datagrams go to handleInfoPacket. It keeps the
// connections this program started until they are accepted, and times out both those and the
// established connections.
//
// The handshake keeps no state on the accepting side until the requester has proved that it
// receives datagrams at its address: a challenge request is answered with a digest of the
// requester's address and connect sequence under a secret key, and only a connect request
// that carries that digest back creates a connection.
#pragma once

#include "core/vector.h"
#include "platform/types.h"
#include "sim/net/logThrottle.h"
#include "sim/net/netDigest.h"

class BitStream;
class NetConnection;
struct NetAddress;
struct PacketReceiveEvent;

class NetInterface
{
public:
   // First bytes of the handshake datagrams.
   enum PacketType : U8
   {
      ConnectChallengeRequest = 26,
      ConnectChallengeResponse = 30,
      ConnectRequest = 32,
      ConnectReject = 34,
      ConnectAccept = 36,
      Disconnect = 38,
   };
   // Query datagrams have an even first byte up to this.
   static constexpr U8 MaxInfoPacketType = 22;
   // The time-out check runs at most this often.
   static constexpr U32 TimeoutCheckIntervalMs = 1500;
   // A handshake datagram without answer is sent again after this long, at most
   // MaxConnectSends times in one state.
   static constexpr U32 ConnectRetryMs = 2500;
   static constexpr U32 MaxConnectSends = 5;
   // Longest reason or class name read from a handshake datagram.
   static constexpr U32 MaxHandshakeString = 255;
   // Lines about datagrams from unauthenticated senders: at most this many per window.
   static constexpr U32 UnauthenticatedLogLines = 20;
   static constexpr U32 UnauthenticatedLogWindowMs = 1000;
   // Bounds of the connections accepted here from other hosts, for as long as each exists
   // (being set up, playing, or silent until it times out): in all, and from one host
   // (whatever its ports). A LAN party never meets them; a flood of handshakes does, and is
   // refused with BusyRejectReason before the game sees the request. Bound to the preferences
   // below.
   static constexpr S32 DefaultMaxConnections = 64;
   static constexpr S32 DefaultMaxConnectionsPerAddress = 8;
   static constexpr const char* BusyRejectReason = "CR_SERVERBUSY";

   NetInterface() = default;
   virtual ~NetInterface() = default;
   NetInterface(const NetInterface&) = delete;
   NetInterface& operator=(const NetInterface&) = delete;

   // The game's interface.
   static NetInterface& get();
   // Binds $pref::Net::MaxConnections and $pref::Net::MaxConnectionsPerAddress.
   static void consoleInit();
   // Makes the interface the game's; the game's own registers itself at static start-up.
   static void setGlobal(NetInterface* netInterface);

   // ---- Virtual operations, in slot order --------------------------------------------------

   // Dispatches one received datagram by its first byte.
   virtual void processPacketReceiveEvent(const PacketReceiveEvent& event);
   // A query datagram (first byte 0 to 22); nothing here.
   virtual void handleInfoPacket(const NetAddress& address, U8 packetType, BitStream& stream);

   // ---- The connecting side ----------------------------------------------------------------

   // Enters the connection in the pending list with a fresh connect sequence and sends the
   // challenge request.
   void startConnection(NetConnection* connection);
   void sendConnectChallengeRequest(NetConnection* connection);
   void sendConnectRequest(NetConnection* connection);

   // ---- Either side ------------------------------------------------------------------------

   void sendConnectAccept(NetConnection* connection);
   // Sends nothing when reason is null.
   void sendConnectReject(NetConnection* connection, const char* reason);
   void sendDisconnectPacket(NetConnection* connection, const char* reason);

   void addPendingConnection(NetConnection* connection);
   // Removes every entry of the connection.
   void removePendingConnection(NetConnection* connection);
   // The first pending connection of that address and connect sequence, or none.
   NetConnection* findPendingConnection(const NetAddress& address, U32 connectSequence);
   const Vector<NetConnection*>& getPendingConnections() const { return mPendingConnections; }

   // Re-sends or gives up pending handshakes and times out silent connections; acts at most
   // every TimeoutCheckIntervalMs.
   void expireConnections();

   // Whether challenges and connect requests from other hosts are answered.
   void setAllowConnections(bool allow) { mAllowConnections = allow; }
   bool getAllowConnections() const { return mAllowConnections; }

   // The digest a connect request from that address and sequence must carry.
   void computeNetMD5(const NetAddress& address, U32 connectSequence, U32 digest[NetDigest::DigestWords]);
   // The secret key of the digest, made on first use.
   const U32* getRandomData();

private:
   void handleConnectChallengeRequest(const NetAddress& address, BitStream& stream);
   void handleConnectChallengeResponse(const NetAddress& address, BitStream& stream);
   void handleConnectRequest(const NetAddress& address, BitStream& stream);
   void handleConnectAccept(const NetAddress& address, BitStream& stream);
   void handleConnectReject(const NetAddress& address, BitStream& stream);
   void handleDisconnect(const NetAddress& address, BitStream& stream);

   // Creates, registers and checks the connection a verified connect request asks for.
   void acceptConnectRequest(const NetAddress& address, U32 connectSequence, BitStream& stream);
   // Takes a pending connection off the list and deletes it.
   void dropPendingConnection(NetConnection* connection);
   // Re-sends or gives up the pending handshakes.
   void expirePendingConnections(U32 now);
   // False when the connections accepted here fill either bound, the host's or the total.
   bool hasRoomForConnection(const NetAddress& address) const;

   Vector<NetConnection*> mPendingConnections;
   U32 mLastTimeoutCheckTime = 0;
   U32 mRandomData[NetDigest::KeyWords] = {};
   bool mRandomDataInitialized = false;
   // Refused until a script allows them.
   bool mAllowConnections = false;

   // Lines about datagrams from senders that have not proved their address.
   LogThrottle mUnauthenticatedLog{UnauthenticatedLogLines, UnauthenticatedLogWindowMs,
                                   "NetInterface: %u lines about handshake datagrams were not printed"};
};
