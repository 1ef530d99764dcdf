// The socket layer over loop-back: address text forms, datagrams through the event queue
// (oversized and own ones dropped), TCP listen, connect, data and close as event records, the
// bytes a frame reads from a connection and pausing it, host look-ups, listen failures and the
// journalled calls.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "core/fileStream.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"
#include "platform/posix/winNetInternal.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "support/peakMemory.h"
#include "support/tempFolder.h"
#include "support/udpPeer.h"

namespace
{
// Keeps a copy of every record dispatched to it.
class EventLog : public GameInterface
{
public:
   // Raw bytes, because records of different types differ in length.
   std::vector<std::vector<U8>> records;

   void processEvent(const Event* event) override
   {
      const U8* bytes = reinterpret_cast<const U8*>(event);
      // Copied because the event belongs to the queue; the size field tells how much of it is in
      // use.
      records.emplace_back(bytes, bytes + event->size);
   }

   template <typename Record>
   std::vector<Record> all(U16 type) const
   {
      // Rebuilds typed records from the stored bytes, in the order of their arrival. Only the used
      // bytes are copied over a default-constructed Record: a packet with 5 data bytes fills 25
      // bytes and leaves the rest of its data array as constructed. The Record type must belong to
      // the type number asked for, or the copy could run past its end.
      std::vector<Record> found;
      for (const std::vector<U8>& bytes : records)
         if (reinterpret_cast<const Event*>(bytes.data())->type == type)
         {
            Record record;
            std::memcpy(static_cast<void*>(&record), bytes.data(), bytes.size());
            found.push_back(record);
         }
      return found;
   }

   bool hasNotify(NetSocket socket, U32 state) const
   {
      // Both the socket and the state must match, since several connections report to the same
      // log.
      for (const ConnectedNotifyEvent& event : all<ConnectedNotifyEvent>(ConnectedNotifyEventType))
         if (event.tag == U32(socket) && event.state == state)
            return true;
      return false;
   }
};

// Steps the socket layer and the event queue until done holds or five seconds pass.
bool pumpUntil(EventLog& game, const std::function<bool()>& done)
{
   auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
   while (std::chrono::steady_clock::now() < deadline)
   {
      // The socket layer posts its records first and processEvents dispatches them in the same
      // pass, so done sees what has just arrived.
      Net::process();
      game.processEvents();
      if (done())
         return true;
      // Leaves time for the system and the look-up thread to make progress instead of spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
   }
   // Time ran out. What was dispatched so far stays in the log.
   return false;
}

// Runs a fixed number of frames without a condition. Tests use it to show that nothing further
// arrives, which pumpUntil cannot do.
void pumpFrames(EventLog& game, int frames)
{
   for (int i = 0; i < frames; i++)
   {
      Net::process();
      game.processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
   }
}

std::string addressText(const NetAddress& address)
{
   char text[Net::AddressStringSize];
   Net::addressToString(&address, text);
   return text;
}

// Knows a single name and refuses all others, so name tests need no working name server. The bytes
// are written only on success.
bool fakeResolver(const char* host, U8 bytes[4])
{
   if (std::strcmp(host, "fake-loopback") != 0)
      return false;
   const U8 loopback[4] = {127, 0, 0, 1};
   std::memcpy(bytes, loopback, 4);
   return true;
}

class NetTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      // The preference outlives a test, and BindAddressPreference leaves a bad one behind, so each
      // test starts from the empty one.
      Con::setVariable("Pref::Net::BindAddress", "");
      ASSERT_TRUE(Net::init());
   }
   void TearDown() override
   {
      Net::shutdown();
      // The fake must not outlive its test: LocalHostNameResolvesThroughTheSystem depends on the
      // system's own look-up.
      NetInternal::setHostResolver(nullptr);
   }
};

TEST_F(NetTest, AddressTextForms)
{
   NetInternal::setHostResolver(fakeResolver);
   struct Case
   {
      const char* text;
      const char* expected; // none: the text is refused
   };
   const std::string longHost = "ip:" + std::string(256, 'a');
   // Without a port the result gets 28000. The "ip:" prefix is optional, the prefix and the word
   // broadcast are matched in any case, and IPX digits come back in upper case. Refused are an IPX
   // text with a short node, a wrong separator, or an empty, non-numeric or too large port, and
   // any text with an unknown, empty or overlong host.
   const Case cases[] = {
      {"ip:broadcast", "IP:Broadcast:28000"},
      {"IP:BROADCAST:1234", "IP:Broadcast:1234"},
      {"127.0.0.1:5000", "IP:127.0.0.1:5000"},
      {"ip:10.1.2.3", "IP:10.1.2.3:28000"},
      {"fake-loopback:99", "IP:127.0.0.1:99"},
      {"ipx:0102A0ff:0A0B0C0D0E0F:5", "IPX:0102A0FF:0A0B0C0D0E0F:5"},
      {"ipx:0102A0ff:0A0B0C0D0E0F", "IPX:0102A0FF:0A0B0C0D0E0F:28000"},
      {"IPX:broadcast", "IPX:00000000:FFFFFFFFFFFF:28000"},
      {"ipx:Broadcast:77", "IPX:00000000:FFFFFFFFFFFF:77"},
      {"ipx:xyz", nullptr},
      {"ipx:0102A0FF:0A0B", nullptr},
      {"ipx:0102A0FF-0A0B0C0D0E0F", nullptr},
      {"ipx:broadcast:abc", nullptr},
      {"ipx:broadcast:", nullptr},
      {"ipx:0102A0FF:0A0B0C0D0E0F:99999", nullptr},
      {"no-such-name:1", nullptr},
      {":28000", nullptr},
      {longHost.c_str(), nullptr},
   };
   for (const Case& c : cases)
   {
      NetAddress address;
      // A recognisable fill: a refused text must leave each byte of the caller's address as it
      // was, and a zeroed address could hide a partial write.
      std::memset(&address, 0xAB, sizeof(address));
      NetAddress untouched = address;
      bool parsed = Net::stringToAddress(c.text, &address);
      EXPECT_EQ(parsed, c.expected != nullptr) << c.text;
      if (c.expected)
         EXPECT_EQ(addressText(address), c.expected) << c.text;
      else
         EXPECT_EQ(std::memcmp(&address, &untouched, sizeof(address)), 0) << c.text << " changed the address";
   }
}

TEST_F(NetTest, LocalHostNameResolvesThroughTheSystem)
{
   NetAddress address;
   ASSERT_TRUE(Net::stringToAddress("localhost:80", &address));
   EXPECT_EQ(address.type, U32(NetAddress::IPAddress));
   // Only the first byte is checked, as the whole 127 network is loop-back.
   EXPECT_EQ(address.netNum[0], 127);
   EXPECT_EQ(address.port, 80);
}

TEST_F(NetTest, CompareAddresses)
{
   NetAddress a, b;
   ASSERT_TRUE(Net::stringToAddress("1.2.3.4:5", &a));
   b = a;
   EXPECT_TRUE(Net::compareAddresses(a, b));
   b.nodeNum[0] = 9; // IP ignores the node bytes
   EXPECT_TRUE(Net::compareAddresses(a, b));
   b.port = 6;
   EXPECT_FALSE(Net::compareAddresses(a, b));
   // The port is 5 again and only the last host byte differs, so this checks the address apart
   // from the port.
   ASSERT_TRUE(Net::stringToAddress("1.2.3.5:5", &b));
   EXPECT_FALSE(Net::compareAddresses(a, b));

   ASSERT_TRUE(Net::stringToAddress("ipx:01020304:0A0B0C0D0E0F:5", &a));
   b = a;
   EXPECT_TRUE(Net::compareAddresses(a, b));
   // For IPX the node bytes do count: the last one goes from 0x0F to 0 and the addresses differ.
   b.nodeNum[5] = 0;
   EXPECT_FALSE(Net::compareAddresses(a, b));
}

TEST_F(NetTest, DatagramFromAnotherProgramArrivesAsAPacketEvent)
{
   EventLog game;
   U16 port = freeUdpPort();
   // Started before openPort, since the message looked for is printed during that call.
   startConsoleCapture();
   ASSERT_TRUE(Net::openPort(port));
   EXPECT_NE(takeConsoleCapture().find("UDP initialized on port " + std::to_string(port)), std::string::npos);

   PeerSocket peer;
   peer.sendTo(port, {'h', 'e', 'l', 'l', 'o'});
   ASSERT_TRUE(pumpUntil(game, [&] { return !game.records.empty(); }));

   std::vector<PacketReceiveEvent> packets = game.all<PacketReceiveEvent>(PacketReceiveEventType);
   ASSERT_EQ(packets.size(), 1u);
   // 5 bytes of data behind the 20 that the header and the source address take.
   EXPECT_EQ(packets[0].header.size, 25);
   EXPECT_EQ(std::string(reinterpret_cast<const char*>(packets[0].data), 5), "hello");
   // The source must be the peer's own port and not the port that received the datagram, because
   // replies go to this address.
   EXPECT_EQ(addressText(packets[0].sourceAddress), "IP:127.0.0.1:" + std::to_string(peer.port()));
}

TEST_F(NetTest, OversizedEmptyAndOwnDatagramsAreDropped)
{
   EventLog game;
   U16 port = freeUdpPort();
   ASSERT_TRUE(Net::openPort(port));
   PeerSocket peer;

   // Above the 1500 bytes that a packet event holds. It must be dropped whole and not posted with
   // its end cut off.
   peer.sendTo(port, std::vector<U8>(2000, 'x'));
   peer.sendTo(port, {});
   NetAddress self;
   ASSERT_TRUE(Net::stringToAddress(("127.0.0.1:" + std::to_string(port)).c_str(), &self));
   // Leaves through the open port and is addressed to it, so it comes back with the port itself as
   // its source. The send succeeds; the drop happens on receiving.
   EXPECT_EQ(Net::sendPacket(self, "own", 3), Net::NoError);
   std::vector<U8> full(1500, 'f');
   // Sent last and exactly at the limit. Once it arrives, the three datagrams before it have been
   // read as well, so their absence from the log means that they were dropped.
   peer.sendTo(port, full);

   ASSERT_TRUE(pumpUntil(game, [&] { return !game.records.empty(); }));
   // A few more frames, in case one of the others was merely late.
   pumpFrames(game, 5);
   std::vector<PacketReceiveEvent> packets = game.all<PacketReceiveEvent>(PacketReceiveEventType);
   ASSERT_EQ(packets.size(), 1u) << "only the 1500-byte datagram is posted";
   EXPECT_EQ(packets[0].getDataSize(), 1500u);
   // The last byte shows that a full-size datagram arrives uncut.
   EXPECT_EQ(packets[0].data[1499], 'f');
}

TEST_F(NetTest, AFloodOfOversizedDatagramsDelaysNoOtherDatagramByAFrame)
{
   EventLog game;
   U16 port = freeUdpPort();
   ASSERT_TRUE(Net::openPort(port));
   PeerSocket flooder;
   PeerSocket player;
   // Ten datagrams of 1,600 bytes (as many as the port's receive buffer holds with room for the
   // probe) queue before the player's probe: the frame that reads the socket drops them all and
   // still reaches the probe, where it used to stop at each.
   const U32 floodCount = 10;
   for (U32 i = 0; i < floodCount; i++)
      flooder.sendTo(port, std::vector<U8>(1600, 'x'));
   player.sendTo(port, {'p', 'r', 'o', 'b', 'e'});
   // Both sockets are on this host: the datagrams are in the port's queue once sendto returns.
   U32 frames = 0;
   // The loop has no sleep, so frames counts only the calls that were needed. The limit of 20 ends
   // the test if the probe never comes.
   while (game.all<PacketReceiveEvent>(PacketReceiveEventType).empty() && frames < floodCount + 10)
   {
      Net::process();
      game.processEvents();
      frames++;
   }
   EXPECT_EQ(frames, 1u) << "the probe waited behind the oversized datagrams";
   std::vector<PacketReceiveEvent> packets = game.all<PacketReceiveEvent>(PacketReceiveEventType);
   ASSERT_EQ(packets.size(), 1u);
   // The one packet posted must be the probe and not a shortened flood datagram.
   EXPECT_EQ(std::string(reinterpret_cast<const char*>(packets[0].data), 5), "probe");
}

TEST_F(NetTest, SendPacketReachesAnotherProgram)
{
   U16 port = freeUdpPort();
   ASSERT_TRUE(Net::openPort(port));
   PeerSocket peer;
   NetAddress to;
   ASSERT_TRUE(Net::stringToAddress(("IP:127.0.0.1:" + std::to_string(peer.port())).c_str(), &to));
   EXPECT_EQ(Net::sendPacket(to, "datagram", 8), Net::NoError);
   EXPECT_EQ(peer.receive(), "datagram");

   NetAddress ipx;
   // An IPX address can be parsed and compared, but the send refuses it with an error.
   ASSERT_TRUE(Net::stringToAddress("ipx:broadcast", &ipx));
   EXPECT_EQ(Net::sendPacket(ipx, "x", 1), Net::UnknownError);
}

TEST_F(NetTest, UdpPortThatCannotBindIsReported)
{
   // Bound for as long as it lives, so openPort below cannot take the same port.
   PeerSocket holder; // holds the port
   startConsoleCapture();
   EXPECT_FALSE(Net::openPort(holder.port()));
   EXPECT_NE(takeConsoleCapture().find("Unable to initialize UDP - error 5"), std::string::npos);
   NetAddress to;
   ASSERT_TRUE(Net::stringToAddress("127.0.0.1:9", &to));
   // After the failed open there is no port to send from, so even a good address gives an error.
   EXPECT_EQ(Net::sendPacket(to, "x", 1), Net::UnknownError);
}

TEST_F(NetTest, TcpConnectAcceptSendAndClose)
{
   EventLog game;
   // Port 0 lets the system choose a free port, which localPort then reads back. Tests running
   // side by side therefore do not collide.
   NetSocket listener = Net::openListenPort(0);
   ASSERT_NE(listener, InvalidSocket);
   U16 port = localPort(listener);

   NetSocket client = Net::openConnectTo(("ip:127.0.0.1:" + std::to_string(port)).c_str());
   ASSERT_NE(client, InvalidSocket);
   // The two ends of a connection report separately and possibly in different frames, so both
   // records are awaited.
   ASSERT_TRUE(pumpUntil(game, [&] {
      return game.hasNotify(client, ConnectedNotifyEvent::Connected) &&
             !game.all<ConnectedAcceptEvent>(ConnectedAcceptEventType).empty();
   }));
   // The accept record names two sockets: portTag is the listening one and connectionTag the new
   // connection, which is what later sends and closes must use.
   ConnectedAcceptEvent accepted = game.all<ConnectedAcceptEvent>(ConnectedAcceptEventType)[0];
   EXPECT_EQ(accepted.portTag, U32(listener));
   // Compares only the beginning, because the system chose the client's port.
   EXPECT_EQ(addressText(accepted.address).rfind("IP:127.0.0.1:", 0), 0u);
   NetSocket server = NetSocket(accepted.connectionTag);

   const U8 ping[] = {'p', 'i', 'n', 'g'};
   EXPECT_EQ(Net::sendTo(client, ping, 4), Net::NoError);
   ASSERT_TRUE(pumpUntil(game, [&] { return !game.all<ConnectedReceiveEvent>(ConnectedReceiveEventType).empty(); }));
   ConnectedReceiveEvent received = game.all<ConnectedReceiveEvent>(ConnectedReceiveEventType)[0];
   EXPECT_EQ(received.tag, U32(server));
   // 4 bytes of data behind the 8 that come before them in the record.
   EXPECT_EQ(received.header.size, 12);
   EXPECT_EQ(std::memcmp(received.data, ping, 4), 0);

   // Closing one end is reported to the other as Disconnected. The client's own socket stays open
   // until it is closed below.
   Net::closeConnection(server);
   EXPECT_TRUE(pumpUntil(game, [&] { return game.hasNotify(client, ConnectedNotifyEvent::Disconnected); }));
   Net::closeConnection(client);
   Net::closeConnection(listener);
}

namespace
{
// Gathers the bytes each connection received, and the accept and notify records.
class ByteLog : public EventLog
{
public:
   // Keyed by the record's tag, with the bytes of successive records joined in arrival order.
   std::map<U32, std::string> received;
   void processEvent(const Event* event) override
   {
      // Received data is gathered and not kept as records; the other types go to the base class,
      // so all and hasNotify still find accepts and notices. On this class all therefore finds no
      // receive records.
      if (event->type != ConnectedReceiveEventType)
         return EventLog::processEvent(event);
      const ConnectedReceiveEvent* data = reinterpret_cast<const ConnectedReceiveEvent*>(event);
      received[data->tag].append(reinterpret_cast<const char*>(data->data), data->getDataSize());
   }
};

// A byte of a long text whose every stretch differs from its neighbours.
char patternByte(size_t at)
{
   // Multiplying by 7 alone would repeat every 256 bytes. Adding at / 251 shifts the sequence:
   // offset 0 gives 0, but offset 256 gives 1792 + 1, which is 1 modulo 256. A piece that is lost
   // or moved therefore shows.
   return char((at * 7 + at / 251) % 256);
}

// Depends only on the offset, so pieces made one after the other join into the same text as one
// large piece: chunks (0, n) and (n, n) equal chunk (0, 2n).
std::string patternChunk(size_t from, size_t count)
{
   std::string chunk(count, '\0');
   for (size_t i = 0; i < count; i++)
      chunk[i] = patternByte(from + i);
   return chunk;
}

// A connection over loop-back: the connecting socket and the accepted one.
struct LoopbackPair
{
   NetSocket listener = InvalidSocket;
   NetSocket client = InvalidSocket;
   NetSocket server = InvalidSocket;
};

LoopbackPair connectPair(ByteLog& game)
{
   LoopbackPair pair;
   pair.listener = Net::openListenPort(0);
   pair.client = Net::openConnectTo(("127.0.0.1:" + std::to_string(localPort(pair.listener))).c_str());
   const bool connected = pumpUntil(game, [&] {
      return game.hasNotify(pair.client, ConnectedNotifyEvent::Connected) &&
             !game.all<ConnectedAcceptEvent>(ConnectedAcceptEventType).empty();
   });
   // If the connection did not come up in time, server stays InvalidSocket, and that is what
   // callers test.
   if (connected)
      pair.server = NetSocket(game.all<ConnectedAcceptEvent>(ConnectedAcceptEventType)[0].connectionTag);
   return pair;
}
} // namespace

TEST_F(NetTest, APeerThatReadsLateGetsEveryByteSentInOrder)
{
   ByteLog game;
   LoopbackPair pair = connectPair(game);
   ASSERT_NE(pair.server, InvalidSocket);
   // The peer reads nothing for now: the system's buffers fill and the rest waits in the engine,
   // up to its bound, past which a send fails as a whole.
   Net::pauseReceiving(pair.server, true);
   const size_t chunkSize = 1u << 20;
   size_t accepted = 0;
   Net::Error refused = Net::NoError;
   // The limit of 64 MiB lets the loop end even if no send is ever refused, and the check after it
   // then fails.
   for (U32 chunk = 0; chunk < 64 && refused == Net::NoError; chunk++)
   {
      // Each piece starts where the accepted bytes end. A refused piece adds nothing, so what was
      // accepted is always the pattern from offset 0 without a gap.
      const std::string bytes = patternChunk(accepted, chunkSize);
      refused = Net::sendTo(pair.client, reinterpret_cast<const U8*>(bytes.data()), S32(bytes.size()));
      if (refused == Net::NoError)
         accepted += chunkSize;
   }
   EXPECT_NE(refused, Net::NoError) << "a peer that never reads cannot make the engine keep everything";
   // Can be more than the engine's own bound, because the system's buffers took their share first.
   EXPECT_GE(accepted, NetInternal::MaxWaitingBytes);

   Net::pauseReceiving(pair.server, false);
   // A reference into a std::map stays valid while other entries are added, so got follows the
   // bytes as the frames run. The entry is created empty if nothing has arrived yet.
   std::string& got = game.received[U32(pair.server)];
   ASSERT_TRUE(pumpUntil(game, [&] { return got.size() >= accepted; })) << got.size() << " of " << accepted;
   // Gives surplus bytes a chance to arrive, such as part of the refused piece; the exact size
   // check would then fail.
   pumpFrames(game, 5);
   ASSERT_EQ(got.size(), accepted);
   // Compared inside EXPECT_TRUE, as EXPECT_EQ would print megabytes of text on a mismatch.
   EXPECT_TRUE(got == patternChunk(0, accepted)) << "the bytes arrived out of order or changed";
   Net::closeConnection(pair.client);
   Net::closeConnection(pair.server);
   Net::closeConnection(pair.listener);
}

namespace
{
// Opens pairCount connections whose peers read nothing and sends 1 MiB pieces on each until
// the engine refuses one; the bytes each socket took.
std::vector<size_t> fillSlowReaders(ByteLog& game, std::vector<LoopbackPair>& pairs, U32 pairCount)
{
   std::vector<size_t> accepted;
   // The same piece is sent each time, because only the amounts matter here and not the order of
   // the bytes.
   const std::string piece = patternChunk(0, 1u << 20);
   for (U32 i = 0; i < pairCount; i++)
   {
      LoopbackPair& pair = pairs.emplace_back(connectPair(game));
      // Ends with fewer entries than asked for, which the caller notices by the size of the
      // result.
      if (pair.server == InvalidSocket)
         break;
      Net::pauseReceiving(pair.server, true);
      size_t took = 0;
      // Stops at 64 MiB per connection, should no send be refused.
      for (U32 chunk = 0; chunk < 64; chunk++)
      {
         if (Net::sendTo(pair.client, reinterpret_cast<const U8*>(piece.data()), S32(piece.size())) != Net::NoError)
            break;
         // Counts whole pieces only, since a refused send takes nothing.
         took += piece.size();
      }
      accepted.push_back(took);
   }
   return accepted;
}

void closePairs(std::vector<LoopbackPair>& pairs)
{
   for (LoopbackPair& pair : pairs)
      for (NetSocket socket : {pair.client, pair.server, pair.listener})
         if (socket != InvalidSocket)
            Net::closeConnection(socket);
   pairs.clear();
}
} // namespace

TEST_F(NetTest, SlowReadersTogetherMakeTheEngineKeepNoMoreThanTheTotalBound)
{
   // Eight peers that never read: each alone could make the engine keep 16 MiB, 128 MiB in
   // all; the total bound holds the engine's part to 64 MiB. The peak rise of the process counts
   // what the engine keeps (the system's socket buffers are not in it), with the smaller
   // buffers each socket's waiting bytes outgrew on the way: below twice the total bound,
   // where eight full sockets alone would be that much.
   const int64_t rise = peakMemory::riseOf([] {
      // The log and the pairs are created and closed inside the measured function, so the log's
      // memory is part of the rise as well.
      ByteLog game;
      std::vector<LoopbackPair> pairs;
      fillSlowReaders(game, pairs, 8);
      closePairs(pairs);
   });
   std::printf("eight slow readers: peak rise %.1f MiB (total bound %zu MiB)\n", double(rise) / (1 << 20),
               NetInternal::MaxWaitingBytesInAll >> 20);
   EXPECT_GE(rise, 0);
   // The peak reflects what is held at one time only where freed memory is used again. Elsewhere
   // each outgrown buffer would add to it, so the upper limit is not checked.
   if (peakMemory::FreedMemoryIsReused)
   {
      EXPECT_LT(rise, int64_t(2 * NetInternal::MaxWaitingBytesInAll));
   }

   // Five of them: four fill their own bound, the fifth meets the total's, with the same refusal.
   ByteLog game;
   std::vector<LoopbackPair> pairs;
   // The refusal's message is printed while the connections are being filled, so the capture has
   // to be running before that.
   startConsoleCapture();
   const std::vector<size_t> accepted = fillSlowReaders(game, pairs, 5);
   const std::string log = takeConsoleCapture();
   ASSERT_EQ(accepted.size(), 5u);
   for (U32 i = 0; i < 4; i++)
      EXPECT_GE(accepted[i], NetInternal::MaxWaitingBytes) << "peer " << i;
   EXPECT_LT(accepted[4], NetInternal::MaxWaitingBytes) << "the fifth peer met the total bound";
   // Tells the refusal by the total bound from the one by a socket's own bound.
   EXPECT_NE(log.find("already wait on all sockets for their peers"), std::string::npos) << log;
   // The bytes that were taken still reach a peer that starts reading.
   Net::pauseReceiving(pairs[4].server, false);
   std::string& got = game.received[U32(pairs[4].server)];
   EXPECT_TRUE(pumpUntil(game, [&] { return got.size() >= accepted[4]; })) << got.size() << " of " << accepted[4];
   closePairs(pairs);
}

TEST_F(NetTest, ClosingWithBytesWaitingSendsThemBeforeTheConnectionCloses)
{
   ByteLog game;
   LoopbackPair pair = connectPair(game);
   ASSERT_NE(pair.server, InvalidSocket);
   Net::pauseReceiving(pair.server, true);
   // 6 MiB stays below the 16 MiB that one socket may keep, so this single send must be taken
   // whole.
   const std::string bytes = patternChunk(0, 6u << 20);
   ASSERT_EQ(Net::sendTo(pair.client, reinterpret_cast<const U8*>(bytes.data()), S32(bytes.size())), Net::NoError);
   // Closed while the peer is still paused. The engine has to go on sending for a socket that the
   // caller has already given up, and only then end the connection.
   Net::closeConnection(pair.client);

   Net::pauseReceiving(pair.server, false);
   // The disconnect must come behind the last byte, which is why the bytes are checked at once,
   // without further frames.
   ASSERT_TRUE(pumpUntil(game, [&] { return game.hasNotify(pair.server, ConnectedNotifyEvent::Disconnected); }));
   // Checked apart from the contents, so that a failure shows how many bytes are missing.
   EXPECT_EQ(game.received[U32(pair.server)].size(), bytes.size());
   EXPECT_TRUE(game.received[U32(pair.server)] == bytes);
   Net::closeConnection(pair.server);
   Net::closeConnection(pair.listener);
}

TEST_F(NetTest, ConnectToAClosedPortFails)
{
   EventLog game;
   // A port number that was free a moment ago, so nothing is expected to listen there. The call
   // itself still returns a socket; the failure comes later as a notify record.
   NetSocket client = Net::openConnectTo(("127.0.0.1:" + std::to_string(freeUdpPort())).c_str());
   ASSERT_NE(client, InvalidSocket);
   EXPECT_TRUE(pumpUntil(game, [&] { return game.hasNotify(client, ConnectedNotifyEvent::ConnectFailed); }));
   Net::closeConnection(client);
}

TEST_F(NetTest, ConnectTextsThatNameNoHostFailAtOnce)
{
   const std::string longHost(300, 'h');
   // These are refused inside the call and yield no socket. A name that has to be looked up gets a
   // socket first and reports its failure as an event.
   for (const char* text : {"ipx:broadcast", "ip:broadcast:80", "BROADCAST", longHost.c_str()})
      EXPECT_EQ(Net::openConnectTo(text), InvalidSocket) << text;
}

TEST_F(NetTest, BadHostNameFailsFast)
{
   EventLog game;
   auto started = std::chrono::steady_clock::now();
   // The top-level name "invalid" is reserved and never resolves.
   NetSocket client = Net::openConnectTo("ip:no-such-host.invalid:80");
   ASSERT_NE(client, InvalidSocket);
   // The look-up runs on a worker thread: the call itself returns at once.
   EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
   // A failed look-up has its own state, different from the ConnectFailed of a host that was found
   // but refused the connection.
   EXPECT_TRUE(pumpUntil(game, [&] { return game.hasNotify(client, ConnectedNotifyEvent::DNSFailed); }));
}

TEST_F(NetTest, LookedUpNameConnects)
{
   // Set before openConnectTo, as that call starts the look-up.
   NetInternal::setHostResolver(fakeResolver);
   EventLog game;
   NetSocket listener = Net::openListenPort(0);
   ASSERT_NE(listener, InvalidSocket);
   NetSocket client = Net::openConnectTo(("fake-loopback:" + std::to_string(localPort(listener))).c_str());
   ASSERT_NE(client, InvalidSocket);
   ASSERT_TRUE(pumpUntil(game, [&] { return game.hasNotify(client, ConnectedNotifyEvent::Connected); }));
   std::vector<ConnectedNotifyEvent> notices = game.all<ConnectedNotifyEvent>(ConnectedNotifyEventType);
   // A connection by name reports twice: first that the name was resolved, then that it connected.
   // The first entry is checked for that order.
   ASSERT_GE(notices.size(), 2u);
   EXPECT_EQ(notices[0].state, U32(ConnectedNotifyEvent::DNSResolved));
   Net::closeConnection(client);
   Net::closeConnection(listener);
}

TEST_F(NetTest, ClosingDuringALookUpCancelsIt)
{
   NetInternal::setHostResolver(fakeResolver);
   EventLog game;
   // The fake resolver would answer this name, so a look-up that was not cancelled would post at
   // least a DNSResolved record.
   NetSocket client = Net::openConnectTo("fake-loopback:9");
   ASSERT_NE(client, InvalidSocket);
   Net::closeConnection(client);
   // Twenty frames take at least 40 ms, which gives a late answer time to show itself.
   pumpFrames(game, 20);
   EXPECT_TRUE(game.records.empty());
}

TEST_F(NetTest, ListenPortThatCannotListenIsClosedAndReported)
{
   NetSocket first = Net::openListenPort(0);
   ASSERT_NE(first, InvalidSocket);
   startConsoleCapture();
   // The first socket still listens on this port, so the second one cannot. The result must be
   // InvalidSocket and not a socket that does not listen.
   EXPECT_EQ(Net::openListenPort(localPort(first)), InvalidSocket);
   EXPECT_NE(takeConsoleCapture().find("Net - cannot listen on port"), std::string::npos);
   Net::closeConnection(first);
}

TEST_F(NetTest, BindAddressPreference)
{
   struct Case
   {
      const char* preference;
      const char* message;
   };
   // In all three cases the bind succeeds. A preference that is not an address only prints its
   // message, so a mistyped setting does not keep the port from opening.
   const Case cases[] = {
      {"", "Binding server port to default IP"},
      {"127.0.0.1", "Binding server port to 127.0.0.1"},
      {"not-an-address", "inet_addr() failed for not-an-address while binding!"},
   };
   for (const Case& c : cases)
   {
      Con::setVariable("Pref::Net::BindAddress", c.preference);
      // Opened before the capture starts, so only the output of bindAddress is searched.
      NetSocket socket = Net::openSocket();
      startConsoleCapture();
      EXPECT_EQ(Net::bindAddress(socket, 0), Net::NoError);
      EXPECT_NE(takeConsoleCapture().find(c.message), std::string::npos) << c.preference;
      EXPECT_EQ(Net::closeSocket(socket), Net::NoError);
   }
   // An invalid socket is reported as an error value, so callers may pass one on without testing
   // it first.
   EXPECT_EQ(Net::closeSocket(InvalidSocket), Net::NotASocket);
}

TEST_F(NetTest, SocketCallsReportTheirErrors)
{
   NetSocket socket = Net::openSocket();
   ASSERT_NE(socket, InvalidSocket);
   // Needed for the accept below: no one connects, and a blocking socket would wait there for
   // good.
   ASSERT_EQ(Net::setBlocking(socket, false), Net::NoError);
   EXPECT_EQ(Net::setBufferSize(socket, 16384), Net::NoError);
   EXPECT_EQ(Net::bindAddress(socket, 0), Net::NoError);
   EXPECT_EQ(Net::listen(socket, 4), Net::NoError);
   NetAddress peer;
   // With no connection waiting, accept returns at once with InvalidSocket.
   EXPECT_EQ(Net::accept(socket, &peer), InvalidSocket);
   U8 buffer[8];
   S32 count = 0;
   // A listening socket carries no data, so reading from it must give an error.
   EXPECT_NE(Net::recv(socket, buffer, 8, &count), Net::NoError);
   EXPECT_EQ(Net::closeSocket(socket), Net::NoError);
   // The number no longer belongs to an open socket, and the system's error for that is translated
   // to NotASocket.
   EXPECT_EQ(Net::send(socket, buffer, 8), Net::NotASocket);
}

TEST_F(NetTest, JournalledCallsPlayBackRecordedResults)
{
   TempFolder folder;
   const std::string journal = folder / "net.jrn";
   // Declared outside the recording's scope, since the replay is compared with these very values.
   NetSocket listener, connecting, second;
   Net::Error sent;
   {
      GameInterface recording;
      ASSERT_TRUE(recording.journalRecord(journal.c_str()));
      listener = Net::openListenPort(0);
      ASSERT_NE(listener, InvalidSocket);
      connecting = Net::openConnectTo("127.0.0.1:1");
      // Whether this succeeds depends on how far the connection has come. The result is therefore
      // kept, not asserted, and the replay must return the same one.
      sent = Net::sendTo(connecting, reinterpret_cast<const U8*>("x"), 1);
      second = Net::openListenPort(0);
      Net::closeConnection(listener);
      Net::closeConnection(connecting);
      Net::closeConnection(second);
      GameInterface::getJournalStream()->close();
   }

   // Playback makes no live call: each call returns what was recorded for it, in order.
   GameInterface replay;
   ASSERT_TRUE(replay.journalPlay(journal.c_str(), false));
   // The recording passed port 0 and this passes 1: in playback the result is taken from the
   // journal, whatever the argument.
   EXPECT_EQ(Net::openListenPort(1), listener);
   EXPECT_EQ(Net::openConnectTo("127.0.0.1:1"), connecting);
   EXPECT_EQ(Net::sendTo(connecting, reinterpret_cast<const U8*>("x"), 1), sent);
   NetAddress to;
   ASSERT_TRUE(Net::stringToAddress("127.0.0.1:9", &to));
   // No port is open here, and a live send would then give an error, as in
   // UdpPortThatCannotBindIsReported. In playback it reports success and takes nothing from the
   // journal, or the last listen below would not get its own result.
   EXPECT_EQ(Net::sendPacket(to, "x", 1), Net::NoError);
   // Texts that name no host fail before the journal is read: the next call still gets its
   // own recorded result.
   EXPECT_EQ(Net::openConnectTo("ipx:broadcast"), InvalidSocket);
   // Matches only if the calls before it consumed exactly their own results. One read too many or
   // too few would shift all that follow.
   EXPECT_EQ(Net::openListenPort(1), second);
   GameInterface::getJournalStream()->close();
}
TEST_F(NetTest, AConnectionIsReadABoundedAmountPerFrameAndNotWhilePaused)
{
   EventLog game;
   NetSocket listener = Net::openListenPort(0);
   ASSERT_NE(listener, InvalidSocket);
   // A plain socket of another program sends a megabyte and closes.
   const int peer = ::socket(AF_INET, SOCK_STREAM, 0);
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   // The socket address wants the port in network byte order, while localPort gives it in the
   // host's.
   address.sin_port = htons(localPort(listener));
   // Succeeds before the engine accepts, because the system completes the handshake for a
   // listening socket by itself.
   ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
   ASSERT_TRUE(pumpUntil(game, [&] { return !game.all<ConnectedAcceptEvent>(ConnectedAcceptEventType).empty(); }));
   const NetSocket server = NetSocket(game.all<ConnectedAcceptEvent>(ConnectedAcceptEventType)[0].connectionTag);
   const std::string sent(1024 * 1024, 's');
   // If the engine stopped reading for good, a blocked send would return after 10 seconds and the
   // thread would end; otherwise the join would hang.
   const timeval timeout = {10, 0};
   ::setsockopt(peer, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
   // On its own thread because a megabyte can fill the system's buffers and block the sender,
   // while this thread has to run the frames that empty them.
   std::thread sender([&] {
      for (size_t at = 0; at < sent.size();)
      {
         // send may take only a part, so the loop goes on from at. MSG_NOSIGNAL turns a connection
         // closed by the other end into an error result; without it the signal would end the whole
         // test program.
         const ssize_t put = ::send(peer, sent.data() + at, sent.size() - at, MSG_NOSIGNAL);
         if (put <= 0)
            break;
         at += size_t(put);
      }
      ::close(peer);
   });

   // Frames: the bytes each posts for the connection, and whether the close came.
   const auto frame = [&] {
      // Emptied first, so the bytes counted and the notices found belong to this frame alone.
      game.records.clear();
      Net::process();
      game.processEvents();
      size_t bytes = 0;
      for (const ConnectedReceiveEvent& event : game.all<ConnectedReceiveEvent>(ConnectedReceiveEventType))
         if (event.tag == U32(server))
            bytes += event.getDataSize();
      return bytes;
   };
   Net::pauseReceiving(server, true);
   // The sender is already running, so bytes are on their way during these frames, and none of
   // them may be posted.
   for (int i = 0; i < 20; i++)
   {
      EXPECT_EQ(frame(), 0u) << "paused frame " << i;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
   }
   Net::pauseReceiving(server, false);
   size_t received = 0, frames = 0;
   bool closed = false;
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
   while (!closed && std::chrono::steady_clock::now() < deadline)
   {
      const size_t bytes = frame();
      // A frame may pass the limit by at most the data of one record.
      EXPECT_LE(bytes, Net::MaxReceivePerFrame + MaxPacketDataSize);
      received += bytes;
      // Frames without data are not counted, as they would make the check on the number of frames
      // meaningless.
      frames += bytes ? 1 : 0;
      // Looked up after each frame, because the next one clears the records and the notice with
      // them.
      closed = game.hasNotify(server, ConnectedNotifyEvent::Disconnected);
   }
   // A std::thread destroyed without a join would terminate the program.
   sender.join();
   EXPECT_TRUE(closed);
   EXPECT_EQ(received, sent.size());
   // Follows from the same limit: if no frame can deliver more than this many bytes, the megabyte
   // needs at least the quotient of the two.
   EXPECT_GE(frames, sent.size() / (Net::MaxReceivePerFrame + MaxPacketDataSize));
   Net::closeConnection(server);
   Net::closeConnection(listener);
}
} // namespace
