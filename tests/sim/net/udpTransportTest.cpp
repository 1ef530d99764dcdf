// What the network layer sends really leaves on the game's UDP port: the shared packet
// stream's bytes written so far, and the handshake's datagrams through the default transport,
// both received by a plain socket on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/bitStream.h"
#include "platform/platformNet.h"
#include "sim/net/netConnection.h"
#include "sim/net/netInterface.h"
#include "sim/net/netTransport.h"
#include "support/engineStart.h"
#include "support/udpPeer.h"

#include "sim/net/netHarness.h"

namespace
{
class UdpTransport : public ::testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      ASSERT_TRUE(Net::openPort(freeUdpPort()));
   }
   void TearDown() override { Net::closePort(); }

   PeerSocket mPeer;
   const NetAddress mPeerAddress = NetHarness::loopback(mPeer.port());
};
} // namespace

TEST_F(UdpTransport, PacketStreamSendsTheBytesWrittenSoFar)
{
   // An earlier packet filled the shared buffer with ones.
   BitStream* stream = BitStream::acquirePacketStream();
   for (U32 i = 0; i < 8; i++)
      stream->write(U8(0xFF));

   stream = BitStream::acquirePacketStream();
   stream->write(U8(0xAB));
   stream->write(U16(0x1234));
   stream->writeInt(5, 3);
   NetTransport::send(mPeerAddress, *stream);
   const std::string received = mPeer.receive();
   ASSERT_EQ(received.size(), 4u);
   EXPECT_EQ(received.substr(0, 3), std::string("\xAB\x34\x12", 3));
   // The last byte holds the 3 bits written and zeros: nothing of the earlier packet.
   EXPECT_EQ(U8(received[3]), 5);
}

TEST_F(UdpTransport, HandshakeDatagramsGoOutOnTheUdpPort)
{
   NetConnection connection;
   connection.setNetAddress(mPeerAddress);
   NetInterface::get().startConnection(&connection);
   const std::string received = mPeer.receive();
   NetInterface::get().removePendingConnection(&connection);

   ASSERT_EQ(received.size(), 5u);
   EXPECT_EQ(U8(received[0]), NetInterface::ConnectChallengeRequest);
   U32 sequence;
   std::memcpy(&sequence, received.data() + 1, 4);
   EXPECT_EQ(sequence, connection.getConnectSequence());
}
