// Server queries, server side: the dispatch of query datagrams, the answers to pings, info
// requests and master info requests, the game-type list from the master, and the heartbeat.
#include "console/console.h"
#include "game/net/serverQueryState.h"
#include "platform/platformCPU.h"
#include "platform/platformNet.h"
#include "platform/platformString.h"
#include "sim/net/logThrottle.h"
#include "sim/net/netInterface.h"
#include "sim/net/queryAnswerLimit.h"
#include "sim/simEvents.h"
#include "sim/simBase.h"
#include "sim/simManager.h"
#include "sim/simSet.h"

namespace ServerQuery
{
namespace
{
// Lines about master info requests, which anyone may send: at most this many a second.
constexpr U32 MasterInfoLogLines = 10;
constexpr U32 MasterInfoLogWindowMs = 1000;

// The throttle is a function-local static, built on the first call and then shared, so its count
// carries over from one request to the next.
LogThrottle& masterInfoLog()
{
   static LogThrottle throttle(MasterInfoLogLines, MasterInfoLogWindowMs,
                               "Server query: %u lines about info requests were not printed");
   return throttle;
}

// Both info answers send this byte, and handleGameInfoResponse tests the same bits for its
// dedicated and no-password filters.
U8 serverStatus()
{
   U8 status = 0;
   if (Con::getBoolVariable("$Server::Dedicated"))
      status |= StatusDedicated;
   // One character is enough to set the bit. The answer tells that a password exists, not what it
   // is.
   if (*Con::getVariable("$Pref::Server::Password"))
      status |= StatusPassworded;
   return status;
}

// The answers hold these values in one byte each, so a number outside 0 to 255 keeps its low eight
// bits: 300 goes out as 44.
U8 byteVariable(const char* name)
{
   return U8(Con::getIntVariable(name));
}

// The result just picks the wording of a log line; a sender that is not listed gets the same
// answer.
bool isListedMaster(const NetAddress& address)
{
   for (const MasterEntry& master : state().masters)
      if (sameAddress(master.address, address))
         return true;
   return false;
}

void answerPing(const NetAddress& address, U8 flags, U32 key)
{
   // QueryAnswerLimit::take stands last, so it is not called for a ping that the earlier tests
   // already refuse.
   if (!NetInterface::get().getAllowConnections() ||
       strCompareNoCase(Con::getVariable("$Server::ServerType"), "SinglePlayer") == 0 || (flags & NoAnswer) ||
       !QueryAnswerLimit::take(address))
      return;
   BitStream& stream = *BitStream::acquirePacketStream();
   // The asker's key goes back unchanged, because handleGamePingResponse drops a reply whose key
   // is not the one it sent. The fields after it must keep the order in which that method reads
   // them.
   writeHeader(stream, GamePingResponse, flags, key);
   writeQueryString(stream, VersionString, flags);
   stream.write(ProtocolVersion);
   stream.write(MinProtocolVersion);
   stream.write(U32(QUORREL_VERSION_NUMBER));
   char name[MaxServerNameLength + 1];
   strCopyN(name, Con::getVariable("$Pref::Server::Name"), MaxServerNameLength);
   name[MaxServerNameLength] = 0;
   writeQueryString(stream, name, flags);
   send(address, stream);
}

// Writes the fields in the order handleGameInfoResponse reads them; a field added, moved or
// resized here must change there too.
void answerInfo(const NetAddress& address, U8 flags, U32 key)
{
   if (!NetInterface::get().getAllowConnections() || (flags & NoAnswer) || !QueryAnswerLimit::take(address))
      return;
   BitStream& stream = *BitStream::acquirePacketStream();
   writeHeader(stream, GameInfoResponse, flags, key);
   writeQueryString(stream, Con::getVariable("$Server::GameType"), flags);
   writeQueryString(stream, Con::getVariable("$Server::MissionType"), flags);
   writeQueryString(stream, Con::getVariable("$Server::MissionName"), flags);
   stream.write(serverStatus());
   stream.write(byteVariable("$Server::PlayerCount"));
   stream.write(byteVariable("$Pref::Server::MaxPlayers"));
   stream.write(byteVariable("$Server::BotCount"));
   stream.write(U16(gProcessorInfo.mhz));
   writeQueryString(stream, Con::getVariable("$Pref::Server::Info"), flags);
   // The state text goes last and is cut to what the datagram still holds.
   const char* stateText = Con::evaluate("onServerInfoQuery();");
   U32 length = strLength(stateText);
   // Two bytes are set aside for the U16 length. With 100 bytes left and a text of 120, room is 98
   // and 98 characters go out. The sum is signed so that a nearly full stream gives a negative
   // room, which becomes length 0, not a huge unsigned number.
   const S32 room = stream.getRemainingBytes() - 2;
   if (S32(length) > room)
      length = room > 0 ? U32(room) : 0;
   stream.write(U16(length));
   stream.write(length, stateText);
   send(address, stream);
}

// Unlike the other two answers this one does not test NoAnswer; the flags are just echoed in the
// header.
void answerMasterInfo(const NetAddress& address, U8 flags, U32 key)
{
   if (!NetInterface::get().getAllowConnections() || !QueryAnswerLimit::take(address))
      return;
   // The throttle covers the log line alone. The answer below is sent whether or not the line is
   // printed.
   if (masterInfoLog().mayPrint())
   {
      char text[Net::AddressStringSize];
      addressText(address, text);
      Con::printf("Received info request from %s [%s].", isListedMaster(address) ? "a master server" : "a machine",
                  text);
   }
   BitStream& stream = *BitStream::acquirePacketStream();
   writeHeader(stream, GameMasterInfoResponse, flags, key);
   writeString8(stream, Con::getVariable("$Server::GameType"));
   writeString8(stream, Con::getVariable("$Server::MissionType"));
   stream.write(byteVariable("$Pref::Server::MaxPlayers"));
   stream.write(U32(Con::getIntVariable("$Pref::Server::RegionMask")));
   stream.write(U32(QUORREL_VERSION_NUMBER));
   stream.write(serverStatus());
   stream.write(byteVariable("$Server::BotCount"));
   stream.write(U32(gProcessorInfo.mhz));
   // Read once, so that the count byte and the number of ids written after it agree.
   const U8 players = byteVariable("$Server::PlayerCount");
   stream.write(players);
   // One id per player: the listed ids first, 0 for players without one.
   const char* ids = Con::getVariable("$Server::GuidList");
   for (U32 i = 0; i < players; i++)
   {
      U32 id = 0;
      // For three players and the list "7<tab>12" the ids sent are 7, 12 and 0: after the last id
      // the list becomes empty and stays so.
      if (*ids)
      {
         id = U32(strToInt(ids));
         const char* tab = strFindChar(ids, '\t');
         ids = tab ? tab + 1 : "";
      }
      stream.write(id);
   }
   send(address, stream);
}

// Reads n string8 names and calls the script callback with each.
bool readTypeList(BitStream& stream, const char* clearCallback, const char* addCallback)
{
   // The clear callback runs once the count is read and before the names, so a count of 0 empties
   // the script's list. If a name cannot be read, the names before it have already been added.
   U8 count = 0;
   if (!stream.read(&count))
      return false;
   Con::executef(1, clearCallback);
   char name[TextSize];
   for (U32 i = 0; i < count; i++)
   {
      if (!readString8(stream, name))
         return false;
      Con::executef(2, addCallback, name);
   }
   return true;
}

void handleGameTypes(const NetAddress& address, BitStream& stream)
{
   // The list is taken only from the master being asked.
   const State& s = state();
   // currentMaster is -1 when no master is chosen, so it is tested before it is used as an index.
   if (!s.active || s.currentMaster < 0 || !sameAddress(address, s.masters[U32(s.currentMaster)].address))
      return;
   Con::printf("Received game type list from the master server.");
   // The mission types follow directly after the game types in the stream, so they can be read
   // only when the first list was read to its end.
   if (readTypeList(stream, "onClearGameTypes", "onAddGameType"))
      readTypeList(stream, "onClearMissionTypes", "onAddMissionType");
}

// ---- Heartbeat -------------------------------------------------------------------------------------

void sendHeartbeat();

// Carries the heartbeat number that was current when it was posted. Starting and stopping both
// raise that number, so an event left from before then does nothing and posts no successor.
class HeartbeatEvent : public SimEvent
{
public:
   explicit HeartbeatEvent(U32 sequence) : mSequence(sequence) {}
   void process(SimObject*) override
   {
      if (state().heartbeatSequence == mSequence)
         sendHeartbeat();
   }

private:
   U32 mSequence;
};

// Sends to each loaded master and then posts the next round, which keeps the heartbeat going. The
// next round is posted even when the master list is empty.
void sendHeartbeat()
{
   char text[Net::AddressStringSize];
   for (const MasterEntry& master : state().masters)
   {
      addressText(master.address, text);
      Con::printf("Sending heartbeat to master server [%s]", text);
      BitStream& stream = *BitStream::acquirePacketStream();
      writeHeader(stream, GameHeartbeat, 0, 0);
      send(master.address, stream);
   }
   Sim::postEvent(Sim::getRootGroup(), new HeartbeatEvent(state().heartbeatSequence),
                  Sim::getCurrentTime() + HeartbeatIntervalMs);
}
} // namespace

void startHeartbeat()
{
   // Raised before sendHeartbeat, which stamps the new event with this number. A second start
   // therefore ends the first chain instead of running beside it.
   state().heartbeatSequence++;
   loadMasterList();
   sendHeartbeat();
}

void stopHeartbeat()
{
   state().heartbeatSequence++;
}

// Handles both roles: requests are answered as a server, responses feed the running query as a
// client. A datagram too short for flags and key is dropped here, and matching the key is left to
// the response handlers.
void handleInfoPacket(const NetAddress& address, U8 packetType, BitStream& stream)
{
   U8 flags = 0;
   U32 key = 0;
   if (!stream.read(&flags) || !stream.read(&key))
      return;
   switch (packetType)
   {
   case GameTypesResponse:
      handleGameTypes(address, stream);
      break;
   case MasterServerListResponse:
      handleMasterServerListResponse(address, stream, key, flags);
      break;
   case GameMasterInfoRequest:
      answerMasterInfo(address, flags, key);
      break;
   case GamePingRequest:
      answerPing(address, flags, key);
      break;
   case GamePingResponse:
      handleGamePingResponse(address, stream, key, flags);
      break;
   case GameInfoRequest:
      answerInfo(address, flags, key);
      break;
   case GameInfoResponse:
      handleGameInfoResponse(address, stream, key, flags);
      break;
   default:
      break;
   }
}
} // namespace ServerQuery
