// The output and console-control functions: the three print levels, the log buffer and mode,
// file-load echo, tracing, the call stack and the clipboard.
#include <gtest/gtest.h>

#include <string>

#include "console/consoleDictionary.h"
#include "console/library/consoleFunctionTestSupport.h"
#include "console/consoleNamespace.h"
#include "support/consoleTestSupport.h"
#include "core/resManager.h"

using ConsoleFunctionTest::call;

TEST(ConsoleOutputFunctions, PrintLevelsJoinTheirArguments)
{
   struct Case
   {
      const char* function;
      ConsoleLogEntry::Level level;
   };
   for (const Case& c : {Case{"echo", ConsoleLogEntry::Normal}, Case{"warn", ConsoleLogEntry::Warning},
                         Case{"error", ConsoleLogEntry::Error}})
   {
      SCOPED_TRACE(c.function);
      // A new capture for each function, so the count of two covers only the calls of this case.
      ConsoleTest::Capture capture;
      // Arguments are joined without a separator: "a" and "b" give "ab".
      EXPECT_EQ(call({c.function, "a", "b"}), "");
      EXPECT_EQ(call({c.function, "100% ", "%s%d"}), "");
      ASSERT_EQ(capture.messages.size(), 2u);
      EXPECT_EQ(capture.messages[0].level, U32(c.level));
      EXPECT_EQ(capture.messages[0].text, "ab");
      // Arguments are printed as text, never read as a format.
      EXPECT_EQ(capture.messages[1].text, "100% %s%d");
      std::vector<ConsoleLogEntry> log = ConsoleTest::logEntries();
      ASSERT_FALSE(log.empty());
      // The log entry has the type General for all three functions; only the level tells them
      // apart.
      EXPECT_EQ(log.back().mType, U32(ConsoleLogEntry::General));
   }
}

TEST(ConsoleOutputFunctions, ClsEmptiesTheLogBufferUnlessItIsHeld)
{
   call({"echo", "before"});
   ASSERT_FALSE(ConsoleTest::logEntries().empty());
   // Empties the buffer for the second half too, where exactly one entry is expected.
   call({"cls"});
   EXPECT_TRUE(ConsoleTest::logEntries().empty());

   call({"echo", "kept"});
   ConsoleLogEntry* entries;
   U32 count;
   // While the log is locked, cls must leave the entries alone, since the holder of the lock has a
   // pointer into them. The pointer and count are not used here.
   Con::lockLog(entries, count);
   call({"cls"});
   Con::unlockLog();
   ASSERT_EQ(ConsoleTest::logEntries().size(), 1u);
   EXPECT_STREQ(ConsoleTest::logEntries()[0].mString, "kept");
}

TEST(ConsoleOutputFunctions, SetLogModeWritesTheLogFile)
{
   // Has to come before the mode is switched on, because console.log is created in the current
   // folder.
   ConsoleTest::TempWorkingFolder folder;
   call({"setLogMode", "2"});
   EXPECT_EQ(Con::getLogMode(), 2);
   call({"echo", "into the file"});
   // Logging is switched off before the file is read and before the temporary folder goes away.
   call({"setLogMode", "0"});
   EXPECT_EQ(Con::getLogMode(), 0);
   // Searches for the line instead of comparing the whole file, which may hold other text as well.
   EXPECT_NE(ConsoleTest::readFile(folder.path() + "/console.log").find("into the file\r\n"), std::string::npos);
}

TEST(ConsoleOutputFunctions, SetEchoFileLoadsSwitchesFileAccessLogging)
{
   ConsoleFunctionTest::start();
   ConsoleTest::TempWorkingFolder folder;
   ConsoleTest::writeFile(folder.path() + "/loaded.txt", "data");
   gResourceManager->addPath(folder.path().c_str());
   call({"setEchoFileLoads", "1"});
   {
      // The block ends the first capture before echo is switched off, so each half counts only its
      // own messages.
      ConsoleTest::Capture capture;
      Stream* stream = gResourceManager->openStream((folder.path() + "/loaded.txt").c_str());
      gResourceManager->closeStream(stream);
      ASSERT_EQ(capture.messages.size(), 1u);
      EXPECT_EQ(capture.messages[0].text, "FILE ACCESS: " + folder.path() + "/loaded.txt");
   }
   call({"setEchoFileLoads", "0"});
   {
      ConsoleTest::Capture capture;
      Stream* stream = gResourceManager->openStream((folder.path() + "/loaded.txt").c_str());
      gResourceManager->closeStream(stream);
      // Opening the same file again prints nothing, so the message depends on the switch and not
      // on the file.
      EXPECT_TRUE(capture.messages.empty());
   }
   // The resource manager outlives this test, so the temporary folder is taken out of its paths
   // again.
   gResourceManager->removePath((folder.path() + "*").c_str());
}

TEST(ConsoleOutputFunctions, TraceSwitchesTheTraceFlag)
{
   ConsoleTest::Capture capture;
   // The flag is read as a boolean, from a number here and from a word below. The test ends with
   // tracing off, so later tests print no trace.
   call({"trace", "1"});
   EXPECT_TRUE(gEvalState.traceOn);
   call({"trace", "false"});
   EXPECT_FALSE(gEvalState.traceOn);
   ASSERT_EQ(capture.messages.size(), 2u);
   EXPECT_EQ(capture.messages[0].text, "Console trace is on.");
   EXPECT_EQ(capture.messages[1].text, "Console trace is off.");
}

TEST(ConsoleOutputFunctions, BacktraceListsTheFramesOutermostFirst)
{
   ConsoleFunctionTest::start();
   {
      ConsoleTest::Capture capture;
      // With no frames on the stack, only the heading is printed, without an arrow.
      call({"backtrace"});
      ASSERT_EQ(capture.messages.size(), 1u);
      EXPECT_EQ(capture.messages[0].text, "BackTrace: ");
   }
   // The three frames cover the three forms of an entry: a function without a namespace gives
   // "outer", one with a namespace gives "Player::onAdd", and a frame without a name leaves a bare
   // arrow at the end.
   gEvalState.pushFrame(StringTable::insert("outer"), nullptr);
   gEvalState.pushFrame(StringTable::insert("onAdd"), Con::lookupNamespace("Player"));
   gEvalState.pushFrame(nullptr, nullptr);
   {
      ConsoleTest::Capture capture;
      call({"backtrace"});
      ASSERT_EQ(capture.messages.size(), 1u);
      EXPECT_EQ(capture.messages[0].text, "BackTrace: ->outer->Player::onAdd->");
   }
   // One pop for each push: the stack is global, and a frame left on it would show up in later
   // backtraces.
   gEvalState.popFrame();
   gEvalState.popFrame();
   gEvalState.popFrame();
}

TEST(ConsoleOutputFunctions, ClipboardRoundTripsText)
{
   // The two escaped bytes are one accented letter in UTF-8, so the text must come back byte for
   // byte.
   EXPECT_EQ(call({"setClipboard", "copied \xC3\xA9"}), "1");
   EXPECT_EQ(call({"getClipboard"}), "copied \xC3\xA9");
   // Empty text is accepted and replaces the earlier content; it is not treated as a failure.
   EXPECT_EQ(call({"setClipboard", ""}), "1");
   EXPECT_EQ(call({"getClipboard"}), "");
}
