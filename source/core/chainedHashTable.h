// ChainedHashTable: the buckets of a hash table whose entries carry their own chain link, so
// entering an entry allocates nothing. An entry is named by a handle (a pointer, or an index
// into storage its owner keeps); a Links object reads and writes the entry's link and gives the
// hash that picks its bucket (hash % bucket count). A chain keeps the order its owner builds,
// and growing keeps the order of the entries that meet in one new bucket.
#pragma once

#include "core/memory.h"
#include "platform/types.h"

// When and how a table grows: once its entries outnumber maxLoad x its buckets it takes
// factor x buckets + offset buckets. A maxLoad of 0 keeps the bucket count fixed.
struct HashGrowth
{
   U32 maxLoad = 0;
   U32 factor = 1;
   S32 offset = 0;
};

// Links of entries chained through a pointer member of the entry's class.
template <class Entry>
struct PointerLinks
{
   using Handle = Entry*;
   static constexpr Entry* None = nullptr;

   Entry* Entry::*link;
   U64 (*hash)(const Entry* entry);

   Entry*& next(Entry* entry) const { return entry->*link; }
   U64 hashOf(const Entry* entry) const { return hash(entry); }
};

// Links provides: a Handle type compared with ==, a Handle None that ends a chain,
// Handle& next(Handle) for the entry's link and U64 hashOf(Handle) for its hash.
template <class Links>
class ChainedHashTable
{
public:
   using Handle = typename Links::Handle;

   // Without allocateNow the buckets are made by the first insert; until then the table has
   // no bucket and finds nothing.
   ChainedHashTable(const Links& links, U32 bucketCount, HashGrowth growth = {}, bool allocateNow = true)
      : mLinks(links), mInitialBucketCount(bucketCount), mGrowth(growth)
   {
      if (allocateNow)
         allocate(bucketCount);
   }
   ~ChainedHashTable() { Memory::free(mBuckets); }
   ChainedHashTable(const ChainedHashTable&) = delete;
   ChainedHashTable& operator=(const ChainedHashTable&) = delete;

   // 0 before the buckets are made.
   U32 getBucketCount() const { return mBucketCount; }
   U32 getEntryCount() const { return mEntryCount; }
   const Links& links() const { return mLinks; }

   // The first entry of hash's bucket for which match(entry) holds, or None.
   template <class Match>
   Handle find(U64 hash, Match&& match) const
   {
      if (!mBuckets)
         return Links::None;
      for (Handle walk = mBuckets[bucketOf(hash)]; walk != Links::None; walk = mLinks.next(walk))
         if (match(walk))
            return walk;
      return Links::None;
   }

   // The link holding the first entry of hash's bucket for which match(entry) holds, or the
   // link that ends the chain; for insertAt. Makes the buckets when they are not there yet.
   template <class Match>
   Handle* findLink(U64 hash, Match&& match)
   {
      if (!mBuckets)
         allocate(mInitialBucketCount);
      Handle* link = &mBuckets[bucketOf(hash)];
      while (*link != Links::None && !match(*link))
         link = &mLinks.next(*link);
      return link;
   }

   // Enters the entry at the head of its bucket.
   void insertFront(Handle entry)
   {
      insertAt(findLink(mLinks.hashOf(entry), [](Handle) { return true; }), entry);
   }

   // Enters the entry at a link findLink gave (no other change to the table in between).
   void insertAt(Handle* link, Handle entry)
   {
      mLinks.next(entry) = *link;
      *link = entry;
      mEntryCount++;
      if (mGrowth.maxLoad && mEntryCount > mGrowth.maxLoad * mBucketCount)
         rehash(U32(S64(mGrowth.factor) * mBucketCount + mGrowth.offset));
   }

   // Takes the entry out of its bucket, ending its link with None; false when it is not there.
   bool remove(Handle entry)
   {
      return removeFirst(mLinks.hashOf(entry), [entry](Handle walk) { return walk == entry; }) != Links::None;
   }

   // Takes the first entry of hash's bucket for which match(entry) holds out of the bucket,
   // ending its link with None, and returns it; None when no entry matches.
   template <class Match>
   Handle removeFirst(U64 hash, Match&& match)
   {
      if (!mBuckets)
         return Links::None;
      Handle* link = findLink(hash, match);
      const Handle entry = *link;
      if (entry == Links::None)
         return Links::None;
      *link = mLinks.next(entry);
      mLinks.next(entry) = Links::None;
      mEntryCount--;
      return entry;
   }

   // Empties every bucket, leaving the entries' own links as they are.
   void clear()
   {
      for (U32 i = 0; i < mBucketCount; i++)
         mBuckets[i] = Links::None;
      mEntryCount = 0;
   }

   // Calls visit(entry) for every entry, bucket by bucket, each chain from its head. The link
   // is read before the visit, so visit may free the entry (then clear the table).
   template <class Visit>
   void forEach(Visit&& visit) const
   {
      for (U32 i = 0; i < mBucketCount; i++)
         for (Handle walk = mBuckets[i]; walk != Links::None;)
         {
            Handle following = mLinks.next(walk);
            visit(walk);
            walk = following;
         }
   }

private:
   U32 bucketOf(U64 hash) const { return U32(hash % mBucketCount); }

   // Makes or resizes the bucket array, every bucket empty.
   void allocate(U32 count)
   {
      mBuckets = static_cast<Handle*>(Memory::realloc(mBuckets, std::size_t(count) * sizeof(Handle)));
      for (U32 i = 0; i < count; i++)
         mBuckets[i] = Links::None;
      mBucketCount = count;
   }

   // Moves every entry into newCount buckets. The entries are first strung into one list in
   // reverse of their order (bucket by bucket, each chain from its head), then each is put at
   // the head of its new bucket, which leaves every new chain in the old order.
   void rehash(U32 newCount)
   {
      Handle reversed = Links::None;
      for (U32 i = 0; i < mBucketCount; i++)
         for (Handle walk = mBuckets[i]; walk != Links::None;)
         {
            Handle following = mLinks.next(walk);
            mLinks.next(walk) = reversed;
            reversed = walk;
            walk = following;
         }
      allocate(newCount);
      while (reversed != Links::None)
      {
         Handle entry = reversed;
         reversed = mLinks.next(entry);
         Handle& head = mBuckets[bucketOf(mLinks.hashOf(entry))];
         mLinks.next(entry) = head;
         head = entry;
      }
   }

   Links mLinks;
   U32 mInitialBucketCount;
   HashGrowth mGrowth;
   Handle* mBuckets = nullptr;
   U32 mBucketCount = 0;
   U32 mEntryCount = 0;
};
