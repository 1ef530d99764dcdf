// The pending events of one scene graph: timed script commands due on the graph's own scene
// clock rather than the simulation clock, kept in due order with equal due times in posting
// order. The list owns its events and numbers them from 1.
#pragma once

#include "core/vector.h"
#include "platform/types.h"

class SimEvent;
class SimObject;

class h2dSceneEventList
{
public:
   h2dSceneEventList() = default;
   ~h2dSceneEventList();
   h2dSceneEventList(const h2dSceneEventList&) = delete;
   h2dSceneEventList& operator=(const h2dSceneEventList&) = delete;

   // Takes the event, aims it at the destination with start time nowMs and due time
   // nowMs + delayMs, and places it after every event due at or before that time. The new id.
   U32 post(SimObject* destination, SimEvent* event, U32 nowMs, U32 delayMs);
   // Unlinks and returns the first event when it is due at or before nowMs and was posted with
   // an id up to lastId; null otherwise. The caller owns the returned event.
   SimEvent* takeDue(U32 nowMs, U32 lastId);
   // Unlinks and returns the first event with that id, or null; the caller owns it.
   SimEvent* take(U32 id);
   // Unlinks and returns the first event aimed at the object, or null; the caller owns it.
   SimEvent* takeFirstFor(const SimObject* destination);
   // The pending event with that id, or null; it stays in the list.
   SimEvent* find(U32 id) const;
   // The ids of the pending events that carry a progress callback, in due order.
   void collectProgressIds(Vector<U32>& ids) const;
   // Destroys every pending event and numbers new events from 1 again.
   void clear();

   bool empty() const { return mHead == nullptr; }
   // The id of the most recently posted event (0 before the first).
   U32 getLastId() const { return mLastId; }

   // The elapsed fraction of an event at nowMs: 0 when posted, 1 when due. An event due at
   // the moment it was posted has no time to cover and counts as complete.
   static F32 getStatus(const SimEvent* event, U32 nowMs);

private:
   // Unlinks the event that *link points at and returns it.
   static SimEvent* unlink(SimEvent** link);

   SimEvent* mHead = nullptr;
   U32 mLastId = 0;
};
