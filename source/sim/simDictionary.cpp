// The id dictionary and the name dictionaries of registered objects.
#include "sim/simDictionary.h"

namespace
{
U64 idHash(const SimObject* object)
{
   return object->getId();
}

// Names are interned, so the name's address stands for it.
U64 nameHash(StringTableEntry name)
{
   return U64(uintptr_t(name) >> 2);
}

U64 objectNameHash(const SimObject* object)
{
   return nameHash(object->getName());
}

constexpr HashGrowth NameDictionaryGrowth = {1, 2, 1};
} // namespace

// ---- Ids -------------------------------------------------------------------------------------

SimIdDictionary::SimIdDictionary() : mTable({&SimObject::nextIdObject, idHash}, BucketCount)
{
}

void SimIdDictionary::insert(SimObject* object)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   mTable.insertFront(object);
}

SimObject* SimIdDictionary::find(SimObjectId id)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   return mTable.find(id, [id](SimObject* walk) { return walk->getId() == id; });
}

void SimIdDictionary::remove(SimObject* object)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   mTable.remove(object);
}

// ---- Names -----------------------------------------------------------------------------------

SimNameDictionary::SimNameDictionary() : SimNameDictionary(&SimObject::nextNameObject, false)
{
}

SimNameDictionary::SimNameDictionary(SimObject* SimObject::*link, bool createBuckets)
   : mTable({link, objectNameHash}, InitialBucketCount, NameDictionaryGrowth, createBuckets)
{
}

void SimNameDictionary::insert(SimObject* object)
{
   if (!object->getName())
      return;
   MutexHandle lock;
   lock.lock(&mMutex);
   // An object entered twice would link its chain into a loop.
   if (linkOf(object) != SimObject::notInDictionary())
      return;
   mTable.insertFront(object);
}

SimObject* SimNameDictionary::find(StringTableEntry name)
{
   // A group that never had a named member answers without its lock.
   if (!mTable.getBucketCount() || !name)
      return nullptr;
   MutexHandle lock;
   lock.lock(&mMutex);
   return mTable.find(nameHash(name), [name](SimObject* walk) { return walk->getName() == name; });
}

void SimNameDictionary::remove(SimObject* object)
{
   if (!object->getName() || !mTable.getBucketCount())
      return;
   MutexHandle lock;
   lock.lock(&mMutex);
   if (linkOf(object) != SimObject::notInDictionary() && mTable.remove(object))
      linkOf(object) = SimObject::notInDictionary();
}

SimManagerNameDictionary::SimManagerNameDictionary()
   : SimNameDictionary(&SimObject::nextManagerNameObject, true)
{
}
