// The dictionaries that find registered objects: the id dictionary of every object, the
// global name dictionary of every named object and one name dictionary per group. They chain
// objects through link fields inside SimObject, so no entry is ever allocated.
#pragma once

#include "core/chainedHashTable.h"
#include "sim/simObject.h"
#include "platform/threads/mutex.h"

class SimIdDictionary
{
public:
   static constexpr U32 BucketCount = 4096;

   SimIdDictionary();

   // At the head of the id's bucket; ids need not be unique.
   void insert(SimObject* object);
   // The object of that id entered last, or none.
   SimObject* find(SimObjectId id);
   void remove(SimObject* object);

private:
   ChainedHashTable<PointerLinks<SimObject>> mTable;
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

   // Nothing for an unnamed object or one already entered.
   void insert(SimObject* object);
   SimObject* find(StringTableEntry name);
   // Nothing for an object that is not entered.
   void remove(SimObject* object);

   S32 getBucketCount() const { return S32(mTable.getBucketCount()); }
   S32 getEntryCount() const { return S32(mTable.getEntryCount()); }

protected:
   SimNameDictionary(SimObject* SimObject::*link, bool createBuckets);

private:
   // The object's link in this dictionary's chains.
   SimObject*& linkOf(SimObject* object) const { return mTable.links().next(object); }

   // Grows to 2 x size + 1 buckets once the entries outnumber them.
   ChainedHashTable<PointerLinks<SimObject>> mTable;
   Mutex mMutex;
};

// The global name dictionary: chained through the global link, buckets made at once.
class SimManagerNameDictionary : public SimNameDictionary
{
public:
   SimManagerNameDictionary();
};
