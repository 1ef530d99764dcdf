// The network interface and the connect handshake, with both hosts in this process: the
// captured datagrams of one are injected into the interface as arriving from the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "sim/net/netConnection.h"
#include "sim/net/netInterface.h"
#include "sim/net/queryAnswerLimit.h"
#include "support/consoleCapture.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "support/simStart.h"

#include "sim/net/netHarness.h"

using NetHarness::firstOfType;
using NetHarness::loopback;

namespace
{
// The hooks that ran, in order, with their reasons. It is global so that the entries survive the
// connections that wrote them, which are often deleted by the time a test looks.
std::vector<std::string> gHooks;

// A connection whose hooks record themselves; peers may create it.
class HandshakeTestConnection : public NetConnection
{
public:
   DECLARE_CONSOLE_CLASS(HandshakeTestConnection, NetConnection);

   void connectionTimedOut() override { gHooks.push_back("timedOut"); }
   void connectRequestTimedOut() override { gHooks.push_back("requestTimedOut"); }
   void connectionDropped(const char* reason) override { gHooks.push_back(std::string("dropped:") + reason); }
   void connectRequestRejected(const char* reason) override { gHooks.push_back(std::string("rejected:") + reason); }
   void connectionAccepted(bool isInitiator) override
   {
      gHooks.push_back(isInitiator ? "accepted:initiator" : "accepted:acceptor");
   }
   void connectRequestFailed(const char* errorText) override
   {
      // The text may be null, and building a string from a null pointer is undefined.
      gHooks.push_back(std::string("failed:") + (errorText ? errorText : ""));
   }
};
IMPLEMENT_CONSOLE_CLASS(HandshakeTestConnection);
// This object is what opens the class to peers. It refers to the class's static representation, so
// it stays valid for the whole run.
NetConnection::RemoteCreatable gHandshakeTestConnectionRemote(&HandshakeTestConnection::smClassRep);

// A connection class no peer may create.
class LocalOnlyTestConnection : public HandshakeTestConnection
{
public:
   DECLARE_CONSOLE_CLASS(LocalOnlyTestConnection, HandshakeTestConnection);
};
// No RemoteCreatable object goes with this class. The permission belongs to the exact class and
// does not come down from HandshakeTestConnection.
IMPLEMENT_CONSOLE_CLASS(LocalOnlyTestConnection);

// An interface that records the query datagrams it is handed.
class InfoRecordingInterface : public NetInterface
{
public:
   // Replaces the handling of queries by noting the type, so a test can see which datagrams were
   // passed on without anything being answered.
   void handleInfoPacket(const NetAddress&, U8 packetType, BitStream&) override { types.push_back(packetType); }
   std::vector<U8> types;
};

// One interface plays both hosts, and the address a datagram is said to come from decides which
// role it reaches. Connections are found by the address of their peer. A test starts a client,
// moves datagrams across with pump() and then looks at both ends.
class Handshake : public ::testing::Test
{
protected:
   const NetAddress mClient = loopback(29001);
   const NetAddress mServer = loopback(29002);

   void SetUp() override
   {
      gHooks.clear();
      // The interface is shared by the whole process, so what a test changes in it stays.
      // TearDown() closes it again.
      mNet.setAllowConnections(true);
      // Lets the time-out check run from here on, whatever an earlier test left.
      Platform::advanceTime(NetInterface::TimeoutCheckIntervalMs + 1);
      mNet.expireConnections();
   }
   void TearDown() override { mNet.setAllowConnections(false); }

   // Delivers what each host sent to the other until nothing more is sent; answers the
   // types of the datagrams delivered.
   std::vector<U8> pump(U32 maxDatagrams = 100)
   {
      std::vector<U8> types;
      // The limit lets a test stop in the middle: pump(2) delivers the challenge request and its
      // response, and leaves the connect request waiting in mWire.sent to be copied or altered.
      for (U32 delivered = 0; delivered < maxDatagrams && !mWire.sent.empty(); delivered++)
      {
         // Copied and removed before it is injected, since the answer is appended to the same
         // vector while the datagram is being handled.
         NetHarness::Datagram datagram = mWire.sent.front();
         mWire.sent.erase(mWire.sent.begin());
         types.push_back(datagram.bytes.empty() ? 0 : datagram.bytes[0]);
         // With two hosts the receiver settles the sender: whatever was addressed to the server
         // came from the client, and the other way round.
         const NetAddress& sender = Net::compareAddresses(datagram.to, mServer) ? mClient : mServer;
         NetHarness::inject(mNet, sender, datagram.bytes);
      }
      return types;
   }

   // A registered connection of the class that starts the handshake with the server.
   NetConnection* startClient(NetConnection* connection = new HandshakeTestConnection)
   {
      EXPECT_TRUE(connection->registerObject());
      // Puts the connection into the root group, where the simulation owns it; tests that let it
      // go earlier call deleteObject().
      Sim::getRootGroup()->addObject(connection);
      connection->setNetAddress(mServer);
      // Sends the challenge request at once, so the peer's address has to be set before this.
      mNet.startConnection(connection);
      return connection;
   }

   // The server's end is listed under the client's address, and the client's end under the
   // server's.
   NetConnection* serverSide() { return NetConnection::lookup(mClient); }
   NetConnection* clientSide() { return NetConnection::lookup(mServer); }

   std::string floodHandshake(const NetAddress& from)
   {
      // Lives on the stack and is not registered; it lends its class and its connect request to
      // the handshakes, which need no client object of their own. The answer is "accepted" or the
      // reason for the refusal.
      HandshakeTestConnection prototype;
      return NetHarness::floodHandshake(mNet, mWire, from, prototype);
   }

   // Declared first, so the simulation is started before the transport and the interface are
   // touched, and is taken down after the transport.
   SimStarted mSim;
   NetHarness::CapturingTransport mWire;
   NetInterface& mNet = NetInterface::get();
};
} // namespace

// Follows one handshake from the pending list to two established connections that share a
// sequence. The client's end is the object that started it, while the server's end is created from
// the class name in the request.
TEST_F(Handshake, FourWayExchangeEstablishesBothEnds)
{
   NetConnection* client = startClient();
   EXPECT_EQ(client->getConnectionState(), U32(NetConnection::AwaitingChallengeResponse));
   EXPECT_TRUE(client->isConnectionToServer());
   EXPECT_EQ(mNet.getPendingConnections().size(), 1u);

   // Challenge request, challenge response, connect request and connect accept, in that order.
   EXPECT_EQ(pump(), (std::vector<U8>{26, 30, 32, 36}));
   ASSERT_NE(serverSide(), nullptr);
   ASSERT_EQ(clientSide(), client);
   EXPECT_TRUE(mNet.getPendingConnections().empty());
   EXPECT_EQ(serverSide()->getConnectSequence(), client->getConnectSequence());
   EXPECT_STREQ(serverSide()->getClassName(), "HandshakeTestConnection");
   EXPECT_TRUE(serverSide()->isNetworkConnection() && client->isNetworkConnection());
   EXPECT_FALSE(serverSide()->isConnectionToServer());
   EXPECT_TRUE(serverSide()->isEstablished() && client->isEstablished());
   // The server is done as soon as it has read the connect request; the client only when the
   // accept arrives, so the acceptor's hook comes first.
   EXPECT_EQ(gHooks, (std::vector<std::string>{"accepted:acceptor", "accepted:initiator"}));

   // Connection packets now reach the connection of the sender's address.
   client->sendPingPacket();
   EXPECT_EQ(pump().size(), 2u); // the ping and its ack
   // The ack has cleared the count of unanswered pings.
   EXPECT_EQ(client->getPingCount(), 0u);
}

TEST_F(Handshake, ChallengeIsNotAnsweredWhileConnectionsAreRefused)
{
   mNet.setAllowConnections(false);
   startConsoleCapture();
   startClient();
   const std::vector<U8> types = pump();
   const std::string log = takeConsoleCapture();
   // The request is delivered and logged, but no response follows it, and the client's end gets no
   // sign of the refusal.
   EXPECT_EQ(types, std::vector<U8>{26});
   EXPECT_NE(log.find("Got Connect challenge Request from IP:127.0.0.1:29001"), std::string::npos);
   EXPECT_EQ(serverSide(), nullptr);
}

TEST_F(Handshake, ConnectionsAreRefusedUntilAScriptAllowsThem)
{
   // A new interface starts closed. The script function then acts on the shared interface, which
   // the fixture had opened.
   EXPECT_FALSE(NetInterface().getAllowConnections());
   Con::evaluate("allowConnections(false);");
   EXPECT_FALSE(mNet.getAllowConnections());
   Con::evaluate("allowConnections(true);");
   EXPECT_TRUE(mNet.getAllowConnections());
}

// The digest ties a connect request to the address and the sequence it was given for. Each case
// keeps the genuine digest and changes one of the two, so the server computes another digest and
// drops the request.
TEST_F(Handshake, ConnectRequestWithAForeignDigestIsIgnored)
{
   NetConnection* client = startClient();
   pump(2); // challenge request and response
   std::vector<U8> request = firstOfType(mWire.sent, NetInterface::ConnectRequest);
   ASSERT_FALSE(request.empty());
   mWire.sent.clear();

   struct Case
   {
      const char* what;
      NetAddress sender;
      U32 sequenceDelta;
   };
   const Case cases[] = {{"another address", loopback(29003), 0}, {"another sequence", mClient, 1}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      std::vector<U8> forged = request;
      U32 sequence;
      // The sequence sits in bytes 1 to 4, behind the type byte. It is not aligned there, so it is
      // copied out and back with memcpy().
      std::memcpy(&sequence, &forged[1], 4);
      sequence += c.sequenceDelta;
      std::memcpy(&forged[1], &sequence, 4);
      NetHarness::inject(mNet, c.sender, forged);
      // Not even a refusal is sent, so the sender learns nothing and cannot have replies directed
      // at another host.
      EXPECT_TRUE(mWire.sent.empty());
      EXPECT_EQ(NetConnection::lookup(c.sender), nullptr);
   }
   // The genuine request still works.
   NetHarness::inject(mNet, mClient, request);
   EXPECT_NE(serverSide(), nullptr);
   pump();
   EXPECT_TRUE(client->isEstablished());
}

// A client that missed the accept sends its request again. The server must answer with another
// accept from the connection it has and must not create a second one or replace the first.
TEST_F(Handshake, RepeatedConnectRequestResendsTheAccept)
{
   startClient();
   pump(2);
   const std::vector<U8> request = firstOfType(mWire.sent, NetInterface::ConnectRequest);
   pump();
   NetConnection* accepted = serverSide();
   ASSERT_NE(accepted, nullptr);
   // Connections made by the server join the root group, so an unchanged size shows that no object
   // was added.
   const U32 objectsBefore = Sim::getRootGroup()->size();

   NetHarness::inject(mNet, mClient, request);
   ASSERT_EQ(mWire.sent.size(), 1u);
   EXPECT_EQ(mWire.sent[0].bytes[0], NetInterface::ConnectAccept);
   EXPECT_EQ(serverSide(), accepted);
   EXPECT_EQ(Sim::getRootGroup()->size(), objectsBefore);
}

// A client that starts again from the same address gets a higher sequence, and its request
// replaces the connection the server still holds. A request with a lower sequence is a late copy
// and gets no answer.
TEST_F(Handshake, HigherSequenceReplacesAndLowerIsIgnored)
{
   // Two handshakes from the same client address; the second has the higher sequence.
   NetConnection* first = startClient();
   pump(2);
   const std::vector<U8> firstRequest = firstOfType(mWire.sent, NetInterface::ConnectRequest);
   pump();
   // This pointer becomes null when the object is deleted, which is how the replacement is seen
   // below.
   SimObjectPtr<NetConnection> firstAccepted = serverSide();
   ASSERT_FALSE(firstAccepted.isNull());

   // Removes the client's end alone. The server still holds its connection, so the second request
   // finds one in place.
   first->deleteObject();
   NetConnection* second = startClient();
   EXPECT_GT(second->getConnectSequence(), firstAccepted->getConnectSequence());
   pump(2);
   const std::vector<U8> secondRequest = firstOfType(mWire.sent, NetInterface::ConnectRequest);
   pump();
   EXPECT_TRUE(firstAccepted.isNull());
   SimObjectPtr<NetConnection> secondAccepted = serverSide();
   ASSERT_FALSE(secondAccepted.isNull());
   EXPECT_EQ(secondAccepted->getConnectSequence(), second->getConnectSequence());
   EXPECT_TRUE(second->isEstablished());

   // The first request comes late: stale, ignored.
   NetHarness::inject(mNet, mClient, firstRequest);
   EXPECT_TRUE(mWire.sent.empty());
   EXPECT_EQ(serverSide(), secondAccepted.getObject());
   (void)secondRequest;
}

// The name comes from the network and would otherwise let a peer create objects of its choice. The
// cases include a connection class that is not open to peers, the base class, a class that is no
// connection and a name that is not registered.
TEST_F(Handshake, OnlyRemoteCreatableConnectionClassesAreCreated)
{
   struct Case
   {
      const char* className;
   };
   const Case cases[] = {{"LocalOnlyTestConnection"}, {"NetConnection"}, {"ScriptObject"}, {"NoSuchClass"}, {""}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.className);
      NetConnection* client = startClient();
      pump(2);
      std::vector<U8> request = firstOfType(mWire.sent, NetInterface::ConnectRequest);
      mWire.sent.clear();
      // Rewrite the class name: type, sequence, digest, then the string.
      U8 buffer[256];
      BitStream stream(buffer, sizeof(buffer));
      stream.write(U32(request.size()), request.data());
      // Bytes 0 to 20 hold the type, the sequence and the digest, 1 + 4 + 16 = 21. They stay as
      // they were, so the request passes the digest check and fails on the class name.
      stream.setPosition(1 + 4 + 16);
      stream.writeString(c.className);
      // The new name can be shorter or longer than the old one, so everything behind it has to be
      // written again.
      client->writeConnectRequest(stream);
      const U32 objectsBefore = Sim::getRootGroup()->size();
      NetHarness::inject(mNet, mClient, std::vector<U8>(buffer, buffer + stream.getPosition()));
      EXPECT_EQ(serverSide(), nullptr);
      EXPECT_TRUE(mWire.sent.empty());
      EXPECT_EQ(Sim::getRootGroup()->size(), objectsBefore);
      // Removes the pending client, so the next case starts from a single handshake.
      client->deleteObject();
   }
}

TEST_F(Handshake, ClassTableMismatchIsRejectedWithItsReason)
{
   NetConnection* client = startClient();
   // Set after the start but before the connect request is written, so the request describes a
   // class table that differs from the server's.
   client->setNetClassGroup(1);
   SimObjectPtr<NetConnection> watch = client;
   // The exchange ends with a reject (34) in place of the accept (36).
   EXPECT_EQ(pump(), (std::vector<U8>{26, 30, 32, 34}));
   EXPECT_EQ(gHooks, std::vector<std::string>{"rejected:CHR_INVALID"});
   // The client's end is deleted after its hook has run, so the raw pointer must not be used here.
   EXPECT_TRUE(watch.isNull());
   EXPECT_EQ(serverSide(), nullptr);
   EXPECT_TRUE(mNet.getPendingConnections().empty());
}

TEST_F(Handshake, UnansweredChallengeIsSentFiveTimesThenTimesOut)
{
   mNet.setAllowConnections(false);
   SimObjectPtr<NetConnection> client = startClient();
   // The first request went out inside startClient(), so it is entered by hand and counts as one
   // of the five.
   std::vector<U32> sendTimes = {Platform::getVirtualMilliseconds()};
   mWire.sent.clear();
   for (U32 step = 0; step < 200 && !client.isNull(); step++)
   {
      Platform::advanceTime(100);
      mNet.expireConnections();
      // The requests are taken off the wire and not delivered, so no answer can stop the retries.
      for (const auto& datagram : mWire.take())
      {
         EXPECT_EQ(datagram.bytes[0], NetInterface::ConnectChallengeRequest);
         sendTimes.push_back(Platform::getVirtualMilliseconds());
      }
   }
   EXPECT_TRUE(client.isNull());
   EXPECT_EQ(gHooks, std::vector<std::string>{"requestTimedOut"});
   ASSERT_EQ(sendTimes.size(), 5u);
   // A retry comes at the first check after more than the retry time, so the gap is larger than it
   // and not equal.
   for (size_t i = 1; i < sendTimes.size(); i++)
      EXPECT_GT(sendTimes[i] - sendTimes[i - 1], NetInterface::ConnectRetryMs);
   EXPECT_TRUE(mNet.getPendingConnections().empty());
}

TEST_F(Handshake, DisconnectNeedsTheConnectionsSequence)
{
   NetConnection* client = startClient();
   pump();
   SimObjectPtr<NetConnection> accepted = serverSide();
   ASSERT_FALSE(accepted.isNull());

   // A forged disconnect with another sequence changes nothing.
   U8 buffer[64];
   BitStream forged(buffer, sizeof(buffer));
   forged.write(U8(NetInterface::Disconnect));
   // One off from the real sequence. The sender's address is right, so the sequence alone makes
   // the server ignore it.
   forged.write(U32(client->getConnectSequence() + 1));
   forged.writeString("forged");
   NetHarness::inject(mNet, mClient, std::vector<U8>(buffer, buffer + forged.getPosition()));
   EXPECT_FALSE(accepted.isNull());

   // Drops the two entries of the handshake, so the last check sees just what the disconnect
   // caused.
   gHooks.clear();
   mNet.sendDisconnectPacket(client, "bye");
   pump();
   EXPECT_TRUE(accepted.isNull());
   EXPECT_EQ(gHooks, std::vector<std::string>{"dropped:bye"});
}

// Drops all datagrams after the handshake, so no ping is acknowledged. The server's end sends its
// full number of pings before it gives up, and the loop allows it 400 x 500 ms = 200 s for that.
TEST_F(Handshake, SilentConnectionIsPingedThenTimesOut)
{
   startClient();
   pump();
   SimObjectPtr<NetConnection> accepted = serverSide();
   ASSERT_FALSE(accepted.isNull());
   mWire.sent.clear();

   U32 pings = 0;
   for (U32 step = 0; step < 400 && !accepted.isNull(); step++)
   {
      Platform::advanceTime(500);
      mNet.expireConnections();
      for (const auto& datagram : mWire.take())
         // Only the server side's pings (to the client) count; the client side pings too.
         if (Net::compareAddresses(datagram.to, mClient))
            pings++;
   }
   EXPECT_TRUE(accepted.isNull());
   EXPECT_EQ(pings, NetConnection::DefaultMaxPingCount);
   // Searched for and not compared as a whole, because the client's end is in this process too and
   // may have logged a time-out of its own.
   EXPECT_NE(std::find(gHooks.begin(), gHooks.end(), "timedOut"), gHooks.end());
}

TEST_F(Handshake, DatagramsAreDispatchedByTheirFirstByte)
{
   InfoRecordingInterface net;
   // This interface is separate from the shared one and has its own setting. Its answers still go
   // through the fixture's transport, so they are found in mWire.
   net.setAllowConnections(true);
   // Steps through the even values only; an odd first byte marks a connection packet, which is
   // tried at the end.
   for (U32 type = 0; type < 256; type += 2)
      NetHarness::inject(net, mClient, std::vector<U8>{U8(type), 1, 2, 3, 4});
   std::vector<U8> expected;
   // Types 0 to 22 are query datagrams and reach handleInfoPacket(); that makes 12 entries in the
   // order sent.
   for (U8 type = 0; type <= 22; type += 2)
      expected.push_back(type);
   EXPECT_EQ(net.types, expected);
   // Only the challenge request (26) was answered; 24, 28 and types above 38 went nowhere.
   ASSERT_EQ(mWire.sent.size(), 1u);
   EXPECT_EQ(mWire.sent[0].bytes[0], NetInterface::ConnectChallengeResponse);
   // A connection packet from an unknown address is ignored.
   NetHarness::inject(net, mClient, std::vector<U8>{1, 2, 3, 4});
   EXPECT_EQ(mWire.sent.size(), 1u);
}

// Anyone can send these datagrams, so the lines they cause are limited for a period of time. What
// was left out is counted and reported when a line is printed in the next period.
TEST_F(Handshake, LinesAboutUnauthenticatedDatagramsAreRateLimited)
{
   InfoRecordingInterface net;
   startConsoleCapture();
   // A different port for each datagram shows that the limit is for all senders together.
   for (U32 i = 0; i < 500; i++)
      NetHarness::inject(net, loopback(U16(30000 + i)), std::vector<U8>{NetInterface::ConnectChallengeRequest, 0, 0, 0, 0});
   Platform::advanceTime(NetInterface::UnauthenticatedLogWindowMs);
   NetHarness::inject(net, mClient, std::vector<U8>{NetInterface::ConnectChallengeRequest, 0, 0, 0, 0});
   const std::string log = takeConsoleCapture();
   size_t lines = 0;
   for (size_t at = log.find("Got Connect challenge Request"); at != std::string::npos;
        at = log.find("Got Connect challenge Request", at + 1))
      lines++;
   // The first period prints its full allowance and the late datagram adds one line. The 480
   // reported as left out are the rest of the 500, so the allowance is 20.
   EXPECT_EQ(lines, NetInterface::UnauthenticatedLogLines + 1);
   EXPECT_NE(log.find("480 lines about handshake datagrams were not printed"), std::string::npos);
}

TEST_F(Handshake, AHandshakeFloodIsBoundedPerHostAndInAll)
{
   // The flood is paced to what the challenge answers allow, so that every handshake gets as
   // far as its connect request.
   const U32 pace = 1000 / QueryAnswerLimit::DefaultPerSecondPerAddress;
   // 400 handshakes from the ports of one host: eight connections are set up, the rest told
   // that the server is busy.
   std::map<std::string, U32> answers;
   for (U32 i = 0; i < 400; i++)
   {
      Platform::advanceTime(pace);
      // Counts by the text of the answer, so an unexpected one shows up as an extra entry in the
      // comparison.
      answers[floodHandshake(loopback(U16(40000 + i)))]++;
   }
   EXPECT_EQ(answers, (std::map<std::string, U32>{
                         {"accepted", U32(NetInterface::DefaultMaxConnectionsPerAddress)},
                         {NetInterface::BusyRejectReason, 400 - U32(NetInterface::DefaultMaxConnectionsPerAddress)}}));

   // 400 more from a hundred other hosts, four each: the total is reached.
   answers.clear();
   for (U32 i = 0; i < 400; i++)
   {
      NetAddress from = loopback(U16(41000 + i));
      // Last address bytes 2 to 101, each used four times. That is below the limit of eight for an
      // address, so the refusals come from the total, and none of them is the host of the first
      // flood, which ends in 1.
      from.netNum[3] = U8(2 + i % 100);
      Platform::advanceTime(pace);
      answers[floodHandshake(from)]++;
   }
   // The first host still holds its eight connections, and they count towards the total.
   const U32 room = U32(NetInterface::DefaultMaxConnections - NetInterface::DefaultMaxConnectionsPerAddress);
   EXPECT_EQ(answers, (std::map<std::string, U32>{{"accepted", room}, {NetInterface::BusyRejectReason, 400 - room}}));

   // Walks the list itself, so the total does not rest on the answers alone.
   U32 connections = 0;
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
      connections++;
   EXPECT_EQ(connections, U32(NetInterface::DefaultMaxConnections));
}

TEST_F(Handshake, TheBoundsComeFromThePreferencesAndCountEveryConnectionUntilItGoes)
{
   NetInterface::consoleInit();
   Con::setIntVariable("$pref::Net::MaxConnectionsPerAddress", 2);
   // First of the two connections this host may have. The player below takes the second, which is
   // why port 40001 finds the server busy.
   EXPECT_EQ(floodHandshake(loopback(40000)), "accepted");

   // A player of the same host joins and plays: it counts while its connection lasts, whether
   // its packets are acknowledged or not, and its room comes back when it goes.
   startClient();
   pump();
   ASSERT_NE(serverSide(), nullptr);
   EXPECT_EQ(floodHandshake(loopback(40001)), NetInterface::BusyRejectReason);
   // Packets in both directions bring the connection into normal play. It has to go on counting
   // then, or a host could make room by playing.
   serverSide()->sendPacketIfDue(true);
   pump();
   clientSide()->sendPacketIfDue(true);
   pump();
   EXPECT_TRUE(serverSide()->isConnectionEstablished());
   EXPECT_EQ(floodHandshake(loopback(40002)), NetInterface::BusyRejectReason);
   // Frees one place, which port 40003 takes; with 40000 and 40003 held, 40004 is refused again.
   serverSide()->deleteObject();
   EXPECT_EQ(floodHandshake(loopback(40003)), "accepted");
   EXPECT_EQ(floodHandshake(loopback(40004)), NetInterface::BusyRejectReason);

   // Lifts the bound for an address, so that the refusal below can come only from the total.
   Con::setIntVariable("$pref::Net::MaxConnectionsPerAddress", NetInterface::DefaultMaxConnectionsPerAddress);
   Con::setIntVariable("$pref::Net::MaxConnections", 3);
   NetAddress other = loopback(40005);
   // Another host, with none of its own connections held. It is accepted as the third after ports
   // 40000 and 40003, and its next port would be the fourth.
   other.netNum[3] = 2;
   EXPECT_EQ(floodHandshake(other), "accepted");
   other.port++;
   EXPECT_EQ(floodHandshake(other), NetInterface::BusyRejectReason) << "three are held in all";
   // Preferences outlive the test, so later ones would run with a total of three if this were left
   // out.
   Con::setIntVariable("$pref::Net::MaxConnections", NetInterface::DefaultMaxConnections);
}

TEST_F(Handshake, ScriptConnectRefusesAnUnparsableAddress)
{
   NetConnection* connection = new HandshakeTestConnection;
   ASSERT_TRUE(connection->registerObject());
   Sim::getRootGroup()->addObject(connection);
   startConsoleCapture();
   // An address that cannot be read must stop the connect before anything is sent or listed as
   // pending. The connection object itself survives and can be used for the second attempt.
   Con::evaluatef("%u.connect(\"ipx:no-such-node\");", connection->getId());
   const std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("NetConnection::connect: invalid address - ipx:no-such-node"), std::string::npos);
   EXPECT_TRUE(mNet.getPendingConnections().empty());
   EXPECT_TRUE(mWire.sent.empty());

   Con::evaluatef("%u.connect(\"127.0.0.1:29002\");", connection->getId());
   // The good address sends the challenge request at once and puts the connection on the pending
   // list.
   ASSERT_EQ(mWire.sent.size(), 1u);
   EXPECT_TRUE(Net::compareAddresses(mWire.sent[0].to, mServer));
   EXPECT_EQ(mNet.getPendingConnections().size(), 1u);
   // Deleting a pending connection takes it off the list.
   connection->deleteObject();
   EXPECT_TRUE(mNet.getPendingConnections().empty());
}
