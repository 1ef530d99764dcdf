// Fuzzes the query datagrams a client and a server receive: with a master query waiting for
// its list from the peer and the peer on the ping and info lists, any list, ping, info, game
// type or request datagram leaves every server text terminated and the list no longer than the
// servers the datagrams could name.
#include "game/net/serverQuery.h"
#include "netFuzzSupport.h"
#include "console/console.h"
#include "platform/platformTime.h"
#include "sim/simEvents.h"

using FuzzSupport::check;

namespace
{
// Remembers the key of the last query datagram sent, so that inputs can answer it.
class KeyTransport : public NetTransport
{
public:
   void sendDatagram(const NetAddress&, const BitStream& stream) override
   {
      check(stream.getPosition() <= BitStream::MaxPacketDataSize);
      if (stream.getPosition() >= 6)
         std::memcpy(&lastKey, stream.getBuffer() + 2, 4);
   }
   U32 lastKey = 0;
};

const U8 Types[] = {4, 8, 10, 12, 14, 16, 18, 20, 22};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   NetFuzz::start();
   static KeyTransport transport;
   NetTransport::install(&transport);
   if (!Sim::isEventQueueStarted())
      Sim::initEventQueue();
   if (size < 2)
      return 0;

   ServerQuery::reset();
   Con::setVariable("$Pref::Master0", "1:IP:127.0.0.1:29500");
   Con::setVariable("$pref::Net::RegionMask", "1");
   // data[0]: the datagram type and whether it carries the key last sent.
   const bool useKey = data[0] & 0x80;
   const U8 type = Types[(data[0] & 0x7F) % sizeof(Types)];
   if (type == ServerQuery::MasterServerListResponse || type == ServerQuery::GameTypesResponse)
      ServerQuery::queryMasterServer(0, "any", "any", 0, 255, 16, 0xFFFFFFFF, 0, 0, 0);
   else
      ServerQuery::querySingleServer(NetFuzz::peer());
   if (type == ServerQuery::GameInfoResponse)
   {
      // The peer answers its ping, and the next step asks it for its details.
      U8 answer[] = {'V', 'E', 'R', '1', 12, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0, 1, 'p'};
      std::vector<U8> ping = {ServerQuery::GamePingResponse, ServerQuery::RawStrings, 0, 0, 0, 0, 4};
      std::memcpy(ping.data() + 2, &transport.lastKey, 4);
      NetFuzz::receive(ping, answer, sizeof(answer));
      Platform::advanceTime(2);
      Sim::advanceTime(2);
   }

   std::vector<U8> datagram = {type, data[1]};
   U32 key = transport.lastKey;
   const U8* keyBytes = reinterpret_cast<const U8*>(&key);
   size_t at = 2;
   if (useKey)
      datagram.insert(datagram.end(), keyBytes, keyBytes + 4);
   NetFuzz::receive(datagram, data + at, size - at);

   const Vector<ServerQuery::ServerInfo>& servers = ServerQuery::getServerList();
   check(servers.size() <= 1 + size / 6);
   for (const ServerQuery::ServerInfo& server : servers)
      for (const char* text : {server.name, server.gameType, server.missionName, server.missionType,
                               server.statusString, server.infoString})
         check(std::memchr(text, 0, ServerQuery::TextSize) != nullptr);
   ServerQuery::reset();
   return 0;
}
