// The ordered member list of a set with its index from object to place.
#include "sim/simSetMembers.h"

namespace
{
// The index grows to 2 x size + 1 buckets once its entries outnumber them.
constexpr U32 InitialBucketCount = 7;
constexpr HashGrowth IndexGrowth = {1, 2, 1};
// Holes and emptied places at the front are closed once they outnumber the members by this
// many, so that closing them costs at most a constant per removal.
constexpr U32 SpareSlots = 16;
// Taking one entry out of the index costs about as much as emptying this many buckets.
constexpr U32 BucketsPerEntryTakenOut = 8;
} // namespace

SimSetMembers::SimSetMembers() : mIndex({this}, InitialBucketCount, IndexGrowth, false)
{
}

U32 SimSetMembers::slotOf(const SimObject* object) const
{
   U32 entry = mIndex.find(hashObject(object), holds(object));
   return entry == NoSlot ? NoSlot : entry - mIndexBase;
}

SimObject* SimSetMembers::at(U32 index) const
{
   if (index >= mCount)
      return nullptr;
   U32 slot = mStart + index;
   if (mHoles && slot >= mFirstHole)
      slot = slotAt(index);
   return mSlots[slot];
}

Vector<SimObject*> SimSetMembers::toVector() const
{
   Vector<SimObject*> list;
   list.reserve(mCount);
   for (SimObject* member : *this)
      list.push_back(member);
   return list;
}

bool SimSetMembers::append(SimObject* object)
{
   // The new place is filled first, so that one walk of the object's chain finds both whether
   // it is a member already and the link where the new place joins; the link is taken after
   // mLinks has grown, so it stays valid.
   mSlots.push_back(object);
   mLinks.push_back(NoSlot);
   U32* link = mIndex.findLink(hashObject(object), holds(object));
   if (*link != NoSlot)
   {
      mSlots.pop_back();
      mLinks.pop_back();
      return false;
   }
   mIndex.insertAt(link, mSlots.size() - 1 + mIndexBase);
   mCount++;
   if (mCountsMade)
   {
      // The new place i (from 1) sums itself and the places after i - lowest bit of i.
      const U32 place = mSlots.size();
      mCounts.push_back(1 + countBefore(place - 1) - countBefore(place - (place & (0u - place))));
   }
   return true;
}

bool SimSetMembers::remove(SimObject* object)
{
   const U32 entry = mIndex.removeFirst(hashObject(object), holds(object));
   if (entry == NoSlot)
      return false;
   const U32 slot = entry - mIndexBase;
   mSlots[slot] = nullptr;
   countChange(slot, -1);
   mCount--;
   mFirstHole = mHoles ? (slot < mFirstHole ? slot : mFirstHole) : slot;
   mHoles++;
   trimEnds();
   if (mStart + mHoles > mCount + SpareSlots)
      close();
   return true;
}

void SimSetMembers::trimEnds()
{
   if (!mCount)
   {
      // The storage stays for the members to come: a set that empties and fills again (the
      // shots of a frame, a queue run dry) takes no memory anew each time.
      mSlots.setSize(0);
      mLinks.setSize(0);
      mIndex.clear();
      mCounts.setSize(0);
      mCountsMade = false;
      mStart = mFirstHole = mHoles = mIndexBase = 0;
      return;
   }
   while (!mSlots[mStart])
   {
      mStart++;
      mHoles--;
   }
   if (mFirstHole < mStart)
      mFirstHole = mStart;
   while (!mSlots.last())
   {
      mSlots.pop_back();
      mLinks.pop_back();
      // The counts of the places before the last do not take it in.
      if (mCountsMade)
         mCounts.pop_back();
      mHoles--;
   }
}

void SimSetMembers::close() const
{
   if (!mStart && !mHoles)
      return;
   mCounts.clear();
   mCountsMade = false;
   // Places emptied at the front alone (members taken off in order, as a queue's are) go
   // without a hole between the members: the index's entries keep their numbers, counted from
   // a base that moves with the list, unless that base would run into the chains' end mark.
   if (!mHoles && mIndexBase < NoSlot / 2)
   {
      const U32 kept = mSlots.size() - mStart;
      for (U32 slot = 0; slot < kept; slot++)
      {
         mSlots[slot] = mSlots[slot + mStart];
         mLinks[slot] = mLinks[slot + mStart];
      }
      mSlots.setSize(kept);
      mLinks.setSize(kept);
      mIndexBase += mStart;
      mStart = 0;
      mFirstHole = kept;
      return;
   }
   // The index is emptied for the new places: member by member when few are left in it (a set
   // emptied in waves closes ever fewer members in the buckets it grew for), else bucket by
   // bucket, whichever costs less.
   const bool takeOut = mCount * BucketsPerEntryTakenOut < mIndex.getBucketCount();
   if (takeOut)
      for (U32 slot = mStart; slot < mSlots.size(); slot++)
         if (mSlots[slot])
            mIndex.remove(slot + mIndexBase);
   U32 kept = 0;
   for (U32 slot = mStart; slot < mSlots.size(); slot++)
      if (mSlots[slot])
         mSlots[kept++] = mSlots[slot];
   mSlots.setSize(kept);
   mLinks.setSize(kept);
   mStart = 0;
   mHoles = 0;
   mFirstHole = kept;
   if (!takeOut)
      mIndex.clear();
   indexEveryPlace();
}

void SimSetMembers::reindex() const
{
   mIndex.clear();
   indexEveryPlace();
}

void SimSetMembers::indexEveryPlace() const
{
   mIndexBase = 0;
   for (U32 slot = 0; slot < mSlots.size(); slot++)
      mIndex.insertFront(slot);
}

U32 SimSetMembers::slotAt(U32 index) const
{
   if (!mCountsMade)
      buildCounts();
   const U32 size = mCounts.size();
   U32 step = 1;
   while (step * 2 <= size)
      step *= 2;
   // Descends the counts to the last place before the one that holds the (index + 1)-th member.
   U32 place = 0;
   U32 remaining = index + 1;
   for (; step; step /= 2)
      if (place + step <= size && mCounts[place + step - 1] < remaining)
      {
         place += step;
         remaining -= mCounts[place - 1];
      }
   return place;
}

void SimSetMembers::buildCounts() const
{
   const U32 size = mSlots.size();
   mCounts.setSize(size);
   for (U32 slot = 0; slot < size; slot++)
      mCounts[slot] = mSlots[slot] ? 1 : 0;
   for (U32 place = 1; place <= size; place++)
   {
      const U32 parent = place + (place & (0u - place));
      if (parent <= size)
         mCounts[parent - 1] += mCounts[place - 1];
   }
   mCountsMade = true;
}

void SimSetMembers::countChange(U32 slot, S32 delta)
{
   if (!mCountsMade)
      return;
   for (U32 place = slot + 1; place <= mCounts.size(); place += place & (0u - place))
      mCounts[place - 1] = U32(S32(mCounts[place - 1]) + delta);
}

U32 SimSetMembers::countBefore(U32 end) const
{
   U32 sum = 0;
   for (U32 place = end; place > 0; place -= place & (0u - place))
      sum += mCounts[place - 1];
   return sum;
}
