// The global table of tagged strings (see netStringTable.h).
#include "sim/netStringTable.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "core/memory.h"
#include "platform/platformString.h"

namespace
{
// Each text sits in a slot of mEntries whose index is its id. The hash table chains live slots for
// addString, while released slots wait in a free list through the same next field. Adding finds or
// fills a slot, removing lowers one of its two counts, and the slot is released once both are 0.
// TaggedStringRef and expandString reach texts by id through lookupString. They all share this one
// pointer: get makes the table on demand, but a reference being released tests the pointer itself,
// so that it does not make a new table after destroy.
NetStringTable* gNetStringTable = nullptr;
} // namespace

NetStringTable::NetStringTable() : mTable({&mEntries}, BucketCount)
{
   mEntries.push_back({nullptr, 0, 0, 0});
}

NetStringTable::~NetStringTable()
{
   for (Entry& entry : mEntries)
      Memory::free(entry.text);
}

void NetStringTable::create()
{
   if (!gNetStringTable)
      gNetStringTable = new NetStringTable;
}

void NetStringTable::destroy()
{
   delete gNetStringTable;
   gNetStringTable = nullptr;
}

NetStringTable* NetStringTable::get()
{
   create();
   return gNetStringTable;
}

U32 NetStringTable::intern(const char* text)
{
   return get()->addString(text);
}

U32 NetStringTable::addString(const char* text)
{
   if (!text)
      text = "";
   U32 found = mTable.find(textHash(text), [&](U32 id) { return std::strcmp(mEntries[id].text, text) == 0; });
   if (found)
   {
      mEntries[found].refCount++;
      return found;
   }

   // Released ids are used up before the vector grows, the latest first: after freeing 5 and then
   // 3, the next new texts get 3, then 5, then mEntries.size(). The list head must move on before
   // the slot is overwritten below, since next holds the rest of the list.
   U32 id = mFirstFree;
   if (id)
      mFirstFree = mEntries[id].next;
   else
   {
      id = mEntries.size();
      mEntries.push_back({nullptr, 0, 0, 0});
   }
   // The text must be in place before insertFront, because IdLinks::hashOf reads it from the
   // entry.
   mEntries[id] = {strDuplicate(text, __FILE__, __LINE__), 1, 0, 0};
   mTable.insertFront(id);
   return id;
}

const char* NetStringTable::lookupString(U32 id) const
{
   return isLive(id) ? mEntries[id].text : nullptr;
}

U32 NetStringTable::getRefCount(U32 id) const
{
   return isLive(id) ? mEntries[id].refCount : 0;
}

U32 NetStringTable::getScriptRefCount(U32 id) const
{
   return isLive(id) ? mEntries[id].scriptRefCount : 0;
}

void NetStringTable::incStringRef(U32 id)
{
   if (isLive(id))
      mEntries[id].refCount++;
}

void NetStringTable::incStringRefScript(U32 id)
{
   if (isLive(id))
      mEntries[id].scriptRefCount++;
}

void NetStringTable::removeString(U32 id, bool script)
{
   if (!isLive(id))
      return;
   Entry& entry = mEntries[id];
   U32& count = script ? entry.scriptRefCount : entry.refCount;
   // An engine removal at count 0 also changes nothing, but prints no message.
   if (!count)
   {
      if (script && entry.refCount)
         Con::errorf("removeTaggedString failed!  Ref count is already 0 for string: %s", entry.text);
      return;
   }
   // With counts 1 and 1, an engine removal leaves 0 and 1 and keeps the entry; the script removal
   // after it reaches 0 and 0 and frees it.
   if (--count == 0 && entry.refCount == 0 && entry.scriptRefCount == 0)
      freeEntry(id);
}

void NetStringTable::freeEntry(U32 id)
{
   // Unchaining comes first, while the entry still has the text that gives its hash and the next
   // that links its bucket; both are overwritten below.
   mTable.remove(id);
   Memory::free(mEntries[id].text);
   mEntries[id] = {nullptr, 0, 0, mFirstFree};
   mFirstFree = id;
}

void NetStringTable::expandString(U32 tag, char* buffer, U32 size, U32 argc, const char* const* argv) const
{
   if (!size)
      return;
   U32 length = 0;
   auto append = [&](const char* text, U32 count) {
      // One byte is kept back for the closing zero, so a size of 1 yields an empty string.
      while (count-- && *text && length + 1 < size)
         buffer[length++] = *text++;
   };
   char prefix[16];
   std::snprintf(prefix, sizeof(prefix), "%c%u ", TagByte, tag);
   append(prefix, U32(sizeof(prefix)));

   const char* text = lookupString(tag);
   if (!text)
      append("<NULL>", 6);
   for (; text && *text; text++)
   {
      if (text[0] == '%' && text[1] >= '1' && text[1] <= '9')
      {
         const U32 index = U32(text[1] - '1');
         // This skips the percent sign and the loop's own step skips the digit. For "%3" the index
         // is 2, so with two arguments the marker simply vanishes.
         text++;
         if (index >= argc)
            continue;
         const char* argument = argv[index];
         // An expanded tagged string gives only its text.
         if (argument[0] == TagByte)
         {
            const char* space = std::strchr(argument, ' ');
            argument = space ? space + 1 : "";
         }
         append(argument, U32_MAX);
         continue;
      }
      append(text, 1);
   }
   buffer[length] = 0;
}

// ---- TaggedStringRef -----------------------------------------------------------------------------

void TaggedStringRef::set(U32 id)
{
   if (id == mId)
      return;
   const U32 old = mId;
   // Cleared first, so that an id without a live entry leaves the reference empty instead of still
   // naming the old string.
   mId = 0;
   if (id)
   {
      NetStringTable* table = NetStringTable::get();
      if (table->lookupString(id))
      {
         table->incStringRef(id);
         mId = id;
      }
   }
   // A reference outliving the table at shutdown has nothing left to release.
   if (old && gNetStringTable)
      gNetStringTable->removeString(old);
}

const char* TaggedStringRef::getString() const
{
   return mId && gNetStringTable ? gNetStringTable->lookupString(mId) : nullptr;
}
