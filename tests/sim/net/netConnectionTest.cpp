// Data packets of a connection: rate preferences and negotiation, send timing and credit, the
// send window, simulated loss and delay, demo blocks and demo state, local pairs and deletion
// during a connection's own packet.
#include <gtest/gtest.h>

#include "console/console.h"
#include "core/bitStream.h"
#include "platform/platformTime.h"
#include "sim/net/connectionPair.h"
#include "sim/simEvents.h"

namespace
{
// No loss, duplication or reordering is asked for here, so the tests below lose a packet on
// purpose by dropping what wire.take() returns.
const NetHarness::LossyChannel::Settings Clean = {};

// One preference set outside its range, and the value it must read back once a connection has been
// constructed.
struct RateCase
{
   const char* variable;
   S32 set;
   S32 expected;
};
} // namespace

// Constructing a connection writes the clamped value back into the console variable, which is
// where the loop reads it. The cases pin both ends of the ranges: 8 to 32 packets a second to the
// server, 1 to 32 to the client, and 100 to 450 bytes.
TEST(NetConnectionRates, PreferencesAreClampedToTheirLimits)
{
   SimStarted sim;
   const RateCase cases[] = {
      {"pref::Net::PacketRateToServer", 64, 32}, {"pref::Net::PacketRateToServer", 2, 8},
      {"pref::Net::PacketRateToClient", 0, 1},   {"pref::Net::PacketRateToClient", 40, 32},
      {"pref::Net::PacketSize", 1000, 450},      {"pref::Net::PacketSize", 50, 100},
   };
   for (const RateCase& c : cases)
   {
      // Puts the other preferences back to their defaults, so that one case does not leak into the
      // next.
      resetNetPreferences();
      Con::setIntVariable(c.variable, c.set);
      NetConnection* connection = new NetConnection;
      EXPECT_EQ(Con::getIntVariable(c.variable), c.expected) << c.variable << " = " << c.set;
      delete connection;
   }
   resetNetPreferences();
   Con::setIntVariable("pref::Net::PacketRateToServer", 16);
   Con::setIntVariable("pref::Net::PacketRateToClient", 20);
   NetConnection connection;
   // Periods are 1024 divided by the rate, rounded down: 1024 / 16 = 64 and 1024 / 20 = 51.
   EXPECT_EQ(NetConnection::getToServerPacketPeriod(), 64u);
   EXPECT_EQ(connection.getMaxPacketPeriod(), 51u);
   resetNetPreferences();
   // New preferences take effect when setRates() reads them. The period to the server is static,
   // so this one call changes it for the whole process.
   connection.setRates();
   EXPECT_EQ(NetConnection::getToServerPacketPeriod(), 32u);
}

// Each side tells the other its limits, and both end up with the longer period and the smaller
// packet: of 51 ms with 300 bytes and 102 ms with 200 bytes, 102 ms and 200 bytes remain.
TEST(NetConnectionRates, BothSidesSettleOnTheSlowerPeriodAndSmallerSize)
{
   WiredPair pair(1, Clean);
   Con::setIntVariable("pref::Net::PacketRateToClient", 20); // 51 ms
   Con::setIntVariable("pref::Net::PacketSize", 300);
   // Both sides live in one process and share the preferences, so the client must read its values
   // before they are reset for the server.
   pair.client->setRates();
   resetNetPreferences(); // 102 ms, 200 bytes
   pair.server->setRates();
   for (U32 i = 0; i < 4; i++)
      pair.step();
   for (PairTestConnection* side : {pair.client.getObject(), pair.server.getObject()})
   {
      EXPECT_EQ(side->getCurPacketPeriod(), 102u);
      EXPECT_EQ(side->getCurPacketSize(), 200u);
   }
}

// Feeds the server a hand-written packet body that asks for far more than its own maximum. What
// the peer asks for is cut down to the local limits, both for the period and for the size.
TEST(NetConnectionRates, APeerCannotRaiseTheRateAboveTheLocalLimit)
{
   WiredPair pair(2, Clean);
   U8 buffer[64] = {};
   BitStream stream(buffer, sizeof(buffer));
   // Current rate: every 1 ms, 1023 bytes; no maximum; empty sections.
   stream.writeFlag(true);
   stream.writeInt(1, 10);
   stream.writeInt(1023, 10);
   stream.writeFlag(false);
   stream.writeFlag(false);
   stream.writeFlag(false);
   // The reader is given just the bytes written: 1 + 10 + 10 + 1 + 1 + 1 = 24 bits, which is 3
   // bytes.
   BitStream readBack(buffer, S32(stream.getPosition()));
   pair.server->readDataPacket(readBack);
   EXPECT_EQ(pair.server->getCurPacketPeriod(), pair.server->getMaxPacketPeriod());
   EXPECT_EQ(pair.server->getCurPacketSize(), pair.server->getMaxPacketSize());
}

// A changed maximum rate goes into one packet and is not repeated in the next. It is written again
// once the sender learns that the packet carrying it was lost, so the server keeps its 102 ms
// until then and moves to 1024 / 5 = 204 ms afterwards.
TEST(NetConnectionRates, ALostRateChangeIsSentAgain)
{
   WiredPair pair(3, Clean);
   Con::setIntVariable("pref::Net::PacketRateToClient", 5); // 204 ms
   pair.client->setRates();
   pair.client->sendPacketIfDue(true); // carries the maximum rate, and is lost
   // Taking the datagrams off the wire and ignoring them is how a loss is made here.
   pair.wire.take();
   pair.client->sendPacketIfDue(true);
   pair.deliver();
   EXPECT_EQ(pair.server->getCurPacketPeriod(), 102u) << "the second packet carries no rate";
   // The client can tell that its first packet is gone only from an acknowledgement that covers
   // the second, so the server has to send before the change can be repeated.
   pair.server->sendPacketIfDue(true); // reports the first lost
   pair.deliver();
   pair.client->sendPacketIfDue(true);
   pair.deliver();
   EXPECT_EQ(pair.server->getCurPacketPeriod(), 204u);
}

TEST(NetConnectionSending, AClientSendsEvery32MsAndCarriesCreditAfterAStall)
{
   WiredPair pair(4, Clean);
   // A long idle time gives the most credit; packets go at once until it is spent.
   Platform::advanceTime(5000);
   // Spends the credit at 32 ms a packet without letting time pass. The server's forced packets
   // acknowledge the client's, since otherwise the send window would close after 30 and stop the
   // loop from using up the credit.
   for (U32 i = 0; i < 100; i++)
   {
      pair.client->sendPacketIfDue(false);
      pair.server->sendPacketIfDue(true);
      pair.deliver();
   }
   const U32 left = pair.client->getSendCredit();
   ASSERT_LT(left, 32u);
   // Tops the remainder up to exactly one period, so the next packet costs everything and the
   // checks below start from a credit of zero.
   Platform::advanceTime(32 - left);
   pair.client->sendPacketIfDue(false);
   EXPECT_EQ(pair.client->getLastPacketSendTime(), Platform::getVirtualMilliseconds());
   EXPECT_EQ(pair.client->getSendCredit(), 0u);
   pair.wire.take();
   const U32 credit = 0;

   // At the default rate a client sends every 32 ms.
   Platform::advanceTime(31);
   // One millisecond short of the period, nothing may be sent; the next millisecond makes it due.
   pair.client->sendPacketIfDue(false);
   EXPECT_TRUE(pair.wire.take().empty());
   Platform::advanceTime(1);
   pair.client->sendPacketIfDue(false);
   EXPECT_EQ(pair.wire.take().size(), 1u);
   EXPECT_EQ(pair.client->getSendCredit(), credit);

   // A 100 ms stall: the packet goes at once and 68 ms are carried over.
   Platform::advanceTime(100);
   pair.client->sendPacketIfDue(false);
   EXPECT_EQ(pair.wire.take().size(), 1u);
   EXPECT_EQ(pair.client->getSendCredit(), credit + 68);
   // The credit lets the next ones go sooner.
   pair.client->sendPacketIfDue(false);
   EXPECT_EQ(pair.wire.take().size(), 1u);
   // No time has passed since the last packet, so this one is paid from credit alone: 68 - 32 =
   // 36.
   EXPECT_EQ(pair.client->getSendCredit(), credit + 36);

   // Without a cap, 36 + 5000 - 32 = 5004 ms would be left. The cap holds for what remains after
   // the packet has been paid for.
   Platform::advanceTime(5000);
   pair.client->sendPacketIfDue(false);
   EXPECT_EQ(pair.client->getSendCredit(), NetConnection::MaxSendCredit);
}

// A forced send skips the timing but not the window: of 40 attempts, 30 go out and the other 10 do
// nothing. The records stay until the peer acknowledges the packets, and one packet from the
// server is enough to clear all 30.
TEST(NetConnectionSending, ThirtyUnacknowledgedPacketsCloseTheWindow)
{
   WiredPair pair(5, Clean);
   for (U32 i = 0; i < 40; i++)
      pair.client->sendPacketIfDue(true);
   // These datagrams are kept and handed to the server by hand below, because take() has removed
   // them from the wire and deliver() would no longer find them.
   auto sent = pair.wire.take();
   EXPECT_EQ(sent.size(), 30u);
   EXPECT_EQ(pair.client->getSentPacketRecordCount(), 30u);
   for (auto& datagram : sent)
   {
      BitStream stream(datagram.bytes.data(), S32(datagram.bytes.size()));
      pair.server->receiveRawPacket(stream);
   }
   pair.server->sendPacketIfDue(true);
   pair.deliver();
   EXPECT_EQ(pair.client->getSentPacketRecordCount(), 0u);
   pair.client->sendPacketIfDue(true);
   EXPECT_EQ(pair.wire.take().size(), 1u);
}

// With a loss of 1.0 no data packet reaches the wire, yet the sender records each as sent, so it
// takes part in acknowledgement and in the window like a packet lost on the way. Pings do not pass
// through the simulation.
TEST(NetConnectionSending, SimulatedLossDropsEveryDataPacketButNotPings)
{
   WiredPair pair(6, Clean);
   pair.client->setSimulatedNetParams(1.0f, 0);
   for (U32 i = 0; i < 5; i++)
      pair.client->sendPacketIfDue(true);
   EXPECT_TRUE(pair.wire.take().empty());
   EXPECT_EQ(pair.client->getSentPacketRecordCount(), 5u);
   pair.client->sendPingPacket();
   EXPECT_EQ(pair.wire.take().size(), 1u);
}

TEST(NetConnectionSending, SimulatedDelayHoldsThePacketBack)
{
   WiredPair pair(7, Clean);
   pair.client->setSimulatedNetParams(0.0f, 100);
   pair.client->postNetEvent(new OrderedTestEvent(5));
   pair.client->sendPacketIfDue(true);
   EXPECT_TRUE(pair.wire.take().empty());
   // The delayed packet is released by the simulation's clock, so the test moves Sim time and not
   // just the platform's: at 99 ms it is still held, at 100 ms it is on the wire.
   Sim::advanceTime(99);
   EXPECT_TRUE(pair.wire.sent.empty());
   Sim::advanceTime(1);
   pair.deliver();
   EXPECT_EQ(EventLog::get().numbers(), (std::vector<S32>{5}));
}

// Records what the server side receives and when it ticks, then plays the bytes into a fresh
// connection. The replay must process the same events in the same order, although the player is
// connected to nobody.
TEST(NetConnectionDemo, RecordedBlocksPlayBackTheSameEvents)
{
   WiredPair pair(8, Clean);
   InfiniteBitStream* recording = new InfiniteBitStream;
   pair.server->setDemoRecordStream(recording);
   for (S32 i = 0; i < 3; i++)
      pair.client->postNetEvent(new OrderedTestEvent(i));
   pair.client->sendPacketIfDue(true);
   pair.deliver();
   // Longer than the default period of 102 ms, so the unforced send is due and leaves a tick block
   // in the recording.
   Platform::advanceTime(200);
   pair.server->sendPacketIfDue(false); // a send tick
   pair.deliver();
   // The player's stream reads straight from this vector, so it has to stay alive and unchanged
   // until the player is deleted at the end of the test.
   std::vector<U8> bytes(recording->getBuffer(), recording->getBuffer() + recording->getPosition());
   ASSERT_EQ(EventLog::get().numbers(), (std::vector<S32>{0, 1, 2}));

   // The first block is the packet, the second the tick.
   const U32 header = U32(bytes[0]) | (U32(bytes[1]) << 8);
   // A block starts with 16 bits, low byte first: the type in the upper 4 and the payload size in
   // the lower 12.
   EXPECT_EQ(header >> 12, U32(NetConnection::DemoBlockPacket));
   const U32 packetSize = header & 0xFFF;
   // Two bytes of header, the packet, then the two header bytes of the tick block.
   ASSERT_GE(bytes.size(), packetSize + 4);
   // Comparing the whole header with the type shifted by 12 also checks that the tick has a size
   // of zero.
   EXPECT_EQ(U32(bytes[2 + packetSize]) | (U32(bytes[3 + packetSize]) << 8), U32(NetConnection::DemoBlockSendTick) << 12);

   SimObjectPtr<PairTestConnection> player = new PairTestConnection;
   player->registerObject();
   player->setDemoPlaybackStream(new BitStream(bytes.data(), S32(bytes.size())));
   // Forgets the events of the live run, so that the numbers checked below come from the playback
   // alone.
   EventLog::get().processed.clear();
   U32 blocks = 0;
   while (player->playNextDemoBlock())
      blocks++;
   EXPECT_EQ(blocks, 2u);
   EXPECT_EQ(EventLog::get().numbers(), (std::vector<S32>{0, 1, 2}));
   EXPECT_TRUE(pair.wire.sent.empty()) << "playback sends nothing";
   player->deleteObject();
}

// Writes the state of a connection that has an event waiting out of order, reads it into a new
// connection and compares the two. The order of sends and losses below is what creates the waiting
// event.
TEST(NetConnectionDemo, DemoStateRoundTrips)
{
   WiredPair pair(9, Clean);
   pair.server->startTranslatingStrings();
   pair.client->postNetEvent(new OrderedTestEvent(0));
   pair.client->sendPacketIfDue(true);
   pair.wire.take(); // lost: event 1 then waits for it at the server
   pair.client->postNetEvent(new OrderedTestEvent(1));
   pair.client->sendPacketIfDue(true);
   pair.deliver();
   // This packet is thrown away too, so the server's state stays where the second packet left it.
   pair.client->sendPacketIfDue(true);
   pair.wire.take();

   InfiniteBitStream state;
   pair.server->writeDemoState(state);
   SimObjectPtr<PairTestConnection> copy = new PairTestConnection;
   copy->registerObject();
   BitStream readBack(state.getBuffer(), S32(state.getPosition()));
   EXPECT_TRUE(copy->readDemoState(readBack));
   EXPECT_EQ(copy->getLastSeqRecvd(), pair.server->getLastSeqRecvd());
   EXPECT_EQ(copy->getSentPacketRecordCount(), pair.server->getSentPacketRecordCount());
   // Event 0 has not arrived, so it is still the next one expected even though event 1 is already
   // held.
   EXPECT_EQ(copy->getEventQueue().getNextRecvEventSeq(), 0);
   EXPECT_EQ(copy->getRoundTripTime(), pair.server->getRoundTripTime());
   // The waiting event came along and runs once its predecessor is read.
   InfiniteBitStream again;
   copy->writeDemoState(again);
   // Writing the copy again and comparing bytes also covers state that has no getter, such as the
   // waiting event itself.
   EXPECT_EQ(std::vector<U8>(again.getBuffer(), again.getBuffer() + again.getPosition()),
             std::vector<U8>(state.getBuffer(), state.getBuffer() + state.getPosition()));
   copy->deleteObject();
}

// connectLocal() answers an empty string on success and creates the server's end itself. That end
// can be found through getLocalClientConnection() and under a fixed object name. Events then cross
// without any wire.
TEST(NetConnectionLocal, ALocalPairConnectsAndCarriesEvents)
{
   SimStarted sim;
   resetNetPreferences();
   // There is no WiredPair here to start from, so the shared log is cleared by hand.
   EventLog::get() = EventLog();
   SimObjectPtr<PairTestConnection> client = new PairTestConnection;
   client->registerObject();
   EXPECT_STREQ(client->connectLocal(), "");
   SimObjectPtr<NetConnection> server = NetConnection::getLocalClientConnection();
   ASSERT_FALSE(server.isNull());
   EXPECT_EQ(Sim::findObject("LocalClientConnection"), server.getObject());
   EXPECT_EQ(server->getRemoteConnection(), client.getObject());
   EXPECT_TRUE(client->isConnectionToServer());
   EXPECT_EQ(NetConnection::getConnectionToServer(), client.getObject());
   EXPECT_EQ(std::string(Con::evaluatef("return %d.getAddress();", client->getId())), "local");
   EXPECT_EQ(std::string(Con::evaluatef("return %d.getAddress();", server->getId())), "local");

   client->postNetEvent(new OrderedTestEvent(1));
   server->postNetEvent(new OrderedTestEvent(2));
   // Long enough for a send to be due on both sides, at 32 ms for the client and 102 ms for the
   // server by default.
   Platform::advanceTime(200);
   NetConnection::serverNetProcess();
   NetConnection::clientNetProcess();
   ASSERT_EQ(EventLog::get().processed.size(), 2u);
   // The server side is processed first, so its event 2 reaches the client before the client's
   // event 1 reaches the server. The log names the receiving connection, hence the client in entry
   // 0.
   EXPECT_EQ(EventLog::get().processed[0].connectionId, client->getId());
   EXPECT_EQ(EventLog::get().processed[1].connectionId, server->getId());
   server->deleteObject();
   client->deleteObject();
}

// A local connect has to create the far end from the class of the near one, and NetConnection
// itself is not open to that. The call reports the error and the calling connection is gone
// afterwards, so a caller must not use its pointer again.
TEST(NetConnectionLocal, AClassPeersMayNotCreateFailsWithUnknownError)
{
   SimStarted sim;
   SimObjectPtr<NetConnection> connection = new NetConnection;
   connection->registerObject();
   const char* result = Con::evaluatef("return %d.connectLocal();", connection->getId());
   EXPECT_STREQ(result, "Unknown Error");
   EXPECT_TRUE(connection.isNull());
}

// The script attached to event 1 deletes the connection that is just reading the packet. Event 2
// of the same packet must still be processed, and the object must be gone once the delivery is
// over.
TEST(NetConnectionLocal, AConnectionDeletedByItsOwnPacketGoesAfterThePacket)
{
   WiredPair pair(10, Clean);
   EventLog::get().scriptNumber = 1;
   EventLog::get().script = std::to_string(pair.server->getId()) + ".delete();";
   for (S32 i = 0; i < 3; i++)
      pair.client->postNetEvent(new UnguaranteedTestEvent(i));
   pair.client->sendPacketIfDue(true);
   pair.deliver();
   EXPECT_EQ(EventLog::get().numbers(), (std::vector<S32>{0, 1, 2}));
   EXPECT_TRUE(pair.server.isNull());
}
