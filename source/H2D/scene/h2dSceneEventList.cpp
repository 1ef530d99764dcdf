// The scene graph's event list: a singly linked list sorted by due time.
#include "H2D/scene/h2dSceneEventList.h"

#include "sim/simEvents.h"

h2dSceneEventList::~h2dSceneEventList()
{
   clear();
}

U32 h2dSceneEventList::post(SimObject* destination, SimEvent* event, U32 nowMs, U32 delayMs)
{
   event->startTime = nowMs;
   event->time = nowMs + delayMs;
   event->destObject = destination;
   // Incrementing before use makes the first id 1, so 0 can stand for nothing posted yet.
   event->sequenceCount = ++mLastId;

   // After every event due at or before it, so equal due times keep their posting order.
   SimEvent** link = &mHead;
   // Walking the address of each link lets an insertion at the head, middle or end use the same
   // two assignments. With due times 100, 200 and 300, a new event due at 200 goes between 200 and
   // 300.
   while (*link && (*link)->time <= event->time)
      link = &(*link)->nextEvent;
   event->nextEvent = *link;
   *link = event;
   return event->sequenceCount;
}

SimEvent* h2dSceneEventList::unlink(SimEvent** link)
{
   SimEvent* event = *link;
   *link = event->nextEvent;
   event->nextEvent = nullptr;
   return event;
}

SimEvent* h2dSceneEventList::takeDue(U32 nowMs, U32 lastId)
{
   // Looking at the head alone is enough because the list is in due order. At clock 100 with
   // lastId 5, event 6 posted with no delay stands behind every older event due by 100, so finding
   // it at the head means none of those is left.
   if (!mHead || mHead->time > nowMs || mHead->sequenceCount > lastId)
      return nullptr;
   return unlink(&mHead);
}

SimEvent* h2dSceneEventList::take(U32 id)
{
   // Ids follow posting order, not due order, so the search cannot stop early.
   for (SimEvent** link = &mHead; *link; link = &(*link)->nextEvent)
      if ((*link)->sequenceCount == id)
         return unlink(link);
   return nullptr;
}

SimEvent* h2dSceneEventList::takeFirstFor(const SimObject* destination)
{
   // One event goes per call, matching the one delete notification the graph requests per post.
   for (SimEvent** link = &mHead; *link; link = &(*link)->nextEvent)
      if ((*link)->destObject == destination)
         return unlink(link);
   return nullptr;
}

SimEvent* h2dSceneEventList::find(U32 id) const
{
   for (SimEvent* walk = mHead; walk; walk = walk->nextEvent)
      if (walk->sequenceCount == id)
         return walk;
   return nullptr;
}

void h2dSceneEventList::collectProgressIds(Vector<U32>& ids) const
{
   for (SimEvent* walk = mHead; walk; walk = walk->nextEvent)
      if (walk->progressCallback)
         ids.push_back(walk->sequenceCount);
}

void h2dSceneEventList::clear()
{
   // The head moves on before its event is destroyed, so the list never points at a freed event.
   while (mHead)
      delete unlink(&mHead);
   mLastId = 0;
}

F32 h2dSceneEventList::getStatus(const SimEvent* event, U32 nowMs)
{
   const U32 span = event->time - event->startTime;
   if (span == 0)
      return 1.0f;
   // Started at 1000 and due at 1500, an event at 1250 gives 0.5; past the due time the result
   // exceeds 1. The subtraction is unsigned, so nowMs must not precede the start time.
   return F32(nowMs - event->startTime) / F32(span);
}
