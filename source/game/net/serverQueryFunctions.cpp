// The server query's script functions.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "game/net/serverQuery.h"
#include "platform/platformNet.h"
#include "platform/platformString.h"

// The console functions turn a script's words into typed arguments, hand them to the ServerQuery
// functions and keep no state here. Results are polled: a script starts a query, reads
// getServerCount, then calls setServerInfo with an index below that count and reads the
// $ServerInfo:: variables. Those hold one entry at a time, so the next successful call overwrites
// them.
ConsoleFunctionGroupBegin(ServerQuery, "Functions which allow you to query the LAN or a master server for online games.");

namespace
{
// Keeps only the low eight bits of the number, with no range check: 255 stays 255, but 256 becomes
// 0 and -1 becomes 255.
U8 byteArg(const char* text)
{
   return U8(strToInt(text));
}
} // namespace

// The argument count of 12 includes the function's own name in argv[0], so the eleven script
// arguments sit in argv[1] to argv[11].
ConsoleFunction(queryLanServers, void, 12, 12,
                "( port , flags , gametype , missiontype , minplayers , maxplayers , maxbots , regionmask , maxping , "
                "mincpu , filterflags )")
{
   // Jumps from argv[1] to argv[5] because the LAN query has no parameters for flags, game type or
   // mission type; those three words are not passed on.
   ServerQuery::queryLanServers(U32(strToInt(argv[1])), byteArg(argv[5]), byteArg(argv[6]), byteArg(argv[7]),
                                U32(strToInt(argv[8])), U32(strToInt(argv[9])), U16(strToInt(argv[10])),
                                byteArg(argv[11]));
}

ConsoleFunction(queryMasterServer, void, 11, 11,
                "( flags , gametype , missiontype , minplayers , maxplayers , maxbots , regionmask , maxping , mincpu , "
                "filterflags )")
{
   ServerQuery::queryMasterServer(byteArg(argv[1]), argv[2], argv[3], byteArg(argv[4]), byteArg(argv[5]),
                                  byteArg(argv[6]), U32(strToInt(argv[7])), U32(strToInt(argv[8])),
                                  U16(strToInt(argv[9])), byteArg(argv[10]));
}

ConsoleFunction(querySingleServer, void, 3, 3, "( address [ , flags ] )")
{
   NetAddress address;
   // Text that does not parse ends the call here, before a query could start with an address that
   // was never filled in.
   if (!Net::stringToAddress(argv[1], &address))
   {
      Con::errorf("querySingleServer() - Bad address '%s'.", argv[1]);
      return;
   }
   ServerQuery::querySingleServer(address);
}

ConsoleFunction(cancelServerQuery, void, 1, 1, "()")
{
   ServerQuery::cancelServerQuery();
}

ConsoleFunction(stopServerQuery, void, 1, 1, "()")
{
   ServerQuery::stopServerQuery();
}

ConsoleFunction(startHeartbeat, void, 1, 1, "()")
{
   ServerQuery::startHeartbeat();
}

ConsoleFunction(stopHeartbeat, void, 1, 1, "()")
{
   ServerQuery::stopHeartbeat();
}

ConsoleFunction(getServerCount, S32, 1, 1, "()")
{
   return S32(ServerQuery::getServerList().size());
}

ConsoleFunction(setServerInfo, bool, 2, 2, "( index )")
{
   const S32 index = strToInt(argv[1]);
   // The sign is tested before the cast, which would turn -1 into 4294967295.
   return index >= 0 && ServerQuery::setServerInfo(U32(index));
}

ConsoleFunctionGroupEnd(ServerQuery);

bool ServerQuery::setServerInfo(U32 index)
{
   const Vector<ServerInfo>& servers = getServerList();
   // On this path the variables keep the values of the entry copied before, so a script has to
   // check the result before it reads them.
   if (index >= servers.size())
      return false;
   const ServerInfo& info = servers[index];
   char address[Net::AddressStringSize];
   Net::addressToString(&info.address, address);
   // The status bits are handed over as a signed number, so an entry with StatusTimedOut (bit 31)
   // set shows up in scripts as a negative value.
   Con::setIntVariable("$ServerInfo::Status", S32(info.status));
   Con::setVariable("$ServerInfo::Address", address);
   Con::setVariable("$ServerInfo::Name", info.name);
   Con::setVariable("$ServerInfo::GameType", info.gameType);
   Con::setVariable("$ServerInfo::MissionName", info.missionName);
   Con::setVariable("$ServerInfo::MissionType", info.missionType);
   Con::setVariable("$ServerInfo::State", info.statusString);
   Con::setVariable("$ServerInfo::Info", info.infoString);
   Con::setIntVariable("$ServerInfo::PlayerCount", info.numPlayers);
   Con::setIntVariable("$ServerInfo::MaxPlayers", info.maxPlayers);
   Con::setIntVariable("$ServerInfo::BotCount", info.numBots);
   Con::setIntVariable("$ServerInfo::Version", S32(info.version));
   Con::setIntVariable("$ServerInfo::Ping", S32(info.ping));
   Con::setIntVariable("$ServerInfo::CPUSpeed", S32(info.cpuSpeed));
   Con::setBoolVariable("$ServerInfo::Favorite", info.isFavorite);
   Con::setBoolVariable("$ServerInfo::Dedicated", (info.status & StatusDedicated) != 0);
   Con::setBoolVariable("$ServerInfo::Password", (info.status & StatusPassworded) != 0);
   return true;
}
