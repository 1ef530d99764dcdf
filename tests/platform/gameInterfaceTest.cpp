// The game interface: posting, the two queues swapped once per frame, dispatch by type, the
// running flag, posting from other threads, and the program's run.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/gameInterface.h"
#include "support/engineStart.h"

namespace
{
// Records what reaches each handler, as "type:value".
class RecordingGame : public GameInterface
{
public:
   // Filled in dispatch order. The tests compare the whole vector, so a missing, extra or
   // misplaced record shows up as a mismatch.
   std::vector<std::string> seen;
   // Posts a time event from inside the dispatch of the first time event.
   bool postWhileDispatching = false;
   // What mainInit returns. Clearing it before main makes start-up fail, so main gives a non-zero
   // result without a loop or a shutdown.
   bool initResult = true;
   int loops = 0;
   int shutdowns = 0;

   bool mainInit(S32, const char**) override { return initResult; }
   void mainLoop() override
   {
      // Posted ahead of processEvents in the same pass, so the third pass also dispatches the
      // quit. That clears the running flag, and loops ends at 3.
      if (++loops == 3)
         post(QuitEvent());
      processEvents();
   }
   void mainShutdown() override { shutdowns++; }

   void processInputEvent(const InputEvent* event) override { add("input", event->objInst); }
   void processMouseMoveEvent(const MouseMoveEvent* event) override { add("move", U32(event->xPos)); }
   void processPacketReceiveEvent(const PacketReceiveEvent* event) override { add("packet", event->getDataSize()); }
   void processTimeEvent(const TimeEvent* event) override
   {
      add("time", event->elapsedTime);
      if (postWhileDispatching)
      {
         // Cleared before posting, so the posted event does not post another one when its own turn
         // comes: 10 leads to 11 and the chain ends there.
         postWhileDispatching = false;
         TimeEvent next;
         next.elapsedTime = event->elapsedTime + 1;
         post(next);
      }
   }
   void processQuitEvent() override
   {
      add("quit", 0);
      // main leaves its loop through this flag. Without it the run in
      // MainLoopsUntilQuitThenShutsDown would go on.
      setRunning(false);
   }
   // The data is read as a C string, so a posted console record has to carry its NUL.
   void processConsoleEvent(const ConsoleEvent* event) override { seen.push_back(std::string("console:") + event->data); }
   void processConnectedReceiveEvent(const ConnectedReceiveEvent* event) override { add("receive", event->tag); }
   void processConnectedAcceptEvent(const ConnectedAcceptEvent* event) override { add("accept", event->connectionTag); }
   void processConnectedNotifyEvent(const ConnectedNotifyEvent* event) override { add("notify", event->state); }

private:
   // Values are written in decimal after the kind. The thread test cuts off the five characters of
   // "time:" to get the number back.
   void add(const char* kind, U32 value) { seen.push_back(std::string(kind) + ":" + std::to_string(value)); }
};

TimeEvent timeEvent(U32 ms)
{
   TimeEvent event;
   event.elapsedTime = ms;
   return event;
}
} // namespace

TEST(GameInterface, ConstructionMakesTheGlobalGameObject)
{
   {
      // The inner scope ends the game's life before the last check, which is about what the
      // destructor leaves in Game.
      RecordingGame game;
      EXPECT_EQ(Game, &game);
      EXPECT_TRUE(game.isRunning());
      EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
   }
   EXPECT_EQ(Game, nullptr);
}

TEST(GameInterface, EveryTypeReachesItsHandlerInPostingOrder)
{
   EngineStart::startConsole();
   RecordingGame game;
   InputEvent input;
   // Comes back as 257 in the expected list.
   input.objInst = KEY_BUTTON1;
   MouseMoveEvent move;
   move.xPos = 12;
   PacketReceiveEvent packet;
   packet.setDataSize(7);
   ConsoleEvent console;
   std::strcpy(console.data, "echo(1);");
   // The size covers only the part of the buffer in use: the header, the 8 characters of
   // "echo(1);" and the NUL, so HeaderSize + 9.
   console.header.size = U16(ConsoleEvent::HeaderSize + std::strlen(console.data) + 1);
   ConnectedReceiveEvent received;
   received.tag = 3;
   received.setDataSize(1);
   ConnectedAcceptEvent accept;
   accept.connectionTag = 11;
   ConnectedNotifyEvent notify;
   notify.state = ConnectedNotifyEvent::ConnectFailed;

   // The notify record is declared last but posted first, so the expected list can only match if
   // dispatch follows posting order. The quit goes last because nothing is dispatched once it
   // clears the running flag.
   game.post(notify);
   game.post(input);
   game.post(move);
   game.post(packet);
   game.post(timeEvent(16));
   game.post(console);
   game.post(received);
   game.post(accept);
   game.post(QuitEvent());
   // Posting only queues; no handler runs until processEvents.
   EXPECT_TRUE(game.seen.empty());
   game.processEvents();
   const std::vector<std::string> expected = {"notify:3",  "input:257", "move:12",   "packet:7", "time:16",
                                              "console:echo(1);", "receive:3", "accept:11", "quit:0"};
   EXPECT_EQ(game.seen, expected);
}

TEST(GameInterface, RecordsPostedDuringDispatchWaitForTheNextFrame)
{
   RecordingGame game;
   game.postWhileDispatching = true;
   game.post(timeEvent(10));
   game.post(timeEvent(20));
   // Handling 10 posts 11 while this frame is still under way. The 20 was queued before the swap
   // and is dispatched now; the 11 went to the other queue.
   game.processEvents();
   EXPECT_EQ(game.seen, (std::vector<std::string>{"time:10", "time:20"}));
   game.processEvents();
   EXPECT_EQ(game.seen, (std::vector<std::string>{"time:10", "time:20", "time:11"}));
   // A third frame finds both queues empty: a dispatched queue must not be played again after the
   // next swap.
   game.processEvents();
   EXPECT_EQ(game.seen.size(), 3u);
}

TEST(GameInterface, NothingIsDispatchedOnceRunningHasCleared)
{
   RecordingGame game;
   game.setRunning(false);
   game.post(timeEvent(16));
   game.processEvents();
   EXPECT_TRUE(game.seen.empty());
}

TEST(GameInterface, UnknownTypesAreIgnored)
{
   RecordingGame game;
   const Event unknown = {9, 4};
   // Handed straight to the dispatch, past the checks that posting makes.
   game.processEvent(&unknown);
   const Event far = {0xFFFF, 4};
   game.processEvent(&far);
   EXPECT_TRUE(game.seen.empty());
}

TEST(GameInterface, RecordsThatDoNotFitTheirTypeAreRefused)
{
   EngineStart::startConsole();
   RecordingGame game;
   TimeEvent shortRecord = timeEvent(5);
   // Less than the 4 bytes that a bare Event gives as its size.
   shortRecord.header.size = 3;
   game.post(shortRecord);
   PacketReceiveEvent empty; // no datagram bytes
   game.post(empty);
   const Event unknown = {12, 4};
   game.postEvent(unknown);
   game.processEvents();
   EXPECT_TRUE(game.seen.empty());
}

TEST(GameInterface, PostingFromManyThreadsKeepsEachThreadsOrder)
{
   RecordingGame game;
   constexpr U32 Threads = 4;
   constexpr U32 PerThread = 500;
   std::vector<std::thread> posters;
   for (U32 t = 0; t < Threads; t++)
      posters.emplace_back([&game, t] {
         // Each value carries its thread and its position: thread 2's seventh post is 200006. 500
         // posts per thread stay far below 100000, so the two parts never mix.
         for (U32 i = 0; i < PerThread; i++)
            game.post(timeEvent(t * 100000 + i));
      });
   // Frames run while the posters post.
   for (int frame = 0; frame < 20; frame++)
      game.processEvents();
   for (std::thread& poster : posters)
      poster.join();
   // The posters may outlast the 20 frames above. After the joins nothing more is posted, so one
   // last frame collects the rest.
   game.processEvents();

   ASSERT_EQ(game.seen.size(), Threads * PerThread);
   // The position expected next from each thread. Threads may interleave in any way, but each
   // one's own values must come as 0, 1, 2 and so on.
   std::vector<U32> next(Threads, 0);
   for (const std::string& entry : game.seen)
   {
      const U32 value = U32(std::stoul(entry.substr(5)));
      const U32 thread = value / 100000;
      ASSERT_LT(thread, Threads);
      EXPECT_EQ(value % 100000, next[thread]);
      next[thread]++;
   }
}

TEST(GameInterface, MainLoopsUntilQuitThenShutsDown)
{
   RecordingGame game;
   const char* argv[] = {"quorrel"};
   EXPECT_EQ(game.main(1, argv), 0);
   EXPECT_EQ(game.loops, 3);
   EXPECT_EQ(game.shutdowns, 1);
   EXPECT_FALSE(game.isRunning());
}

TEST(GameInterface, FailedInitRunsNoLoopAndNoShutdown)
{
   RecordingGame game;
   game.initResult = false;
   const char* argv[] = {"quorrel"};
   EXPECT_NE(game.main(1, argv), 0);
   EXPECT_EQ(game.loops, 0);
   EXPECT_EQ(game.shutdowns, 0);
}

TEST(GameInterface, TheBaseGameStartsNothing)
{
   // Overrides nothing, so main runs on the base class's own hooks, and those must end in a
   // non-zero result.
   class BareGame : public GameInterface
   {
   } game;
   const char* argv[] = {"quorrel"};
   EXPECT_NE(game.main(1, argv), 0);
}
