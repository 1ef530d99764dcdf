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
} // namespace

SimSetMembers::SimSetMembers() : mIndex({this}, InitialBucketCount, IndexGrowth, false)
{
}

U32 SimSetMembers::slotOf(const SimObject* object) const
{
   return mIndex.find(hashObject(object), [this, object](U32 slot) { return mSlots[slot] == object; });
}

SimObject* SimSetMembers::at(U32 index) const
{
   if (index >= mCount)
      return nullptr;
   U32 slot = mStart + index;
   if (mHoles && slot >= mFirstHole)
   {
      close();
      slot = index;
   }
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
   if (contains(object))
      return false;
   mSlots.push_back(object);
   mLinks.push_back(NoSlot);
   mIndex.insertFront(mSlots.size() - 1);
   mCount++;
   return true;
}

bool SimSetMembers::remove(SimObject* object)
{
   U32 slot = slotOf(object);
   if (slot == NoSlot)
      return false;
   mIndex.remove(slot);
   mSlots[slot] = nullptr;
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
      mSlots.clear();
      mLinks.clear();
      mIndex.clear();
      mStart = mFirstHole = mHoles = 0;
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
      mHoles--;
   }
}

void SimSetMembers::close() const
{
   if (!mStart && !mHoles)
      return;
   U32 kept = 0;
   for (U32 slot = mStart; slot < mSlots.size(); slot++)
      if (mSlots[slot])
         mSlots[kept++] = mSlots[slot];
   mSlots.setSize(kept);
   mLinks.setSize(kept);
   mStart = 0;
   mHoles = 0;
   mFirstHole = kept;
   reindex();
}

void SimSetMembers::reindex() const
{
   mIndex.clear();
   for (U32 slot = 0; slot < mSlots.size(); slot++)
      mIndex.insertFront(slot);
}
