// The process-wide state of server queries and the helpers their files share: the two string
// forms of query datagrams, the header, and sending.
#pragma once

#include "core/bitStream.h"
#include "game/net/serverQuery.h"

namespace ServerQuery
{
struct MasterEntry
{
   NetAddress address;
   U32 region;
};

struct PacketStatus
{
   U8 index;
   U16 key;
   U32 time;
   U32 tries;
};

// A server on the ping or the info list.
struct PingStatus
{
   NetAddress address;
   U16 session;
   U16 key;
   U32 time;
   U32 tries;
   bool broadcast;
   // A request went out at time.
   bool sent = false;
};

struct State
{
   U16 session = 0;
   U16 key = 0;
   Filter filter;
   Vector<MasterEntry> masters;
   S32 currentMaster = -1; // index into masters
   U32 masterTries = 0;
   U32 masterRequestTime = 0;
   bool masterRequestSent = false;
   NetAddress answeringMaster = {};
   Vector<PacketStatus> pendingPackets;
   Vector<PingStatus> pingList;
   Vector<PingStatus> infoList;
   Vector<NetAddress> finished;
   Vector<ServerInfo> servers;
   U32 serverPingCount = 0;
   U32 serverQueryCount = 0;
   bool active = false;
   bool gotFirstListPacket = false;
   U32 heartbeatSequence = 0;
};

State& state();

// ---- Datagram forms --------------------------------------------------------------------------

// The header: type, flags, key.
void writeHeader(BitStream& stream, U8 type, U8 flags, U32 key);
// A string8 (RawStrings) or the bit stream's packed string.
void writeQueryString(BitStream& stream, const char* text, U8 flags);
void writeString8(BitStream& stream, const char* text);
// Reads into a buffer of TextSize bytes; false when the datagram ended early.
bool readQueryString(BitStream& stream, char* text, U8 flags);
bool readString8(BitStream& stream, char* text);
void send(const NetAddress& address, BitStream& stream);

// ---- Helpers of the lists ----------------------------------------------------------------------

bool sameAddress(const NetAddress& a, const NetAddress& b);
S32 findIn(const Vector<PingStatus>& list, const NetAddress& address);
bool isFinished(const NetAddress& address);
ServerInfo* findServer(const NetAddress& address);
ServerInfo* findOrCreateServer(const NetAddress& address);
void removeServer(const NetAddress& address);
void addressText(const NetAddress& address, char* text);

// Reads the master servers from $Pref::Master0 to 9.
void loadMasterList();

// Client-side answers, from handleInfoPacket.
void handleGameTypesResponse(BitStream& stream);
void handleMasterServerListResponse(const NetAddress& address, BitStream& stream, U32 key, U8 flags);
void handleGamePingResponse(const NetAddress& address, BitStream& stream, U32 key, U8 flags);
void handleGameInfoResponse(const NetAddress& address, BitStream& stream, U32 key, U8 flags);
} // namespace ServerQuery
