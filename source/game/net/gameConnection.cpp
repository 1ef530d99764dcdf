// The game connection's handshake fields, its connection events and its packets.
#include "game/net/gameConnection.h"

#include <cstdio>

#include "console/console.h"
#include "core/bitStream.h"
#include "core/memory.h"
#include "game/net/joinPassword.h"
#include "platform/platformNet.h"
#include "platform/platformString.h"
#include "sim/net/netInterface.h"
#include "sim/simEvents.h"
#include "sim/simManager.h"
#include "sim/simSet.h"

// Carries a connection from the join request, through acceptance, to its end. The connect request
// and the accept reply are unlabelled runs of fields, so each write method and its matching read
// method must keep the same order. The server's reader stores the connect arguments and protocol
// version that connectionAccepted and writeConnectAccept use later. On the client, a loss goes
// straight to a script callback; on the server it is stored as a disconnect reason until onRemove
// passes it on.
IMPLEMENT_CONSOLE_CLASS(GameConnection);
static NetConnection::RemoteCreatable gGameConnectionRemote(&GameConnection::smClassRep);

SimObjectPtr<GameConnection> GameConnection::smServerConnection;

namespace
{
// Test seam: a client offers another protocol range than this build's while these variables
// hold a number, so that a server's refusal of an old or a too new client can be seen between
// two programs. Empty (as they start) means this build's own numbers.
const char* const TestCurrentProtocolVariable = "$GameConnection::testCurrentProtocol";
const char* const TestMinProtocolVariable = "$GameConnection::testMinProtocol";

// Non-empty text counts as an override, so "0" offers protocol 0 instead of falling back to ours.
U32 offeredProtocol(const char* testVariable, U32 ours)
{
   return *Con::getVariable(testVariable) ? U32(Con::getIntVariable(testVariable)) : ours;
}
} // namespace

GameConnection::~GameConnection()
{
   freeConnectArgs();
   Memory::free(mJoinPassword);
}

GameConnection* GameConnection::getServerConnection()
{
   return smServerConnection;
}

void GameConnection::setJoinPassword(const char* password)
{
   Memory::free(mJoinPassword);
   mJoinPassword = strDuplicate(password, __FILE__, __LINE__);
}

void GameConnection::setConnectArgs(U32 argc, const char** argv)
{
   freeConnectArgs();
   // With 20 texts only the first 16 are kept, so the count sent in a request stays within what
   // readConnectRequest accepts.
   mConnectArgc = argc < MaxConnectArgs ? argc : MaxConnectArgs;
   for (U32 i = 0; i < mConnectArgc; i++)
      mConnectArgv[i] = strDuplicate(argv[i], __FILE__, __LINE__);
}

void GameConnection::freeConnectArgs()
{
   for (U32 i = 0; i < mConnectArgc; i++)
   {
      Memory::free(mConnectArgv[i]);
      mConnectArgv[i] = nullptr;
   }
   // With the count at zero a second call frees nothing, which lets both setConnectArgs and the
   // destructor call this.
   mConnectArgc = 0;
}

void GameConnection::setDisconnectReason(const char* reason)
{
   // Cuts the text to 255 characters and turns a null reason into an empty one.
   std::snprintf(mDisconnectReason, sizeof(mDisconnectReason), "%s", reason ? reason : "");
}

// ---- The handshake ----------------------------------------------------------------------------

void GameConnection::writeConnectRequest(BitStream& stream)
{
   Parent::writeConnectRequest(stream);
   stream.writeString(GameString);
   stream.write(offeredProtocol(TestCurrentProtocolVariable, CurrentProtocol));
   // The minimum follows the current number; while both are 12, swapping them on one end would go
   // unnoticed.
   stream.write(offeredProtocol(TestMinProtocolVariable, MinProtocol));
   // A missing password still takes its place as an empty string, or the reader would take the
   // argument count for it.
   stream.writeString(mJoinPassword ? mJoinPassword : "");
   stream.write(mConnectArgc);
   for (U32 i = 0; i < mConnectArgc; i++)
      stream.writeString(mConnectArgv[i]);
}

bool GameConnection::readConnectRequest(BitStream& stream, const char** errorText)
{
   if (!Parent::readConnectRequest(stream, errorText))
      return false;
   char text[256];
   stream.readString(text);
   U32 currentProtocol = 0;
   U32 minProtocol = 0;
   stream.read(&currentProtocol);
   stream.read(&minProtocol);
   if (!stream.isValid() || strCompare(text, GameString) != 0)
   {
      *errorText = "CHR_GAME";
      return false;
   }
   // This test and the next check that the two ranges overlap. Against our 12 to 12, a client
   // offering 10 to 11 fails here (11 < 12), one offering 13 to 14 fails below (13 > 12), and one
   // offering 11 to 13 passes both.
   if (currentProtocol < MinProtocol)
   {
      *errorText = "CHR_PROTOCOL_LESS";
      return false;
   }
   if (minProtocol > CurrentProtocol)
   {
      *errorText = "CHR_PROTOCOL_GREATER";
      return false;
   }
   mProtocolVersion = CurrentProtocol;

   char address[Net::AddressStringSize];
   getAddressText(address, sizeof(address));
   stream.readString(text);
   if (!JoinPassword::check(getNetAddress(), text))
   {
      *errorText = "CHR_PASSWORD";
      return false;
   }
   U32 argc = 0;
   stream.read(&argc);
   // The count comes from the other end, so it is bounded before it indexes the arrays below: 16
   // passes, 17 is refused.
   if (!stream.isValid() || argc > MaxConnectArgs)
   {
      *errorText = "CR_INVALID_ARGS";
      return false;
   }
   char args[MaxConnectArgs][256];
   // Slot 0 is the callback's name, slot 1 stays null, slot 2 is the address and the client's
   // arguments start at slot 3, hence the three extra places.
   const char* argv[MaxConnectArgs + 3] = {"onConnectRequest", nullptr, address};
   for (U32 i = 0; i < argc; i++)
   {
      stream.readString(args[i]);
      argv[i + 3] = args[i];
   }
   if (!stream.isValid())
   {
      *errorText = "CR_INVALID_ARGS";
      return false;
   }
   // Kept for connectionAccepted, which passes the same arguments to onConnect.
   setConnectArgs(argc, argv + 3);

   // Only a server that says whom it takes takes anyone.
   if (!isMethod("onConnectRequest"))
   {
      *errorText = "CR_SERVERREFUSED";
      return false;
   }
   const char* answer = Con::execute(this, S32(argc + 3), argv);
   // An empty answer admits the client; other text is the reason for refusing it.
   if (answer && *answer)
   {
      // The caller reads the reason after this method returns, so it is copied into a member that
      // lives as long as the connection.
      std::snprintf(mRejectReason, sizeof(mRejectReason), "%s", answer);
      *errorText = mRejectReason;
      return false;
   }
   return true;
}

void GameConnection::writeConnectAccept(BitStream& stream)
{
   Parent::writeConnectAccept(stream);
   stream.write(mProtocolVersion);
}

bool GameConnection::readConnectAccept(BitStream& stream, const char** errorText)
{
   if (!Parent::readConnectAccept(stream, errorText))
      return false;
   U32 protocol = 0;
   stream.read(&protocol);
   // The server sends its own CurrentProtocol, so an accepted connection has the same number at
   // both ends.
   if (!stream.isValid() || protocol != CurrentProtocol)
   {
      *errorText = "CHR_PROTOCOL";
      return false;
   }
   mProtocolVersion = protocol;
   return true;
}

// ---- Connection events ------------------------------------------------------------------------

void GameConnection::connectionAccepted(bool isInitiator)
{
   setSendingEvents(true);
   startTranslatingStrings();
   if (isInitiator)
   {
      setGhostFrom(true);
      // The loss handlers and onRemove tell the client's end from the server's by
      // isConnectionToServer.
      setTypeFlag(ConnectionToServer);
      smServerConnection = this;
      // Established before the script hears of it, so that its first commandToServer finds
      // the connection.
      setEstablished();
      Con::printf("Connection established %d", getId());
      Con::executef(this, 1, "onConnectionAccepted");
      return;
   }
   setGhostTo(true);
   if (SimGroup* clients = Sim::getClientGroup())
      clients->addObject(this);
   // Unlike onConnectRequest, no address is passed: arguments start at slot 2, so three of them
   // make a count of 5.
   const char* argv[MaxConnectArgs + 2] = {"onConnect", nullptr};
   for (U32 i = 0; i < mConnectArgc; i++)
      argv[i + 2] = mConnectArgv[i];
   Con::execute(this, S32(mConnectArgc + 2), argv);
}

void GameConnection::connectRequestTimedOut()
{
   Con::executef(this, 1, "onConnectRequestTimedOut");
}

void GameConnection::connectRequestRejected(const char* reason)
{
   Con::executef(this, 2, "onConnectRequestRejected", reason);
}

void GameConnection::connectRequestFailed(const char* reason)
{
   // Shares the refusal's callback, so a script can tell the two apart only by the reason text.
   Con::executef(this, 2, "onConnectRequestRejected", reason);
}

void GameConnection::connectionTimedOut()
{
   if (isConnectionToServer())
   {
      Con::printf("Connection to server timed out");
      Con::executef(this, 1, "onConnectionTimedOut");
      return;
   }
   Con::printf("Client %d timed out.", getId());
   // No script callback runs here; onRemove later hands this reason to onDrop.
   setDisconnectReason("TimedOut");
}

void GameConnection::connectionDropped(const char* reason)
{
   if (isConnectionToServer())
   {
      Con::printf("Connection with server lost.");
      Con::executef(this, 2, "onConnectionDropped", reason);
      return;
   }
   Con::printf("Client %d disconnected.", getId());
   setDisconnectReason(reason);
}

void GameConnection::connectionError(const char* errorText)
{
   if (isConnectionToServer())
   {
      Con::printf("Connection error: %s.", errorText);
      Con::executef(this, 2, "onConnectionError", errorText);
   }
   else
   {
      Con::printf("Client %d packet error: %s.", getId(), errorText);
      setDisconnectReason("Packet Error.");
   }
   // Runs for both ends; the timeout and drop handlers do not request deletion themselves.
   deleteWhenIdle();
}

// ---- Packets ----------------------------------------------------------------------------------

template <typename Body> void GameConnection::withStringBuffer(BitStream& stream, Body body)
{
   // Starts empty for each packet, so a string never depends on a prefix from an earlier packet,
   // which may have been lost.
   char previous[256] = {};
   stream.setStringBuffer(previous);
   stream.clearCompressionPoint();
   body();
   // The buffer is on this call's stack, so the stream must let go of it before returning.
   stream.setStringBuffer(nullptr);
   stream.clearCompressionPoint();
}

void GameConnection::readPacket(BitStream& stream)
{
   withStringBuffer(stream, [&] { Parent::readPacket(stream); });
}

void GameConnection::writePacket(BitStream& stream, SentPacketRecord* record)
{
   withStringBuffer(stream, [&] { Parent::writePacket(stream, record); });
}

void GameConnection::packetAcknowledged(SentPacketRecord* record)
{
   mLastAckTime = Sim::getCurrentTime();
   Parent::packetAcknowledged(record);
}

void GameConnection::onRemove()
{
   // A request that was refused or never answered was no connection to tell anyone about.
   if (isEstablished() && isNetworkConnection())
      NetInterface::get().sendDisconnectPacket(this, mDisconnectReason);
   // Needs no network connection, so a local client's removal also reaches onDrop.
   if (isEstablished() && !isConnectionToServer())
      Con::executef(this, 2, "onDrop", mDisconnectReason);
   Parent::onRemove();
}
