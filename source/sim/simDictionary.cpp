// The id dictionary and the name dictionaries of registered objects.
#include "sim/simDictionary.h"

#include "core/memory.h"

// ---- Ids -------------------------------------------------------------------------------------

SimIdDictionary::SimIdDictionary()
{
   for (SimObject*& head : mTable)
      head = nullptr;
}

void SimIdDictionary::insert(SimObject* object)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   SimObject*& head = mTable[bucketOf(object->getId())];
   object->nextIdObject = head;
   head = object;
}

SimObject* SimIdDictionary::find(SimObjectId id)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   for (SimObject* walk = mTable[bucketOf(id)]; walk; walk = walk->nextIdObject)
      if (walk->getId() == id)
         return walk;
   return nullptr;
}

void SimIdDictionary::remove(SimObject* object)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   for (SimObject** link = &mTable[bucketOf(object->getId())]; *link; link = &(*link)->nextIdObject)
      if (*link == object)
      {
         *link = object->nextIdObject;
         object->nextIdObject = nullptr;
         return;
      }
}

// ---- Names -----------------------------------------------------------------------------------

SimNameDictionary::SimNameDictionary() : SimNameDictionary(&SimObject::nextNameObject, false)
{
}

SimNameDictionary::SimNameDictionary(SimObject* SimObject::*link, bool createBuckets) : mLink(link)
{
   if (createBuckets)
      allocateBuckets(InitialBucketCount);
}

SimNameDictionary::~SimNameDictionary()
{
   Memory::free(mHashTable);
}

void SimNameDictionary::allocateBuckets(S32 count)
{
   mHashTable = static_cast<SimObject**>(Memory::alloc(U32(count) * sizeof(SimObject*)));
   for (S32 i = 0; i < count; i++)
      mHashTable[i] = nullptr;
   mHashTableSize = count;
}

void SimNameDictionary::insert(SimObject* object)
{
   if (!object->getName())
      return;
   MutexHandle lock;
   lock.lock(&mMutex);
   // An object entered twice would link its chain into a loop.
   if (object->*mLink != SimObject::notInDictionary())
      return;
   if (!mHashTable)
      allocateBuckets(InitialBucketCount);
   SimObject*& head = mHashTable[bucketOf(object->getName())];
   object->*mLink = head;
   head = object;
   if (++mHashEntryCount > mHashTableSize)
      grow();
}

void SimNameDictionary::grow()
{
   Vector<SimObject*> entries;
   entries.reserve(U32(mHashEntryCount));
   for (S32 i = 0; i < mHashTableSize; i++)
      for (SimObject* walk = mHashTable[i]; walk; walk = walk->*mLink)
         entries.push_back(walk);
   S32 newSize = mHashTableSize * 2 + 1;
   Memory::free(mHashTable);
   allocateBuckets(newSize);
   // Linking at the head in reverse keeps the order of entries that end up together.
   for (U32 i = entries.size(); i-- > 0;)
   {
      SimObject*& head = mHashTable[bucketOf(entries[i]->getName())];
      entries[i]->*mLink = head;
      head = entries[i];
   }
}

SimObject* SimNameDictionary::find(StringTableEntry name)
{
   // A group that never had a named member answers without its lock.
   if (!mHashTable || !name)
      return nullptr;
   MutexHandle lock;
   lock.lock(&mMutex);
   for (SimObject* walk = mHashTable[bucketOf(name)]; walk; walk = walk->*mLink)
      if (walk->getName() == name)
         return walk;
   return nullptr;
}

void SimNameDictionary::remove(SimObject* object)
{
   if (!object->getName() || !mHashTable)
      return;
   MutexHandle lock;
   lock.lock(&mMutex);
   if (object->*mLink == SimObject::notInDictionary())
      return;
   for (SimObject** link = &mHashTable[bucketOf(object->getName())]; *link; link = &((*link)->*mLink))
      if (*link == object)
      {
         *link = object->*mLink;
         object->*mLink = SimObject::notInDictionary();
         mHashEntryCount--;
         return;
      }
}

SimManagerNameDictionary::SimManagerNameDictionary()
   : SimNameDictionary(&SimObject::nextManagerNameObject, true)
{
}
