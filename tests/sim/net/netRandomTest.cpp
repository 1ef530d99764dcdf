// The handshake's random words pass through the journal: recorded while a journal records,
// and taken from it while one plays back, so that a replay makes the same handshakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/journalCalls.h"
#include "sim/net/netInterface.h"
#include "sim/net/netRandom.h"

namespace
{
std::vector<U32> gRecorded;
std::deque<U32> gToPlay;

// Journal hooks in the given mode over the two lists above; removed when it goes.
class FakeJournal
{
public:
   explicit FakeJournal(bool playing)
   {
      JournalCalls::Hooks hooks;
      if (playing)
      {
         hooks.isPlaying = [] { return true; };
         hooks.read = [](U32& value) {
            if (gToPlay.empty())
               return false;
            value = gToPlay.front();
            gToPlay.pop_front();
            return true;
         };
      }
      else
      {
         hooks.isRecording = [] { return true; };
         hooks.write = [](U32 value) { gRecorded.push_back(value); };
      }
      JournalCalls::setHooks(hooks);
   }
   ~FakeJournal() { JournalCalls::setHooks(JournalCalls::Hooks()); }
   FakeJournal(const FakeJournal&) = delete;
   FakeJournal& operator=(const FakeJournal&) = delete;
};
} // namespace

TEST(NetRandom, RecordedWordsAreTheOnesUsed)
{
   gRecorded.clear();
   FakeJournal journal(false);
   NetInterface net;
   const U32* key = net.getRandomData();
   NetRandom::nextConnectSequence();
   ASSERT_EQ(gRecorded.size(), NetDigest::KeyWords + 1);
   for (U32 i = 0; i < NetDigest::KeyWords; i++)
      EXPECT_EQ(key[i], gRecorded[i]);
   // Twelve words of the system's source are not all alike.
   EXPECT_NE(std::count(gRecorded.begin(), gRecorded.end() - 1, gRecorded[0]), S64(NetDigest::KeyWords));
   // The key is made once.
   net.getRandomData();
   EXPECT_EQ(gRecorded.size(), NetDigest::KeyWords + 1);
}

TEST(NetRandom, PlayedBackWordsMakeTheSameKeyAndSequences)
{
   const U32 first = NetRandom::nextConnectSequence();
   gToPlay.clear();
   for (U32 i = 0; i < NetDigest::KeyWords; i++)
      gToPlay.push_back(0x1000 + i);
   gToPlay.push_back(0x0001FFFF);
   FakeJournal journal(true);
   NetInterface net;
   const U32* key = net.getRandomData();
   for (U32 i = 0; i < NetDigest::KeyWords; i++)
      EXPECT_EQ(key[i], 0x1000 + i);
   // Each sequence rises above the last by 1 plus the low 16 bits of its word.
   EXPECT_EQ(NetRandom::nextConnectSequence(), first + 1 + 0xFFFF);
   EXPECT_TRUE(gToPlay.empty());
}
