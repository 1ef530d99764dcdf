// The dictionaries that find registered objects: the id dictionary of every object, the
// global name dictionary of every named object and one name dictionary per group. They chain
// objects through link fields inside SimObject, so no entry is ever allocated.
#pragma once

#include "sim/simObject.h"
#include "platform/threads/mutex.h"

class SimIdDictionary
{
public:
   static constexpr U32 BucketCount = 4096;

   SimIdDictionary();
   SimIdDictionary(const SimIdDictionary&) = delete;
   SimIdDictionary& operator=(const SimIdDictionary&) = delete;

   // At the head of the id's bucket; ids need not be unique.
   void insert(SimObject* object);
   // The object of that id entered last, or none.
   SimObject* find(SimObjectId id);
   void remove(SimObject* object);

private:
   static U32 bucketOf(SimObjectId id) { return id & (BucketCount - 1); }

   SimObject* mTable[BucketCount];
   Mutex mMutex;
};

// A name dictionary chained through one of the object's two name links. Names are interned
// case-insensitively, so lookups ignore letter case; names need not be unique, and among equal
// names the object entered last is found first.
class SimNameDictionary
{
public:
   static constexpr S32 InitialBucketCount = 29;

   // A group's dictionary: chained through the group link, buckets made on the first insert.
   SimNameDictionary();
   ~SimNameDictionary();
   SimNameDictionary(const SimNameDictionary&) = delete;
   SimNameDictionary& operator=(const SimNameDictionary&) = delete;

   // Nothing for an unnamed object or one already entered.
   void insert(SimObject* object);
   SimObject* find(StringTableEntry name);
   // Nothing for an object that is not entered.
   void remove(SimObject* object);

   S32 getBucketCount() const { return mHashTableSize; }
   S32 getEntryCount() const { return mHashEntryCount; }

protected:
   SimNameDictionary(SimObject* SimObject::*link, bool createBuckets);

private:
   U32 bucketOf(StringTableEntry name) const { return U32((uintptr_t(name) >> 2) % U32(mHashTableSize)); }
   void allocateBuckets(S32 count);
   // Relinks every entry into 2 x size + 1 buckets, keeping the order of entries that shared a
   // bucket.
   void grow();

   SimObject* SimObject::*mLink;
   SimObject** mHashTable = nullptr;
   S32 mHashTableSize = 0;
   S32 mHashEntryCount = 0;
   Mutex mMutex;
};

// The global name dictionary: chained through the global link, buckets made at once.
class SimManagerNameDictionary : public SimNameDictionary
{
public:
   SimManagerNameDictionary();
};
