// The global tick list and tick clock. Objects may be created or destroyed by the calls the
// list makes: each walk goes by index over the live list, and removals move the position of
// every walk in progress so that no object is skipped or visited twice.
#include "core/iTickable.h"

#include "core/vector.h"

namespace
{
// The tick list in construction order, created on first use. Being a function-local static
// made during the first object's construction, it outlives every object built at start-up.
Vector<ITickable*>& tickList()
{
   static Vector<ITickable*> list;
   return list;
}

// A walk over the tick list in progress; walks nest when a callback advances time itself.
struct Walk
{
   S32 index;
   Walk* outer;
};
Walk* sWalks = nullptr;

// Calls fn on every object of the list, including objects added during the walk.
template <class Fn>
void forEachTickable(Fn fn)
{
   Vector<ITickable*>& list = tickList();
   Walk walk = {0, sWalks};
   sWalks = &walk;
   for (; walk.index < S32(list.size()); walk.index++)
      fn(list[U32(walk.index)]);
   sWalks = walk.outer;
}

// The tick clock, in milliseconds from 0 at start.
U32 sCurrentTime = 0;
U32 sLastTickTime = 0; // always a multiple of the tick length
} // namespace

ITickable::ITickable() : mProcessTicks(true)
{
   tickList().push_back(this);
}

ITickable::~ITickable()
{
   Vector<ITickable*>& list = tickList();
   S32 position = list.find_next(this);
   if (position < 0)
      return;
   list.erase(U32(position));
   // Walks at or past the removed entry step back, so the entry that moved into its place
   // is still visited.
   for (Walk* walk = sWalks; walk; walk = walk->outer)
      if (walk->index >= position)
         walk->index--;
}

bool ITickable::advanceTime(U32 timeDelta)
{
   U32 now = sCurrentTime + timeDelta;
   U32 target = (now + (TickMs - 1)) & ~(TickMs - 1);
   bool ticked = false;

   // One pass for every tick boundary crossed.
   while (sLastTickTime != target)
   {
      forEachTickable([](ITickable* object) {
         if (object->isProcessingTicks())
            object->processTick();
      });
      sLastTickTime += TickMs;
      ticked = true;
   }

   // Milliseconds from now to the next boundary, as a fraction of a tick.
   U32 lastDelta = (0u - now) & (TickMs - 1);
   F32 fraction = F32(lastDelta) * (1.0f / F32(TickMs));
   forEachTickable([fraction](ITickable* object) {
      if (object->isProcessingTicks())
         object->interpolateTick(fraction);
   });

   F32 seconds = F32(timeDelta) / 1000.0f;
   forEachTickable([seconds](ITickable* object) { object->advanceTime(seconds); });

   sCurrentTime = now;
   return ticked;
}
