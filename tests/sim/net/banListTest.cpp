// BanList: adding, expiring, checking and exporting bans, and the exported file executed back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "console/console.h"
#include "core/resManager.h"
#include "sim/net/banList.h"
#include "support/manualClock.h"
#include "support/simStart.h"
#include "support/tempFolder.h"

namespace
{
// Tests the one BanList that BanList::get() returns, partly through its methods and partly through
// its script functions. Since that list is shared by the whole program, it is emptied before and
// after each test. Time comes from a manual clock set to 1000000, so bans expire only when a test
// moves the clock. The export tests write a script file and check its exact bytes, and one
// executes that text to rebuild the list.
class BanListTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ResourceManager::create();
      gResourceManager->setWritablePaths(folder.path().c_str());
      clock.seconds = 1000000;
      bans.clear();
   }
   void TearDown() override
   {
      bans.clear();
      ResourceManager::destroy();
   }

   SimStarted sim;
   TempFolder folder;
   // The calendar seconds bans are measured against.
   ManualClock clock;
   BanList& bans = BanList::get();
};

TEST_F(BanListTest, AddressesAreStoredWithTheirPortWildcarded)
{
   struct Case
   {
      const char* given;
      const char* stored;
   };
   // Only an IP address with a port, whatever the case of its prefix, has the port replaced by a
   // star. An address without a port and other transports are stored as given.
   const Case cases[] = {
      {"IP:10.0.0.5:28000", "IP:10.0.0.5:*"},
      {"ip:10.0.0.6:1", "ip:10.0.0.6:*"},
      {"IP:10.0.0.7", "IP:10.0.0.7"},
      {"IPX:00000000:000000000000:5", "IPX:00000000:000000000000:5"},
      {"local", "local"},
   };
   S32 id = 1;
   for (const Case& c : cases)
      bans.addAbsolute(id++, c.given, 0);
   ASSERT_EQ(bans.getEntries().size(), std::size(cases));
   for (U32 i = 0; i < std::size(cases); i++)
      EXPECT_STREQ(bans.getEntries()[i].transportAddress, cases[i].stored);
}

TEST_F(BanListTest, TimesDecideWhatIsKept)
{
   // A duration of -1 means no end and is stored as 0, while 60 becomes 1000060. The third ban
   // ended at 999999, one second before the clock's time, so it is never added.
   Con::evaluate("BanList::add(1, \"IP:1.2.3.4:5\", -1);"
                 "BanList::add(2, \"IP:1.2.3.5:5\", 60);"
                 "BanList::addAbsolute(3, \"IP:1.2.3.6:5\", 999999);");
   ASSERT_EQ(bans.getEntries().size(), 2u);
   EXPECT_EQ(bans.getEntries()[0].bannedUntil, 0);
   EXPECT_EQ(bans.getEntries()[1].bannedUntil, S32(clock.seconds + 60));

   // A second ban of the same id only moves its end; its address stays.
   bans.add(2, "IP:9.9.9.9:1", 120);
   ASSERT_EQ(bans.getEntries().size(), 2u);
   EXPECT_EQ(bans.getEntries()[1].bannedUntil, S32(clock.seconds + 120));
   EXPECT_STREQ(bans.getEntries()[1].transportAddress, "IP:1.2.3.5:*");

   clock.seconds += 121;
   // The clock is now past 1000120, the end of ban 2. The walk matches id 1 first and stops there,
   // so the expired entry behind it stays for the moment.
   EXPECT_TRUE(bans.isBanned(1, ""));
   EXPECT_EQ(bans.getEntries().size(), 2u);
   // The expired entry goes the first time the walk passes it.
   EXPECT_FALSE(bans.isBanned(2, ""));
   EXPECT_EQ(bans.getEntries().size(), 1u);
}

TEST_F(BanListTest, ABanAlsoHoldsForItsAddress)
{
   bans.add(7, "IP:10.1.1.1:28000", -1);
   // Id 8 has no ban of its own. The stored star matches any port, and the letter case of the
   // prefix does not matter.
   EXPECT_TRUE(bans.isBanned(8, "IP:10.1.1.1:31000"));
   EXPECT_TRUE(bans.isBanned(8, "ip:10.1.1.1:28000"));
   EXPECT_FALSE(bans.isBanned(8, "IP:10.1.1.11:28000"));
   EXPECT_FALSE(bans.isBanned(8, ""));
   EXPECT_TRUE(Con::evaluate("return BanList::isBanned(7, \"\");")[0] == '1');
   Con::evaluate("BanList::removeBan(7, \"\");");
   EXPECT_FALSE(bans.isBanned(7, "IP:10.1.1.1:28000"));
}

TEST_F(BanListTest, TheExportedFileRecreatesTheBansWhenExecuted)
{
   const std::string path = folder.path() + "/bans.cs";
   bans.add(1, "IP:1.2.3.4:5", -1);
   bans.add(2, "IP:5.6.7.8:9", 30);
   // A quote and a backslash cannot end the string or run as script.
   bans.add(3, "a\"); quit(); (\"\\", -1);
   Con::evaluatef("BanList::export(\"%s\");", path.c_str());

   std::ifstream file(path, std::ios::binary);
   std::stringstream bytes;
   bytes << file.rdbuf();
   // The file holds absolute ends, 1000000 + 30 for the timed ban, so executing it later does not
   // lengthen a ban.
   EXPECT_EQ(bytes.str(), "BanList::addAbsolute(1, \"IP:1.2.3.4:*\", 0);\r\n"
                          "BanList::addAbsolute(2, \"IP:5.6.7.8:*\", 1000030);\r\n"
                          "BanList::addAbsolute(3, \"a\\\"); quit(); (\\\"\\\\\", 0);\r\n");

   // This is a copy, not a reference, so it survives the clear on the next line.
   const auto before = bans.getEntries();
   bans.clear();
   clock.seconds += 10;
   Con::evaluate(bytes.str().c_str());
   ASSERT_EQ(bans.getEntries().size(), before.size());
   for (U32 i = 0; i < before.size(); i++)
   {
      EXPECT_EQ(bans.getEntries()[i].uniqueId, before[i].uniqueId);
      EXPECT_STREQ(bans.getEntries()[i].transportAddress, before[i].transportAddress);
      EXPECT_EQ(bans.getEntries()[i].bannedUntil, before[i].bannedUntil);
   }

   // Executed after the timed ban ran out, the file leaves it out.
   bans.clear();
   // The clock now stands at 1000110, past the timed ban's end at 1000030.
   clock.seconds += 100;
   Con::evaluate(bytes.str().c_str());
   EXPECT_EQ(bans.getEntries().size(), 2u);
}

TEST_F(BanListTest, AnEmptyListExportsAnEmptyFile)
{
   const std::string path = folder.path() + "/empty.cs";
   EXPECT_TRUE(bans.exportToFile(path.c_str()));
   std::ifstream file(path, std::ios::binary);
   EXPECT_TRUE(file.good());
   EXPECT_EQ(file.peek(), EOF);
}
} // namespace
