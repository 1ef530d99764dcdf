// Server queries against a fake master and fake servers at 127.0.0.1 addresses: what the
// client sends is captured at the transport seam and the answers are injected into the game's
// network interface as arriving datagrams, with the virtual clock and the object model's
// timed steps moved by the test. Nothing goes on the wire, broadcasts included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/net/serverQuery.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "sim/net/netInterface.h"
#include "sim/net/queryAnswerLimit.h"
#include "sim/simEvents.h"
#include "support/consoleCapture.h"
#include "support/simStart.h"

#include "sim/net/netHarness.h"

using NetHarness::loopback;
using namespace ServerQuery;

namespace
{
// SetUp names this port in $Pref::Master0. The server list test also sends its accepted list from
// here, because a list from another port is not taken.
constexpr U16 MasterPort = 28002;

// Builds an answer datagram.
class Answer
{
public:
   // The header is type, flags and key, six bytes in all, the same layout that parse takes apart.
   // Body fields have to follow in wire order, since each call appends at the stream's position.
   Answer(U8 type, U8 flags, U32 key) : mStream(mBuffer, sizeof(mBuffer))
   {
      mStream.write(type);
      mStream.write(flags);
      mStream.write(key);
   }
   // Each writer returns the object so that calls chain. On a temporary Answer the chain has to
   // end in bytes() within the same expression, because the buffer dies with the temporary.
   Answer& u8(U8 v) { return mStream.write(v), *this; }
   Answer& u16(U16 v) { return mStream.write(v), *this; }
   Answer& u32(U32 v) { return mStream.write(v), *this; }
   Answer& packed(const char* text) { return mStream.writeString(text), *this; }
   // Writes the characters without a length, so the caller writes one first, as infoAnswer does
   // with u16(5) before "Lobby".
   Answer& raw(const char* text) { return mStream.write(U32(strlen(text)), text), *this; }
   // Copies only the part written so far; the rest of mBuffer is never initialised.
   std::vector<U8> bytes() { return std::vector<U8>(mBuffer, mBuffer + mStream.getPosition()); }

private:
   U8 mBuffer[1500];
   BitStream mStream;
};

// A captured datagram split into its six header bytes and the rest. Offsets into body therefore
// start after the key: body[0] is byte 6 of the datagram.
struct Sent
{
   NetAddress to;
   U8 type;
   U8 flags;
   U32 key;
   std::vector<U8> body;
};

// Needs a datagram of at least six bytes, as the header is read without looking at the size.
Sent parse(const NetHarness::Datagram& datagram)
{
   Sent sent = {datagram.to, datagram.bytes[0], datagram.bytes[1], 0, {}};
   // The key travels with its low byte first: the bytes 07 00 05 00 give 0x00050007.
   sent.key = U32(datagram.bytes[2]) | U32(datagram.bytes[3]) << 8 | U32(datagram.bytes[4]) << 16 |
              U32(datagram.bytes[5]) << 24;
   sent.body.assign(datagram.bytes.begin() + 6, datagram.bytes.end());
   return sent;
}

// Each test gets a started object model, a captured wire, one master in the preferences and an
// empty status log. Tests drive a query by taking what was sent, injecting an answer with the same
// key, and calling advance so that the timed steps run.
class ServerQueryTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ServerQuery::reset();
      // The status callback appends "[status:message]" to $Query::log, so a test can compare the
      // order of the reports as well as their text. The progress value is left out.
      Con::evaluate("function onServerQueryStatus(%status, %msg, %progress) {"
                    "   $Query::log = $Query::log @ \"[\" @ %status @ \":\" @ %msg @ \"]\"; }"
                    "function onServerInfoQuery() { return \"Lobby\"; }");
      Con::setVariable("$Query::log", "");
      // All ten master entries are emptied first, so that one set by an earlier test, such as
      // $Pref::Master2, can't add a master to this one.
      for (int i = 0; i < 10; i++)
         Con::setVariable(("$Pref::Master" + std::to_string(i)).c_str(), "");
      // The leading 2 is the region. It matches the region mask set next, so a query finds this
      // master without falling back to another.
      Con::setVariable("$Pref::Master0", "2:IP:127.0.0.1:28002");
      Con::setIntVariable("$pref::Net::RegionMask", 2);
      Con::setIntVariable("$pref::Client::ServerFavoriteCount", 0);
   }
   void TearDown() override
   {
      ServerQuery::reset();
      // Some tests allow connections. Turning that off again matters to the ping test, which
      // starts by expecting no answer.
      NetInterface::get().setAllowConnections(false);
   }

   // Moves the virtual clock and the timed steps on in 10 ms frames.
   static void advance(U32 ms)
   {
      // Time moves in whole frames, so an amount that isn't a multiple of 10 is rounded up: 25
      // would run three frames, 30 ms.
      for (U32 done = 0; done < ms; done += 10)
      {
         // The clock moves before the timed steps, so a step that reads the time sees the frame it
         // runs in.
         Platform::advanceTime(10);
         Sim::advanceTime(10);
      }
   }
   // Empties the wire and keeps one type; datagrams of other types taken with it are lost. A test
   // that needs two types from the same moment has to call wire.take() itself. A second call
   // returns only what was sent since the first.
   std::vector<Sent> sentOfType(U8 type)
   {
      std::vector<Sent> found;
      for (const NetHarness::Datagram& datagram : wire.take())
         if (datagram.bytes[0] == type)
            found.push_back(parse(datagram));
      return found;
   }
   static void inject(const NetAddress& from, std::vector<U8> bytes)
   {
      NetHarness::inject(NetInterface::get(), from, bytes);
   }
   static std::string log() { return Con::getVariable("$Query::log"); }
   // The tests here leave maxPing at 0, and with that a server that answers after 50 ms still
   // stays on the list.
   static void startMasterQuery(U32 maxPing = 0)
   {
      queryMasterServer(0, "any", "any", 0, 255, 16, 0xFFFFFFFF, maxPing, 0, 0);
   }

   // Members are built in this order and destroyed in reverse, so the object model is up before
   // the transport is captured and outlives it.
   SimStarted sim;
   NetHarness::CapturingTransport wire;
};

// The protocol is the field that decides whether a server is queried further: 12 is accepted,
// while 11 is reported as below the minimum. The key has to be the one from the ping being
// answered.
std::vector<U8> pingAnswer(U32 key, U32 protocol, const char* name = "Fake Server")
{
   return Answer(GamePingResponse, 0, key).packed("VER1").u32(protocol).u32(12).u32(1).packed(name).bytes();
}

std::vector<U8> infoAnswer(U32 key, U8 players, const char* mission = "arena.mis")
{
   // The fields are positional, so adding or dropping one shifts all that follow. The tests read
   // several of them back: "arena.mis" comes out as the mission name "arena", and StatusDedicated
   // as a Dedicated value of 1. The 5 is the length of "Lobby" and has to change with it.
   return Answer(GameInfoResponse, 0, key)
      .packed("CTF")
      .packed("Flags")
      .packed(mission)
      .u8(StatusDedicated)
      .u8(players)
      .u8(16)
      .u8(0)
      .u16(900)
      .packed("welcome")
      .u16(5)
      .raw("Lobby")
      .bytes();
}

TEST_F(ServerQueryTest, MasterEntriesAreReadWithTheirRegions)
{
   Con::setVariable("$Pref::Master0", "IP:127.0.0.1:28010");
   Con::setVariable("$Pref::Master1", "0:IP:127.0.0.1:28011");
   // Region 3 is a valid entry but not the region asked for, so it is no match either.
   Con::setVariable("$Pref::Master2", "3:IP:127.0.0.1:28012");
   startConsoleCapture();
   startMasterQuery();
   const std::string printed = takeConsoleCapture();
   EXPECT_NE(printed.find("Bad master server address: 0:IP:127.0.0.1:28011"), std::string::npos);
   // No master is in region 2: the start master is asked.
   EXPECT_NE(printed.find("No master servers found in this region, trying"), std::string::npos);
   const std::vector<Sent> requests = sentOfType(MasterServerListRequest);
   ASSERT_EQ(requests.size(), 1u);
   // The first request carries 255 where a repeated request carries the index of one missing
   // packet, 1 or 2 in the packet test below.
   EXPECT_EQ(requests[0].body[0], 255);
}

TEST_F(ServerQueryTest, AnUnansweredMasterIsAskedThreeTimesThenTheQueryEnds)
{
   startConsoleCapture();
   startMasterQuery();
   // Taking the first request here empties the wire, so the counts below cover only what each wait
   // adds.
   const std::vector<Sent> first = sentOfType(MasterServerListRequest);
   ASSERT_EQ(first.size(), 1u);
   EXPECT_TRUE(Net::compareAddresses(first[0].to, loopback(MasterPort)));
   // Each wait is one frame longer than two seconds and brings exactly one more request. With the
   // first that makes three, and the third wait ends the query instead of sending.
   advance(2010);
   EXPECT_EQ(sentOfType(MasterServerListRequest).size(), 1u);
   advance(2010);
   EXPECT_EQ(sentOfType(MasterServerListRequest).size(), 1u);
   advance(2010);
   EXPECT_EQ(sentOfType(MasterServerListRequest).size(), 0u);
   const std::string printed = takeConsoleCapture();
   EXPECT_NE(printed.find("Found master server IP:127.0.0.1:28002 in same region."), std::string::npos);
   EXPECT_NE(printed.find("Server list request to IP:127.0.0.1:28002 timed out."), std::string::npos);
   EXPECT_NE(printed.find("There are no more master servers to try!"), std::string::npos);
   // The last two tries report that the master is asked again.
   EXPECT_EQ(log(), "[start:Querying master server][update:Retrying the master server...]"
                    "[update:Retrying the master server...][done:No master servers found.]");
   EXPECT_FALSE(isQueryActive());
}

TEST_F(ServerQueryTest, MissingListPacketsAreRequestedAgainThenServersArePingedAndQueried)
{
   startMasterQuery();
   // The key of this request has to be in each list packet, and the repeated requests are expected
   // to carry it too. If nothing was sent, at(0) throws and the test fails here.
   const Sent request = sentOfType(MasterServerListRequest).at(0);
   // A list from another address is not taken.
   inject(loopback(28099), Answer(MasterServerListResponse, 0, request.key).u8(0).u8(1).u16(1).u32(0x0100007F).u16(1).bytes());
   EXPECT_EQ(sentOfType(GamePingRequest).size(), 0u);

   // Packet 1 of 3 lists two servers, and claims more than the datagram holds.
   Answer list(MasterServerListResponse, 0, request.key);
   // Index 0 of 3 packets, then a count of 500 although only two entries follow. The reader has to
   // stop at the end of the datagram, which is why the console line says 2 servers. The line
   // counts packets from one, so index 0 prints as packet 1.
   list.u8(0).u8(3).u16(500);
   // An entry is four address bytes and a port, six bytes, so the two entries take twelve.
   for (U16 port : {28021, 28022})
      list.u8(127).u8(0).u8(0).u8(1).u16(port);
   startConsoleCapture();
   inject(loopback(MasterPort), list.bytes());
   EXPECT_NE(takeConsoleCapture().find("Received server list packet 1 of 3 from the master server (2 servers)."),
             std::string::npos);

   // Packets 2 and 3 are asked for every second, four times, then given up; pinging starts.
   U32 rerequests = 0;
   std::vector<Sent> pings;
   // At most 80 steps of 100 ms, eight seconds, so a query that never starts pinging fails the
   // test rather than hanging it. The loop ends with the step that brings the first pings.
   for (int step = 0; step < 80 && pings.empty(); step++)
   {
      advance(100);
      // Repeated list requests and pings can both turn up here, and sentOfType would throw one
      // kind away.
      for (const NetHarness::Datagram& datagram : wire.take())
      {
         const Sent sent = parse(datagram);
         if (sent.type == GamePingRequest)
            pings.push_back(sent);
         if (sent.type != MasterServerListRequest)
            continue;
         EXPECT_EQ(sent.key, request.key);
         // Packet 0 has arrived, so only indexes 1 and 2 may be asked for.
         EXPECT_TRUE(sent.body[0] == 1 || sent.body[0] == 2);
         rerequests++;
      }
   }
   // Two missing packets, each asked for four times.
   EXPECT_EQ(rerequests, 8u);
   ASSERT_EQ(pings.size(), 2u);
   // The order of the pings isn't relied on. Each is matched to its server by address, because an
   // answer needs the key of that server's own ping.
   const Sent& old = Net::compareAddresses(pings[0].to, loopback(28021)) ? pings[0] : pings[1];
   const Sent& good = Net::compareAddresses(pings[0].to, loopback(28021)) ? pings[1] : pings[0];
   startConsoleCapture();
   inject(loopback(28021), pingAnswer(old.key, 11));
   EXPECT_NE(takeConsoleCapture().find("Protocol for server IP:127.0.0.1:28021 does not meet minimum protocol."),
             std::string::npos);
   // This wait between ping and answer is what $ServerInfo::Ping shows as 50 below.
   advance(50);
   inject(loopback(28022), pingAnswer(good.key, 12));
   advance(10);
   const std::vector<Sent> queries = sentOfType(GameInfoRequest);
   // Only the server that met the minimum protocol is asked for its info.
   ASSERT_EQ(queries.size(), 1u);
   EXPECT_TRUE(Net::compareAddresses(queries[0].to, loopback(28022)));
   inject(loopback(28022), infoAnswer(queries[0].key, 3));
   advance(10);
   EXPECT_FALSE(isQueryActive());
   // The server with the old protocol stays on the list, marked timed out.
   EXPECT_NE(log().find("[done:2 servers found.]"), std::string::npos);

   ASSERT_EQ(getServerList().size(), 2u);
   // Index 1 is the server that answered fully; index 0 is the one with the old protocol. The call
   // has to succeed before the variables below mean anything, as it is what fills them.
   ASSERT_TRUE(Con::evaluate("return setServerInfo(1);")[0] == '1');
   EXPECT_STREQ(Con::getVariable("$ServerInfo::Address"), "IP:127.0.0.1:28022");
   EXPECT_STREQ(Con::getVariable("$ServerInfo::Name"), "Fake Server");
   EXPECT_STREQ(Con::getVariable("$ServerInfo::MissionName"), "arena");
   EXPECT_STREQ(Con::getVariable("$ServerInfo::GameType"), "CTF");
   EXPECT_STREQ(Con::getVariable("$ServerInfo::State"), "Lobby");
   EXPECT_STREQ(Con::getVariable("$ServerInfo::PlayerCount"), "3");
   EXPECT_STREQ(Con::getVariable("$ServerInfo::Ping"), "50");
   EXPECT_STREQ(Con::getVariable("$ServerInfo::Dedicated"), "1");
   EXPECT_EQ(getServerList()[0].status, U32(StatusTimedOut));
   // An index equal to the count is refused and changes nothing.
   EXPECT_STREQ(Con::evaluate("return setServerInfo(2);"), "0");
   EXPECT_STREQ(Con::getVariable("$ServerInfo::Address"), "IP:127.0.0.1:28022");
}

TEST_F(ServerQueryTest, ALanQueryBroadcastsThroughTheSeamAndFiltersNothing)
{
   // The limits 10, 20 and 5000 and both filter flags are passed on purpose. The server below
   // reports 2 players and 900, and still has to end up on the list.
   queryLanServers(28000, 10, 20, 0, 0, 1, 5000, FilterFlag::Dedicated | FilterFlag::NotPassworded);
   const std::vector<NetHarness::Datagram> sent = wire.take();
   ASSERT_EQ(sent.size(), 1u);
   char to[Net::AddressStringSize];
   // As text the address shows both that it is a broadcast and that it carries the port given to
   // the query.
   Net::addressToString(&sent[0].to, to);
   EXPECT_STREQ(to, "IP:Broadcast:28000");
   // The one broadcast key serves for answers from any host: the server at 28030 uses it although
   // no ping was addressed to it.
   const Sent ping = parse(sent[0]);
   EXPECT_EQ(ping.type, GamePingRequest);

   // A server answers the broadcast; the ping, player and CPU filters are not applied.
   advance(30);
   inject(loopback(28030), pingAnswer(ping.key, 12, "Lan Box"));
   // Info requests wait until the broadcast ping has had its time.
   advance(1000);
   const std::vector<Sent> queries = sentOfType(GameInfoRequest);
   ASSERT_EQ(queries.size(), 1u);
   inject(loopback(28030), infoAnswer(queries[0].key, 2));
   advance(10);
   EXPECT_FALSE(isQueryActive());
   ASSERT_EQ(getServerList().size(), 1u);
   EXPECT_STREQ(getServerList()[0].name, "Lan Box");
   EXPECT_EQ(getServerList()[0].numPlayers, 2);
   EXPECT_NE(log().find("[start:Querying LAN servers]"), std::string::npos);
   // A single server has its own wording, unlike the "2 servers found." of the master query.
   EXPECT_NE(log().find("[done:One server found.]"), std::string::npos);
}

TEST_F(ServerQueryTest, AnAnswerWithAWrongKeyOrOutsideAQueryIsIgnored)
{
   // No query is running, so this made-up key belongs to no ping and nothing may be sent in
   // return.
   inject(loopback(28040), pingAnswer(0x10001, 12));
   EXPECT_TRUE(wire.take().empty());
   const NetAddress server = loopback(28040);
   querySingleServer(server);
   const Sent ping = sentOfType(GamePingRequest).at(0);
   inject(server, pingAnswer(ping.key + 1, 12));
   EXPECT_TRUE(sentOfType(GameInfoRequest).empty());
   // The right key is still accepted after the wrong one, so the ignored answer did not use up the
   // ping.
   inject(server, pingAnswer(ping.key, 12));
   advance(10);
   EXPECT_EQ(sentOfType(GameInfoRequest).size(), 1u);
}

TEST_F(ServerQueryTest, TheHeartbeatGoesToEachMasterEveryTwoMinutesUntilStopped)
{
   // This master is in region 1 while the mask is 2, so the two beats below show that the
   // heartbeat doesn't choose by region.
   Con::setVariable("$Pref::Master1", "1:IP:127.0.0.1:28003");
   startHeartbeat();
   std::vector<Sent> beats = sentOfType(GameHeartbeat);
   ASSERT_EQ(beats.size(), 2u);
   EXPECT_EQ(beats[0].key, 0u);
   EXPECT_EQ(beats[0].flags, 0);
   // One frame past two minutes, enough for exactly one more round to the two masters.
   advance(120010);
   EXPECT_EQ(sentOfType(GameHeartbeat).size(), 2u);
   stopHeartbeat();
   // Four minutes would have brought two more rounds had the timer kept running.
   advance(240010);
   EXPECT_EQ(sentOfType(GameHeartbeat).size(), 0u);

   // Stopped right after starting, exactly one round is sent.
   startHeartbeat();
   stopHeartbeat();
   advance(120010);
   // Two datagrams are one round for two masters. This counts all types, so nothing else may have
   // been sent either.
   EXPECT_EQ(wire.take().size(), 2u);
}

TEST_F(ServerQueryTest, AServerAnswersPingsAndInfoRequestsOnlyWhenItMay)
{
   Con::setVariable("$Pref::Server::Name", "A server name longer than twenty-four");
   Con::setVariable("$Server::ServerType", "MultiPlayer");
   const NetAddress client = loopback(28050);
   inject(client, Answer(GamePingRequest, 0, 0x00050007).bytes());
   EXPECT_TRUE(wire.take().empty()); // connections not allowed

   NetInterface::get().setAllowConnections(true);
   // Connections are allowed by now, so it is the NoAnswer flag alone that keeps the server
   // silent.
   inject(client, Answer(GamePingRequest, NoAnswer, 0x00050007).bytes());
   EXPECT_TRUE(wire.take().empty());
   // With RawStrings the text comes back as a length byte and plain characters, which the byte
   // comparisons below depend on. The answer repeats the flags and the key of the request.
   inject(client, Answer(GamePingRequest, RawStrings, 0x00050007).bytes());
   const std::vector<NetHarness::Datagram> answers = wire.take();
   ASSERT_EQ(answers.size(), 1u);
   const Sent answer = parse(answers[0]);
   EXPECT_EQ(answer.type, GamePingResponse);
   EXPECT_EQ(answer.flags, RawStrings);
   EXPECT_EQ(answer.key, 0x00050007u);
   // A length of 4 and "VER1" make five bytes, then two 32-bit values of 12, low byte first: 13
   // bytes in all.
   const std::vector<U8> expected = {4, 'V', 'E', 'R', '1', 12, 0, 0, 0, 12, 0, 0, 0};
   // After those 13 bytes come a 32-bit value that isn't compared and the name with its length
   // byte, 4 + 25. Checking the size first keeps the reads below inside the body.
   ASSERT_GE(answer.body.size(), expected.size() + 4 + 25);
   EXPECT_EQ(std::vector<U8>(answer.body.begin(), answer.body.begin() + 13), expected);
   EXPECT_EQ(answer.body[17], 24);
   // The name is cut to 24 characters, which here ends it inside "than". Comparing up to the end
   // of the body also shows that nothing follows it.
   EXPECT_EQ(std::string(answer.body.begin() + 18, answer.body.end()), "A server name longer tha");

   // A single-player server stays silent on pings but still answers an info request, as the last
   // two checks show.
   Con::setVariable("$Server::ServerType", "singleplayer");
   inject(client, Answer(GamePingRequest, 0, 1).bytes());
   EXPECT_TRUE(wire.take().empty());
   inject(client, Answer(GameInfoRequest, 0, 1).bytes());
   EXPECT_EQ(sentOfType(GameInfoResponse).size(), 1u);
}

TEST_F(ServerQueryTest, TheMasterInfoAnswerCarriesOneIdPerPlayer)
{
   NetInterface::get().setAllowConnections(true);
   // Three players but only two ids in the list, so the third id has to be filled in as zero.
   Con::setIntVariable("$Server::PlayerCount", 3);
   Con::setVariable("$Server::GuidList", "1234\t5678");
   Con::setVariable("$Server::GameType", "CTF");
   Con::setVariable("$Server::MissionType", "Flags");
   startConsoleCapture();
   inject(loopback(28060), Answer(GameMasterInfoRequest, 0, 9).bytes());
   EXPECT_NE(takeConsoleCapture().find("Received info request from a machine [IP:127.0.0.1:28060]."),
             std::string::npos);
   const Sent answer = sentOfType(GameMasterInfoResponse).at(0);
   // string8 "CTF", string8 "Flags", then 1+4+4+1+1+4 bytes before the player count.
   const size_t players = 4 + 6 + 15;
   // 25 bytes before the count, one for the count and three ids of four bytes: 38. The assertion
   // has to come before the pointer reads below.
   ASSERT_EQ(answer.body.size(), players + 1 + 12);
   EXPECT_EQ(answer.body[players], 3);
   const U8* ids = answer.body.data() + players + 1;
   // Ids are sent low byte first. 1234 and 5678 fit in 16 bits, so two bytes are compared; the
   // missing id is checked over all four.
   EXPECT_EQ(ids[0] | ids[1] << 8, 1234);
   EXPECT_EQ(ids[4] | ids[5] << 8, 5678);
   EXPECT_EQ(ids[8] | ids[9] << 8 | ids[10] << 16 | ids[11] << 24, 0);
}
} // namespace

namespace
{
// The number of answers that requests of the type from the addresses get.
U32 reflect(NetHarness::CapturingTransport& wire, U8 type, const std::vector<NetAddress>& from)
{
   // Each request is a bare six-byte header. The count takes in everything on the wire whatever
   // its type, so the wire has to be empty before the call.
   for (const NetAddress& address : from)
      NetHarness::inject(NetInterface::get(), address, Answer(type, RawStrings, 0x00010001).bytes());
   return U32(wire.take().size());
}

std::vector<NetAddress> portsOfOneHost(U32 count)
{
   std::vector<NetAddress> from;
   // Ports start at 33000 again on each call. The count has to stay at or below 32536, or the
   // 16-bit port wraps round to 0.
   for (U32 i = 0; i < count; i++)
      from.push_back(loopback(U16(33000 + i)));
   return from;
}
} // namespace

TEST_F(ServerQueryTest, AnswersToOneHostAreLimitedWhateverItsPorts)
{
   NetInterface::get().setAllowConnections(true);
   Con::setVariable("$Server::ServerType", "MultiPlayer");
   // Long texts make the answers that carry them far larger than the six-byte requests.
   Con::setVariable("$Server::GameType", std::string(200, 'g').c_str());
   Con::setVariable("$Pref::Server::Info", std::string(200, 'i').c_str());
   const U32 perHost = U32(QueryAnswerLimit::DefaultPerSecondPerAddress);
   struct Case
   {
      U8 request;
      U8 answer;
   };
   const Case cases[] = {{GamePingRequest, GamePingResponse},
                         {GameInfoRequest, GameInfoResponse},
                         {GameMasterInfoRequest, GameMasterInfoResponse}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(int(c.request));
      // Without this, one request type would start with the allowance the type before it had left
      // over.
      QueryAnswerLimit::reset();
      // A second's flood of 1000 requests, each from another port: the host gets what it may
      // have at once and what the second adds, not one answer per request.
      U32 answered = 0;
      // A hundred rounds of ten requests. Only the platform clock moves, with no timed steps, so
      // the allowance has to refill from the clock alone.
      for (U32 ms = 0; ms < 1000; ms += 10)
      {
         answered += reflect(wire, c.request, portsOfOneHost(10));
         Platform::advanceTime(10);
      }
      EXPECT_GE(answered, perHost);
      // The host may get one full allowance at once and another as the second passes, hence twice
      // the rate at most.
      EXPECT_LE(answered, 2 * perHost);

      // After a quiet second the host is answered again, exactly as before.
      Platform::advanceTime(1000);
      // Port 33999 isn't among those of the flood, and the new key shows that the answer belongs
      // to this request and not to an earlier one.
      inject(loopback(33999), Answer(c.request, RawStrings, 0x00020003).bytes());
      const std::vector<Sent> answers = sentOfType(c.answer);
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_EQ(answers[0].key, 0x00020003u);
      EXPECT_EQ(answers[0].flags, RawStrings);
   }
}

TEST_F(ServerQueryTest, AnswersInAllAreLimitedAndComeFromThePreferences)
{
   NetInterface::get().setAllowConnections(true);
   Con::setVariable("$Server::ServerType", "MultiPlayer");
   // Called before the preferences are set, so that the values written below reach the limiter.
   QueryAnswerLimit::consoleInit();
   // One request from each of 400 hosts at once (127.0.0.1 not among them): the total's
   // second's worth is answered.
   std::vector<NetAddress> hosts;
   for (U32 i = 0; i < 400; i++)
   {
      NetAddress address = loopback(28070);
      address.netNum[2] = U8(i / 200);
      address.netNum[3] = U8(2 + i % 200);
      hosts.push_back(address);
   }
   EXPECT_EQ(reflect(wire, GamePingRequest, hosts), U32(QueryAnswerLimit::DefaultPerSecond));

   Con::setIntVariable("$pref::Net::MaxQueryAnswersPerSecond", 1000);
   Con::setIntVariable("$pref::Net::MaxQueryAnswersPerSecondPerAddress", 2);
   // The volley above used up the total and the clock hasn't moved since, so the allowances have
   // to be renewed by hand.
   QueryAnswerLimit::reset();
   EXPECT_EQ(reflect(wire, GamePingRequest, hosts), 400u);
   EXPECT_EQ(reflect(wire, GameInfoRequest, portsOfOneHost(5)), 2u);
   // The defaults are put back because later tests would otherwise run with these limits.
   Con::setIntVariable("$pref::Net::MaxQueryAnswersPerSecond", QueryAnswerLimit::DefaultPerSecond);
   Con::setIntVariable("$pref::Net::MaxQueryAnswersPerSecondPerAddress", QueryAnswerLimit::DefaultPerSecondPerAddress);
}

TEST_F(ServerQueryTest, LinesAboutMasterInfoRequestsAreThrottled)
{
   NetInterface::get().setAllowConnections(true);
   std::vector<NetAddress> hosts;
   // One request from each of 50 hosts keeps the limit per host out of the way.
   for (U32 i = 0; i < 50; i++)
   {
      NetAddress address = loopback(28080);
      address.netNum[3] = U8(1 + i);
      hosts.push_back(address);
   }
   // A window of its own, whatever lines earlier tests printed.
   Platform::advanceTime(1000);
   startConsoleCapture();
   // Only the console lines are throttled: all 50 requests are still answered.
   EXPECT_EQ(reflect(wire, GameMasterInfoRequest, hosts), 50u);
   Platform::advanceTime(1000);
   // The count of lines left out is printed once a further request comes in after the window has
   // ended, so one more is sent.
   reflect(wire, GameMasterInfoRequest, {loopback(28081)});
   const std::string log = takeConsoleCapture();
   size_t lines = 0;
   for (size_t at = log.find("Received info request from"); at != std::string::npos;
        at = log.find("Received info request from", at + 1))
      lines++;
   // Ten lines from the first window and one for the later request. The other 40 of the 50 are
   // covered by the summary line.
   EXPECT_EQ(lines, 11u);
   EXPECT_NE(log.find("Server query: 40 lines about info requests were not printed"), std::string::npos);
}
