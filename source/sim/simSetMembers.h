// SimSetMembers: the ordered member list of a set, with an index from object to place, so that
// adding, finding and removing a member cost the same however many members the set has.
// Removing a member leaves a hole in the list (the first and last members are taken off the
// ends instead); holes are closed, keeping the order, when they outnumber the members. A member
// asked for by a position past the first hole is found through counts of the members by place
// (a Fenwick tree, made on first need after the holes were last closed). Walks skip holes.
#pragma once

#include <cstddef>
#include <iterator>

#include "core/chainedHashTable.h"
#include "core/vector.h"
#include "platform/types.h"

class SimObject;

class SimSetMembers
{
public:
   // A walk over the members in order. It ends where the list ended when it began, so that
   // members appended during the walk are not visited, and it passes over members removed
   // during the walk.
   class Iterator
   {
   public:
      using iterator_category = std::input_iterator_tag;
      using value_type = SimObject*;
      using difference_type = std::ptrdiff_t;
      using pointer = SimObject* const*;
      using reference = SimObject*;

      SimObject* operator*() const { return mMembers->mSlots[mSlot]; }
      Iterator& operator++()
      {
         mSlot++;
         settle();
         return *this;
      }
      Iterator operator++(int)
      {
         Iterator before = *this;
         ++*this;
         return before;
      }
      // Any walk compares equal to the end once it is past its last member.
      bool operator!=(const Iterator& other) const { return mSlot < limit() || other.mSlot < other.limit(); }
      bool operator==(const Iterator& other) const { return !(*this != other); }

   private:
      friend class SimSetMembers;
      Iterator(const SimSetMembers* members, U32 slot, U32 end) : mMembers(members), mSlot(slot), mEnd(end) { settle(); }
      U32 limit() const { return mEnd < mMembers->mSlots.size() ? mEnd : mMembers->mSlots.size(); }
      void settle()
      {
         while (mSlot < limit() && !mMembers->mSlots[mSlot])
            mSlot++;
      }

      const SimSetMembers* mMembers;
      U32 mSlot;
      U32 mEnd;
   };

   SimSetMembers();
   SimSetMembers(const SimSetMembers&) = delete;
   SimSetMembers& operator=(const SimSetMembers&) = delete;

   U32 size() const { return mCount; }
   bool empty() const { return mCount == 0; }
   bool contains(const SimObject* object) const { return slotOf(object) != NoSlot; }
   // The member at a position in the order (0 for the first); none past the last.
   SimObject* at(U32 index) const;
   SimObject* first() const { return empty() ? nullptr : mSlots[mStart]; }
   SimObject* last() const { return empty() ? nullptr : mSlots.last(); }
   Iterator begin() const { return Iterator(this, mStart, mSlots.size()); }
   Iterator end() const { return Iterator(this, mSlots.size(), mSlots.size()); }
   // The members in order, as a list of their own.
   Vector<SimObject*> toVector() const;

   // Appends the object; false (and no change) when it is a member already.
   bool append(SimObject* object);
   // Takes the object out, keeping the others' order; false when it is no member.
   bool remove(SimObject* object);
   // Lets reorder rearrange the members, given as a list without holes (reorder may move
   // them around but neither add nor remove one), then indexes them again.
   template <class Reorder>
   void rearrange(Reorder&& reorder)
   {
      close();
      reorder(mSlots);
      reindex();
   }

private:
   static constexpr U32 NoSlot = ~U32(0);

   // The index's entries are places in the list counted from mIndexBase places before the
   // list's first (so that closing the places before mStart moves no entry), chained through
   // mLinks.
   struct SlotLinks
   {
      using Handle = U32;
      static constexpr U32 None = NoSlot;

      SimSetMembers* owner;

      U32& next(U32 entry) const { return owner->mLinks[entry - owner->mIndexBase]; }
      U64 hashOf(U32 entry) const { return hashObject(owner->mSlots[entry - owner->mIndexBase]); }
   };

   static U64 hashObject(const SimObject* object) { return U64(uintptr_t(object) >> 4); }
   // Whether an index entry is the object's place, for the index's walks.
   auto holds(const SimObject* object) const
   {
      return [this, object](U32 entry) { return mSlots[entry - mIndexBase] == object; };
   }
   U32 slotOf(const SimObject* object) const;
   // Closes every hole and moves the members to the front of the list (const: the members and
   // their order stay as they are).
   void close() const;
   // Enters every place of the list in the index again.
   void reindex() const;
   // Enters every place of the list, counted from the list's first, in an index that holds none
   // of them.
   void indexEveryPlace() const;
   // The place of the member at a position in the order, through the counts by place.
   U32 slotAt(U32 index) const;
   // Makes the counts by place of the list as it is.
   void buildCounts() const;
   // Adds delta to the count of a place, when the counts are made.
   void countChange(U32 slot, S32 delta);
   // The members in the first places, up to end (excluded), by the counts.
   U32 countBefore(U32 end) const;
   // Drops holes at either end of the list, so that its first and last places hold members.
   void trimEnds();

   // The list: mStart places that once held members, then members and holes (none), the
   // last place a member. mLinks has a link for every place.
   mutable Vector<SimObject*> mSlots;
   mutable Vector<U32> mLinks;
   mutable ChainedHashTable<SlotLinks> mIndex;
   mutable U32 mIndexBase = 0;
   mutable U32 mStart = 0;
   // Every place before mFirstHole (from mStart on) holds a member.
   mutable U32 mFirstHole = 0;
   mutable U32 mHoles = 0;
   U32 mCount = 0;
   // The counts by place: mCounts[i] sums the places (i + 1 - lowest bit of i + 1) to i; made
   // while mCountsMade, for every place of the list.
   mutable Vector<U32> mCounts;
   mutable bool mCountsMade = false;
};
