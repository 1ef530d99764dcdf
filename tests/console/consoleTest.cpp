// Tests of console output: levels and types, consumers, the log buffer, the log file modes,
// trace indentation, colour-code stripping and output from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <regex>
#include <thread>

#include "console/consoleDictionary.h"
#include "support/consoleTestSupport.h"
#include "platform/platformTime.h"

using namespace ConsoleTest;

namespace
{
// The trailing CR LF belongs to the pattern, so cutting off the matched length leaves text that
// starts exactly at the first logged line. Group 1 is the month and group 3 the year;
// HeaderCarriesTheLocalDateAndTime reads them by these numbers.
const char* const HeaderPattern = "//-------------------------- (\\d+)/(\\d+)/(\\d{4}) -- (\\d\\d):(\\d\\d):(\\d\\d) -----\r\n";

class ConsoleOutput : public ::testing::Test
{
protected:
   // Mode 0 comes first because setting a mode whose low bits are already in force is ignored;
   // from 0, a test's own setLogMode(1) or (2) is a real change. Clearing the buffer lets tests
   // expect exact entry counts.
   void SetUp() override
   {
      startConsole();
      Con::setLogMode(0);
      Con::cls();
   }
   void TearDown() override { Con::setLogMode(0); }
};

// Splits a log file into its header line and the rest, checking the header's form.
std::string afterHeader(const std::string& file)
{
   // The match keeps iterators into the caller's string, so that string has to outlive it. A
   // missing header fails the expectation without stopping, and the whole text is returned, so the
   // caller's comparison shows what the file really held.
   std::smatch match;
   EXPECT_TRUE(std::regex_search(file, match, std::regex(std::string("^") + HeaderPattern))) << file;
   return match.empty() ? file : file.substr(match.length(0));
}
} // namespace

TEST_F(ConsoleOutput, LevelsAndTypesReachConsumersAndBuffer)
{
   // The lambdas capture nothing, which lets them convert to the plain function pointer held in
   // each row.
   struct Case
   {
      void (*print)();
      U32 level;
      U32 type;
      const char* text;
   };
   const Case cases[] = {
      {[] { Con::printf("plain %d", 1); }, ConsoleLogEntry::Normal, ConsoleLogEntry::General, "plain 1"},
      {[] { Con::warnf("warn %s", "x"); }, ConsoleLogEntry::Warning, ConsoleLogEntry::General, "warn x"},
      {[] { Con::warnf(ConsoleLogEntry::Script, "warn script"); }, ConsoleLogEntry::Warning,
       ConsoleLogEntry::Script, "warn script"},
      {[] { Con::errorf("error %u", 7u); }, ConsoleLogEntry::Error, ConsoleLogEntry::General, "error 7"},
      {[] { Con::errorf(ConsoleLogEntry::GUI, "error gui"); }, ConsoleLogEntry::Error, ConsoleLogEntry::GUI,
       "error gui"},
   };
   for (const Case& c : cases)
   {
      // Each row starts with an empty buffer and a new capture, so exactly one message and one
      // entry must come from its single print call.
      Con::cls();
      Capture capture;
      c.print();
      ASSERT_EQ(capture.messages.size(), 1u) << c.text;
      EXPECT_EQ(capture.messages[0].level, c.level);
      EXPECT_EQ(capture.messages[0].text, c.text);
      std::vector<ConsoleLogEntry> log = logEntries();
      ASSERT_EQ(log.size(), 1u);
      EXPECT_EQ(log[0].mLevel, c.level);
      EXPECT_EQ(log[0].mType, c.type);
      EXPECT_STREQ(log[0].mString, c.text);
   }
}

TEST_F(ConsoleOutput, ModeOneWritesTabsAsCaretsAndEveryPieceWithCrLf)
{
   TempWorkingFolder folder;
   Con::setLogMode(1);
   Capture capture;
   // The consumer gets the text whole and unchanged, while the file and the buffer get it split at
   // newlines with tabs replaced. The final newline ends "c" and leaves an empty third piece,
   // hence the extra CR LF in the file and the third, empty entry.
   Con::printf("a\tb\nc\n");

   ASSERT_EQ(capture.messages.size(), 1u);
   EXPECT_EQ(capture.messages[0].text, "a\tb\nc\n");
   EXPECT_EQ(afterHeader(readFile("console.log")), "a^b\r\nc\r\n\r\n");
   std::vector<ConsoleLogEntry> log = logEntries();
   ASSERT_EQ(log.size(), 3u);
   EXPECT_STREQ(log[0].mString, "a^b");
   EXPECT_STREQ(log[1].mString, "c");
   EXPECT_STREQ(log[2].mString, "");
}

TEST_F(ConsoleOutput, HeaderCarriesTheLocalDateAndTime)
{
   TempWorkingFolder folder;
   LocalTime before;
   Platform::getLocalTime(before);
   Con::setLogMode(1);
   Con::printf("x");
   std::string file = readFile("console.log");
   std::smatch match;
   ASSERT_TRUE(std::regex_search(file, match, std::regex(std::string("^") + HeaderPattern))) << file;
   // LocalTime counts months from 0 and years from 1900, while the header prints calendar values.
   // The finer fields are not compared, since the clock may move between the two readings.
   EXPECT_EQ(std::stoi(match[1]), before.month + 1);
   EXPECT_EQ(std::stoi(match[3]), before.year + 1900);
   EXPECT_EQ(file.substr(match.length(0)), "x\r\n");
}

TEST_F(ConsoleOutput, ModeFiveWritesHeaderThenTheBufferThenTheLineAndBecomesOne)
{
   TempWorkingFolder folder;
   Con::printf("first");
   Con::printf("second");
   // 5 is 4 + 1: the low bits choose appending, and the 4 asks for the existing buffer to be
   // written ahead of the next line. Once that has happened the 4 is dropped and the mode reads 1.
   Con::setLogMode(5);
   Con::printf("echoed");
   EXPECT_EQ(afterHeader(readFile("console.log")), "first\r\nsecond\r\nechoed\r\n");
   EXPECT_EQ(Con::getLogMode(), 1);

   // Later lines are appended without another header or buffer copy.
   Con::printf("later");
   EXPECT_EQ(afterHeader(readFile("console.log")), "first\r\nsecond\r\nechoed\r\nlater\r\n");
}

TEST_F(ConsoleOutput, SettingTheSameLowBitsChangesNothing)
{
   TempWorkingFolder folder;
   Con::setLogMode(2);
   Con::printf("one");
   Con::setLogMode(2);
   // 6 is 4 + 2, so its low bits equal the current mode and the whole call is ignored, including
   // the request to copy the buffer. Otherwise "one" would appear twice or the file would be
   // started afresh.
   Con::setLogMode(6);
   EXPECT_EQ(Con::getLogMode(), 2);
   Con::printf("two");
   Con::setLogMode(0);
   EXPECT_EQ(afterHeader(readFile("console.log")), "one\r\ntwo\r\n");
}

TEST_F(ConsoleOutput, ModeTwoTruncatesAndModeOneAppends)
{
   TempWorkingFolder folder;
   writeFile("console.log", "old line\r\n");
   Con::setLogMode(1);
   Con::printf("appended");
   Con::setLogMode(0);
   std::string appended = readFile("console.log");
   ASSERT_EQ(appended.rfind("old line\r\n", 0), 0u);
   // "old line" and its CR LF take 10 bytes; the new header follows them when appending.
   EXPECT_EQ(afterHeader(appended.substr(10)), "appended\r\n");

   Con::setLogMode(2);
   Con::printf("fresh");
   Con::setLogMode(0);
   EXPECT_EQ(afterHeader(readFile("console.log")), "fresh\r\n");
}

TEST_F(ConsoleOutput, ModesWithLowBitsZeroOrThreeWriteNothing)
{
   TempWorkingFolder folder;
   // 3 has both low bits set; 4 has neither, only the buffer copy flag. Going through 0 first
   // gives both the same starting state.
   for (S32 mode : {3, 4})
   {
      Con::setLogMode(0);
      Con::setLogMode(mode);
      Con::printf("nothing");
      EXPECT_FALSE(std::filesystem::exists("console.log")) << mode;
   }
}

TEST_F(ConsoleOutput, UnopenableLogFileStillReachesConsumersAndBuffer)
{
   TempWorkingFolder folder;
   // A directory holding the log's name makes opening the file fail.
   std::filesystem::create_directory("console.log");
   Con::setLogMode(1);
   Capture capture;
   Con::printf("kept");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Normal, "kept"));
   ASSERT_EQ(logEntries().size(), 1u);
}

TEST_F(ConsoleOutput, TraceIndentsByThreeSpacesPerFrame)
{
   TempWorkingFolder folder;
   Con::setLogMode(1);
   // Three frames at three spaces each give the nine spaces expected in the consumer, the file and
   // the buffer alike. The evaluator state is global, so tracing is switched off and every pushed
   // frame popped before the test ends.
   for (int i = 0; i < 3; i++)
      gEvalState.pushFrame(StringTable::insert("f"), nullptr);
   gEvalState.traceOn = true;
   Capture capture;
   Con::printf("deep");
   gEvalState.traceOn = false;
   for (int i = 0; i < 3; i++)
      gEvalState.popFrame();

   ASSERT_EQ(capture.messages.size(), 1u);
   EXPECT_EQ(capture.messages[0].text, "         deep");
   EXPECT_EQ(afterHeader(readFile("console.log")), "         deep\r\n");
   EXPECT_STREQ(logEntries().back().mString, "         deep");
}

TEST_F(ConsoleOutput, LongMessagesAreCutAt4096Bytes)
{
   Capture capture;
   std::string longText(5000, 'x');
   Con::printf("%s", longText.c_str());
   ASSERT_EQ(capture.messages.size(), 1u);
   // One of the MaxLineLength bytes is taken by the terminating null.
   EXPECT_EQ(capture.messages[0].text.size(), Con::MaxLineLength - 1);
}

TEST_F(ConsoleOutput, LockedBufferKeepsNoLinesAndClsWaits)
{
   TempWorkingFolder folder;
   Con::printf("before");
   Con::setLogMode(1);
   ConsoleLogEntry* entries;
   U32 count;
   Con::lockLog(entries, count);
   EXPECT_EQ(count, 1u);
   Capture capture;
   Con::printf("while locked");
   // Under the lock this call has no effect, and unlocking does not make up for it: "before" is
   // still there afterwards, and a second cls is needed to empty the buffer. The line printed
   // meanwhile reaches the file and consumers but never the buffer.
   Con::cls();
   Con::unlockLog();

   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Normal, "while locked"));
   EXPECT_EQ(afterHeader(readFile("console.log")), "while locked\r\n");
   std::vector<ConsoleLogEntry> log = logEntries();
   ASSERT_EQ(log.size(), 1u);
   EXPECT_STREQ(log[0].mString, "before");

   Con::cls();
   EXPECT_TRUE(logEntries().empty());
}

TEST_F(ConsoleOutput, CopyingTheBufferToTheFileKeepsAReadersHold)
{
   TempWorkingFolder folder;
   Con::printf("kept before");
   ConsoleLogEntry* entries;
   U32 count;
   Con::lockLog(entries, count);
   // The copy is made during the next print, while the reader still holds the lock. If copying
   // released that hold, "second written" would enter the buffer and the final count would exceed
   // one.
   Con::setLogMode(5);
   Con::printf("first written");
   Con::printf("second written");
   Con::unlockLog();
   EXPECT_EQ(afterHeader(readFile("console.log")), "kept before\r\nfirst written\r\nsecond written\r\n");
   EXPECT_EQ(logEntries().size(), 1u);
}

TEST_F(ConsoleOutput, BufferFollowsLogBufferEnabled)
{
   // The variable is reached with or without the leading $. It is set back to true here, as other
   // tests rely on lines being buffered.
   Con::setBoolVariable("Con::logBufferEnabled", false);
   Con::printf("not kept");
   Con::setBoolVariable("$Con::logBufferEnabled", true);
   Con::printf("kept");
   std::vector<ConsoleLogEntry> log = logEntries();
   ASSERT_EQ(log.size(), 1u);
   EXPECT_STREQ(log[0].mString, "kept");
}

namespace
{
// -1 means the probe has not run, so a consumer that was never called cannot pass for one that saw
// the console inactive.
std::atomic<int> gActiveSeen{-1};
void activeProbe(U32, const char*)
{
   gActiveSeen = Con::isActive() ? 1 : 0;
}

// Consumers are plain functions without a context argument, so they count in globals. The
// expectations below are running totals, not counts per line.
U32 gFirstCalls = 0;
U32 gSecondCalls = 0;
void firstConsumer(U32, const char*)
{
   gFirstCalls++;
}
void secondConsumer(U32, const char*)
{
   gSecondCalls++;
}
} // namespace

TEST_F(ConsoleOutput, IsActiveIsFalseInsideAConsumer)
{
   EXPECT_TRUE(Con::isActive());
   Con::addConsumer(activeProbe);
   Con::printf("probe");
   Con::removeConsumer(activeProbe);
   EXPECT_EQ(gActiveSeen, 0);
   EXPECT_TRUE(Con::isActive());
   EXPECT_TRUE(Con::isMainThread());
}

TEST_F(ConsoleOutput, ConsumersRunInOrderAndRemoveTakesTheFirstMatch)
{
   Con::addConsumer(firstConsumer);
   Con::addConsumer(secondConsumer);
   Con::addConsumer(firstConsumer);
   Con::printf("one");
   EXPECT_EQ(gFirstCalls, 2u);
   EXPECT_EQ(gSecondCalls, 1u);
   // Only one of the two registrations goes, so "two" raises the first count from 2 to 3 and the
   // second from 1 to 2.
   Con::removeConsumer(firstConsumer);
   Con::printf("two");
   EXPECT_EQ(gFirstCalls, 3u);
   Con::removeConsumer(firstConsumer);
   Con::removeConsumer(secondConsumer);
   Con::removeConsumer(secondConsumer); // absent: nothing happens
   Con::printf("three");
   EXPECT_EQ(gFirstCalls, 3u);
   EXPECT_EQ(gSecondCalls, 2u);
}

TEST(StripColorCodes, RemovesColourBytesAndKeepsTextAndUtf8)
{
   struct Case
   {
      std::string input;
      std::string expected;
   };
   // The first literal is split because a hex escape takes in every hex digit that follows, and
   // "\x03b" would be a single character. The rows show that bytes 1 to 7, 0x0B, 0x0C and 0x0E to
   // 0x11 are removed, while backspace, tab, newline, carriage return and bytes from 0x12 up stay.
   const Case cases[] = {
      {"a\x03" "b\xC3\xA9", "ab\xC3\xA9"}, // colour byte removed, é (UTF-8) kept
      {"\t\n\r\b", "\t\n\r\b"},
      {"\x01\x02\x04\x05\x06\x07\x0B\x0C\x0E\x0F\x10\x11x", "x"},
      {"\x12\x1F \x7F", "\x12\x1F \x7F"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"", ""},
   };
   for (const Case& c : cases)
   {
      // Stripping works in place on a null-terminated string, so it needs a writable copy. The
      // added terminator also gives the empty row a valid one-byte buffer.
      std::vector<char> text(c.input.begin(), c.input.end());
      text.push_back(0);
      Con::stripColorCodes(text.data());
      EXPECT_EQ(std::string(text.data()), c.expected);
   }
}

namespace
{
std::atomic<int> gInside{0};
std::atomic<int> gMaxInside{0};
std::atomic<int> gLinesSeen{0};
void overlapProbe(U32, const char* text)
{
   int now = ++gInside;
   int seen = gMaxInside;
   // Raises the maximum without a lock. A failed exchange reloads seen with the current maximum,
   // and the loop ends once that is at least now.
   while (now > seen && !gMaxInside.compare_exchange_weak(seen, now))
   {
   }
   // Yielding while still counted as inside gives other threads a chance to enter, so missing
   // serialisation would push the maximum above 1.
   std::this_thread::yield();
   if (std::string(text).rfind("thread ", 0) == 0)
      gLinesSeen++;
   --gInside;
}
} // namespace

TEST_F(ConsoleOutput, OutputFromSeveralThreadsIsSerialised)
{
   constexpr int Threads = 4;
   constexpr int Lines = 200;
   Con::addConsumer(overlapProbe);
   std::vector<std::thread> threads;
   for (int t = 0; t < Threads; t++)
      threads.emplace_back([t] {
         for (int i = 0; i < Lines; i++)
            Con::printf("thread %d line %d", t, i);
      });
   // All threads must finish before the probe is removed and the totals are read; otherwise late
   // lines would be missed. 4 threads of 200 lines give 800 in both the probe and the buffer,
   // which SetUp emptied.
   for (std::thread& thread : threads)
      thread.join();
   Con::removeConsumer(overlapProbe);

   EXPECT_EQ(gMaxInside, 1);
   EXPECT_EQ(gLinesSeen, Threads * Lines);
   EXPECT_EQ(logEntries().size(), U32(Threads * Lines));
}
