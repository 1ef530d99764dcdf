// GameInterface: the bridge between the platform layer and the game. It owns the platform
// event queue (every platform source posts event records, once per frame they are dispatched
// by type to virtual handlers), drives the program's life (initialise, loop while running,
// shut down) and holds the journal that records and replays a run.
#pragma once

#include <atomic>

#include "core/vector.h"
#include "platform/event.h"
#include "platform/types.h"

class FileStream;
class Mutex;

class GameInterface
{
public:
   enum JournalMode : S32
   {
      JournalOff = 0,
      JournalSave = 1, // recording
      JournalPlay = 2, // playing back
   };

   // Becomes the global game object; the first one also creates the event-queue mutex.
   GameInterface();
   virtual ~GameInterface();

   virtual void releaseTextures() {}
   virtual void resurrectTextures() {}
   virtual void refreshWindow() {}

   // Hands a record to the game; callable from any thread. During playback every record but a
   // QuitEvent is dropped; while recording the record is written to the journal first. A
   // record whose size does not fit its type is refused with a console error.
   virtual void postEvent(const Event& event);
   // Dispatches everything posted before the call, in posting order (main thread, once per
   // frame). Records posted meanwhile wait for the next call.
   virtual void processEvents();
   // True when a QuitEvent waits among the records the next processEvents dispatches.
   bool isQuitWaiting();

   // mainInit, then mainLoop while running, then mainShutdown. Returns 0 after a run, and 1
   // when mainInit failed (then neither the loop nor mainShutdown runs).
   virtual S32 main(S32 argc, const char** argv);
   virtual bool mainInit(S32, const char**) { return false; }
   virtual void mainLoop() {}
   virtual void mainShutdown() {}

   // Dispatches one record by its type; ignored while not running, while an assertion is
   // being handled, or for an unknown type.
   virtual void processEvent(const Event* event);
   virtual void processPacketReceiveEvent(const PacketReceiveEvent*) {}
   virtual void processMouseMoveEvent(const MouseMoveEvent*) {}
   virtual void processInputEvent(const InputEvent*) {}
   virtual void processQuitEvent() {}
   virtual void processTimeEvent(const TimeEvent*) {}
   virtual void processConsoleEvent(const ConsoleEvent*) {}
   virtual void processConnectedAcceptEvent(const ConnectedAcceptEvent*) {}
   virtual void processConnectedReceiveEvent(const ConnectedReceiveEvent*) {}
   virtual void processConnectedNotifyEvent(const ConnectedNotifyEvent*) {}

   // Posts any record type through its Event header.
   template <typename Record>
   void post(const Record& record)
   {
      postEvent(record.header);
   }

   bool isRunning() const { return mRunning.load(); }
   void setRunning(bool running) { mRunning.store(running); }

   // ---- Journal ----------------------------------------------------------------------------

   // Starts recording into the file (created or truncated). False, with a console error and
   // nothing changed, when a journal is already active or the file cannot be opened.
   bool journalRecord(const char* fileName);
   // Starts playing the file back; doBreak quits at its end (and breaks into an attached
   // debugger on its last record) instead of going on live. False, with a console error and
   // nothing changed, when a journal is already active or the file cannot be opened.
   bool journalPlay(const char* fileName, bool doBreak);
   // One playback step per frame: reads the next record and dispatches it at once. At the end
   // of the journal, or at a record that is not well formed, playback stops.
   void journalProcess();

   static FileStream* getJournalStream();
   // The journalled values of calls whose results a replay cannot reproduce.
   bool journalRead(U32* value);
   void journalWrite(U32 value);
   bool journalReadBlock(U32 size, void* buffer);
   void journalWriteBlock(U32 size, const void* buffer);

   S32 getJournalMode() const { return mJournalMode.load(); }
   bool isJournalReading() const { return getJournalMode() == JournalPlay; }
   bool isJournalWriting() const { return getJournalMode() == JournalSave; }
   bool isJournalBreakSet() const { return mJournalBreak; }

   GameInterface(const GameInterface&) = delete;
   GameInterface& operator=(const GameInterface&) = delete;

protected:
   std::atomic<S32> mJournalMode;
   std::atomic<bool> mRunning;
   bool mJournalBreak;

private:
   // Ends playback: quits with the break option, else goes on live.
   void stopPlayback();
   // The event-queue mutex, which also orders every write to the journal.
   static Mutex* eventQueueMutex();

   Vector<Event*> mEventQueue1;
   Vector<Event*> mEventQueue2;
   Vector<Event*>* mCurEventQueue;
};

// The global game object through which every platform source posts; null when none exists.
extern GameInterface* Game;
