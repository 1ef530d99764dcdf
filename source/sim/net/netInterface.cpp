// NetInterface: datagram dispatch, the connect handshake on both sides, the pending list and
// the time-outs.
#include "sim/net/netInterface.h"

#include <cstring>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "platform/event.h"
#include "platform/platformNet.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"
#include "sim/net/netConnection.h"
#include "sim/net/netHost.h"
#include "sim/net/queryAnswerLimit.h"
#include "sim/net/netRandom.h"
#include "sim/net/netTransport.h"
#include "sim/simBase.h"

namespace
{
// The game's interface, which registers itself when it is built.
NetInterface* gNetInterface = nullptr;

// The bounds of connections accepted from other hosts, bound as preferences.
S32 gMaxConnections = NetInterface::DefaultMaxConnections;
S32 gMaxConnectionsPerAddress = NetInterface::DefaultMaxConnectionsPerAddress;

// A bound set below 1 still lets one connection through: refusing every connection is
// allowConnections' job.
U32 atLeastOne(S32 value)
{
   // The test is made on the signed value, before the cast: a preference of 0 or -1 gives 1, where
   // a plain cast would turn -1 into 4294967295 and lift the bound.
   return value < 1 ? 1 : U32(value);
}

// Deletes a connection unless a hook already did.
void deleteConnection(const SimObjectPtr<NetConnection>& connection)
{
   if (connection.isNull())
      return;
   // deleteObject is for registered objects. acceptConnectRequest can also pass a connection whose
   // registration failed or was not tried, which has to be deleted directly.
   if (connection->isProperlyAdded())
      connection->deleteObject();
   else
      delete connection.getObject();
}

// The shared packet stream, started with a handshake type and the connect sequence.
BitStream& beginHandshakeDatagram(NetInterface::PacketType type, U32 connectSequence)
{
   // The stream is shared, so a caller must fill and send one datagram before anything begins the
   // next.
   BitStream& stream = *BitStream::acquirePacketStream();
   // The type has to be an even number, because processPacketReceiveEvent takes an odd first byte
   // for connection data. The handlers read the sequence next, so these two writes keep their
   // order.
   stream.write(U8(type));
   stream.write(connectSequence);
   return stream;
}

void sendDatagram(const NetAddress& address, BitStream& stream)
{
   NetTransport::send(address, stream);
}

// Works from an address and a sequence alone, so that handleConnectRequest can refuse a peer for
// which no connection object exists.
void sendReject(const NetAddress& address, U32 connectSequence, const char* reason)
{
   BitStream& stream = beginHandshakeDatagram(NetInterface::ConnectReject, connectSequence);
   stream.writeString(reason, NetInterface::MaxHandshakeString);
   sendDatagram(address, stream);
}
} // namespace

// Dereferences the pointer without a test: setGlobal must have been given an interface first.
NetInterface& NetInterface::get()
{
   return *gNetInterface;
}

void NetInterface::setGlobal(NetInterface* netInterface)
{
   gNetInterface = netInterface;
}

void NetInterface::consoleInit()
{
   // The variables are bound by address and hasRoomForConnection reads them at each request, so a
   // lowered bound turns newcomers away and leaves the connections already accepted in place.
   Con::addVariable("pref::Net::MaxConnections", TypeS32, &gMaxConnections);
   Con::addVariable("pref::Net::MaxConnectionsPerAddress", TypeS32, &gMaxConnectionsPerAddress);
}

// ---- Dispatch ------------------------------------------------------------------------------------

void NetInterface::processPacketReceiveEvent(const PacketReceiveEvent& event)
{
   // The size includes the header, so a datagram no longer than that carries no data. The look at
   // buffer[0] below relies on at least one byte being there.
   if (event.header.size <= PacketReceiveEvent::HeaderSize)
      return;
   const U32 dataSize = event.getDataSize();
   if (dataSize > sizeof(event.data))
      return;
   // The connection reads the datagram through a stream of its own bytes.
   U8 buffer[sizeof(event.data)];
   std::memcpy(buffer, event.data, dataSize);
   BitStream stream(buffer, S32(dataSize));
   const NetAddress& sender = event.sourceAddress;

   // Bit 0 of the first byte separates connection data (odd) from handshake and info packets
   // (even). Nothing has been read from the stream yet, so the connection sees that byte too. Data
   // from an address without a connection is dropped without an answer.
   if (buffer[0] & 1)
   {
      if (NetConnection* connection = NetConnection::lookup(sender))
         connection->receiveRawPacket(stream);
      return;
   }

   // Reading the type moves the stream on by one byte, so each handler starts at the connect
   // sequence.
   U8 packetType = 0;
   stream.read(&packetType);
   if (packetType <= MaxInfoPacketType)
   {
      handleInfoPacket(sender, packetType, stream);
      return;
   }
   switch (packetType)
   {
   case ConnectChallengeRequest:
      handleConnectChallengeRequest(sender, stream);
      break;
   case ConnectChallengeResponse:
      handleConnectChallengeResponse(sender, stream);
      break;
   case ConnectRequest:
      handleConnectRequest(sender, stream);
      break;
   case ConnectReject:
      handleConnectReject(sender, stream);
      break;
   case ConnectAccept:
      handleConnectAccept(sender, stream);
      break;
   case Disconnect:
      handleDisconnect(sender, stream);
      break;
   default:
      break;
   }
}

void NetInterface::handleInfoPacket(const NetAddress&, U8, BitStream&)
{
}

// ---- Sending -------------------------------------------------------------------------------------

void NetInterface::startConnection(NetConnection* connection)
{
   Con::printf("Adding a pending connection");
   // The connection's address must be set by now. The list entry, sequence and state all have to
   // be in place before the request goes out, since the response is matched by address and
   // sequence and ignored in any other state.
   addPendingConnection(connection);
   connection->setConnectSendCount(0);
   connection->setConnectSequence(NetRandom::nextConnectSequence());
   connection->setConnectionState(NetConnection::AwaitingChallengeResponse);
   connection->setTypeFlag(NetConnection::ConnectionToServer);
   sendConnectChallengeRequest(connection);
}

// Serves for the first send and for the retries of expirePendingConnections. Retries carry the
// same sequence, so a late answer to an earlier send still matches.
void NetInterface::sendConnectChallengeRequest(NetConnection* connection)
{
   Con::printf("Sending Connect challenge Request");
   BitStream& stream = beginHandshakeDatagram(ConnectChallengeRequest, connection->getConnectSequence());
   sendDatagram(connection->getNetAddress(), stream);
   connection->countConnectSend();
}

// Returns the digest of the challenge unchanged, then the class name, then whatever the connection
// class adds. handleConnectRequest and acceptConnectRequest read the parts in this order, so both
// sides must change together.
void NetInterface::sendConnectRequest(NetConnection* connection)
{
   BitStream& stream = beginHandshakeDatagram(ConnectRequest, connection->getConnectSequence());
   for (U32 i = 0; i < NetDigest::DigestWords; i++)
      stream.write(connection->getConnectDigest()[i]);
   stream.writeString(connection->getClassName(), MaxHandshakeString);
   connection->writeConnectRequest(stream);
   sendDatagram(connection->getNetAddress(), stream);
   connection->countConnectSend();
}

// May run more than once for a connection: handleConnectRequest calls it again when a request is
// repeated. writeConnectAccept must therefore bear being repeated.
void NetInterface::sendConnectAccept(NetConnection* connection)
{
   BitStream& stream = beginHandshakeDatagram(ConnectAccept, connection->getConnectSequence());
   connection->writeConnectAccept(stream);
   sendDatagram(connection->getNetAddress(), stream);
}

void NetInterface::sendConnectReject(NetConnection* connection, const char* reason)
{
   // Without a reason nothing is sent, and the requester is left to its own retries and time-out.
   if (reason)
      sendReject(connection->getNetAddress(), connection->getConnectSequence(), reason);
}

void NetInterface::sendDisconnectPacket(NetConnection* connection, const char* reason)
{
   Con::printf("Issuing Disconnect packet.");
   BitStream& stream = beginHandshakeDatagram(Disconnect, connection->getConnectSequence());
   // A missing reason becomes an empty string, because handleDisconnect expects a string after the
   // sequence.
   stream.writeString(reason ? reason : "", MaxHandshakeString);
   sendDatagram(connection->getNetAddress(), stream);
}

// ---- The pending list ----------------------------------------------------------------------------

void NetInterface::addPendingConnection(NetConnection* connection)
{
   mPendingConnections.push_back(connection);
}

// Removes every entry equal to the pointer, and does nothing when there is none. After an erase
// the next entry has moved to index i, so i advances only past entries that stay.
void NetInterface::removePendingConnection(NetConnection* connection)
{
   for (U32 i = 0; i < mPendingConnections.size();)
      if (mPendingConnections[i] == connection)
         mPendingConnections.erase(i);
      else
         i++;
}

// Both address and sequence must match, so an answer to an earlier attempt at the same server
// finds nothing and its handler drops it.
NetConnection* NetInterface::findPendingConnection(const NetAddress& address, U32 connectSequence)
{
   for (NetConnection* connection : mPendingConnections)
      if (Net::compareAddresses(connection->getNetAddress(), address) &&
          connection->getConnectSequence() == connectSequence)
         return connection;
   return nullptr;
}

void NetInterface::dropPendingConnection(NetConnection* connection)
{
   // Off the list first, so that the list does not keep a pointer to a deleted connection.
   removePendingConnection(connection);
   deleteConnection(connection);
}

// ---- The digest ----------------------------------------------------------------------------------

const U32* NetInterface::getRandomData()
{
   // The words are drawn at first use and then kept. Drawing them again would change the digests,
   // and peers holding an earlier challenge would fail the comparison in handleConnectRequest.
   if (!mRandomDataInitialized)
   {
      mRandomDataInitialized = true;
      for (U32& word : mRandomData)
         word = NetRandom::journalledWord();
   }
   return mRandomData;
}

void NetInterface::computeNetMD5(const NetAddress& address, U32 connectSequence, U32 digest[NetDigest::DigestWords])
{
   NetDigest::compute(address, connectSequence, getRandomData(), digest);
}

// ---- The accepting side --------------------------------------------------------------------------

void NetInterface::handleConnectChallengeRequest(const NetAddress& address, BitStream& stream)
{
   if (mUnauthenticatedLog.mayPrint())
   {
      char addressText[Net::AddressStringSize];
      Net::addressToString(&address, addressText);
      Con::printf("Got Connect challenge Request from %s", addressText);
   }
   if (!mAllowConnections)
      return;
   U32 connectSequence = 0;
   // Read before the limit is charged, so that a datagram too short to hold a sequence uses up
   // none of the allowance.
   if (!stream.read(&connectSequence))
      return;
   // The answer is four times the request's size and goes to an address nobody has proved
   // yet: it counts against the same limits as the query answers.
   if (!QueryAnswerLimit::take(address))
      return;

   U32 digest[NetDigest::DigestWords];
   computeNetMD5(address, connectSequence, digest);
   // Nothing is stored about the requester here. The digest follows from its address, its sequence
   // and the kept random words, so handleConnectRequest can compute it afresh and compare.
   BitStream& response = beginHandshakeDatagram(ConnectChallengeResponse, connectSequence);
   for (U32 word : digest)
      response.write(word);
   sendDatagram(address, response);
}

void NetInterface::handleConnectRequest(const NetAddress& address, BitStream& stream)
{
   if (!mAllowConnections)
      return;
   if (mUnauthenticatedLog.mayPrint())
      Con::printf("Got Connect Request");
   U32 connectSequence = 0;
   if (!stream.read(&connectSequence))
      return;

   // The sequence decides what happens when the address already has a connection. If that one has
   // sequence 40, a request with 40 gets the accept again, one with 39 is dropped as stale, and
   // one with 41 and the right digest replaces it.
   NetConnection* existing = NetConnection::lookup(address);
   // The accept was lost: the requester asks again.
   if (existing && existing->getConnectSequence() == connectSequence)
   {
      sendConnectAccept(existing);
      return;
   }

   U32 received[NetDigest::DigestWords];
   for (U32& word : received)
      stream.read(&word);
   U32 expected[NetDigest::DigestWords];
   computeNetMD5(address, connectSequence, expected);
   // The reads above are not checked one by one; isValid covers them together and is tested before
   // the words are compared.
   if (!stream.isValid() || !NetDigest::equal(received, expected))
      return;

   // Reached only with a matching digest, so a request that has not shown it received the
   // challenge does not displace a connection. The old one goes before the room is counted: with a
   // bound of 1 per host, a reconnecting peer would otherwise be refused because of its own former
   // connection.
   if (existing)
   {
      // A stale request of a connection that has since been replaced.
      if (existing->getConnectSequence() > connectSequence)
         return;
      // The peer has reconnected.
      deleteConnection(existing);
   }
   // Checked before anything is built for the request: a flood of handshakes from proven
   // addresses is told to come back later instead of holding a connection each until it times out.
   if (!hasRoomForConnection(address))
   {
      if (mUnauthenticatedLog.mayPrint())
      {
         char addressText[Net::AddressStringSize];
         Net::addressToString(&address, addressText);
         Con::printf("Refused a connect request from %s: too many connections are being set up", addressText);
      }
      sendReject(address, connectSequence, BusyRejectReason);
      return;
   }
   // The stream now stands just behind the digest, at the class name.
   acceptConnectRequest(address, connectSequence, stream);
}

bool NetInterface::hasRoomForConnection(const NetAddress& address) const
{
   U32 total = 0;
   U32 fromHost = 0;
   // A connection counts from its accept until it goes, acknowledged or not: a peer that
   // acknowledges one packet and falls silent still holds its connection until it times out.
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
   {
      // Connections without the network flag, and our own connection to a server, take no room
      // from peers.
      if (!walk->isNetworkConnection() || walk->isConnectionToServer())
         continue;
      total++;
      if (NetHost::sameHost(walk->getNetAddress(), address))
         fromHost++;
   }
   // The newcomer is not in the list yet, hence the strict comparison: with a bound of 2, one
   // present connection leaves room and two do not.
   return total < atLeastOne(gMaxConnections) && fromHost < atLeastOne(gMaxConnectionsPerAddress);
}

void NetInterface::acceptConnectRequest(const NetAddress& address, U32 connectSequence, BitStream& stream)
{
   char className[MaxHandshakeString + 1];
   stream.readString(className);
   // Only connection classes marked as creatable by peers, checked before anything is built.
   AbstractClassRep* classRep = AbstractClassRep::findClassRep(className);
   // The order of the tests matters: classRep is null for an unknown name, so
   // isRemoteCreatableClass has to turn it down before isClass is called through it. The last test
   // makes sure that the object created below is a NetConnection.
   if (!stream.isValid() || !NetConnection::isRemoteCreatableClass(classRep) ||
       !classRep->isClass(NetConnection::getStaticClassRep()))
      return;
   // Held through a handle that becomes null when the object is deleted, since the calls below may
   // delete it.
   SimObjectPtr<NetConnection> connection = dynamic_cast<NetConnection*>(classRep->create());
   if (connection.isNull())
      return;
   if (!connection->isRemoteCreatable() || !connection->registerObject())
   {
      deleteConnection(connection);
      return;
   }
   // Owned like every object not placed elsewhere, so that shutdown deletes it.
   if (SimGroup* root = Sim::getRootGroup())
      root->addObject(connection);

   // Address and sequence are set before the request is read, because a reject on failure is sent
   // from them.
   connection->setNetAddress(address);
   connection->setTypeFlag(NetConnection::NetworkConnection);
   connection->setConnectSequence(connectSequence);
   const char* errorText = nullptr;
   // When the class refuses without setting errorText, it stays null and sendConnectReject sends
   // nothing.
   if (!connection->readConnectRequest(stream, &errorText))
   {
      if (!connection.isNull())
         sendConnectReject(connection, errorText);
      deleteConnection(connection);
      return;
   }
   // False stands for the accepting side; handleConnectAccept passes true. The accept is sent
   // last, so a connection that is deleted during this call is not announced to the peer.
   connection->connectionAccepted(false);
   if (connection.isNull())
      return;
   connection->setEstablished();
   sendConnectAccept(connection);
}

// ---- The connecting side -------------------------------------------------------------------------

void NetInterface::handleConnectChallengeResponse(const NetAddress& address, BitStream& stream)
{
   if (mUnauthenticatedLog.mayPrint())
      Con::printf("Got Connect challenge Response");
   U32 connectSequence = 0;
   stream.read(&connectSequence);
   NetConnection* connection = findPendingConnection(address, connectSequence);
   // A second response, such as one to a retried request, arrives after the state has moved on and
   // is dropped here.
   if (!connection || connection->getConnectionState() != NetConnection::AwaitingChallengeResponse)
      return;

   U32 digest[NetDigest::DigestWords];
   for (U32& word : digest)
      stream.read(&word);
   // Nothing in the connection has changed so far, so after a truncated response it keeps waiting
   // and the challenge request is retried.
   if (!stream.isValid())
      return;
   connection->setConnectDigest(digest);
   // The count starts over, giving the connect request its own full number of sends.
   connection->setConnectSendCount(0);
   connection->setConnectionState(NetConnection::AwaitingConnectResponse);
   Con::printf("Sending Connect Request");
   sendConnectRequest(connection);
}

void NetInterface::handleConnectAccept(const NetAddress& address, BitStream& stream)
{
   U32 connectSequence = 0;
   stream.read(&connectSequence);
   SimObjectPtr<NetConnection> connection = findPendingConnection(address, connectSequence);
   if (connection.isNull() || connection->getConnectionState() != NetConnection::AwaitingConnectResponse)
      return;

   const char* errorText = nullptr;
   // For a truncated accept readConnectAccept is not called and errorText stays null, so
   // connectRequestFailed must be able to take null.
   if (!stream.isValid() || !connection->readConnectAccept(stream, &errorText))
   {
      if (!connection.isNull())
         connection->connectRequestFailed(errorText);
      removePendingConnection(connection);
      deleteConnection(connection);
      return;
   }
   // Once off the list, a repeated accept finds no pending connection and is ignored.
   removePendingConnection(connection);
   connection->setTypeFlag(NetConnection::NetworkConnection);
   connection->setConnectionState(NetConnection::NotConnecting);
   connection->connectionAccepted(true);
   if (connection.isNull())
      return;
   connection->setEstablished();
   connection->setConnectSequence(connectSequence);
}

void NetInterface::handleConnectReject(const NetAddress& address, BitStream& stream)
{
   U32 connectSequence = 0;
   stream.read(&connectSequence);
   SimObjectPtr<NetConnection> connection = findPendingConnection(address, connectSequence);
   if (connection.isNull())
      return;
   const U32 state = connection->getConnectionState();
   if (state != NetConnection::AwaitingChallengeResponse && state != NetConnection::AwaitingConnectResponse)
      return;
   // Removed before the hook runs, so that the list holds no stale pointer should the hook delete
   // the connection.
   removePendingConnection(connection);
   char reason[MaxHandshakeString + 1];
   stream.readString(reason);
   connection->connectRequestRejected(reason);
   deleteConnection(connection);
}

// ---- Either side ---------------------------------------------------------------------------------

void NetInterface::handleDisconnect(const NetAddress& address, BitStream& stream)
{
   SimObjectPtr<NetConnection> connection = NetConnection::lookup(address);
   if (connection.isNull())
      return;
   U32 connectSequence = 0;
   stream.read(&connectSequence);
   char reason[MaxHandshakeString + 1];
   stream.readString(reason);
   // The sequence ties the packet to the present connection: a delayed disconnect from an earlier
   // connection at the same address does not end its successor.
   if (!stream.isValid() || connectSequence != connection->getConnectSequence())
      return;
   connection->connectionDropped(reason);
   deleteConnection(connection);
}

// ---- Time-outs -----------------------------------------------------------------------------------

void NetInterface::expirePendingConnections(U32 now)
{
   for (U32 i = 0; i < mPendingConnections.size();)
   {
      NetConnection* connection = mPendingConnections[i];
      const U32 state = connection->getConnectionState();
      const bool waiting = state == NetConnection::AwaitingChallengeResponse ||
                           state == NetConnection::AwaitingConnectResponse;
      // The unsigned difference stays right when the millisecond counter wraps. An entry that is
      // not waiting for an answer stays in the list untouched.
      if (!waiting || now - connection->getConnectLastSendTime() <= ConnectRetryMs)
      {
         i++;
         continue;
      }
      // The first send is counted too. If the limit were 3, the first send and two retries would
      // go out, and the third wait without an answer would end the attempt.
      if (connection->getConnectSendCount() < MaxConnectSends)
      {
         if (state == NetConnection::AwaitingChallengeResponse)
            sendConnectChallengeRequest(connection);
         else
            sendConnectRequest(connection);
         i++;
         continue;
      }
      // The next entry takes this one's index.
      SimObjectPtr<NetConnection> timedOut = connection;
      connection->connectRequestTimedOut();
      dropPendingConnection(timedOut);
   }
}

void NetInterface::expireConnections()
{
   const U32 now = Platform::getVirtualMilliseconds();
   // May be called as often as the caller likes; the work is done only when more than the interval
   // has passed since the last check.
   if (now <= mLastTimeoutCheckTime + TimeoutCheckIntervalMs)
      return;
   expirePendingConnections(now);
   mLastTimeoutCheckTime = now;

   SimObjectPtr<NetConnection> walk = NetConnection::getConnectionList();
   while (!walk.isNull())
   {
      // The successor is fetched before the current connection can be deleted. Should the time-out
      // hook delete the successor as well, its handle becomes null, the walk ends, and the
      // remaining connections wait for the next check.
      SimObjectPtr<NetConnection> next = walk->getNext();
      if (walk->checkPingTimeout(now))
      {
         walk->connectionTimedOut();
         deleteConnection(walk);
      }
      walk = next;
   }
}

ConsoleFunctionGroupBegin(NetInterface, "Global control functions for the netInterfaces.");

ConsoleFunction(allowConnections, void, 2, 2,
                "( enable ) Use the allowConnections to enable (or disable) remote connections to the local game "
                "server.\n@param enable A boolean value enabling, or disabling connections to the local server.\n"
                "@return No return value")
{
   // Affects handshakes only: present connections stay, while a peer that already holds a
   // challenge is ignored when its connect request arrives after the switch to false.
   NetInterface::get().setAllowConnections(strToBool(argv[1]));
}

ConsoleFunctionGroupEnd(NetInterface);
