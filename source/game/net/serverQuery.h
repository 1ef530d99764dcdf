// Server queries: a client finds game servers on the local network (by broadcast) or through a
// master server, pings each server found, asks each that answers for its details, filters them
// and keeps the server list that scripts read; a server answers pings and info requests and
// sends its master servers a heartbeat. Every query is one datagram on the game's UDP port.
#pragma once

#include "core/vector.h"
#include "platform/netAddress.h"
#include "platform/types.h"

class BitStream;

namespace ServerQuery
{
// First bytes of the query datagrams.
enum PacketType : U8
{
   GameTypesRequest = 2,
   GameTypesResponse = 4,
   MasterServerListRequest = 6,
   MasterServerListResponse = 8,
   GameMasterInfoRequest = 10,
   GameMasterInfoResponse = 12,
   GamePingRequest = 14,
   GamePingResponse = 16,
   GameInfoRequest = 18,
   GameInfoResponse = 20,
   GameHeartbeat = 22,
};

// Bits of a query's flags byte.
enum QueryFlag : U8
{
   NoAnswer = 1,     // a server does not answer
   RawStrings = 2,   // strings as a length byte and raw bytes
};

// Bits of the filter flags.
enum FilterFlag : U8
{
   Dedicated = 0x1,
   NotPassworded = 0x2,
   CurrentVersion = 0x80,
};

// Status bits of a server entry.
enum StatusBit : U32
{
   StatusDedicated = 1u << 0,
   StatusPassworded = 1u << 1,
   StatusQuerying = 1u << 28,
   StatusUpdating = 1u << 29,
   StatusResponded = 1u << 30,
   StatusTimedOut = 1u << 31,
};

enum QueryType : U8
{
   MasterQuery = 0,
   LanQuery = 2,
};

constexpr U32 ProtocolVersion = 12;
constexpr U32 MinProtocolVersion = 12;
constexpr const char* VersionString = "VER1";
constexpr U32 MaxServerNameLength = 24;
constexpr U32 MasterListSlots = 10;
constexpr U32 MasterRequestTimeoutMs = 2000;
constexpr U32 MasterRequestTries = 3;
constexpr U32 ListPacketRetryMs = 1000;
constexpr U32 ListPacketTries = 4;
constexpr U32 ListPacketStepMs = 30;
constexpr U32 PingRetryMs = 800;
constexpr U32 PingTries = 4;
constexpr U32 PingsPerPass = 10;
constexpr U32 InfoQueriesPerPass = 2;
constexpr U32 HeartbeatIntervalMs = 120000;
// Longest text of a server entry, its terminator included.
constexpr U32 TextSize = 256;

struct ServerInfo
{
   U8 numPlayers = 0;
   U8 maxPlayers = 0;
   U8 numBots = 0;
   char name[TextSize] = {};
   char gameType[TextSize] = {};
   char missionName[TextSize] = {};
   char missionType[TextSize] = {};
   char statusString[TextSize] = {};
   char infoString[TextSize] = {};
   NetAddress address = {};
   U32 version = 0;
   U32 ping = 0;
   U32 cpuSpeed = 0;
   bool isFavorite = false;
   U32 status = 0;
};

struct Filter
{
   U8 type = MasterQuery;
   char gameType[TextSize] = {};
   char missionType[TextSize] = {};
   U8 minPlayers = 0;
   U8 maxPlayers = 255;
   U8 maxBots = 16;
   U32 regionMask = 0xFFFFFFFF;
   U32 maxPing = 0;
   U16 minCPU = 0;
   U8 filterFlags = 0;
   U8 queryFlags = 0;
};

// ---- Client side ---------------------------------------------------------------------------

void queryLanServers(U32 port, U8 minPlayers, U8 maxPlayers, U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU,
                     U8 filterFlags);
void queryMasterServer(U8 flags, const char* gameType, const char* missionType, U8 minPlayers, U8 maxPlayers,
                       U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU, U8 filterFlags);
void querySingleServer(const NetAddress& address);
void cancelServerQuery();
void stopServerQuery();

const Vector<ServerInfo>& getServerList();
// Copies entry index into the $ServerInfo:: variables; false when there is no such entry.
bool setServerInfo(U32 index);
bool isQueryActive();

// ---- Server side ---------------------------------------------------------------------------

void startHeartbeat();
void stopHeartbeat();

// ---- Datagrams -------------------------------------------------------------------------------

// One received query datagram; the stream stands after the type byte.
void handleInfoPacket(const NetAddress& address, U8 packetType, BitStream& stream);

// Forgets every query, list and heartbeat (start-up and tests).
void reset();
} // namespace ServerQuery
