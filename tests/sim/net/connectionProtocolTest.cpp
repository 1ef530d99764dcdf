// The connection protocol: header layout, sequence expansion and its limits, acknowledgement
// masks, delivery notices over a lossy wire, pings, the send window, demo state and the trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bitStream.h"
#include "core/memStream.h"
#include "sim/net/connectionProtocol.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"

#include "sim/net/netHarness.h"

namespace
{
// A protocol end whose packets go to an outbox and whose notices are recorded.
class TestProtocol : public ConnectionProtocol
{
public:
   // The bytes are copied up to the write position because the stream usually lies over a buffer
   // local to the sender, which is gone once the call returns.
   void deliverPacket(BitStream& stream) override
   {
      outbox.emplace_back(stream.getBuffer(), stream.getBuffer() + stream.getPosition());
   }
   void markAlive() override { aliveCount++; }
   void onFirstAcknowledged() override { firstAcknowledgedCount++; }
   // A notice carries no sequence number. Notices arrive in sending order, so entry k - 1 belongs
   // to data packet k.
   void notifyDelivery(bool delivered) override { notices.push_back(delivered); }
   // The last received sequence is already that of the packet being read, expanded from its 9 bits
   // on the wire, so numbers above 511 are recorded in full.
   void readDataPacket(BitStream&) override { dataRead.push_back(getLastSeqRecvd()); }

   // Builds and delivers a data packet with an empty body.
   void sendData()
   {
      // The longest header is 1 + 1 + 9 + 9 + 2 + 3 bits and a 32-bit mask, 57 bits or 8 bytes, so
      // 32 bytes are ample.
      U8 buffer[32];
      BitStream stream(buffer, sizeof(buffer));
      buildPacketHeader(stream, DataPacket);
      deliverPacket(stream);
   }
   // Taking the bytes by value gives the stream its own writable copy, so a caller can deliver the
   // same packet twice.
   void receive(std::vector<U8> bytes)
   {
      BitStream stream(bytes.data(), S32(bytes.size()));
      receiveRawPacket(stream);
   }
   // The swap empties the outbox before the caller walks the packets, so replies sent during that
   // walk land in a fresh list and do not disturb it.
   std::vector<std::vector<U8>> takeOutbox()
   {
      std::vector<std::vector<U8>> taken;
      taken.swap(outbox);
      return taken;
   }

   std::vector<std::vector<U8>> outbox;
   std::vector<bool> notices;
   std::vector<U32> dataRead;
   U32 aliveCount = 0;
   U32 firstAcknowledgedCount = 0;
};

struct Header
{
   // The fields hold raw wire values: sequence and highestAck are only the low 9 bits of the real
   // counters. The tests fill this struct by position, so the order matters.
   U32 flag, parity, sequence, highestAck, type, ackBytes, ackMask;
};

Header readHeader(std::vector<U8> bytes)
{
   BitStream stream(bytes.data(), S32(bytes.size()));
   Header header;
   header.flag = stream.readFlag();
   header.parity = U32(stream.readInt(1));
   header.sequence = U32(stream.readInt(9));
   header.highestAck = U32(stream.readInt(9));
   header.type = U32(stream.readInt(2));
   header.ackBytes = U32(stream.readInt(3));
   // The mask is present only when the byte count is not 0, so reading it regardless would run
   // into the packet's body.
   header.ackMask = header.ackBytes ? U32(stream.readInt(S32(header.ackBytes * 8))) : 0;
   return header;
}

// Writes the fields with the widths and order that readHeader expects, without checking them, so
// that invalid headers can be made too. The first bit is always set, whatever header.flag says.
std::vector<U8> craftPacket(const Header& header)
{
   U8 buffer[16] = {};
   BitStream stream(buffer, sizeof(buffer));
   stream.writeFlag(true);
   stream.writeInt(S32(header.parity), 1);
   stream.writeInt(S32(header.sequence), 9);
   stream.writeInt(S32(header.highestAck), 9);
   stream.writeInt(S32(header.type), 2);
   stream.writeInt(S32(header.ackBytes), 3);
   // A count above 4 announces more mask than any header carries; none follows.
   if (header.ackBytes && header.ackBytes <= ConnectionProtocol::MaxAckByteCount)
      stream.writeInt(S32(header.ackMask), S32(header.ackBytes * 8));
   // The position counts whole bytes: the 25 bits of a header without a mask come out as 4 bytes.
   return std::vector<U8>(buffer, buffer + stream.getPosition());
}

class ConnectionProtocolTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      // The logging switch is static and outlives a test, so it is turned off on both sides of
      // each one.
      ConnectionProtocol::setLogging(false);
   }
   void TearDown() override { ConnectionProtocol::setLogging(false); }
};
} // namespace

TEST_F(ConnectionProtocolTest, HeaderCarriesTheFieldsInOrderAndWrapsOnTheWire)
{
   TestProtocol sender;
   // The connect sequence is odd, and its lowest bit is what the header carries as parity, checked
   // as 1 below.
   sender.setConnectSequence(7);
   // 600 packets pass the 512 values of the 9-bit field once. Building a header does not check the
   // send window; callers that care ask windowFull first.
   for (U32 i = 0; i < 600; i++)
      sender.sendData();
   EXPECT_EQ(sender.getLastSendSeq(), 600u);
   const Header last = readHeader(sender.outbox.back());
   EXPECT_EQ(last.flag, 1u);
   EXPECT_EQ(last.parity, 1u);
   EXPECT_EQ(last.sequence, 88u); // 600 - 512
   EXPECT_EQ(last.highestAck, 0u);
   EXPECT_EQ(last.type, U32(ConnectionProtocol::DataPacket));
   EXPECT_EQ(last.ackBytes, 0u);
   // The first bit of a connection packet makes its first byte odd.
   EXPECT_EQ(sender.outbox.front()[0] & 1, 1);
   // 25 bits of header and no ack mask.
   EXPECT_EQ(sender.outbox.front().size(), 4u);
}

TEST_F(ConnectionProtocolTest, SequenceAheadLimit)
{
   struct Case
   {
      U32 sequence;
      bool accepted;
   };
   // A fresh receiver stands at 0, so 31 is the furthest jump it accepts and 32 the first one
   // refused. The 200 shows that refusal holds well beyond the edge too.
   const Case cases[] = {{31, true}, {32, false}, {1, true}, {200, false}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.sequence);
      TestProtocol receiver;
      startConsoleCapture();
      ConnectionProtocol::setLogging(true);
      receiver.receive(craftPacket({1, 0, c.sequence, 0, ConnectionProtocol::DataPacket, 0, 0}));
      ConnectionProtocol::setLogging(false);
      const std::string trace = takeConsoleCapture();
      // A refused packet leaves the receiver at 0, is not read and does not count as a sign of
      // life.
      EXPECT_EQ(receiver.getLastSeqRecvd(), c.accepted ? c.sequence : 0u);
      EXPECT_EQ(receiver.dataRead.size(), c.accepted ? 1u : 0u);
      EXPECT_EQ(receiver.aliveCount, c.accepted ? 1u : 0u);
      if (c.accepted)
      {
         // Every number skipped is reported as not received.
         size_t notReceived = 0;
         for (size_t at = trace.find("Not recv "); at != std::string::npos; at = trace.find("Not recv ", at + 1))
            notReceived++;
         // A jump from 0 to 31 skips 1 to 30, which makes 30 lines, and a step to 1 skips none.
         EXPECT_EQ(notReceived, c.sequence - 1);
         EXPECT_NE(trace.find("Recv " + std::to_string(c.sequence) + " DataPacket"), std::string::npos);
      }
      else
         EXPECT_EQ(trace, "");
   }
}

TEST_F(ConnectionProtocolTest, PacketsThatMustNotChangeStateAreDropped)
{
   struct Case
   {
      const char* what;
      Header header;
   };
   // The receiver has sent 3 data packets and expects parity 0.
   const Case cases[] = {
      {"wrong parity", {1, 1, 1, 0, ConnectionProtocol::DataPacket, 0, 0}},
      {"acknowledges a packet never sent", {1, 0, 1, 4, ConnectionProtocol::DataPacket, 1, 0xFF}},
      {"type 3", {1, 0, 1, 0, ConnectionProtocol::InvalidPacketType, 0, 0}},
      {"ack byte count above 4", {1, 0, 1, 0, ConnectionProtocol::DataPacket, 5, 0}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      TestProtocol receiver;
      // With three packets sent, 3 is the highest number a peer can acknowledge, which makes the 4
      // in the second case impossible.
      for (int i = 0; i < 3; i++)
         receiver.sendData();
      receiver.receive(craftPacket(c.header));
      EXPECT_EQ(receiver.getLastSeqRecvd(), 0u);
      EXPECT_EQ(receiver.getHighestAckedSeq(), 0u);
      EXPECT_EQ(receiver.getAckMask(), 0u);
      EXPECT_TRUE(receiver.notices.empty());
      EXPECT_EQ(receiver.aliveCount, 0u);
      EXPECT_TRUE(receiver.dataRead.empty());
   }
}

TEST_F(ConnectionProtocolTest, TruncatedHeaderIsDropped)
{
   TestProtocol receiver;
   // One packet is sent first so that acknowledging 1 is legitimate, leaving the missing mask
   // bytes as the only reason to drop the header.
   receiver.sendData();
   // A header announcing 4 bytes of ack mask, cut after its first byte of mask.
   std::vector<U8> packet = craftPacket({1, 0, 1, 1, ConnectionProtocol::DataPacket, 4, 0xFFFFFFFF});
   // Four bytes hold the 25 header bits and only 7 of the 32 announced mask bits.
   packet.resize(4);
   receiver.receive(packet);
   EXPECT_EQ(receiver.getLastSeqRecvd(), 0u);
   EXPECT_TRUE(receiver.notices.empty());
}

TEST_F(ConnectionProtocolTest, PingIsAnsweredByOneAckAndNeitherAdvancesTheSequence)
{
   TestProtocol a;
   TestProtocol b;
   a.sendPingPacket();
   ASSERT_EQ(a.outbox.size(), 1u);
   EXPECT_EQ(readHeader(a.outbox[0]).type, U32(ConnectionProtocol::PingPacket));
   EXPECT_EQ(a.getLastSendSeq(), 0u);
   // The answer is sent from within receive, so b's outbox already holds the ack when this
   // returns.
   b.receive(a.takeOutbox()[0]);
   ASSERT_EQ(b.outbox.size(), 1u);
   EXPECT_EQ(readHeader(b.outbox[0]).type, U32(ConnectionProtocol::AckPacket));
   EXPECT_EQ(b.getLastSendSeq(), 0u);
   EXPECT_TRUE(b.dataRead.empty());
   a.receive(b.takeOutbox()[0]);
   // An ack is not answered in turn, otherwise two ends would reply to each other for ever.
   EXPECT_TRUE(a.outbox.empty());
   EXPECT_TRUE(a.notices.empty());
   EXPECT_EQ(a.aliveCount, 1u);
}

TEST_F(ConnectionProtocolTest, RepeatedDataPacketIsReadOnce)
{
   TestProtocol a;
   TestProtocol b;
   a.sendData();
   const std::vector<U8> packet = a.takeOutbox()[0];
   b.receive(packet);
   b.receive(packet);
   EXPECT_EQ(b.dataRead, std::vector<U32>{1});
   // The repeat is not read again, yet it still proves the peer is there. The mask keeps its
   // single bit because the sequence did not advance.
   EXPECT_EQ(b.aliveCount, 2u);
   EXPECT_EQ(b.getAckMask(), 1u);
}

TEST_F(ConnectionProtocolTest, SendWindowFillsAtThirtyAndOpensOnAnAck)
{
   TestProtocol a;
   TestProtocol b;
   for (U32 i = 0; i < 29; i++)
      a.sendData();
   // 29 packets without an acknowledgement still leave room for one more, and the 30th closes the
   // window.
   EXPECT_FALSE(a.windowFull());
   a.sendData();
   EXPECT_TRUE(a.windowFull());
   for (auto& packet : a.takeOutbox())
      b.receive(packet);
   // Still full until an acknowledgement arrives.
   EXPECT_TRUE(a.windowFull());
   b.sendAckPacket();
   a.receive(b.takeOutbox()[0]);
   EXPECT_FALSE(a.windowFull());
   // One ack packet settles all 30 at once, since its mask of (30 - 0 + 7) / 8 = 4 bytes has a bit
   // for each of them. The first-acknowledged notice still comes only once.
   EXPECT_EQ(a.notices, std::vector<bool>(30, true));
   EXPECT_EQ(a.firstAcknowledgedCount, 1u);
   EXPECT_TRUE(a.isConnectionEstablished());
}

TEST_F(ConnectionProtocolTest, AckByteCountFollowsWhatThePeerHasSeen)
{
   TestProtocol a;
   TestProtocol b;
   // Nothing received yet: no mask.
   b.sendAckPacket();
   EXPECT_EQ(readHeader(b.takeOutbox()[0]).ackBytes, 0u);

   for (U32 i = 0; i < 20; i++)
      a.sendData();
   for (auto& packet : a.takeOutbox())
      b.receive(packet);
   // A data packet carries the acknowledgement mask as well, so no separate ack is needed here.
   b.sendData();
   const Header withMask = readHeader(b.outbox.back());
   EXPECT_EQ(withMask.ackBytes, 3u); // (20 - 0 + 7) / 8
   // Twenty set bits, one for each packet received, with the remaining 4 of the 24 bits clear.
   EXPECT_EQ(withMask.ackMask, 0xFFFFFu);
   a.receive(b.takeOutbox()[0]);

   // a's next data packet acknowledges b's packet, which told a about all 20: from then on b's
   // mask reaches back only to that packet's 21.
   a.sendData();
   b.receive(a.takeOutbox()[0]);
   EXPECT_EQ(b.getLastRecvAckAck(), 20u);
   b.sendAckPacket();
   // b now stands at 21 and a is known to have seen 20: (21 - 20 + 7) / 8 = 1.
   EXPECT_EQ(readHeader(b.takeOutbox()[0]).ackBytes, 1u);
   // The acks made here are never given to a, so a keeps acknowledging the same old packet while
   // b's received sequence climbs to 121. By the formula above the mask would grow to (121 - 20 +
   // 7) / 8 = 13 bytes, so the loop shows that the count stops at its limit.
   for (U32 i = 0; i < 100; i++)
   {
      a.sendData();
      b.receive(a.takeOutbox()[0]);
      b.sendAckPacket();
      std::vector<U8> ack = b.takeOutbox()[0];
      EXPECT_LE(readHeader(ack).ackBytes, ConnectionProtocol::MaxAckByteCount);
   }
}

// Two ends exchange data over a wire that loses, duplicates and reorders; each sends only
// while its window is open. Afterwards every data packet either end sent has been reported
// exactly once, in order, and reported delivered exactly when the other end read it.
TEST_F(ConnectionProtocolTest, EveryPacketIsNotifiedOnceInOrderOverALossyWire)
{
   const U32 seeds[] = {1, 2, 3, 42, 2026};
   for (U32 seed : seeds)
   {
      SCOPED_TRACE(seed);
      TestProtocol ends[2];
      // Each direction gets a seed of its own, for example 2 and 15, so that the losses of the two
      // wires differ. wires[side] carries what that side sends.
      NetHarness::LossyChannel wires[2] = {{seed, {0.25, 0.1, 0.2}}, {seed * 7 + 1, {0.25, 0.1, 0.2}}};
      auto exchange = [&](bool sendData) {
         for (int side = 0; side < 2; side++)
         {
            // With a full window a side sends an ack instead. Without it, a lost acknowledgement
            // could leave both ends waiting for each other.
            if (sendData && !ends[side].windowFull())
               ends[side].sendData();
            else
               ends[side].sendAckPacket();
            for (auto& packet : ends[side].takeOutbox())
               wires[side].push(std::move(packet));
         }
         // Delivery starts only after both sides have sent, so packets cross on the way as on a
         // real connection.
         for (int side = 0; side < 2; side++)
            for (auto& packet : wires[side].drain())
               ends[1 - side].receive(packet);
      };
      for (U32 round = 0; round < 2000; round++)
         exchange(true);
      // The wires now lose nothing, and the last rounds carry only acks. New data packets would
      // themselves still be waiting for a notice when the checks begin.
      for (auto& wire : wires)
         wire.setSettings({});
      for (U32 round = 0; round < 4; round++)
         exchange(false);

      for (int side = 0; side < 2; side++)
      {
         const TestProtocol& sender = ends[side];
         const TestProtocol& receiver = ends[1 - side];
         // More than 600 packets ensures that the 9-bit sequence has wrapped at 512 during the
         // exchange.
         ASSERT_GT(sender.getLastSendSeq(), 600u);
         ASSERT_EQ(sender.getHighestAckedSeq(), sender.getLastSendSeq());
         ASSERT_EQ(sender.notices.size(), sender.getLastSendSeq());
         // Sequences start at 1, so index 0 stays unused and the size is one more than the last
         // number.
         std::vector<bool> read(sender.getLastSendSeq() + 1, false);
         for (U32 sequence : receiver.dataRead)
         {
            ASSERT_LE(sequence, sender.getLastSendSeq());
            EXPECT_FALSE(read[sequence]) << "read twice: " << sequence;
            read[sequence] = true;
         }
         U32 delivered = 0;
         for (U32 k = 1; k <= sender.getLastSendSeq(); k++)
         {
            // Comparing with what was really read catches both errors: a lost packet reported as
            // delivered and a read packet reported as lost.
            EXPECT_EQ(sender.notices[k - 1], read[k]) << "packet " << k;
            delivered += read[k];
         }
         // The wire lost some and delivered most.
         EXPECT_LT(delivered, sender.getLastSendSeq());
         EXPECT_GT(delivered, sender.getLastSendSeq() / 2);
      }
   }
}

TEST_F(ConnectionProtocolTest, DemoStateRoundTrips)
{
   TestProtocol a;
   TestProtocol b;
   // Both ends need the same connect sequence, because a packet whose parity differs from the
   // receiver's is dropped.
   a.setConnectSequence(12345);
   b.setConnectSequence(12345);
   for (U32 i = 0; i < 5; i++)
      a.sendData();
   for (auto& packet : a.takeOutbox())
      b.receive(packet);
   b.sendData();
   a.receive(b.takeOutbox()[0]);

   U8 buffer[256];
   MemStream out(sizeof(buffer), buffer, false, true);
   a.writeDemoState(out);
   // The state has a fixed size of 38 values of four bytes and one single byte, 153 in all. A
   // change to it makes recorded states unreadable to readDemoState unless both sides change
   // together.
   EXPECT_EQ(out.getPosition(), 38u * 4 + 1);

   // The copy gets no connect sequence of its own, so the 12345 checked below can only come from
   // the state.
   TestProtocol copy;
   MemStream in(sizeof(buffer), buffer, true, false);
   EXPECT_TRUE(copy.readDemoState(in));
   EXPECT_EQ(copy.getLastSendSeq(), a.getLastSendSeq());
   EXPECT_EQ(copy.getLastSeqRecvd(), a.getLastSeqRecvd());
   EXPECT_EQ(copy.getHighestAckedSeq(), a.getHighestAckedSeq());
   EXPECT_EQ(copy.getAckMask(), a.getAckMask());
   EXPECT_EQ(copy.getConnectSequence(), 12345u);
   EXPECT_EQ(copy.getLastRecvAckAck(), a.getLastRecvAckAck());
   EXPECT_TRUE(copy.isConnectionEstablished());
   // The copy goes on where the original stood.
   copy.sendData();
   a.sendData();
   // Equal bytes mean that sequence, parity, highest acknowledgement and mask all continue alike.
   EXPECT_EQ(copy.outbox.back(), a.outbox.back());
}

TEST_F(ConnectionProtocolTest, TraceFollowsTheScriptSwitch)
{
   Con::evaluate("DNetSetLogging(true);");
   EXPECT_TRUE(ConnectionProtocol::isLogging());
   TestProtocol a;
   startConsoleCapture();
   a.sendData();
   a.sendPingPacket();
   a.sendAckPacket();
   Con::evaluate("DNetSetLogging(false);");
   a.sendData();
   // The numbers are sequence and packet type: data is 0, ping 1 and ack 2. The sequence stays at
   // 1 after the data packet because pings and acks do not advance it, and the packet sent after
   // the switch went off leaves no line.
   EXPECT_EQ(takeConsoleCapture(), "build hdr 1 0\nbuild hdr 1 1\nsend ping 1\nbuild hdr 1 2\nsend ack 1\n");
   EXPECT_FALSE(ConnectionProtocol::isLogging());
}
