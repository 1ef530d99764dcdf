// Tests of the output channel under the console: what lower layers print reaches the console's
// consumers and log buffer with its level, and stripping removes exactly the text's colour codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "platform/log.h"
#include "platform/textCodes.h"

namespace
{
std::vector<std::pair<U32, std::string>> gSeen;
void collect(U32 level, const char* line)
{
   gSeen.emplace_back(level, line);
}
} // namespace

TEST(Log, MessagesReachTheConsolesConsumersAndLogBuffer)
{
   Con::cls();
   gSeen.clear();
   Con::addConsumer(collect);
   Log::printf("plain %d", 1);
   Log::warnf("warned %s", "twice");
   Log::errorf(ConsoleLogEntry::Script, "failed");
   Con::removeConsumer(collect);

   ASSERT_EQ(gSeen.size(), 3u);
   EXPECT_EQ(gSeen[0], std::make_pair(U32(ConsoleLogEntry::Normal), std::string("plain 1")));
   EXPECT_EQ(gSeen[1], std::make_pair(U32(ConsoleLogEntry::Warning), std::string("warned twice")));
   EXPECT_EQ(gSeen[2], std::make_pair(U32(ConsoleLogEntry::Error), std::string("failed")));

   ConsoleLogEntry* entries = nullptr;
   U32 count = 0;
   Con::lockLog(entries, count);
   ASSERT_GE(count, 3u);
   EXPECT_STREQ(entries[count - 1].mString, "failed");
   EXPECT_EQ(entries[count - 1].mLevel, U32(ConsoleLogEntry::Error));
   EXPECT_EQ(entries[count - 1].mType, U32(ConsoleLogEntry::Script));
   Con::unlockLog();
   Con::cls();
}

TEST(Log, StrippingRemovesExactlyTheTextsColourCodes)
{
   for (U32 byte = 1; byte < 256; byte++)
   {
      char text[] = {'a', char(byte), 'b', 0};
      Log::stripColorCodes(text);
      std::string expected = TextCodes::isColorCode(UTF16(byte)) ? "ab" : std::string{'a', char(byte), 'b'};
      EXPECT_EQ(std::string(text), expected) << "byte " << byte;
   }
}
