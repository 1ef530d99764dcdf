// The object model's timed events: SimEvent and the console events that run script calls, and
// the one queue that orders them by due time (posting order at equal times) and runs them on
// the main thread as the simulation clock advances. Posting, cancelling and finding an event
// cost the same however many are queued, and an object's going cancels its own events alone.
#pragma once

#include "sim/simObject.h"
#include "core/stringTable.h"
#include "platform/types.h"

class Semaphore;

// One timed event aimed at an object. The queue owns a posted event and deletes it once it ran,
// was cancelled, or its object was unregistered.
class SimEvent
{
public:
   SimEvent() = default;
   virtual ~SimEvent() = default;
   SimEvent(const SimEvent&) = delete;
   SimEvent& operator=(const SimEvent&) = delete;

   // Runs the event on its destination object.
   virtual void process(SimObject* object) = 0;

   // Names the progress callback: from alone gives the range from..0, from and to give
   // from..to, neither 0..1.
   void setProgress(StringTableEntry callback, const F32* from, const F32* to);

   SimEvent* nextEvent = nullptr;
   U32 startTime = 0;     // the queue's time when the event was posted
   U32 time = 0;          // when it is due
   U32 sequenceCount = 0; // the id returned to the poster; 0 is never used
   SimObject* destObject = nullptr;
   // The method (or dynamic field) that follows the event's remaining time, or none.
   StringTableEntry progressCallback = nullptr;
   F32 progressStart = 0.0f;
   F32 progressEnd = 1.0f;

   // The timed-event queue's bookkeeping (simEvents.cpp): the event's place in its heap, its
   // place among every event posted (the order of equal times), the chain of its id's bucket
   // and the list of its object's queued events.
   U32 queueSlot = 0;
   U64 postOrder = 0;
   SimEvent* nextWithId = nullptr;
   SimEvent* nextOfObject = nullptr;
   SimEvent* prevOfObject = nullptr;
};

// An object that keeps timed events of its own on a clock of its own (a 2D scene graph keeps
// them on scene time). The progress-callback functions find such events through it.
class SimEventKeeper
{
public:
   // The pending event of that id that this object keeps, or null; it stays owned by the keeper.
   virtual SimEvent* findKeptEvent(U32 eventSequence) = 0;

protected:
   ~SimEventKeeper() = default;
};

// An event that runs a script call: a method of the destination object, or a global function.
class SimConsoleEvent : public SimEvent
{
public:
   // Copies the arguments. With onObject, argv[0] is the method name and argv[1] the object's
   // id text; otherwise argv[0] names a global function ("Namespace::function" allowed).
   SimConsoleEvent(S32 argc, const char** argv, bool onObject);
   ~SimConsoleEvent() override;

   void process(SimObject* object) override;

protected:
   // Runs the call and returns its result text; splitNamespace lets a global name of the form
   // "Namespace::function" run that namespace's function.
   const char* runCall(SimObject* object, bool splitNamespace);

   S32 mArgc;
   // One block: mArgc text pointers followed by the texts.
   char** mArgv;
   bool mOnObject;
};

// The record a thread waits on while the main thread runs its call: released once, with a copy
// of the result text (empty when the call was dropped).
struct SimThreadHandOff
{
   SimThreadHandOff();
   ~SimThreadHandOff();
   SimThreadHandOff(const SimThreadHandOff&) = delete;
   SimThreadHandOff& operator=(const SimThreadHandOff&) = delete;

   Semaphore* semaphore;
   char* result = nullptr; // a heap copy, owned by the record
};

// A console event that hands its result back to a waiting thread. Deleted without running (at
// shutdown, cancelled, or its object gone), it releases the waiter with an empty result.
class SimConsoleThreadExecEvent : public SimConsoleEvent
{
public:
   SimConsoleThreadExecEvent(S32 argc, const char** argv, bool onObject, SimThreadHandOff* handOff);
   ~SimConsoleThreadExecEvent() override;

   void process(SimObject* object) override;

private:
   // Stores a copy of the result, forgets the record and releases its waiter.
   void finish(const char* result);

   SimThreadHandOff* mHandOff;
};

namespace Sim
{
// The time given to postEvent for "now".
constexpr U32 CurrentTime = 0xFFFFFFFF;

// Empties the queue and sets the current and target time to 0 and the next event id to 1.
void initEventQueue();
// Deletes every queued event (releasing waiting threads).
void shutdownEventQueue();
bool isEventQueueStarted();
// Removes every pending event aimed at the object (called when it is unregistered).
void cancelPendingEvents(SimObject* object);

// The object that calls handed over from other threads are posted to ("RootGroup").
void setMainThreadTarget(SimObject* object);
// Runs a global call on the main thread and blocks the calling thread until it has run; the
// result text. While the object model is not running the call is dropped with an error.
const char* handOffToMainThread(S32 argc, const char** argv);

// Queues the event for the object at time (CurrentTime for now) and returns its id. An event
// for no object, for an object that is not registered, or posted while the queue is stopped is
// deleted and 0 returned.
U32 postEvent(SimObject* object, SimEvent* event, U32 time);
// Removes and deletes the queued event of that id; nothing when there is none.
void cancelEvent(U32 eventSequence);
bool isEventPending(U32 eventSequence);
// The queued event of that id, or none; the event stays owned by the queue.
SimEvent* findEvent(U32 eventSequence);
// Due time minus current time; 0 when not queued.
S32 getEventTimeLeft(U32 eventSequence);
// Due time minus the time it was posted; 0 when not queued.
S32 getScheduleDuration(U32 eventSequence);
// Current time minus the time it was posted; 0 when not queued.
S32 getTimeSinceStart(U32 eventSequence);
// Sets the progress callback of a queued event (SimEvent::setProgress); false when the event
// is not queued.
bool setEventProgress(U32 eventSequence, StringTableEntry callback, const F32* from, const F32* to);

// Runs every event due by target, in order, then moves the clock to target and calls the
// progress callbacks of the events still queued. Returns how many events ran and progress
// callbacks were called: none means no script ran.
U32 advanceToTime(U32 targetTime);
U32 advanceTime(U32 delta);
U32 getCurrentTime();
// The target of the last advance.
U32 getTargetTime();

// Calls an event's progress callback (or sets the field of that name) with its value at time t.
void applyProgress(SimEvent* event, U32 t);
} // namespace Sim
