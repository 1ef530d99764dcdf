// ResDictionary: the resource manager's hash table of entries by interned (folder, name).
#include <cstdint>

#include "core/memory.h"
#include "core/resManager.h"

ResDictionary::ResDictionary() : mBucketCount(InitialBucketCount), mEntryCount(0)
{
   mBuckets = static_cast<ResourceObject**>(Memory::alloc(mBucketCount * sizeof(ResourceObject*)));
   for (U32 i = 0; i < mBucketCount; i++)
      mBuckets[i] = nullptr;
}

ResDictionary::~ResDictionary()
{
   Memory::free(mBuckets);
}

U32 ResDictionary::bucketOf(StringTableEntry path, StringTableEntry name) const
{
   uintptr_t key = (uintptr_t(path) >> 2) + (uintptr_t(name) >> 2);
   return U32(key % mBucketCount);
}

void ResDictionary::insert(ResourceObject* entry)
{
   U32 bucket = bucketOf(entry->path, entry->name);
   entry->nextEntry = mBuckets[bucket];
   mBuckets[bucket] = entry;
   if (++mEntryCount > mBucketCount)
      resize(2 * mBucketCount - 1);
}

void ResDictionary::resize(U32 newCount)
{
   ResourceObject** old = mBuckets;
   U32 oldCount = mBucketCount;
   mBucketCount = newCount;
   mBuckets = static_cast<ResourceObject**>(Memory::alloc(newCount * sizeof(ResourceObject*)));
   // Each new bucket is filled through its tail, so entries of equal keys keep their order.
   ResourceObject*** tails = static_cast<ResourceObject***>(Memory::alloc(newCount * sizeof(ResourceObject**)));
   for (U32 i = 0; i < newCount; i++)
   {
      mBuckets[i] = nullptr;
      tails[i] = &mBuckets[i];
   }
   for (U32 i = 0; i < oldCount; i++)
      for (ResourceObject* walk = old[i]; walk;)
      {
         ResourceObject* following = walk->nextEntry;
         U32 bucket = bucketOf(walk->path, walk->name);
         walk->nextEntry = nullptr;
         *tails[bucket] = walk;
         tails[bucket] = &walk->nextEntry;
         walk = following;
      }
   Memory::free(tails);
   Memory::free(old);
}

ResourceObject* ResDictionary::find(StringTableEntry path, StringTableEntry name) const
{
   for (ResourceObject* walk = mBuckets[bucketOf(path, name)]; walk; walk = walk->nextEntry)
      if (walk->path == path && walk->name == name)
         return walk;
   return nullptr;
}

ResourceObject* ResDictionary::find(StringTableEntry path, StringTableEntry name, StringTableEntry zipPath,
                                    StringTableEntry zipName) const
{
   for (ResourceObject* walk = mBuckets[bucketOf(path, name)]; walk; walk = walk->nextEntry)
      if (walk->path == path && walk->name == name && walk->zipPath == zipPath && walk->zipName == zipName)
         return walk;
   return nullptr;
}

ResourceObject** ResDictionary::unlink(ResourceObject* entry)
{
   ResourceObject** bucket = &mBuckets[bucketOf(entry->path, entry->name)];
   for (ResourceObject** link = bucket; *link; link = &(*link)->nextEntry)
      if (*link == entry)
      {
         *link = entry->nextEntry;
         entry->nextEntry = nullptr;
         return bucket;
      }
   return nullptr;
}

void ResDictionary::pushBehind(ResourceObject* entry, U32 mask)
{
   ResourceObject** link = unlink(entry);
   if (!link)
      return;
   while (*link && ((*link)->flags & mask))
      link = &(*link)->nextEntry;
   entry->nextEntry = *link;
   *link = entry;
}

void ResDictionary::remove(ResourceObject* entry)
{
   if (unlink(entry))
      mEntryCount--;
}
