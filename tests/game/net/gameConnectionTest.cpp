// The game connection over the connect handshake, both hosts in this process: the request's
// fields and the reasons for refusing it, the join password's limits, the accept's protocol,
// what each side becomes once accepted, and a kick's reason reaching the client.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "core/bitStream.h"
#include "game/net/gameConnection.h"
#include "game/net/joinPassword.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "sim/net/netHarness.h"
#include "sim/net/netInterface.h"
#include "sim/net/queryAnswerLimit.h"
#include "sim/simManager.h"
#include "sim/simSet.h"
#include "support/consoleCapture.h"
#include "support/peakMemory.h"
#include "support/simStart.h"

using NetHarness::loopback;

namespace
{
// The fields a test client puts in its connect request.
struct RequestFields
{
   std::string game = GameConnection::GameString;
   U32 currentProtocol = GameConnection::CurrentProtocol;
   U32 minProtocol = GameConnection::MinProtocol;
   std::string password;
   std::vector<std::string> args;
};
RequestFields gRequest;

// A game connection whose request carries gRequest; the server's end is of the same class,
// whose namespace holds the test's "onConnectRequest".
class CraftedGameConnection : public GameConnection
{
public:
   DECLARE_CONSOLE_CLASS(CraftedGameConnection, GameConnection);

   void writeConnectRequest(BitStream& stream) override
   {
      NetConnection::writeConnectRequest(stream);
      stream.writeString(gRequest.game.c_str());
      stream.write(gRequest.currentProtocol);
      stream.write(gRequest.minProtocol);
      stream.writeString(gRequest.password.c_str());
      stream.write(U32(gRequest.args.size()));
      for (const std::string& arg : gRequest.args)
         stream.writeString(arg.c_str());
   }
};
IMPLEMENT_CONSOLE_CLASS(CraftedGameConnection);
NetConnection::RemoteCreatable gCraftedRemote(&CraftedGameConnection::smClassRep);

const char* const Callbacks = R"(
function CraftedGameConnection::onConnectRequest(%this, %address, %a0, %a1, %a2, %a3, %a4, %a5, %a6, %a7,
                                                 %a8, %a9, %a10, %a11, %a12, %a13, %a14, %a15)
{
   $request = %address SPC %a0 SPC %a15;
   return $refuseWith;
}
function GameConnection::onConnect(%this, %a0) { $connected = %this.getId() SPC %a0; }
function GameConnection::onConnectionAccepted(%this) { $accepted = %this.getId(); }
function GameConnection::onConnectRequestRejected(%this, %reason) { $rejected = %reason; }
function GameConnection::onConnectionDropped(%this, %reason) { $dropped = %reason; }
function GameConnection::onDrop(%this, %reason) { $drop = %reason; }
)";

class GameConnectionTest : public ::testing::Test
{
protected:
   // The test's client; a test may move it to another source port.
   NetAddress mClient = loopback(29201);
   const NetAddress mServer = loopback(29202);

   void SetUp() override
   {
      gRequest = RequestFields();
      JoinPassword::reset();
      mNet.setAllowConnections(true);
      Platform::advanceTime(NetInterface::TimeoutCheckIntervalMs + 1);
      mNet.expireConnections();
      Con::evaluate(Callbacks);
      for (const char* name : {"$request", "$refuseWith", "$connected", "$accepted", "$rejected", "$dropped",
                               "$drop", "$Pref::Server::Password"})
         Con::setVariable(name, "");
   }
   void TearDown() override { mNet.setAllowConnections(false); }

   void pump()
   {
      for (U32 delivered = 0; delivered < 100 && !mWire.sent.empty(); delivered++)
      {
         NetHarness::Datagram datagram = mWire.sent.front();
         mWire.sent.erase(mWire.sent.begin());
         const NetAddress& sender = Net::compareAddresses(datagram.to, mServer) ? mClient : mServer;
         NetHarness::inject(mNet, sender, datagram.bytes);
      }
   }

   // Runs the handshake of a new client of the class; answers the client while it lives.
   GameConnection* connect(GameConnection* client = new CraftedGameConnection)
   {
      EXPECT_TRUE(client->registerObject());
      Sim::getRootGroup()->addObject(client);
      client->setNetAddress(mServer);
      SimObjectPtr<GameConnection> kept = client;
      mNet.startConnection(client);
      pump();
      return kept;
   }

   GameConnection* serverSide() { return dynamic_cast<GameConnection*>(NetConnection::lookup(mClient)); }

   SimStarted mSim;
   NetHarness::CapturingTransport mWire;
   NetInterface& mNet = NetInterface::get();
};

std::vector<std::string> numberedArgs(U32 count)
{
   std::vector<std::string> args;
   for (U32 i = 0; i < count; i++)
      args.push_back("arg" + std::to_string(i));
   return args;
}
} // namespace

TEST_F(GameConnectionTest, RequestsAreRefusedWithTheReasonOfTheirFirstFault)
{
   struct Case
   {
      const char* what;
      RequestFields fields;
      const char* serverPassword;
      const char* refuseWith;
      const char* reason; // "" when accepted
   };
   const RequestFields plain;
   auto with = [&](auto change) {
      RequestFields fields = plain;
      change(fields);
      return fields;
   };
   const Case cases[] = {
      {"another game", with([](RequestFields& f) { f.game = "Other Game"; }), "", "", "CHR_GAME"},
      {"protocol 11", with([](RequestFields& f) { f.currentProtocol = 11; }), "", "", "CHR_PROTOCOL_LESS"},
      {"minimum 13", with([](RequestFields& f) { f.minProtocol = 13; }), "", "", "CHR_PROTOCOL_GREATER"},
      {"password in other case", with([](RequestFields& f) { f.password = "Secret"; }), "secret", "",
       "CHR_PASSWORD"},
      {"17 arguments", with([](RequestFields& f) { f.args = numberedArgs(17); }), "", "", "CR_INVALID_ARGS"},
      {"the script refuses", plain, "", "Server is full", "Server is full"},
      {"any password when none is set", with([](RequestFields& f) { f.password = "whatever"; }), "", "", ""},
      {"the right password", with([](RequestFields& f) { f.password = "secret"; }), "secret", "", ""},
   };
   for (const Case& c : cases)
   {
      gRequest = c.fields;
      Con::setVariable("$Pref::Server::Password", c.serverPassword);
      Con::setVariable("$refuseWith", c.refuseWith);
      Con::setVariable("$rejected", "");
      GameConnection* client = connect();
      EXPECT_STREQ(Con::getVariable("$rejected"), c.reason) << c.what;
      EXPECT_EQ(serverSide() != nullptr, *c.reason == 0) << c.what;
      if (client)
         client->deleteObject();
      pump();
   }
}

TEST_F(GameConnectionTest, SixteenArgumentsReachTheCallbackAfterTheAddressAndOnConnect)
{
   gRequest.args = numberedArgs(16);
   GameConnection* client = connect();
   ASSERT_NE(client, nullptr);
   char address[Net::AddressStringSize];
   Net::addressToString(&mClient, address);
   EXPECT_EQ(std::string(Con::getVariable("$request")), std::string(address) + " arg0 arg15");
   GameConnection* server = serverSide();
   ASSERT_NE(server, nullptr);
   EXPECT_EQ(server->getConnectArgc(), 16u);
   EXPECT_EQ(std::string(Con::getVariable("$connected")), std::to_string(server->getId()) + " arg0");
   EXPECT_EQ(server->getGroup(), Sim::getClientGroup());
   EXPECT_NE(server->getGhostSender(), nullptr);
   EXPECT_EQ(server->getGhostReceiver(), nullptr);
   EXPECT_NE(client->getGhostReceiver(), nullptr);
   EXPECT_EQ(GameConnection::getServerConnection(), client);
   EXPECT_EQ(std::string(Con::getVariable("$accepted")), std::to_string(client->getId()));
   EXPECT_EQ(client->getProtocolVersion(), 12u);
   client->deleteObject();
   EXPECT_EQ(GameConnection::getServerConnection(), nullptr);
}

TEST_F(GameConnectionTest, AServerWithoutOnConnectRequestTakesNoOne)
{
   GameConnection* client = connect(new GameConnection);
   EXPECT_EQ(serverSide(), nullptr);
   EXPECT_STRNE(Con::getVariable("$rejected"), "");
   if (client)
      client->deleteObject();
}

// A test may have a plain game connection offer another protocol range; unset, it offers this
// build's own, which passes the protocol checks (and this server, without "onConnectRequest"
// for the class, then refuses it for that).
TEST_F(GameConnectionTest, TheOfferedProtocolRangeCanBeSetForATest)
{
   struct Case
   {
      const char* current;
      const char* minimum;
      const char* reason;
   };
   const Case cases[] = {
      {"11", "", "CHR_PROTOCOL_LESS"},
      {"", "13", "CHR_PROTOCOL_GREATER"},
      {"12", "12", "CR_SERVERREFUSED"},
      {"", "", "CR_SERVERREFUSED"},
   };
   for (const Case& c : cases)
   {
      Con::setVariable("$GameConnection::testCurrentProtocol", c.current);
      Con::setVariable("$GameConnection::testMinProtocol", c.minimum);
      Con::setVariable("$rejected", "");
      GameConnection* client = connect(new GameConnection);
      EXPECT_STREQ(Con::getVariable("$rejected"), c.reason) << c.current << " " << c.minimum;
      if (client)
         client->deleteObject();
      pump();
   }
   Con::setVariable("$GameConnection::testCurrentProtocol", "");
   Con::setVariable("$GameConnection::testMinProtocol", "");
}

TEST_F(GameConnectionTest, RepeatedWrongPasswordsLockTheAddressOut)
{
   Con::setVariable("$Pref::Server::Password", "secret");
   startConsoleCapture();
   for (U32 attempt = 0; attempt < JoinPassword::MaxFailedAttempts; attempt++)
   {
      gRequest.password = "guess" + std::to_string(attempt);
      if (GameConnection* client = connect())
         client->deleteObject();
      EXPECT_STREQ(Con::getVariable("$rejected"), "CHR_PASSWORD");
   }
   gRequest.password = "secret";
   GameConnection* client = connect();
   EXPECT_STREQ(Con::getVariable("$rejected"), "CHR_PASSWORD") << "locked out";
   EXPECT_EQ(serverSide(), nullptr);
   if (client)
      client->deleteObject();
   const std::string console = takeConsoleCapture();
   EXPECT_EQ(console.find("secret"), std::string::npos) << "the password is never printed";
   EXPECT_EQ(console.find("guess"), std::string::npos);
}

TEST_F(GameConnectionTest, AHostThatTakesANewPortEveryFewGuessesIsStillLockedOut)
{
   Con::setVariable("$Pref::Server::Password", "secret");
   // 240 wrong guesses, four from each source port.
   for (U32 guess = 0; guess < 240; guess++)
   {
      mClient = loopback(U16(31000 + guess / 4));
      // Paced to what the challenge answers allow one host.
      Platform::advanceTime(1000 / QueryAnswerLimit::DefaultPerSecondPerAddress);
      gRequest.password = "guess" + std::to_string(guess);
      Con::setVariable("$rejected", "");
      if (GameConnection* client = connect())
         client->deleteObject();
      EXPECT_STREQ(Con::getVariable("$rejected"), "CHR_PASSWORD") << "guess " << guess;
   }
   // The right password from yet another port of the same host is refused until the lockout
   // has run out, then taken.
   mClient = loopback(31999);
   gRequest.password = "secret";
   Con::setVariable("$rejected", "");
   if (GameConnection* client = connect())
      client->deleteObject();
   EXPECT_STREQ(Con::getVariable("$rejected"), "CHR_PASSWORD") << "the host is locked out";
   EXPECT_EQ(serverSide(), nullptr);

   Platform::advanceTime(JoinPassword::LockoutMs);
   Con::setVariable("$rejected", "");
   GameConnection* client = connect();
   EXPECT_STREQ(Con::getVariable("$rejected"), "");
   EXPECT_NE(serverSide(), nullptr) << "the lockout ends";
   if (client)
      client->deleteObject();
}

TEST_F(GameConnectionTest, OtherHostsAreNotLockedOutAndOldFailuresAreForgotten)
{
   Con::setVariable("$Pref::Server::Password", "secret");
   auto tryPassword = [&](const NetAddress& from, const char* password) {
      mClient = from;
      gRequest.password = password;
      Con::setVariable("$rejected", "");
      GameConnection* client = connect();
      const bool taken = serverSide() != nullptr;
      if (client)
         client->deleteObject();
      return taken;
   };
   NetAddress other = loopback(29201);
   other.netNum[3] = 2;
   for (U32 guess = 0; guess < JoinPassword::MaxFailedAttempts; guess++)
      EXPECT_FALSE(tryPassword(loopback(U16(32000 + guess)), "wrong"));
   EXPECT_FALSE(tryPassword(loopback(32100), "secret")) << "127.0.0.1 is locked out";
   EXPECT_TRUE(tryPassword(other, "secret")) << "127.0.0.2 is another host";

   // Fewer failures than a lockout takes are forgotten once a lockout's time has passed.
   Platform::advanceTime(JoinPassword::LockoutMs);
   for (U32 round = 0; round < 2; round++)
   {
      for (U32 guess = 0; guess + 1 < JoinPassword::MaxFailedAttempts; guess++)
         EXPECT_FALSE(tryPassword(loopback(U16(32200 + guess)), "wrong"));
      Platform::advanceTime(JoinPassword::LockoutMs);
   }
   EXPECT_TRUE(tryPassword(loopback(32300), "secret"));
}

TEST_F(GameConnectionTest, AHandshakeFloodSetsUpOnlyAFewGameConnections)
{
   // A game connection set up for a request holds its ghosting and string tables until its
   // peer leaves or it times out; a flood of 400 handshakes from the ports of one host, paced
   // so that every challenge is answered, sets up only as many as one host may hold.
   // Each holds some 370 KB: the 400 would need some 150 MB.
   EXPECT_PEAK_MEMORY_WITHIN(16 << 20, [&] {
      for (U32 i = 0; i < 400; i++)
      {
         Platform::advanceTime(1000 / QueryAnswerLimit::DefaultPerSecondPerAddress);
         CraftedGameConnection prototype;
         NetHarness::floodHandshake(mNet, mWire, loopback(U16(42000 + i)), prototype);
      }
   });
}

TEST_F(GameConnectionTest, ConnectionsPastTheirFirstAckAreBoundedUntilTheyGoAndThenFreed)
{
   // One round: 64 peers (eight ports of eight hosts) join, acknowledge the server's first
   // packet and fall silent; another port of a host is told the server is busy; the server
   // holds the 64 until they time out, and then none.
   const U32 hosts = U32(NetInterface::DefaultMaxConnections / NetInterface::DefaultMaxConnectionsPerAddress);
   const U32 ports = U32(NetInterface::DefaultMaxConnectionsPerAddress);
   auto serverConnections = [] {
      U32 held = 0;
      for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
         held += walk->isNetworkConnection() && !walk->isConnectionToServer();
      return held;
   };
   struct Round
   {
      U32 acknowledged = 0;
      U32 heldAfterJoining = 0;
      std::string extraAnswer;
      U32 heldAfterLeaving = 0;
      U32 msToTimeOut = 0;
   };
   auto playRound = [&] {
      Round round;
      std::vector<SimObjectPtr<GameConnection>> clients;
      for (U32 host = 0; host < hosts; host++)
         for (U32 port = 0; port < ports; port++)
         {
            mClient = loopback(U16(33000 + port));
            mClient.netNum[3] = U8(10 + host);
            SimObjectPtr<GameConnection> client = connect();
            GameConnection* server = serverSide();
            if (client.isNull() || !server)
               continue;
            server->sendPacketIfDue(true);
            pump();
            client->sendPacketIfDue(true);
            pump();
            round.acknowledged += server->isConnectionEstablished();
            clients.push_back(client);
         }
      round.heldAfterJoining = serverConnections();
      NetAddress extra = loopback(33999);
      extra.netNum[3] = 10;
      CraftedGameConnection prototype;
      round.extraAnswer = NetHarness::floodHandshake(mNet, mWire, extra, prototype);
      // The peers leave without a word: their disconnect datagrams never arrive.
      for (SimObjectPtr<GameConnection>& client : clients)
         if (!client.isNull())
            client->deleteObject();
      mWire.sent.clear();
      for (U32 check = 0; check < 40 && serverConnections(); check++)
      {
         Platform::advanceTime(NetConnection::PingTimeoutMs + 1);
         round.msToTimeOut += NetConnection::PingTimeoutMs + 1;
         mNet.expireConnections();
         mWire.sent.clear();
      }
      round.heldAfterLeaving = serverConnections();
      // The lines the round printed are not the connections' memory.
      Con::cls();
      return round;
   };

   // The memory of the connections that went serves the next ones: six rounds need less than
   // twice what the first needs, where connections kept would need six times as much.
   if (peakMemory::FreedMemoryIsReused)
   {
      const int64_t oneRound = peakMemory::riseOf([&] { playRound(); });
      const int64_t sixRounds = peakMemory::riseOf([&] {
         for (U32 i = 0; i < 6; i++)
            playRound();
      });
      std::printf("peak rise of one round %.1f MB, of six rounds %.1f MB\n", double(oneRound) / 1e6,
                  double(sixRounds) / 1e6);
      EXPECT_GT(oneRound, 0);
      EXPECT_GT(sixRounds, 0);
      EXPECT_LT(sixRounds, oneRound * 2);
   }

   const Round round = playRound();
   std::printf("%u peers past their first ack: %u held, another told \"%s\"; %u held %u ms after they left\n",
               round.acknowledged, round.heldAfterJoining, round.extraAnswer.c_str(), round.heldAfterLeaving,
               round.msToTimeOut);
   EXPECT_EQ(round.acknowledged, hosts * ports);
   EXPECT_EQ(round.heldAfterJoining, U32(NetInterface::DefaultMaxConnections));
   EXPECT_EQ(round.extraAnswer, NetInterface::BusyRejectReason);
   EXPECT_EQ(round.heldAfterLeaving, 0u);
}

TEST(JoinPasswordCompare, EqualityIsExactAndCaseSensitive)
{
   struct Case
   {
      const char* a;
      const char* b;
      bool equal;
   };
   const Case cases[] = {{"secret", "secret", true}, {"secret", "Secret", false}, {"secret", "secre", false},
                         {"", "", true},             {"", "x", false},           {"abc\x01", "abc", false}};
   for (const Case& c : cases)
      EXPECT_EQ(JoinPassword::constantTimeEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST_F(GameConnectionTest, AKickedClientIsToldTheReasonAndTheServerDrops)
{
   GameConnection* client = connect();
   ASSERT_NE(client, nullptr);
   ASSERT_NE(serverSide(), nullptr);
   EXPECT_TRUE(Con::evaluatef("%d.delete(\"You were kicked\");", serverSide()->getId()) != nullptr);
   EXPECT_STREQ(Con::getVariable("$drop"), "You were kicked");
   pump();
   EXPECT_STREQ(Con::getVariable("$dropped"), "You were kicked");
   EXPECT_EQ(NetConnection::lookup(mServer), nullptr);
}

TEST_F(GameConnectionTest, GetServerConnectionWithoutOneIsAnError)
{
   startConsoleCapture();
   GameConnection* connection = new GameConnection;
   ASSERT_TRUE(connection->registerObject());
   EXPECT_STREQ(Con::evaluatef("return %d.getServerConnection();", connection->getId()), "-1");
   connection->deleteObject();
   EXPECT_NE(takeConsoleCapture().find("GameConnection::getServerConnection - no connection available."),
             std::string::npos);
}
