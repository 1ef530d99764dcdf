// ResDictionary: the resource manager's hash table of entries by interned (folder, name).
#include <cstdint>

#include "core/resManager.h"

namespace
{
// Folder and name are interned, so their addresses stand for them.
U64 pathHash(StringTableEntry path, StringTableEntry name)
{
   // Swapping folder and name gives the same sum: addresses 0x1000 and 0x2000 give 0x400 + 0x800 =
   // 0xC00 either way. Equal hashes prove nothing, so the lookups compare both pointers.
   return U64((uintptr_t(path) >> 2) + (uintptr_t(name) >> 2));
}

// Must agree with the hash find computes, so an entry's path and name have to stay unchanged while
// it is in the table.
U64 entryHash(const ResourceObject* entry)
{
   return pathHash(entry->path, entry->name);
}

constexpr HashGrowth ResDictionaryGrowth = {1, 2, -1};
} // namespace

ResDictionary::ResDictionary()
   : mTable({&ResourceObject::nextEntry, entryHash}, InitialBucketCount, ResDictionaryGrowth)
{
}

void ResDictionary::insert(ResourceObject* entry)
{
   mTable.insertFront(entry);
}

ResourceObject* ResDictionary::find(StringTableEntry path, StringTableEntry name) const
{
   return mTable.find(pathHash(path, name),
                      [=](const ResourceObject* walk) { return walk->path == path && walk->name == name; });
}

ResourceObject* ResDictionary::find(StringTableEntry path, StringTableEntry name, StringTableEntry zipPath,
                                    StringTableEntry zipName) const
{
   return mTable.find(pathHash(path, name), [=](const ResourceObject* walk) {
      return walk->path == path && walk->name == name && walk->zipPath == zipPath && walk->zipName == zipName;
   });
}

// With mask File, an entry pushed into the chain file, file, member lands third, ahead of the
// member. An entry that is not in the table is not inserted.
void ResDictionary::pushBehind(ResourceObject* entry, U32 mask)
{
   if (!mTable.remove(entry))
      return;
   // The entry is already out of its chain here, so the search cannot stop at the entry itself.
   ResourceObject** link =
      mTable.findLink(entryHash(entry), [mask](const ResourceObject* walk) { return !(walk->flags & mask); });
   mTable.insertAt(link, entry);
}

void ResDictionary::remove(ResourceObject* entry)
{
   mTable.remove(entry);
}
