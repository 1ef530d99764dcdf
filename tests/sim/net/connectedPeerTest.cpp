// A hostile peer that has connected (two network connections on 127.0.0.1 over the test wire):
// the lines its messages, commands and string mappings make the server print are throttled per
// connection and show its texts cut, and the strings it maps are bounded by the connection's
// cache and go with the connection.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/stringTable.h"
#include "platform/platformTime.h"
#include "sim/net/connectionPair.h"
#include "sim/net/connectionStringCache.h"
#include "sim/net/remoteCommandEvent.h"
#include "sim/net/simpleMessageEvent.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "support/peakMemory.h"

namespace
{
size_t countOf(const std::string& text, const std::string& part)
{
   size_t count = 0;
   for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      count++;
   return count;
}

// A text of 248 bytes that differs for every number.
std::string floodText(U32 number)
{
   std::string text = "peer string " + std::to_string(number) + " ";
   text.resize(248, 's');
   return text;
}

// The client side maps count distinct strings at the server, one per exchange of packets.
void mapStrings(WiredPair& pair, U32 count)
{
   NetStringTable* table = NetStringTable::get();
   ConnectionStringCache* cache = pair.client->getOrCreateStringCache();
   for (U32 i = 0; i < count; i++)
   {
      const U32 tag = table->addString(floodText(i).c_str());
      cache->checkString(tag);
      table->removeString(tag);
      pair.step();
   }
   pair.settle();
}
} // namespace

TEST(ConnectedPeer, TheLinesItCausesAreThrottledPerConnectionAndShowItsTextsCut)
{
   WiredPair pair(31, {});
   pair.client->startTranslatingStrings();
   pair.server->startTranslatingStrings();
   NetStringTable* table = NetStringTable::get();
   // Three seconds of a peer that sends, every 10 ms, a message, a command of a long name no
   // script defines, and with it a new string to map: three lines each, unthrottled.
   const U32 rounds = 300;
   const U32 roundMs = 10;
   startConsoleCapture();
   for (U32 i = 0; i < rounds; i++)
   {
      pair.client->postNetEvent(new SimpleMessageEvent(("flood " + std::to_string(i)).c_str()));
      const std::string name = "Missing" + std::string(180, 'n') + std::to_string(i);
      const U32 tag = table->addString(name.c_str());
      const std::string tagArgument = "\x01" + std::to_string(tag);
      const char* argv[] = {tagArgument.c_str()};
      RemoteCommandEvent::sendRemoteCommand(pair.client, 1, argv);
      table->removeString(tag);
      Platform::advanceTime(roundMs);
      pair.step();
   }
   pair.settle();
   Platform::advanceTime(NetConnection::PeerLogWindowMs);
   // The next line after a window prints the summary of what was left out.
   pair.client->postNetEvent(new SimpleMessageEvent("last"));
   pair.settle();
   const std::string log = takeConsoleCapture();

   const size_t messages = countOf(log, "RMSG ");
   const size_t mappings = countOf(log, "Mapping string: ");
   const size_t unknown = countOf(log, ": Unknown command.");
   const size_t peerLines = messages + mappings + unknown;
   const size_t summaries = countOf(log, "lines about a peer's messages were not printed");
   const U32 windows = rounds * roundMs / NetConnection::PeerLogWindowMs + 2;
   std::printf("%u rounds of a message, a command and a string: %zu lines printed (%zu messages, %zu mappings, "
               "%zu unknown commands) and %zu summaries in %zu bytes of log\n",
               rounds, peerLines, messages, mappings, unknown, summaries, log.size());
   EXPECT_LE(peerLines, size_t(windows * NetConnection::PeerLogLines));
   EXPECT_GE(peerLines, size_t(NetConnection::PeerLogLines)) << "the first window's lines are printed";
   EXPECT_GE(summaries, 1u);
   EXPECT_LE(log.size(), size_t(windows) * (NetConnection::PeerLogLines + 1) * 320) << "bytes of log";
   // The command's name is the peer's text: cut like every peer text.
   const size_t at = log.find(": Unknown command.");
   ASSERT_NE(at, std::string::npos) << log;
   const size_t lineStart = log.rfind('\n', at) + 1;
   EXPECT_NE(log.substr(lineStart, at - lineStart).find("bytes in all)"), std::string::npos)
      << log.substr(lineStart, at - lineStart);
   EXPECT_LT(at - lineStart, 200u);
}

TEST(ConnectedPeer, TheStringsItMapsAreBoundedAndGoWithTheConnection)
{
   // 60,000 distinct strings of 248 bytes (15 MB of text): the server keeps the last 32 the
   // peer mapped while it is connected, and none once it has gone.
   const U32 count = 60000;
   EngineStart::startConsole();
   const U32 entriesBefore = StringTable::getEntryCount();
   std::vector<U32> heldWhileConnected;
   U32 stillKnown = 0;
   {
      WiredPair pair(32, {});
      mapStrings(pair, count);
      ConnectionStringCache* peerStrings = pair.server->getStringCache();
      ASSERT_NE(peerStrings, nullptr);
      for (U32 i = 0; i < ConnectionStringCache::EntryCount; i++)
         if (const U32 id = peerStrings->lookupPeerString(i))
            heldWhileConnected.push_back(id);
      EXPECT_EQ(std::string(NetStringTable::get()->lookupString(peerStrings->lookupPeerString(
                   (count - 1) % ConnectionStringCache::EntryCount))),
                floodText(count - 1))
         << "the newest string is the peer's";
   }
   for (U32 i = 0; i < count; i++)
      stillKnown += StringTable::lookup(floodText(i).c_str(), true) != nullptr;
   U32 heldAfter = 0;
   for (U32 id : heldWhileConnected)
      heldAfter += NetStringTable::get()->lookupString(id) != nullptr;
   std::printf("%u strings mapped: %zu held while connected, %u after the disconnect, %u of their texts kept "
               "for good, %d more string table entries\n",
               count, heldWhileConnected.size(), heldAfter, stillKnown,
               S32(StringTable::getEntryCount()) - S32(entriesBefore));
   EXPECT_LE(heldWhileConnected.size(), size_t(ConnectionStringCache::EntryCount));
   EXPECT_EQ(heldAfter, 0u);
   EXPECT_EQ(stillKnown, 0u);
   EXPECT_LE(StringTable::getEntryCount(), entriesBefore + 64);

   // Mapping them costs the process no more than a few of them at a time.
   if (peakMemory::FreedMemoryIsReused)
      EXPECT_PEAK_MEMORY_WITHIN(2u << 20, [] {
         WiredPair pair(33, {});
         mapStrings(pair, 20000);
      });
}
