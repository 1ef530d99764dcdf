// GameConnection: the connection class the game's scripts use at both ends. It carries the
// game's fields in the connect request (game name, protocol range, join password, connect
// arguments), lets the script callback "onConnectRequest" decide on a client, switches on
// ghosting, events and string translation once accepted, keeps the client's one connection to
// its server, and turns every connection event into a script callback and a console line.
#pragma once

#include "sim/net/netConnection.h"

class GameConnection : public NetConnection
{
public:
   DECLARE_CONSOLE_CLASS(GameConnection, NetConnection);

   static constexpr U32 CurrentProtocol = 12;
   static constexpr U32 MinProtocol = 12;
   static constexpr const char* GameString = "Halvix Game Engine Demo";
   static constexpr U32 MaxConnectArgs = 16;
   static constexpr U32 MaxReasonLength = 255;

   GameConnection() = default;
   ~GameConnection() override;

   // The client side's connection that its server accepted last, or none.
   static GameConnection* getServerConnection();

   void setJoinPassword(const char* password);
   // Keeps copies of the first MaxConnectArgs texts.
   void setConnectArgs(U32 argc, const char** argv);
   U32 getConnectArgc() const { return mConnectArgc; }
   const char* getConnectArg(U32 index) const { return mConnectArgv[index]; }
   void setDisconnectReason(const char* reason);
   const char* getDisconnectReason() const { return mDisconnectReason; }
   U32 getLastAckTime() const { return mLastAckTime; }
   U32 getProtocolVersion() const { return mProtocolVersion; }

   bool isRemoteCreatable() override { return true; }
   void writeConnectRequest(BitStream& stream) override;
   // Refuses, in order: another game, a protocol range that does not meet ours, a wrong join
   // password, more than MaxConnectArgs arguments, and whatever "onConnectRequest" objects to
   // (a server without that callback takes no one).
   bool readConnectRequest(BitStream& stream, const char** errorText) override;
   void writeConnectAccept(BitStream& stream) override;
   bool readConnectAccept(BitStream& stream, const char** errorText) override;
   void connectionAccepted(bool isInitiator) override;
   void connectRequestTimedOut() override;
   void connectRequestRejected(const char* reason) override;
   void connectRequestFailed(const char* reason) override;
   void connectionTimedOut() override;
   void connectionDropped(const char* reason) override;
   void connectionError(const char* errorText) override;
   void readPacket(BitStream& stream) override;
   void writePacket(BitStream& stream, SentPacketRecord* record) override;
   void packetAcknowledged(SentPacketRecord* record) override;
   void onRemove() override;

private:
   void freeConnectArgs();
   // The packet's strings share prefixes through a buffer of the previous one.
   template <typename Body> void withStringBuffer(BitStream& stream, Body body);

   char mDisconnectReason[MaxReasonLength + 1] = {};
   char mRejectReason[MaxReasonLength + 1] = {};
   U32 mConnectArgc = 0;
   char* mConnectArgv[MaxConnectArgs] = {};
   char* mJoinPassword = nullptr;
   U32 mLastAckTime = 0;
   U32 mProtocolVersion = 0;

   static SimObjectPtr<GameConnection> smServerConnection;
};
