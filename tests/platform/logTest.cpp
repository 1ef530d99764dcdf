// Tests of the output channel under the console: what lower layers print reaches the console's
// consumers and log buffer with its level, and stripping removes exactly the text's colour codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/log.h"
#include "platform/textCodes.h"

namespace
{
// Global because a consumer is a plain function and gets no context of its own.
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
   // Gives a type besides the level; the type is checked only in the log buffer, since a consumer
   // is passed just the level and the line.
   Log::errorf(ConsoleLogEntry::Script, "failed");
   // Taken out before the checks, so a failed assertion cannot leave it registered for later
   // tests.
   Con::removeConsumer(collect);

   ASSERT_EQ(gSeen.size(), 3u);
   EXPECT_EQ(gSeen[0], std::make_pair(U32(ConsoleLogEntry::Normal), std::string("plain 1")));
   EXPECT_EQ(gSeen[1], std::make_pair(U32(ConsoleLogEntry::Warning), std::string("warned twice")));
   EXPECT_EQ(gSeen[2], std::make_pair(U32(ConsoleLogEntry::Error), std::string("failed")));

   ConsoleLogEntry* entries = nullptr;
   U32 count = 0;
   // The entries are read only between lockLog and unlockLog, because the pointer leads into the
   // console's own buffer.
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
   // Starts at 1, since a zero byte would end the text itself.
   for (U32 byte = 1; byte < 256; byte++)
   {
      // The letters on both sides show that removing a code closes the gap and takes no neighbour
      // with it.
      char text[] = {'a', char(byte), 'b', 0};
      Log::stripColorCodes(text);
      std::string expected = TextCodes::isColorCode(UTF16(byte)) ? "ab" : std::string{'a', char(byte), 'b'};
      EXPECT_EQ(std::string(text), expected) << "byte " << byte;
   }
}

TEST(Log, TheLogBufferKeepsTheNewestLinesWithinItsBoundAndDropsTheOldest)
{
   Con::cls();
   // Lines of 200 bytes, numbered, three times the bound's worth.
   const U32 lineLength = 200;
   // Counts text alone. Each kept line also costs its entry, so the lines printed exceed the bound
   // by even more than three times.
   const U32 lines = 3 * Log::MaxKeptLogBytes / lineLength;
   auto keptBytes = [](ConsoleLogEntry* entries, U32 count) {
      size_t bytes = 0;
      for (U32 i = 0; i < count; i++)
         bytes += std::strlen(entries[i].mString) + 1 + sizeof(ConsoleLogEntry);
      return bytes;
   };
   size_t mostKept = 0;
   // "%10u " makes 11 characters and the padding 188, together 199; the NUL brings a line to 200
   // bytes.
   const std::string padding(lineLength - 12, 'p');
   for (U32 i = 0; i < lines; i++)
   {
      Log::printf("%10u %s", i, padding.c_str());
      // Measuring walks the whole buffer, so it is done every 4096 lines and after the last one.
      // The maximum is therefore the highest of these samples.
      if (i % 4096 == 0 || i == lines - 1)
      {
         ConsoleLogEntry* entries = nullptr;
         U32 count = 0;
         Con::lockLog(entries, count);
         mostKept = std::max(mostKept, keptBytes(entries, count));
         Con::unlockLog();
      }
   }
   ConsoleLogEntry* entries = nullptr;
   U32 count = 0;
   Con::lockLog(entries, count);
   const size_t kept = keptBytes(entries, count);
   // The number is padded with spaces on the left, which strtoul skips, and it stops at the space
   // before the padding.
   const U32 first = U32(std::strtoul(entries[0].mString, nullptr, 10));
   bool consecutive = true;
   for (U32 i = 0; i < count; i++)
      consecutive = consecutive && std::strtoul(entries[i].mString, nullptr, 10) == first + i;
   const U32 last = U32(std::strtoul(entries[count - 1].mString, nullptr, 10));
   Con::unlockLog();
   std::printf("%u lines of %u bytes printed: %u kept (%zu bytes, at most %zu), the oldest kept is line %u\n", lines,
               lineLength, count, kept, mostKept, first);
   EXPECT_LE(mostKept, size_t(Log::MaxKeptLogBytes));
   // Dropping may free a large part of the buffer at once, but not more than half of the bound.
   EXPECT_GE(kept, size_t(Log::MaxKeptLogBytes / 2)) << "at least the newer half stays";
   EXPECT_EQ(last, lines - 1) << "the newest line is kept";
   EXPECT_TRUE(consecutive) << "the lines kept are the newest, in order";
   Con::cls();
}
