// The journal: a run recorded with injected events and journalled call results replays to the
// same dispatch sequence; live input is shut out during playback; the end of a journal and
// malformed journals stop playback; journals that cannot be opened change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/gameInterface.h"
#include "platform/journalBlocks.h"
#include "platform/journalCalls.h"
#include "support/engineStart.h"
#include "support/tempFolder.h"

namespace
{
// The result the platform would give now. Tests change it between recording and playback, so a
// replay that asked the platform again would be caught.
U32 gLiveValue = 0;

// A platform call whose result a replay cannot reproduce.
U32 journalledCall()
{
   U32 value;
   // In playback the value comes from the journal. If the read fails, the call falls through to
   // the live value.
   if (JournalCalls::isPlaying() && JournalCalls::read(value))
      return value;
   value = gLiveValue;
   // Written at the moment of the call, so a replay that makes its calls in the same order reads
   // each value back at the same point.
   if (JournalCalls::isRecording())
      JournalCalls::write(value);
   return value;
}

// Records the dispatch sequence; every input event makes one journalled call.
class JournalGame : public GameInterface
{
public:
   std::vector<std::string> seen;

   void processInputEvent(const InputEvent* event) override
   {
      // The call is made inside the dispatch, which puts its value in the journal right behind the
      // key's own record.
      seen.push_back("input:" + std::to_string(event->objInst) + ":" + std::to_string(journalledCall()));
   }
   void processTimeEvent(const TimeEvent* event) override { seen.push_back("time:" + std::to_string(event->elapsedTime)); }
   void processQuitEvent() override
   {
      seen.push_back("quit");
      setRunning(false);
   }
   void processConsoleEvent(const ConsoleEvent* event) override { seen.push_back(std::string("console:") + event->data); }
};

class Journal : public ::testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      Con::addConsumer(captureLine);
      smErrors.clear();
   }
   void TearDown() override
   {
      Con::removeConsumer(captureLine);
      // The stream is reached through a static function and is not tied to one game, so a journal
      // that a test left open must not be there for the next one.
      GameInterface::getJournalStream()->close();
   }

   static void captureLine(U32 level, const char* line)
   {
      // Other levels are ignored, so the tests can count errors exactly.
      if (level == ConsoleLogEntry::Error)
         smErrors.push_back(line);
   }

   // Writes raw bytes as a journal file.
   std::string writeJournal(const std::vector<U8>& bytes)
   {
      // Built from a range and not from a C string: event records contain zero bytes, which would
      // otherwise cut the file short.
      return mFolder.writeFile("raw.jrn", std::string(bytes.begin(), bytes.end()));
   }

   // Static because captureLine is a plain function with no fixture object at hand. SetUp empties
   // it, as it outlives each test.
   static std::vector<std::string> smErrors;
   TempFolder mFolder;
};

std::vector<std::string> Journal::smErrors;

InputEvent key(U16 code)
{
   InputEvent event;
   event.deviceType = KeyboardDeviceType;
   event.objType = SI_KEY;
   event.objInst = code;
   event.action = SI_MAKE;
   event.fValue = 1.0f;
   return event;
}

TimeEvent timeEvent(U32 ms)
{
   TimeEvent event;
   event.elapsedTime = ms;
   return event;
}

std::vector<U8> recordBytes(const Event& event)
{
   // Takes as many bytes as the size field says. Callers pass a record's header, and the copy runs
   // on from there into the rest of the record, so the size must not exceed the real object.
   const U8* bytes = reinterpret_cast<const U8*>(&event);
   return std::vector<U8>(bytes, bytes + event.size);
}

// The first count bytes of a record, whatever its size field says.
template <typename Record>
std::vector<U8> rawBytes(const Record& record, size_t count = sizeof(Record))
{
   // For records whose size field is deliberately false: one that claims 2 bytes is still written
   // at its full sizeof, or cut at count.
   const U8* bytes = reinterpret_cast<const U8*>(&record);
   return std::vector<U8>(bytes, bytes + count);
}
} // namespace

TEST_F(Journal, ARecordedRunReplaysToTheSameDispatchSequence)
{
   const std::string path = mFolder / "run.jrn";
   std::vector<std::string> live;
   {
      // The recording game lives in its own scope, because constructing a game sets the global
      // Game and only one should exist when the replay starts.
      JournalGame game;
      ASSERT_TRUE(game.journalRecord(path.c_str()));
      EXPECT_EQ(game.getJournalMode(), GameInterface::JournalSave);
      EXPECT_TRUE(JournalCalls::isRecording());
      ConsoleEvent console;
      std::strcpy(console.data, "quit();");
      // "quit();" is 7 characters, and its NUL makes 8.
      console.header.size = U16(ConsoleEvent::HeaderSize + 8);

      gLiveValue = 77;
      game.post(timeEvent(16));
      game.post(key(30));
      // Queued behind the key: the key's journalled call still comes before it in the journal.
      game.post(timeEvent(4));
      game.processEvents();
      // Changed between the frames, so the two keys record different results, 77 and 5, and a
      // replay that swapped them would be seen.
      gLiveValue = 5;
      game.post(timeEvent(5000));
      game.post(console);
      game.post(key(31));
      game.processEvents();
      live = game.seen;
      // Frees the shared stream for the playback below.
      GameInterface::getJournalStream()->close();
   }
   ASSERT_EQ(live, (std::vector<std::string>{"time:16", "input:30:77", "time:4", "time:5000", "console:quit();",
                                           "input:31:5"}));

   JournalGame replay;
   ASSERT_TRUE(replay.journalPlay(path.c_str(), false));
   EXPECT_TRUE(JournalCalls::isPlaying());
   gLiveValue = 999; // the replay must not see the live value
   // One record per frame.
   for (size_t frame = 1; frame <= live.size(); frame++)
   {
      // Each call dispatches one record, however the live run grouped them: its two frames of
      // three become six frames here.
      replay.journalProcess();
      EXPECT_EQ(replay.seen.size(), frame);
   }
   // Holds "input:30:77" and "input:31:5". A value of 999 would mean that the replay made the live
   // call.
   EXPECT_EQ(replay.seen, live);
   // The last record has been played, but the end of the journal is only noticed by the next call.
   EXPECT_EQ(replay.getJournalMode(), GameInterface::JournalPlay);
   // The end of the journal without the break option goes on live.
   replay.journalProcess();
   EXPECT_EQ(replay.getJournalMode(), GameInterface::JournalOff);
   EXPECT_TRUE(replay.isRunning());
   EXPECT_TRUE(smErrors.empty());
}

TEST_F(Journal, PlaybackShutsOutLiveInputButNotQuit)
{
   // Passing the header is enough, since recordBytes reads on through the whole time event.
   const std::string path = writeJournal(recordBytes(timeEvent(16).header));
   JournalGame game;
   ASSERT_TRUE(game.journalPlay(path.c_str(), false));
   game.post(key(30));
   game.post(timeEvent(3));
   game.post(QuitEvent());
   // Only the live queue is processed, and journalProcess is never called, so the journal's own
   // time event does not appear. The key and the time event are dropped, while the quit gets
   // through and a playback can still be ended.
   game.processEvents();
   EXPECT_EQ(game.seen, (std::vector<std::string>{"quit"}));
   EXPECT_FALSE(game.isRunning());
}

TEST_F(Journal, TheBreakOptionQuitsAtTheEnd)
{
   const std::string path = writeJournal(rawBytes(timeEvent(16)));
   JournalGame game;
   ASSERT_TRUE(game.journalPlay(path.c_str(), true));
   EXPECT_TRUE(game.isJournalBreakSet());
   game.journalProcess();
   EXPECT_EQ(game.seen, (std::vector<std::string>{"time:16"}));
   EXPECT_TRUE(game.isRunning());
   // The second call meets the end. With the break option it clears the running flag and the mode
   // stays at JournalPlay, so live input does not come back in between.
   game.journalProcess();
   EXPECT_FALSE(game.isRunning());
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalPlay);
}

TEST_F(Journal, MalformedRecordsStopPlaybackWithAnError)
{
   TimeEvent good = timeEvent(16);
   TimeEvent wrongSize = timeEvent(20);
   wrongSize.header.size = 200;
   InputEvent truncated = key(1);
   ConsoleEvent unterminated;
   // Eight characters fill all the text that the size counts, leaving no place for a NUL.
   std::memset(unterminated.data, 'x', 8);
   unterminated.header.size = U16(ConsoleEvent::HeaderSize + 8);
   Event tiny = {TimeEventType, 2};
   Event unknownType = {40, 4};

   const struct
   {
      const char* name;
      // The bytes placed behind one good record.
      std::vector<U8> tail;
   } cases[] = {
      {"size that does not fit the type", rawBytes(wrongSize)},
      {"record cut short", rawBytes(truncated, 10)},
      {"console text without its NUL", recordBytes(unterminated.header)},
      {"size below the header", rawBytes(tiny)},
      {"unknown type", rawBytes(unknownType)},
   };
   for (const auto& c : cases)
   {
      smErrors.clear();
      // The good record comes first, so each case shows that playback was under way before the bad
      // one stopped it.
      std::vector<U8> bytes = recordBytes(good.header);
      bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
      // Whatever follows the bad record is never read.
      const std::vector<U8> after = recordBytes(timeEvent(99).header);
      bytes.insert(bytes.end(), after.begin(), after.end());
      const std::string path = writeJournal(bytes);
      for (bool doBreak : {false, true})
      {
         JournalGame game;
         ASSERT_TRUE(game.journalPlay(path.c_str(), doBreak)) << c.name;
         // One call plays the good record and one meets the bad one. The other two check that
         // nothing resumes afterwards.
         for (int frame = 0; frame < 4; frame++)
            game.journalProcess();
         EXPECT_EQ(game.seen, (std::vector<std::string>{"time:16"})) << c.name;
         // A bad record ends playback just as the end of the journal does: with the break option
         // the game stops running and stays in JournalPlay, without it the game goes on live.
         EXPECT_EQ(game.isRunning(), !doBreak) << c.name;
         EXPECT_EQ(game.getJournalMode(), doBreak ? GameInterface::JournalPlay : GameInterface::JournalOff) << c.name;
         GameInterface::getJournalStream()->close();
      }
      ASSERT_FALSE(smErrors.empty()) << c.name;
      // Only the last message is examined; smErrors holds those of both passes.
      EXPECT_NE(smErrors.back().find("is not a valid event record; playback stops."), std::string::npos) << c.name;
   }
}

TEST_F(Journal, AJournalThatCannotBeOpenedChangesNothing)
{
   JournalGame game;
   EXPECT_FALSE(game.journalRecord("/nonexistent-folder/run.jrn"));
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
   // Asks for the break option as well, to check that a failed open does not leave it set.
   EXPECT_FALSE(game.journalPlay((mFolder / "missing.jrn").c_str(), true));
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
   EXPECT_FALSE(game.isJournalBreakSet());
   EXPECT_EQ(smErrors.size(), 2u);
   // Live input still arrives.
   game.post(key(2));
   // The key arriving shows that neither failed call shut live input out, as a playback would.
   game.processEvents();
   EXPECT_EQ(game.seen.size(), 1u);
}

TEST_F(Journal, OnlyOneJournalAtATime)
{
   JournalGame game;
   ASSERT_TRUE(game.journalRecord((mFolder / "a.jrn").c_str()));
   // The second journal is refused while the first one is open, and so is playing back the file
   // being recorded. Each refusal prints one error.
   EXPECT_FALSE(game.journalRecord((mFolder / "b.jrn").c_str()));
   EXPECT_FALSE(game.journalPlay((mFolder / "a.jrn").c_str(), false));
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalSave);
   EXPECT_EQ(smErrors.size(), 2u);
}

TEST_F(Journal, ScriptFunctionsStartRecordingAndPlayback)
{
   const std::string path = mFolder / "script.jrn";
   // An earlier test in the same program may have created the manager already.
   if (!gResourceManager)
      ResourceManager::create();
   // Makes the temporary folder writable for scripts, so the journal path inside it is accepted
   // while the one in /tmp is refused.
   gResourceManager->setWritablePaths(mFolder.path().c_str());
   {
      JournalGame game;
      // A journal goes only where scripts may write.
      const std::string outside = "/tmp/quorrel-not-writable.jrn";
      const char* refused[] = {"saveJournal", outside.c_str()};
      // The count includes the function's name, so one argument makes 2.
      Con::execute(2, refused);
      EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
      // The path has to be checked before the file is opened, or a refused call would still leave
      // an empty file behind.
      EXPECT_FALSE(std::filesystem::exists(outside));
      ASSERT_EQ(smErrors.size(), 1u);
      EXPECT_NE(smErrors[0].find("saveJournal: " + outside + " is not a writable path."), std::string::npos);

      const char* save[] = {"saveJournal", path.c_str()};
      Con::execute(2, save);
      EXPECT_EQ(game.getJournalMode(), GameInterface::JournalSave);
      game.post(timeEvent(7));
      game.processEvents();
      GameInterface::getJournalStream()->close();
   }
   JournalGame game;
   // The third entry turns the break option on.
   const char* play[] = {"playJournal", path.c_str(), "1"};
   Con::execute(3, play);
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalPlay);
   EXPECT_TRUE(game.isJournalBreakSet());
   game.journalProcess();
   EXPECT_EQ(game.seen, (std::vector<std::string>{"time:7"}));
}

TEST_F(Journal, BlocksAndValuesRoundTrip)
{
   const std::string path = mFolder / "blocks.jrn";
   {
      JournalGame game;
      ASSERT_TRUE(game.journalRecord(path.c_str()));
      game.journalWrite(0xDEADBEEF);
      // Blocks reach the journal directly or through the calls that exec records through.
      game.journalWriteBlock(2, "he");
      JournalBlocks::write(3, "llo");
      // Written through at once: the bytes are in the file while recording goes on.
      EXPECT_EQ(TempFolder::readFile(path).size(), 9u);
      GameInterface::getJournalStream()->close();
   }
   JournalGame game;
   ASSERT_TRUE(game.journalPlay(path.c_str(), false));
   U32 value = 0;
   // The journal does not mark where a value begins, so the reads must repeat the order and sizes
   // of the writes: 4, 2 and 3 bytes.
   EXPECT_TRUE(game.journalRead(&value));
   EXPECT_EQ(value, 0xDEADBEEFu);
   // One byte more than the five letters; the zero left at the end terminates the text.
   char text[6] = {};
   EXPECT_TRUE(game.journalReadBlock(2, text));
   EXPECT_TRUE(JournalBlocks::read(3, text + 2));
   EXPECT_STREQ(text, "hello");
   // All 9 bytes are used up. A read at the end reports failure, which is what journalledCall
   // relies on to fall back to the live value.
   EXPECT_FALSE(game.journalRead(&value));
}
