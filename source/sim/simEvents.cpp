// The timed-event queue: posting in due-time order, cancelling, the queries, advancing the
// simulation clock with progress callbacks, the console events, and the hand-off of calls from
// other threads to the main thread.
#include "sim/simEvents.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "sim/simBase.h"
#include "core/chainedHashTable.h"
#include "core/memory.h"
#include "platform/numberConversion.h"
#include "core/vector.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "platform/threads/mutex.h"
#include "platform/threads/semaphore.h"

namespace
{
// Whether a runs before b: due earlier, or at the same time and posted earlier.
bool runsBefore(const SimEvent* a, const SimEvent* b)
{
   return a->time != b->time ? a->time < b->time : a->postOrder < b->postOrder;
}

U64 idHash(const SimEvent* event)
{
   return event->sequenceCount;
}

// The one queue: a binary heap of the queued events in run order, their ids in a table, and
// each object's events in a list on the object. Its mutex lives for the whole process, so that
// a thread that reaches the queue while it shuts down waits instead of touching a destroyed
// lock; `started` says whether the queue takes events.
struct EventQueue
{
   Vector<SimEvent*> heap;
   ChainedHashTable<PointerLinks<SimEvent>> byId{{&SimEvent::nextWithId, idHash}, 61, {1, 2, 1}, false};
   U64 nextPostOrder = 0;
   // Queued events with a progress callback, as posting and setEventProgress give them; once
   // findEvent has handed an event out (whose callback its caller may set), every advance
   // looks for them among all the queued events, until the queue runs empty.
   U32 progressCount = 0;
   bool progressHandedOut = false;
   U32 currentTime = 0;
   U32 targetTime = 0;
   U32 nextSequence = 1;
   bool started = false;
   SimObject* mainThreadTarget = nullptr;
   Mutex mutex;
};

EventQueue& queue()
{
   static EventQueue* instance = new EventQueue;
   return *instance;
}

// Takes the queue mutex for a scope.
class QueueLock
{
public:
   QueueLock() { mHandle.lock(&queue().mutex); }

private:
   MutexHandle mHandle;
};

void placeInHeap(SimEvent* event, U32 slot)
{
   queue().heap[slot] = event;
   event->queueSlot = slot;
}

void siftUp(U32 slot)
{
   Vector<SimEvent*>& heap = queue().heap;
   SimEvent* event = heap[slot];
   while (slot > 0)
   {
      U32 parent = (slot - 1) / 2;
      if (!runsBefore(event, heap[parent]))
         break;
      placeInHeap(heap[parent], slot);
      slot = parent;
   }
   placeInHeap(event, slot);
}

void siftDown(U32 slot)
{
   Vector<SimEvent*>& heap = queue().heap;
   SimEvent* event = heap[slot];
   const U32 count = heap.size();
   for (;;)
   {
      U32 child = slot * 2 + 1;
      if (child >= count)
         break;
      if (child + 1 < count && runsBefore(heap[child + 1], heap[child]))
         child++;
      if (!runsBefore(heap[child], event))
         break;
      placeInHeap(heap[child], slot);
      slot = child;
   }
   placeInHeap(event, slot);
}

void enqueue(SimEvent* event)
{
   EventQueue& q = queue();
   event->postOrder = q.nextPostOrder++;
   q.heap.push_back(event);
   siftUp(q.heap.size() - 1);
   q.byId.insertFront(event);
   SimObject* object = event->destObject;
   event->prevOfObject = nullptr;
   event->nextOfObject = object->mQueuedEvents;
   if (object->mQueuedEvents)
      object->mQueuedEvents->prevOfObject = event;
   object->mQueuedEvents = event;
}

// Takes a queued event out of the heap, the id table and its object's list.
void dequeue(SimEvent* event)
{
   EventQueue& q = queue();
   const U32 slot = event->queueSlot;
   SimEvent* last = q.heap.last();
   q.heap.pop_back();
   if (last != event)
   {
      placeInHeap(last, slot);
      siftDown(slot);
      siftUp(last->queueSlot);
   }
   q.byId.remove(event);
   if (event->progressCallback)
      q.progressCount--;
   if (q.heap.empty())
   {
      q.progressCount = 0;
      q.progressHandedOut = false;
   }
   (event->prevOfObject ? event->prevOfObject->nextOfObject : event->destObject->mQueuedEvents) = event->nextOfObject;
   if (event->nextOfObject)
      event->nextOfObject->prevOfObject = event->prevOfObject;
   event->nextOfObject = nullptr;
   event->prevOfObject = nullptr;
}

SimEvent* findQueued(U32 sequence)
{
   return queue().byId.find(sequence, [sequence](SimEvent* event) { return event->sequenceCount == sequence; });
}

// The queued events in the order they run.
Vector<SimEvent*> queuedInOrder()
{
   Vector<SimEvent*> events = queue().heap;
   std::sort(events.begin(), events.end(), runsBefore);
   return events;
}

// Takes out and deletes every queued event, in the order they would run.
void deleteEveryQueued()
{
   for (SimEvent* event : queuedInOrder())
   {
      dequeue(event);
      delete event;
   }
}

// The result a thread receives: a copy of its own, valid until its next hand-off.
class ThreadResult
{
public:
   ~ThreadResult() { Memory::free(mText); }
   const char* take(char* text)
   {
      Memory::free(mText);
      mText = text;
      return mText ? mText : "";
   }

private:
   char* mText = nullptr;
};

thread_local ThreadResult tThreadResult;
} // namespace

const char* Sim::handOffToMainThread(S32 argc, const char** argv)
{
   SimThreadHandOff record;
   bool running;
   {
      // Posted under the same lock as the target is read, so that the target cannot go away in
      // between; an event the queue refuses is deleted at once and releases the record.
      QueueLock lock;
      SimObject* target = queue().mainThreadTarget;
      running = target != nullptr;
      if (running)
         Sim::postEvent(target, new SimConsoleThreadExecEvent(argc, argv, false, &record), Sim::CurrentTime);
   }
   if (!running)
   {
      Con::errorf(ConsoleLogEntry::Script, "%s: the object model is not running; the call from another thread is "
                  "dropped.", argc > 0 && argv[0] ? argv[0] : "");
      return "";
   }
   record.semaphore->acquire();
   char* result = record.result;
   record.result = nullptr;
   return tThreadResult.take(result);
}

namespace
{

// Copies argc texts into one block: the pointers first, then the texts.
char** copyArguments(S32 argc, const char** argv)
{
   U32 count = argc > 0 ? U32(argc) : 0;
   std::size_t size = sizeof(char*) * count;
   for (U32 i = 0; i < count; i++)
      size += strLength(argv[i] ? argv[i] : "") + 1;
   char** block = static_cast<char**>(Memory::alloc(size ? size : 1));
   char* text = reinterpret_cast<char*>(block + count);
   for (U32 i = 0; i < count; i++)
   {
      const char* source = argv[i] ? argv[i] : "";
      U32 length = strLength(source) + 1;
      std::memcpy(text, source, length);
      block[i] = text;
      text += length;
   }
   return block;
}

char* duplicate(const char* text)
{
   return strDuplicate(text ? text : "", __FILE__, __LINE__);
}
} // namespace

void SimEvent::setProgress(StringTableEntry callback, const F32* from, const F32* to)
{
   progressCallback = callback;
   progressStart = from ? *from : 0.0f;
   progressEnd = from ? (to ? *to : 0.0f) : 1.0f;
}

// ---- Console events --------------------------------------------------------------------------

SimConsoleEvent::SimConsoleEvent(S32 argc, const char** argv, bool onObject)
   : mArgc(argc > 0 ? argc : 0), mArgv(copyArguments(argc, argv)), mOnObject(onObject)
{
}

SimConsoleEvent::~SimConsoleEvent()
{
   Memory::free(mArgv);
}

const char* SimConsoleEvent::runCall(SimObject* object, bool splitNamespace)
{
   const char** argv = const_cast<const char**>(mArgv);
   if (mOnObject)
      return Con::execute(object, mArgc, argv);
   if (mArgc < 1)
      return "";
   char* separator = splitNamespace ? strFindString(mArgv[0], "::") : nullptr;
   if (!separator)
      return Con::execute(mArgc, argv);

   // "Namespace::function": that namespace's function runs with the interpreter's current
   // object; a name that finds nothing is dropped without a message.
   *separator = 0;
   Namespace* ns = Namespace::find(StringTable::insert(mArgv[0]));
   StringTableEntry function = StringTable::insert(separator + 2);
   Namespace::Entry* entry = ns ? ns->lookup(function) : nullptr;
   return entry ? entry->execute(mArgc, argv, &gEvalState) : "";
}

void SimConsoleEvent::process(SimObject* object)
{
   runCall(object, true);
}

SimThreadHandOff::SimThreadHandOff() : semaphore(new Semaphore(0))
{
}

SimThreadHandOff::~SimThreadHandOff()
{
   delete semaphore;
   Memory::free(result);
}

SimConsoleThreadExecEvent::SimConsoleThreadExecEvent(S32 argc, const char** argv, bool onObject,
                                                     SimThreadHandOff* handOff)
   : SimConsoleEvent(argc, argv, onObject), mHandOff(handOff)
{
}

SimConsoleThreadExecEvent::~SimConsoleThreadExecEvent()
{
   // Dropped without running: the waiting thread must not wait for ever.
   finish("");
}

void SimConsoleThreadExecEvent::process(SimObject* object)
{
   finish(runCall(object, false));
}

void SimConsoleThreadExecEvent::finish(const char* result)
{
   if (!mHandOff)
      return;
   // The record lives on the waiting thread's stack and is gone once it is released.
   SimThreadHandOff* record = mHandOff;
   mHandOff = nullptr;
   record->result = duplicate(result);
   record->semaphore->release();
}

// ---- The queue -------------------------------------------------------------------------------

void Sim::initEventQueue()
{
   QueueLock lock;
   EventQueue& q = queue();
   deleteEveryQueued();
   q.currentTime = 0;
   q.targetTime = 0;
   q.nextSequence = 1;
   q.mainThreadTarget = nullptr;
   q.started = true;
}

void Sim::shutdownEventQueue()
{
   QueueLock lock;
   EventQueue& q = queue();
   q.started = false;
   q.mainThreadTarget = nullptr;
   deleteEveryQueued();
}

void Sim::cancelPendingEvents(SimObject* object)
{
   // Other threads post only to the main-thread target, which this thread alone sets: any
   // other object's events change on this thread only, and one without any needs no lock.
   if (!object->mQueuedEvents && object != queue().mainThreadTarget)
      return;
   QueueLock lock;
   while (SimEvent* event = object->mQueuedEvents)
   {
      dequeue(event);
      delete event;
   }
   if (queue().mainThreadTarget == object)
      queue().mainThreadTarget = nullptr;
}

bool Sim::isEventQueueStarted()
{
   QueueLock lock;
   return queue().started;
}

void Sim::setMainThreadTarget(SimObject* object)
{
   QueueLock lock;
   queue().mainThreadTarget = object;
}

U32 Sim::postEvent(SimObject* object, SimEvent* event, U32 time)
{
   if (!event)
      return 0;
   QueueLock lock;
   EventQueue& q = queue();
   if (time == CurrentTime)
      time = q.currentTime;
   event->time = time;
   event->startTime = q.currentTime;
   event->destObject = object;

   // Only a registered object has its events cancelled when it goes; an event for any other
   // could outlive its object.
   if (!object || !q.started || !object->isProperlyAdded())
   {
      if (object && !q.started)
         Con::errorf("Sim::postEvent - the event queue is not started; the event for %u is dropped.",
                     object->getId());
      else if (object)
         Con::errorf("Sim::postEvent - object %u is not registered; the event is dropped.", object->getId());
      delete event;
      return 0;
   }

   event->sequenceCount = q.nextSequence++;
   if (q.nextSequence == 0)
      q.nextSequence = 1;
   if (event->progressCallback)
      q.progressCount++;
   enqueue(event);
   return event->sequenceCount;
}

void Sim::cancelEvent(U32 eventSequence)
{
   QueueLock lock;
   if (SimEvent* event = findQueued(eventSequence))
   {
      dequeue(event);
      delete event;
   }
}

bool Sim::isEventPending(U32 eventSequence)
{
   QueueLock lock;
   return findQueued(eventSequence) != nullptr;
}

SimEvent* Sim::findEvent(U32 eventSequence)
{
   QueueLock lock;
   SimEvent* event = findQueued(eventSequence);
   if (event)
      queue().progressHandedOut = true;
   return event;
}

S32 Sim::getEventTimeLeft(U32 eventSequence)
{
   QueueLock lock;
   SimEvent* event = findQueued(eventSequence);
   return event ? S32(event->time - queue().currentTime) : 0;
}

S32 Sim::getScheduleDuration(U32 eventSequence)
{
   QueueLock lock;
   SimEvent* event = findQueued(eventSequence);
   return event ? S32(event->time - event->startTime) : 0;
}

S32 Sim::getTimeSinceStart(U32 eventSequence)
{
   QueueLock lock;
   SimEvent* event = findQueued(eventSequence);
   return event ? S32(queue().currentTime - event->startTime) : 0;
}

bool Sim::setEventProgress(U32 eventSequence, StringTableEntry callback, const F32* from, const F32* to)
{
   QueueLock lock;
   SimEvent* event = findQueued(eventSequence);
   if (!event)
      return false;
   EventQueue& q = queue();
   q.progressCount -= event->progressCallback ? 1 : 0;
   event->setProgress(callback, from, to);
   q.progressCount += event->progressCallback ? 1 : 0;
   return true;
}

void Sim::applyProgress(SimEvent* event, U32 t)
{
   SimObject* object = event->destObject;
   if (!object || !event->progressCallback)
      return;
   // An event due at the moment it was posted has no time to cover: it is at its end.
   U32 span = event->time - event->startTime;
   F32 value = event->progressEnd;
   if (span != 0)
      value = event->progressStart +
              (F32(t - event->startTime) / F32(span)) * (event->progressEnd - event->progressStart);

   char text[Number::TextSize];
   Number::formatFloat(text, value);
   Namespace* ns = object->getNamespace();
   if (ns && ns->lookup(event->progressCallback))
      Con::executef(object, 2, event->progressCallback, text);
   else
      object->setDataField(event->progressCallback, nullptr, text);
}

U32 Sim::advanceToTime(U32 targetTime)
{
   U32 ran = 0;
   PROFILE_SCOPE(SimAdvanceTime);
   QueueLock lock;
   EventQueue& q = queue();
   q.targetTime = targetTime;

   while (q.heap.size() && q.heap[0]->time <= targetTime)
   {
      SimEvent* event = q.heap[0];
      dequeue(event);
      q.currentTime = event->time;
      // The progress call may delete the object; the pointer then becomes none.
      SimObjectPtr<SimObject> object = event->destObject;
      if (object && !object->isDeleted() && event->progressCallback)
         applyProgress(event, event->time);
      if (object && !object->isDeleted())
         event->process(object);
      delete event;
      ran++;
   }
   q.currentTime = targetTime;
   if (!q.progressCount && !q.progressHandedOut)
      return ran;

   // Progress callbacks may post, cancel and delete: each event is found again by its id.
   Vector<U32> following;
   for (SimEvent* event : queuedInOrder())
      if (event->progressCallback)
         following.push_back(event->sequenceCount);
   for (U32 sequence : following)
      if (SimEvent* event = findQueued(sequence))
      {
         applyProgress(event, q.currentTime);
         ran++;
      }
   return ran;
}

U32 Sim::advanceTime(U32 delta)
{
   QueueLock lock;
   return advanceToTime(queue().currentTime + delta);
}

U32 Sim::getCurrentTime()
{
   QueueLock lock;
   return queue().currentTime;
}

U32 Sim::getTargetTime()
{
   QueueLock lock;
   return queue().targetTime;
}
