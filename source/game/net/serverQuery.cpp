// Server queries, client side: starting a LAN, master or single-server query, the master
// step, the list-packet step and the ping step, and the end of a query.
#include "game/net/serverQuery.h"

#include <initializer_list>

#include "console/console.h"
#include "game/net/serverQueryState.h"
#include "platform/platformNet.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"
#include "sim/net/peerText.h"
#include "sim/net/queryAnswerLimit.h"
#include "sim/simEvents.h"
#include "sim/simBase.h"
#include "sim/simManager.h"
#include "sim/simSet.h"

namespace ServerQuery
{
namespace
{
// A timed step of one query: it does nothing once that query is no longer current.
class QueryStepEvent : public SimEvent
{
public:
   // The session is stored by value, so the event can tell later whether a newer query has begun.
   QueryStepEvent(void (*step)(), U16 session) : mStep(step), mSession(session) {}
   void process(SimObject*) override
   {
      if (state().active && state().session == mSession)
         mStep();
   }

private:
   void (*mStep)();
   U16 mSession;
};

// Stamps the step with the session current now, so a query must call startSession before it posts
// its first step. Repeating steps post themselves again through here.
void postStep(void (*step)(), U32 time)
{
   Sim::postEvent(Sim::getRootGroup(), new QueryStepEvent(step, state().session), time);
}

void report(const char* status, const char* message, const char* progress)
{
   Con::executef(4, "onServerQueryStatus", status, message, progress);
}

void reportProgress(const char* status, const char* message, F32 progress)
{
   char progressText[32];
   strFormat(progressText, sizeof(progressText), "%g", progress);
   report(status, message, progressText);
}

// Puts the session in the high half and the request key in the low half: session 3 and key 7 give
// 0x00030007. A reply to an earlier session then fails the comparison even if its low half
// matches.
U32 packetKeyFor(U16 key)
{
   return (U32(state().session) << 16) | key;
}

// A new query number: every list of the last query is forgotten.
void startSession()
{
   State& s = state();
   // The new number also silences timed steps posted for the last query, since QueryStepEvent
   // compares it before running.
   s.session++;
   s.pendingPackets.clear();
   s.pingList.clear();
   s.infoList.clear();
   s.finished.clear();
   s.servers.clear();
   s.serverPingCount = 0;
   s.serverQueryCount = 0;
   s.gotFirstListPacket = false;
   s.masterRequestSent = false;
}

// An address already waiting is left as it is, with its key and tries. The finished list is not
// consulted here; callers that must skip finished servers test it first. serverPingCount does not
// fall when entries leave, which gives reportPingProgress its total.
void addToPingList(const NetAddress& address, bool broadcast, U32 tries)
{
   State& s = state();
   if (findIn(s.pingList, address) >= 0)
      return;
   PingStatus entry = {address, s.session, 0, 0, tries, broadcast};
   s.pingList.push_back(entry);
   s.serverPingCount++;
}

// Keeps each address in the list once. Later list packets and broadcast replies naming a finished
// address do not put it back on the ping list.
void finish(const NetAddress& address)
{
   if (!isFinished(address))
      state().finished.push_back(address);
}

// Assigns the status instead of adding a bit, so querying and updating marks go too. An address
// without a server record, such as a broadcast, is passed over.
void markTimedOut(const NetAddress& address)
{
   if (ServerInfo* server = findServer(address))
      server->status = StatusTimedOut;
}

// Walks once round the list from a start taken from the simulation time, and takes the first
// master in the player's region. With 3 masters at time 1000 the start is 1000 % 3 = 1 and the
// order is 1, 2, 0. Without a match the master at the start is used.
bool chooseMaster()
{
   State& s = state();
   if (s.masters.empty())
   {
      s.currentMaster = -1;
      return false;
   }
   const U32 count = s.masters.size();
   const U32 start = Sim::getCurrentTime() % count;
   const U32 region = U32(Con::getIntVariable("$pref::Net::RegionMask"));
   char text[Net::AddressStringSize];
   s.currentMaster = S32(start);
   bool found = false;
   for (U32 i = 0; i < count && !found; i++)
   {
      const U32 index = (start + i) % count;
      if (s.masters[index].region == region)
      {
         s.currentMaster = S32(index);
         found = true;
      }
   }
   addressText(s.masters[U32(s.currentMaster)].address, text);
   if (found)
      Con::printf("Found master server %s in same region.", text);
   else
      Con::printf("No master servers found in this region, trying %s.", text);
   s.masterTries = MasterRequestTries;
   // With no request marked as sent, masterStep skips its timeout test and asks the new master at
   // once.
   s.masterRequestSent = false;
   return true;
}

// The layout is the same with or without the filter; without it the filter fields are blank or
// zero. currentMaster must be a valid index, because -1 cast to U32 would point far past the list.
void sendListRequest(U8 index, U16 key, bool withFilter)
{
   State& s = state();
   const Filter& f = s.filter;
   BitStream& stream = *BitStream::acquirePacketStream();
   writeHeader(stream, MasterServerListRequest, f.queryFlags, packetKeyFor(key));
   stream.write(index);
   writeString8(stream, withFilter ? f.gameType : "");
   writeString8(stream, withFilter ? f.missionType : "");
   stream.write(U8(withFilter ? f.minPlayers : 0));
   stream.write(U8(withFilter ? f.maxPlayers : 0));
   stream.write(U32(withFilter ? f.regionMask : 0));
   stream.write(U32(withFilter && (f.filterFlags & CurrentVersion) ? QUORREL_VERSION_NUMBER : 0));
   stream.write(U8(withFilter ? f.filterFlags : 0));
   stream.write(U8(withFilter ? f.maxBots : 0));
   stream.write(U16(withFilter ? f.minCPU : 0));
   stream.write(U8(0)); // no buddies
   send(s.masters[U32(s.currentMaster)].address, stream);
}

void pingStep();

void noMasters()
{
   // Cleared before the script callback, so a query that the callback starts is not switched off
   // again afterwards.
   state().active = false;
   report("done", "No master servers found.", "0");
}

// Asks the chosen master for its list, then keeps posting itself to watch the timeout. It resends
// while tries remain and moves to another master after that. The chain ends when the first list
// packet arrives or no master is left.
void masterStep()
{
   State& s = state();
   if (s.gotFirstListPacket)
      return;
   const U32 now = Platform::getVirtualMilliseconds();
   if (s.masterRequestSent && now - s.masterRequestTime <= MasterRequestTimeoutMs)
   {
      postStep(masterStep, Sim::getTargetTime() + 1);
      return;
   }
   char text[Net::AddressStringSize];
   // Reached after the last request has also had its full wait. With two tries that means send,
   // wait, send, wait, and only then give up.
   if (s.masterRequestSent && s.masterTries == 0)
   {
      addressText(s.masters[U32(s.currentMaster)].address, text);
      Con::printf("Server list request to %s timed out.", text);
      // Dropping the silent master keeps chooseMaster from picking it again, and shortens the list
      // so that the search must end. The old index means nothing after the erase, so a new choice
      // has to follow directly.
      s.masters.erase(U32(s.currentMaster));
      if (!chooseMaster())
      {
         Con::errorf("There are no more master servers to try!");
         noMasters();
         return;
      }
      report("update", "Switching master servers...", "0");
   }
   s.masterTries--;
   // A new key per request means that a late answer to an earlier request no longer matches s.key
   // and is ignored.
   s.key++;
   s.masterRequestTime = now;
   s.masterRequestSent = true;
   sendListRequest(255, s.key, true);
   addressText(s.masters[U32(s.currentMaster)].address, text);
   Con::printf("Requesting the server list from master server %s (%u tries left)...", text, s.masterTries);
   if (s.masterTries < 2)
      report("update", "Retrying the master server...", "0");
   postStep(masterStep, Sim::getTargetTime() + 1);
}

// Waits for the list packets still missing and asks again for those that are late. Once none is
// pending, whether received or given up, it hands over to pingStep, so pinging starts after the
// list is settled.
void listPacketStep()
{
   State& s = state();
   const U32 now = Platform::getVirtualMilliseconds();
   for (U32 i = 0; i < s.pendingPackets.size();)
   {
      PacketStatus& packet = s.pendingPackets[i];
      if (now - packet.time < ListPacketRetryMs)
      {
         i++;
         continue;
      }
      if (packet.tries == 0)
      {
         Con::printf("Server list packet #%u timed out.", U32(packet.index) + 1);
         // The next packet moves into slot i, so i is not raised here.
         s.pendingPackets.erase(i);
         continue;
      }
      packet.tries--;
      packet.time = now;
      Con::printf("Rerequesting server list packet #%u...", U32(packet.index) + 1);
      // The packet keeps its key, so an answer to an earlier request for it still counts if it
      // comes late.
      sendListRequest(packet.index, packet.key, false);
      i++;
   }
   if (s.pendingPackets.empty())
      pingStep();
   else
      postStep(listPacketStep, Sim::getTargetTime() + ListPacketStepMs);
}

// ---- Pinging and querying ------------------------------------------------------------------------

void sendRequest(PingStatus& entry, U8 type)
{
   State& s = state();
   // tries is unsigned and must be above 0 here; serviceList gives up entries that have reached 0
   // before it gets this far.
   entry.tries--;
   // Each attempt gets its own key and time, so a reply to an earlier attempt does not match and
   // the ping is measured from the latest send.
   entry.key = ++s.key;
   entry.session = s.session;
   entry.time = Platform::getVirtualMilliseconds();
   entry.sent = true;
   BitStream& stream = *BitStream::acquirePacketStream();
   writeHeader(stream, type, s.filter.queryFlags, packetKeyFor(entry.key));
   send(entry.address, stream);
}

void doneQuery()
{
   State& s = state();
   // Ended before the "done" callback, so that script can start the next query from inside it.
   s.active = false;
   const U32 count = s.servers.size();
   char message[64];
   if (count == 0)
      strCopy(message, "No servers found.");
   else if (count == 1)
      strCopy(message, "One server found.");
   else
      strFormat(message, sizeof(message), "%u servers found.", count);
   report("done", message, "1");
}

// Sends or gives up at most limit entries of the list; true when it sent anything.
void serviceList(Vector<PingStatus>& list, U32 limit, bool pinging)
{
   const U32 now = Platform::getVirtualMilliseconds();
   char text[Net::AddressStringSize];
   U32 handled = 0;
   for (U32 i = 0; i < list.size() && handled < limit;)
   {
      PingStatus& entry = list[i];
      // An entry sent less than PingRetryMs ago is skipped without counting towards the limit, so
      // waiting entries do not hold back those further down the list.
      if (entry.sent && now - entry.time < PingRetryMs)
      {
         i++;
         continue;
      }
      handled++;
      addressText(entry.address, text);
      // tries reaches 0 with the last send, but the entry still gets its full wait through the
      // test above. A broadcast with one try is sent once, waits, and is then removed.
      if (entry.tries == 0)
      {
         if (!entry.broadcast)
            Con::printf(pinging ? "Ping to server %s timed out." : "Query to server %s timed out.", text);
         markTimedOut(entry.address);
         finish(entry.address);
         // The following entry takes this place, so the loop goes on with the same i.
         list.erase(i);
         continue;
      }
      if (pinging)
      {
         if (entry.broadcast)
            Con::printf("LAN server ping: %s...", text);
         else
            Con::printf("Pinging Server %s (%u)...", text, entry.tries);
         sendRequest(entry, GamePingRequest);
      }
      else
      {
         Con::printf("Querying Server %s (%u)...", text, entry.tries);
         if (ServerInfo* server = findServer(entry.address))
            server->status |= StatusQuerying;
         sendRequest(entry, GameInfoRequest);
      }
      i++;
   }
}

// Runs one pass over the waiting servers and posts itself until nothing is left. Info queries
// start only when the ping list is empty; ping replies fill the info list in the meantime.
void pingStep()
{
   State& s = state();
   serviceList(s.pingList, PingsPerPass, true);
   // True while a master query has a master but no list packet yet. An empty ping list does not
   // mean the query is over then, so neither the info queries nor doneQuery may run.
   const bool waitingForList = s.filter.type == MasterQuery && !s.gotFirstListPacket && s.currentMaster >= 0;
   if (s.pingList.empty() && !waitingForList)
      serviceList(s.infoList, InfoQueriesPerPass, false);
   if (s.pingList.empty() && s.infoList.empty() && !waitingForList)
   {
      doneQuery();
      return;
   }
   postStep(pingStep, Sim::getTargetTime() + 1);
}

// Favorites get a server record and a ping entry before anything answers, so they are listed even
// while they are offline.
void loadFavorites()
{
   S32 count = Con::getIntVariable("$pref::Client::ServerFavoriteCount");
   // A negative count is also written back as 0, which corrects the stored preference.
   if (count < 0)
   {
      Con::setIntVariable("$pref::Client::ServerFavoriteCount", 0);
      count = 0;
   }
   for (S32 i = 0; i < count; i++)
   {
      char name[64];
      strFormat(name, sizeof(name), "$Pref::Client::ServerFavorite%d", i);
      char entry[TextSize];
      strCopyN(entry, Con::getVariable(name), TextSize - 1);
      entry[TextSize - 1] = 0;
      // An entry is a name, a tab and an address. Without a tab, or with an address that cannot be
      // parsed, it is skipped before a record is created.
      char* tab = strFindChar(entry, '\t');
      NetAddress address;
      if (!tab || !Net::stringToAddress(tab + 1, &address))
         continue;
      *tab = 0;
      ServerInfo* server = findOrCreateServer(address);
      // handleGamePingResponse fills in a name only where none is set, so a name stored here
      // outlasts the one the server sends.
      strCopyN(server->name, entry, MaxServerNameLength);
      server->name[MaxServerNameLength] = 0;
      server->isFavorite = true;
      addToPingList(address, false, PingTries);
   }
}

// Sets the numeric filters that both query kinds share. The query type, the type names and the
// query flags are set by the callers.
void storeNumberFilters(U8 minPlayers, U8 maxPlayers, U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU,
                        U8 filterFlags)
{
   Filter& f = state().filter;
   f.minPlayers = minPlayers;
   f.maxPlayers = maxPlayers;
   f.maxBots = maxBots;
   f.regionMask = regionMask;
   f.maxPing = maxPing;
   f.minCPU = minCPU;
   f.filterFlags = filterFlags;
}
} // namespace

// ---- The master list ---------------------------------------------------------------------------

void loadMasterList()
{
   State& s = state();
   s.masters.clear();
   for (U32 i = 0; i < MasterListSlots; i++)
   {
      char name[32];
      strFormat(name, sizeof(name), "$Pref::Master%u", i);
      const char* text = Con::getVariable(name);
      if (!*text)
         continue;
      // The region stays 1 unless the text starts with a digit, and the address is what follows
      // the first colon. A region of 0 is refused below like a missing colon or an unreadable
      // address, and the remaining slots are still tried.
      U32 region = 1;
      const char* colon = strFindChar(text, ':');
      if (isDigitChar(U8(text[0])))
         region = U32(strToInt(text));
      NetAddress address;
      if (!colon || region == 0 || !Net::stringToAddress(colon + 1, &address))
      {
         Con::errorf("Bad master server address: %s", text);
         continue;
      }
      s.masters.push_back({address, region});
   }
   if (s.masters.empty())
      Con::errorf("No master servers found");
}

// ---- Starting and ending queries -------------------------------------------------------------

void queryLanServers(U32 port, U8 minPlayers, U8 maxPlayers, U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU,
                     U8 filterFlags)
{
   State& s = state();
   s.active = true;
   // Must come before loadFavorites, because it empties the server and ping lists that the
   // favorites are put into.
   startSession();
   loadFavorites();
   s.filter.type = LanQuery;
   strCopy(s.filter.gameType, "Any");
   strCopy(s.filter.missionType, "Any");
   storeNumberFilters(minPlayers, maxPlayers, maxBots, regionMask, maxPing, minCPU, filterFlags);
   s.filter.queryFlags = 0;
   // With no master chosen, server lists and game type lists that arrive during a LAN query are
   // ignored.
   s.currentMaster = -1;

   char broadcast[64];
   strFormat(broadcast, sizeof(broadcast), "IP:BROADCAST:%u", port);
   NetAddress address;
   if (Net::stringToAddress(broadcast, &address))
      addToPingList(address, true, 1);
   report("start", "Querying LAN servers", "0");
   pingStep();
}

// Starts a new session, loads the masters and asks one of them. Pinging begins later, when
// handleMasterServerListResponse or listPacketStep calls pingStep. If no master can be chosen the
// query ends at once with a "done" report.
void queryMasterServer(U8 flags, const char* gameType, const char* missionType, U8 minPlayers, U8 maxPlayers,
                       U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU, U8 filterFlags)
{
   State& s = state();
   s.active = true;
   startSession();
   report("start", "Querying master server", "0");
   s.filter.type = MasterQuery;
   strCopyN(s.filter.gameType, gameType, TextSize - 1);
   strCopyN(s.filter.missionType, missionType, TextSize - 1);
   storeNumberFilters(minPlayers, maxPlayers, maxBots, regionMask, maxPing, minCPU, filterFlags);
   s.filter.queryFlags = flags;
   loadMasterList();
   if (!chooseMaster())
   {
      Con::errorf("No master servers found!");
      noMasters();
      return;
   }
   masterStep();
}

// Refreshes one server within the current session, so the server list is kept.
void querySingleServer(const NetAddress& address)
{
   State& s = state();
   s.active = true;
   // This mark exempts the server from the master query's filters and lets new info and status
   // texts replace the old ones.
   if (ServerInfo* server = findServer(address))
      server->status |= StatusUpdating;
   // The address is about to be asked again, so it no longer counts as finished. finish stores an
   // address once, so the first match is enough.
   for (U32 i = 0; i < s.finished.size(); i++)
   {
      if (sameAddress(s.finished[i], address))
      {
         s.finished.erase(i);
         break;
      }
   }
   report("start", "Refreshing server...", "0");
   addToPingList(address, false, PingTries);
   pingStep();
}

// Drops everything still waiting and ends the query without a "done" callback. Steps already
// posted find active false and do nothing.
void cancelServerQuery()
{
   State& s = state();
   if (!s.active)
      return;
   Con::printf("Server query canceled.");
   s.pendingPackets.clear();
   for (Vector<PingStatus>* list : {&s.pingList, &s.infoList})
   {
      for (const PingStatus& entry : *list)
      {
         ServerInfo* server = findServer(entry.address);
         // Servers that have already sent their info keep their status; the others still waiting
         // are shown as timed out.
         if (server && !(server->status & StatusResponded))
            server->status = StatusTimedOut;
      }
      list->clear();
   }
   s.active = false;
}

// Gives up the remaining pings but lets the info queries go on for servers that have answered, so
// the query ends through doneQuery. With no pings left it cancels outright.
void stopServerQuery()
{
   State& s = state();
   if (!s.active)
      return;
   s.pendingPackets.clear();
   if (s.pingList.empty())
   {
      cancelServerQuery();
      return;
   }
   for (const PingStatus& entry : s.pingList)
      finish(entry.address);
   s.pingList.clear();
}

bool isQueryActive()
{
   return state().active;
}

// This is the live list, not a copy. A new session empties it and filters remove entries, so
// pointers into it should not be kept across queries or replies.
const Vector<ServerInfo>& getServerList()
{
   return state().servers;
}

void reset()
{
   State& s = state();
   startSession();
   s.masters.clear();
   s.currentMaster = -1;
   s.active = false;
   // A heartbeat event still posted now carries an old number and will do nothing.
   s.heartbeatSequence++;
   QueryAnswerLimit::reset();
}

// ---- Answers from the master and from servers ------------------------------------------------

void handleMasterServerListResponse(const NetAddress& address, BitStream& stream, U32 key, U8)
{
   State& s = state();
   // Lists are taken only from the master being asked, while a query waits for them.
   if (!s.active || s.currentMaster < 0 || !sameAddress(address, s.masters[U32(s.currentMaster)].address))
      return;
   U8 index = 0, total = 0;
   U16 count = 0;
   if (!stream.read(&index) || !stream.read(&total) || !stream.read(&count))
      return;

   S32 pending = -1;
   for (U32 i = 0; i < s.pendingPackets.size(); i++)
      if (s.pendingPackets[i].index == index)
         pending = S32(i);
   const bool first = !s.gotFirstListPacket;
   // A missing packet is checked against the key it was requested with, the first packet against
   // the latest request's key. After the first, a packet that is not pending is a duplicate or
   // unknown and is dropped.
   const U32 expectedKey = pending >= 0 ? packetKeyFor(s.pendingPackets[U32(pending)].key) : packetKeyFor(s.key);
   if (key != expectedKey || (!first && pending < 0))
      return;

   // Each server takes 6 bytes: a count larger than the datagram holds is cut to what is there.
   const U32 room = U32(stream.getRemainingBytes()) / 6;
   // With 20 bytes left room is 3, so a count of 5 is cut to 3. The reads in the loop below
   // therefore find their 6 bytes each time.
   const U32 servers = count < room ? count : room;
   Con::printf("Received server list packet %u of %u from the master server (%u servers).", U32(index) + 1,
               U32(total), servers);
   for (U32 i = 0; i < servers; i++)
   {
      NetAddress server = {};
      server.type = NetAddress::IPAddress;
      stream.read(4, server.netNum);
      stream.read(&server.port);
      if (!isFinished(server))
         addToPingList(server, false, PingTries);
   }

   if (first)
   {
      s.answeringMaster = address;
      // Ends masterStep's chain the next time it runs, so the list is not requested again.
      s.gotFirstListPacket = true;
      const U32 now = Platform::getVirtualMilliseconds();
      // The first packet tells how many there are, and the rest become pending. With a total of 3
      // and index 1, packets 0 and 2 are awaited, both under the current key.
      for (U32 i = 0; i < total; i++)
         if (i != index)
            s.pendingPackets.push_back({U8(i), s.key, now, ListPacketTries});
      if (s.pendingPackets.empty())
         pingStep();
      else
         postStep(listPacketStep, Sim::getTargetTime() + ListPacketStepMs);
   }
   else
      s.pendingPackets.erase(U32(pending));
}

namespace
{
// The result is fixed at true, so that a filter can log the reason and reject the server in one
// return statement.
bool filteredOut(const char* message, const char* server)
{
   Con::printf(message, server);
   return true;
}

// The ping filters of a master query; true when the server is dropped.
bool pingFiltersReject(const char* serverText, U32 ping, U32 version)
{
   const Filter& f = state().filter;
   // A maximum ping of 0 means no limit.
   if (f.maxPing && ping > f.maxPing)
      return filteredOut("Server %s filtered out by maximum ping.", serverText);
   if ((f.filterFlags & CurrentVersion) && version != QUORREL_VERSION_NUMBER)
      return filteredOut("Server %s filtered out by version number.", serverText);
   return false;
}

// Filters belong to master queries. A server being refreshed on request is exempt, and one without
// a record yet is filtered like the rest.
bool filtersApply(const ServerInfo* server)
{
   return state().filter.type == MasterQuery && !(server && (server->status & StatusUpdating));
}

void reportPingProgress()
{
   State& s = state();
   const U32 left = s.pingList.size();
   // Starts false for an empty list, so that case reports 0 pings left instead of waiting for LAN
   // servers.
   bool onlyBroadcast = left > 0;
   for (const PingStatus& entry : s.pingList)
      onlyBroadcast = onlyBroadcast && entry.broadcast;
   char message[64];
   if (onlyBroadcast)
      strCopy(message, "Waiting for lan servers...");
   else
      strFormat(message, sizeof(message), "Pinging servers: %u left...", left);
   const U32 total = s.serverPingCount;
   // Pinging fills the first half of the bar: 10 pings with 4 left give 6 / 20 = 0.3. left is
   // capped at total because the unsigned difference would otherwise wrap, and a total of 0 gives
   // 0.
   reportProgress("ping", message, total ? F32(total - (left < total ? left : total)) / F32(2 * total) : 0.0f);
}

void reportQueryProgress()
{
   State& s = state();
   const U32 left = s.infoList.size();
   char message[64];
   strFormat(message, sizeof(message), "Querying servers: %u left...", left);
   const U32 total = s.serverQueryCount;
   // Queries fill the second half: 10 with 4 left give 6 / 20 + 0.5 = 0.8.
   reportProgress("query", message,
                  total ? F32(total - (left < total ? left : total)) / F32(2 * total) + 0.5f : 0.5f);
}
} // namespace

// Matches a ping reply to its waiting entry, applies the version and ping filters, and moves the
// server from the ping list to the info list, from which pingStep queries it.
void handleGamePingResponse(const NetAddress& address, BitStream& stream, U32 key, U8 flags)
{
   State& s = state();
   if (!s.active)
      return;
   S32 index = findIn(s.pingList, address);
   if (index < 0)
   {
      // A server answering a broadcast ping joins the list with that ping's key and time.
      S32 broadcast = -1;
      for (U32 i = 0; i < s.pingList.size(); i++)
         if (s.pingList[i].broadcast)
            broadcast = S32(i);
      if (broadcast < 0 || isFinished(address) || key != packetKeyFor(s.pingList[U32(broadcast)].key))
         return;
      // A copy, since its address and tries are changed while the broadcast entry stays on the
      // list for other servers. The new entry has a full set of tries, so it is pinged directly if
      // this reply turns out unreadable.
      PingStatus answer = s.pingList[U32(broadcast)];
      answer.address = address;
      answer.broadcast = false;
      answer.tries = PingTries;
      s.pingList.push_back(answer);
      s.serverPingCount++;
      index = S32(s.pingList.size() - 1);
   }
   PingStatus& entry = s.pingList[U32(index)];
   if (key != packetKeyFor(entry.key))
      return;

   char serverText[Net::AddressStringSize];
   addressText(address, serverText);
   char versionString[TextSize];
   U32 protocol = 0, minProtocol = 0, version = 0;
   char name[TextSize];
   // A reply that is too short leaves the entry waiting, and it is pinged again until its tries
   // run out.
   if (!readQueryString(stream, versionString, flags) || !stream.read(&protocol) || !stream.read(&minProtocol) ||
       !stream.read(&version) || !readQueryString(stream, name, flags))
      return;

   ServerInfo* known = findServer(address);
   const bool filter = filtersApply(known);
   const U32 ping = Platform::getVirtualMilliseconds() - entry.time;
   // Copied because entry refers into pingList and is no longer valid once the entry is erased.
   const NetAddress server = entry.address;
   if (filter)
   {
      const char* mismatch = nullptr;
      if (strCompare(versionString, VersionString) != 0)
         mismatch = "Server %s is a different version.";
      else if (protocol < MinProtocolVersion)
         mismatch = "Protocol for server %s does not meet minimum protocol.";
      else if (minProtocol > ProtocolVersion)
         mismatch = "You do not meet the minimum protocol for server %s.";
      if (mismatch)
      {
         Con::printf(mismatch, serverText);
         // A server with the wrong version or protocol stays listed as timed out, while one
         // rejected by the ping filters below is removed from the list.
         findOrCreateServer(server)->status = StatusTimedOut;
         finish(server);
         s.pingList.erase(U32(index));
         return;
      }
      if (pingFiltersReject(serverText, ping, version))
      {
         removeServer(server);
         finish(server);
         s.pingList.erase(U32(index));
         return;
      }
   }

   ServerInfo* info = findOrCreateServer(server);
   info->ping = ping;
   info->version = version;
   if (!info->name[0])
   {
      strCopyN(info->name, name, MaxServerNameLength);
      info->name[MaxServerNameLength] = 0;
   }
   s.pingList.erase(U32(index));
   finish(server);
   // A server already waiting for its info query is not queued or counted a second time.
   if (findIn(s.infoList, server) < 0)
   {
      s.infoList.push_back({server, s.session, 0, 0, PingTries, false});
      s.serverQueryCount++;
   }
   reportPingProgress();
}

void handleGameInfoResponse(const NetAddress& address, BitStream& stream, U32 key, U8 flags)
{
   State& s = state();
   if (!s.active)
      return;
   const S32 index = findIn(s.infoList, address);
   if (index < 0 || key != packetKeyFor(s.infoList[U32(index)].key))
      return;
   // Removed before the body is read, so a reply that proves unreadable is not requested again.
   s.infoList.erase(U32(index));
   reportQueryProgress();
   ServerInfo* server = findServer(address);
   if (!server)
      return;

   char serverText[Net::AddressStringSize];
   addressText(address, serverText);
   char gameType[TextSize], missionType[TextSize], missionName[TextSize], info[TextSize];
   U8 status = 0, players = 0, maxPlayers = 0, bots = 0;
   U16 cpu = 0, stateLength = 0;
   if (!readQueryString(stream, gameType, flags) || !readQueryString(stream, missionType, flags) ||
       !readQueryString(stream, missionName, flags) || !stream.read(&status) || !stream.read(&players) ||
       !stream.read(&maxPlayers) || !stream.read(&bots) || !stream.read(&cpu) ||
       !readQueryString(stream, info, flags) || !stream.read(&stateLength))
      return;
   char stateText[TextSize];
   // A longer state text is cut to leave room for the terminator: the buffer's last byte is never
   // read into.
   const U32 stateKept = stateLength < TextSize - 1 ? stateLength : TextSize - 1;
   if (!stream.read(stateKept, stateText))
      return;
   stateText[stateKept] = 0;

   const bool filter = filtersApply(server);
   // Like filter above, this must be worked out before server->status is overwritten with the
   // received byte, which replaces the updating mark.
   const bool refreshing = (server->status & StatusUpdating) != 0;
   const Filter& f = s.filter;
   // Copied because removeServer takes away the record that holds it. For the same reason server
   // must not be used after a reject, and each call to it returns at once.
   const NetAddress serverAddress = server->address;
   auto reject = [&](const char* message, const char* a = nullptr, const char* b = nullptr) {
      Con::printf(message, serverText, a, b);
      removeServer(serverAddress);
   };
   if (filter && strCompareNoCase(f.gameType, "any") != 0 && strCompareNoCase(f.gameType, gameType) != 0)
      return reject("Server %s filtered out by rules set. (%s:%s)", f.gameType, PeerText(gameType).get());
   if (filter && strCompareNoCase(f.missionType, "any") != 0 && strCompareNoCase(f.missionType, missionType) != 0)
      return reject("Server %s filtered out by mission type. (%s:%s)", f.missionType,
                    PeerText(missionType).get());
   strCopy(server->gameType, gameType);
   strCopy(server->missionType, missionType);
   // "Desert.mis" is stored as "Desert"; a name without the extension is kept whole.
   if (char* extension = strFindString(missionName, ".mis"))
      *extension = 0;
   strCopy(server->missionName, missionName);
   server->status = status;
   if (filter && (f.filterFlags & Dedicated) && !(status & StatusDedicated))
      return reject("Server %s filtered out by dedicated flag.");
   if (filter && (f.filterFlags & NotPassworded) && (status & StatusPassworded))
      return reject("Server %s filtered out by no-password flag.");
   server->status |= StatusResponded;
   server->numPlayers = players;
   server->maxPlayers = maxPlayers;
   server->numBots = bots;
   server->cpuSpeed = cpu;
   // Both limits are inclusive: with a minimum of 2 and a maximum of 8, servers with 2 or 8
   // players stay.
   if (filter && (players < f.minPlayers || players > f.maxPlayers))
      return reject("Server %s filtered out by player count.");
   if (filter && bots > f.maxBots)
      return reject("Server %s filtered out by maximum bot count.");
   if (filter && cpu < f.minCPU)
      return reject("Server %s filtered out by minimum CPU speed.");
   // Outside a refresh, a text that is already there is kept. A refresh replaces it when the new
   // one differs, and the status text below follows the same rule.
   if (!server->infoString[0] || (refreshing && strCompare(server->infoString, info) != 0))
      strCopy(server->infoString, info);
   if (!server->statusString[0] || (refreshing && strCompare(server->statusString, stateText) != 0))
      strCopy(server->statusString, stateText);
}
} // namespace ServerQuery
