// Hostile peers on plain UDP sockets of 127.0.0.1 against the game's port, each socket a new
// source port of the same host: a password guesser that changes its port every few guesses, a
// handshake flood, and a stream of query requests that would be answered to a forged address.
// The engine runs its own socket layer and dispatch; the peers only send and read datagrams.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "core/bitStream.h"
#include "game/net/gameConnection.h"
#include "game/net/joinPassword.h"
#include "game/net/serverQuery.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "sim/net/netInterface.h"
#include "sim/net/queryAnswerLimit.h"
#include "support/simStart.h"
#include "support/udpPeer.h"

namespace
{
// The connection class the hostile peers ask for; its namespace takes every request.
class HostileTestConnection : public GameConnection
{
public:
   DECLARE_CONSOLE_CLASS(HostileTestConnection, GameConnection);
};
IMPLEMENT_CONSOLE_CLASS(HostileTestConnection);
NetConnection::RemoteCreatable gHostileTestConnectionRemote(&HostileTestConnection::smClassRep);

// Hands every received datagram to the game's network interface, as the game does.
class DispatchingGame : public GameInterface
{
public:
   void processPacketReceiveEvent(const PacketReceiveEvent* event) override
   {
      NetInterface::get().processPacketReceiveEvent(*event);
   }
};

std::vector<U8> bytesOf(const BitStream& stream)
{
   return std::vector<U8>(stream.getBuffer(), stream.getBuffer() + stream.getPosition());
}

class HostilePeer : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_TRUE(Net::openPort(mPort));
      JoinPassword::reset();
      ServerQuery::reset();
      NetInterface::get().setAllowConnections(true);
      Con::evaluate("function HostileTestConnection::onConnectRequest(%this, %address) { return \"\"; }");
      Con::setVariable("$Pref::Server::Password", "");
      Con::setVariable("$Server::ServerType", "MultiPlayer");
   }
   void TearDown() override
   {
      NetInterface::get().setAllowConnections(false);
      Con::setVariable("$Pref::Server::Password", "");
      ServerQuery::reset();
      Net::closePort();
   }

   // Runs the engine's socket layer and dispatch until the peer has a datagram, at most a
   // second; the datagram, or an empty text.
   std::string answerTo(PeerSocket& peer, const std::vector<U8>& request)
   {
      peer.sendTo(mPort, request);
      for (U32 pass = 0; pass < 500; pass++)
      {
         Net::process();
         mGame.processEvents();
         std::string answer = peer.receiveWaiting();
         if (!answer.empty())
            return answer;
         std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      return "";
   }

   // A game connection's handshake from the peer's socket, with the password; "accepted", or
   // the reason of the reject.
   std::string join(PeerSocket& peer, const char* password)
   {
      // Paced to what the challenge answers allow one host.
      Platform::advanceTime(1000 / QueryAnswerLimit::DefaultPerSecondPerAddress);
      U8 buffer[512];
      const U32 sequence = 0x7000 + peer.port();
      BitStream challenge(buffer, sizeof(buffer));
      challenge.write(U8(NetInterface::ConnectChallengeRequest));
      challenge.write(sequence);
      const std::string response = answerTo(peer, bytesOf(challenge));
      if (response.size() < 21 || U8(response[0]) != NetInterface::ConnectChallengeResponse)
         return "no challenge";

      BitStream request(buffer, sizeof(buffer));
      request.write(U8(NetInterface::ConnectRequest));
      request.write(sequence);
      request.write(U32(16), response.data() + 5);
      request.writeString("HostileTestConnection");
      HostileTestConnection fields;
      fields.setJoinPassword(password);
      fields.writeConnectRequest(request);
      std::string answer = answerTo(peer, bytesOf(request));
      if (!answer.empty() && U8(answer[0]) == NetInterface::ConnectAccept)
         return "accepted";
      if (answer.empty() || U8(answer[0]) != NetInterface::ConnectReject)
         return "no answer";
      BitStream reader(reinterpret_cast<U8*>(answer.data()), S32(answer.size()));
      U8 type;
      U32 rejected;
      char reason[256] = {};
      reader.read(&type);
      reader.read(&rejected);
      reader.readString(reason);
      return reason;
   }

   SimStarted mSim;
   DispatchingGame mGame;
   const U16 mPort = freeUdpPort();
};
} // namespace

TEST_F(HostilePeer, AGuesserThatChangesItsPortEveryFourGuessesIsLockedOut)
{
   Con::setVariable("$Pref::Server::Password", "opensesame");
   std::unique_ptr<PeerSocket> peer;
   for (U32 guess = 0; guess < 40; guess++)
   {
      if (guess % 4 == 0)
         peer = std::make_unique<PeerSocket>();
      EXPECT_EQ(join(*peer, ("guess" + std::to_string(guess)).c_str()), "CHR_PASSWORD") << "guess " << guess;
   }
   PeerSocket fresh;
   EXPECT_EQ(join(fresh, "opensesame"), "CHR_PASSWORD") << "the host is locked out, whatever its port";
}

TEST_F(HostilePeer, AHandshakeFloodFromOneHostSetsUpOnlyAFewConnections)
{
   U32 accepted = 0;
   U32 busy = 0;
   // Every peer keeps its socket to the end: a closed socket's port can be handed to a later
   // peer, whose request the server then takes for a reconnection of the pending one.
   std::vector<std::unique_ptr<PeerSocket>> peers;
   for (U32 i = 0; i < 100; i++)
   {
      PeerSocket& peer = *peers.emplace_back(std::make_unique<PeerSocket>());
      const std::string answer = join(peer, "");
      accepted += answer == "accepted";
      busy += answer == NetInterface::BusyRejectReason;
   }
   EXPECT_EQ(accepted, U32(NetInterface::DefaultMaxConnectionsPerAddress));
   EXPECT_EQ(busy, 100 - accepted);
   U32 held = 0;
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
      held += walk->isNetworkConnection() && !walk->isConnectionToServer();
   std::printf("100 handshakes from one host: %u connections held, %u told the server is busy\n", held, busy);
   EXPECT_EQ(held, U32(NetInterface::DefaultMaxConnectionsPerAddress));
}

TEST_F(HostilePeer, ChallengeRequestsGetNoMoreAnswersThanQueriesDo)
{
   // 200 challenge requests of 5 bytes from one socket, as a forged source would send them:
   // a second's worth of answers of 21 bytes comes back, shared with the query answers.
   PeerSocket peer;
   const std::vector<U8> challenge = {NetInterface::ConnectChallengeRequest, 1, 2, 3, 4};
   U8 buffer[16];
   BitStream query(buffer, sizeof(buffer));
   query.write(U8(ServerQuery::GameInfoRequest));
   query.write(U8(0));
   query.write(U32(0x00010001));
   struct Case
   {
      U32 queries;
      U32 challenges;
      U32 expectedAnswers;
   };
   const U32 perHost = U32(QueryAnswerLimit::DefaultPerSecondPerAddress);
   const Case cases[] = {{0, 200, perHost}, {4, 200, perHost}, {perHost, 50, perHost}};
   for (const Case& c : cases)
   {
      // A second of quiet fills the host's bucket again.
      Platform::advanceTime(1000);
      for (U32 i = 0; i < c.queries; i++)
         peer.sendTo(mPort, bytesOf(query));
      for (U32 i = 0; i < c.challenges; i++)
         peer.sendTo(mPort, challenge);
      for (U32 pass = 0; pass < 20; pass++)
      {
         Net::process();
         mGame.processEvents();
         std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      U32 answers = 0;
      U32 challengeAnswers = 0;
      size_t bytesOut = 0;
      for (std::string answer = peer.receiveWaiting(); !answer.empty() && answers < 1000;
           answer = peer.receiveWaiting())
      {
         answers++;
         challengeAnswers += U8(answer[0]) == NetInterface::ConnectChallengeResponse;
         bytesOut += answer.size();
      }
      const size_t bytesIn = c.queries * bytesOf(query).size() + c.challenges * challenge.size();
      std::printf("%u queries and %u challenge requests (%zu bytes): %u answers (%u to challenges), %zu bytes\n",
                  c.queries, c.challenges, bytesIn, answers, challengeAnswers, bytesOut);
      EXPECT_EQ(answers, c.expectedAnswers) << c.queries << " queries";
      EXPECT_EQ(challengeAnswers, c.expectedAnswers - std::min(c.queries, c.expectedAnswers))
         << c.queries << " queries";
      if (!c.queries)
      {
         EXPECT_LT(bytesOut, bytesIn) << "the challenge answers outweigh their requests";
      }
   }
}

TEST_F(HostilePeer, AStreamOfQueryRequestsGetsOnlyASecondsWorthOfAnswers)
{
   PeerSocket peer;
   U8 buffer[16];
   BitStream request(buffer, sizeof(buffer));
   request.write(U8(ServerQuery::GameInfoRequest));
   request.write(U8(0));
   request.write(U32(0x00010001));
   for (U32 i = 0; i < 200; i++)
      peer.sendTo(mPort, bytesOf(request));
   for (U32 pass = 0; pass < 20; pass++)
   {
      Net::process();
      mGame.processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
   }
   U32 answers = 0;
   while (!peer.receiveWaiting().empty())
      answers++;
   EXPECT_EQ(answers, U32(QueryAnswerLimit::DefaultPerSecondPerAddress));
}
