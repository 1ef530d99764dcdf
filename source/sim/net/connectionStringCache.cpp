// The per-connection cache of tagged strings and the event that maps one index at the peer.
#include "sim/net/connectionStringCache.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "sim/net/netConnection.h"
#include "sim/net/netStringEvent.h"

// Maps string tags to 32 reusable slots so that a slot index can stand for a string on the wire.
// Every slot is in the use list from construction on, and a slot holding a tag is also in a hash
// chain chosen by the tag modulo 32. checkString looks up the chain, reorders the use list and
// posts an event when it remaps a slot; markReceived later records the peer's confirmation. The
// strings mapped by the peer are a separate array, and only that array is saved to and restored
// from a demo.
ConnectionStringCache::ConnectionStringCache(NetConnection* parent) : mParent(parent)
{
   for (U32 i = 0; i < EntryCount; i++)
   {
      Entry& entry = mEntries[i];
      entry.index = i;
      entry.nextHash = nullptr;
      entry.received = false;
      entry.nextLink = entry.prevLink = nullptr;
      pushMostRecent(&entry);
   }
}

void ConnectionStringCache::unlinkFromUseList(Entry* entry)
{
   (entry->prevLink ? entry->prevLink->nextLink : mLeastRecent) = entry->nextLink;
   (entry->nextLink ? entry->nextLink->prevLink : mMostRecent) = entry->prevLink;
   entry->nextLink = entry->prevLink = nullptr;
}

void ConnectionStringCache::pushMostRecent(Entry* entry)
{
   entry->prevLink = mMostRecent;
   entry->nextLink = nullptr;
   (mMostRecent ? mMostRecent->nextLink : mLeastRecent) = entry;
   mMostRecent = entry;
}

void ConnectionStringCache::unlinkFromHash(Entry* entry)
{
   // The chain is found from the tag the entry still holds, so this must run before the entry's
   // string is changed. Walking the links themselves lets the chain's head be removed like any
   // other entry.
   for (Entry** walk = &mHashTable[entry->string.getId() % EntryCount]; *walk; walk = &(*walk)->nextHash)
      if (*walk == entry)
      {
         *walk = entry->nextHash;
         break;
      }
   entry->nextHash = nullptr;
}

U32 ConnectionStringCache::checkString(U32 tag, bool* received)
{
   for (Entry* walk = mHashTable[tag % EntryCount]; walk; walk = walk->nextHash)
      if (walk->string.getId() == tag)
      {
         // A hit also counts as use and moves the slot away from the end where slots are recycled.
         unlinkFromUseList(walk);
         pushMostRecent(walk);
         if (received)
            *received = walk->received;
         return walk->index;
      }

   // Never null, because the constructor links all 32 slots and each unlink here is followed by a
   // push. Slots start in index order, so slot 0 is taken first.
   Entry* entry = mLeastRecent;
   unlinkFromUseList(entry);
   pushMostRecent(entry);
   // Id 0 marks a slot that has held no tag yet and so is in no chain.
   if (entry->string.getId())
      unlinkFromHash(entry);
   entry->string.set(tag);
   entry->received = false;
   Entry*& bucket = mHashTable[tag % EntryCount];
   entry->nextHash = bucket;
   bucket = entry;
   mParent->postNetEvent(new NetStringEvent(entry->index, tag));
   if (received)
      *received = false;
   return entry->index;
}

void ConnectionStringCache::markReceived(U32 index, U32 tag)
{
   // The slot may have been remapped while the confirmation was under way: if it went from tag 40
   // to 72, a late notice for 40 must not mark 72 as received.
   Entry& entry = mEntries[index % EntryCount];
   if (entry.string.getId() == tag)
      entry.received = true;
}

void ConnectionStringCache::writeDemoState(const ConnectionStringCache* cache, BitStream& stream)
{
   for (U32 i = 0; i < EntryCount; i++)
   {
      // A null cache still writes 32 clear flags, so the reader finds the same layout.
      const char* text = cache ? cache->mPeerStrings[i].getString() : nullptr;
      if (stream.writeFlag(text != nullptr))
         stream.writeString(text, 255);
   }
}

void ConnectionStringCache::readDemoState(BitStream& stream)
{
   for (U32 i = 0; i < EntryCount; i++)
   {
      if (!stream.readFlag())
         continue;
      char text[256];
      stream.readString(text);
      NetStringTable* table = NetStringTable::get();
      const U32 id = table->addString(text);
      mPeerStrings[i].set(id);
      // Comes after set, so the slot already refers to the string when the reference taken by
      // addString is given up.
      table->removeString(id);
   }
}
