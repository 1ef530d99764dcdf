// The handshake's random words pass through the journal: recorded while a journal records,
// and taken from it while one plays back, so that a replay makes the same handshakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/fileStream.h"
#include "platform/gameInterface.h"
#include "platform/journalCalls.h"
#include "sim/net/netInterface.h"
#include "sim/net/netRandom.h"
#include "support/engineStart.h"
#include "support/tempFolder.h"

namespace
{
// A game that only carries the journal.
class JournalOnlyGame : public GameInterface
{
};

struct Handshake
{
   std::vector<U32> key;
   U32 firstSequence = 0;
   U32 secondSequence = 0;
};

Handshake makeHandshake()
{
   NetInterface net;
   const U32* key = net.getRandomData();
   Handshake made;
   made.key.assign(key, key + NetDigest::KeyWords);
   // The key is made once.
   EXPECT_EQ(net.getRandomData(), key);
   made.firstSequence = NetRandom::nextConnectSequence();
   made.secondSequence = NetRandom::nextConnectSequence();
   return made;
}
} // namespace

TEST(NetRandom, APlayedBackJournalMakesTheRecordedKeyAndSequenceSteps)
{
   EngineStart::startConsole();
   TempFolder folder;
   const std::string path = folder / "handshake.jrn";
   Handshake recorded;
   {
      JournalOnlyGame game;
      ASSERT_TRUE(game.journalRecord(path.c_str()));
      ASSERT_TRUE(JournalCalls::isRecording());
      recorded = makeHandshake();
      GameInterface::getJournalStream()->close();
   }
   // Twelve words of the system's source are not all alike.
   EXPECT_NE(std::count(recorded.key.begin(), recorded.key.end(), recorded.key[0]), S64(NetDigest::KeyWords));

   JournalOnlyGame replay;
   ASSERT_TRUE(replay.journalPlay(path.c_str(), false));
   ASSERT_TRUE(JournalCalls::isPlaying());
   const Handshake played = makeHandshake();
   GameInterface::getJournalStream()->close();
   EXPECT_EQ(played.key, recorded.key);
   // Each sequence rises above the last by 1 plus the low 16 bits of its word: the replayed
   // word gives the recorded step.
   EXPECT_EQ(played.secondSequence - played.firstSequence, recorded.secondSequence - recorded.firstSequence);
}
