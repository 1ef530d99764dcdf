// ConnectionStringCache: the tagged strings one connection has told its peer about, so that a
// tagged string travels as a 5-bit index. Each of the 32 slots holds one tag; a tag not in
// the cache takes the least recently used slot and a NetStringEvent tells the peer the text
// behind that index. The cache also keeps the strings the peer has mapped, by index.
#pragma once

#include "platform/types.h"
#include "sim/netStringTable.h"

class BitStream;
class NetConnection;

class ConnectionStringCache
{
public:
   static constexpr U32 EntryCount = 32;
   static constexpr U32 EntryBitSize = 5;

   explicit ConnectionStringCache(NetConnection* parent);
   ConnectionStringCache(const ConnectionStringCache&) = delete;
   ConnectionStringCache& operator=(const ConnectionStringCache&) = delete;

   // Whether tagged arguments of remote commands go through checkString.
   void setTranslating(bool translating) { mTranslating = translating; }
   bool isTranslating() const { return mTranslating; }

   // The index of the tag, mapping it anew into the least recently used slot (and telling the
   // peer) when it is not cached. received tells whether the peer has confirmed it.
   U32 checkString(U32 tag, bool* received = nullptr);
   // The peer's string of an index, and its mapping by a NetStringEvent.
   U32 lookupPeerString(U32 index) const { return mPeerStrings[index % EntryCount].getId(); }
   void mapPeerString(U32 index, U32 tag) { mPeerStrings[index % EntryCount].set(tag); }
   // The peer has the tag of that slot, when the slot still holds it.
   void markReceived(U32 index, U32 tag);

   // For each peer string a flag, and when set its text.
   static void writeDemoState(const ConnectionStringCache* cache, BitStream& stream);
   void readDemoState(BitStream& stream);

private:
   struct Entry
   {
      TaggedStringRef string;
      U32 index;
      Entry* nextHash;
      Entry* nextLink; // towards the most recently used
      Entry* prevLink;
      bool received;
   };

   void unlinkFromUseList(Entry* entry);
   // Puts the entry at the most recently used end.
   void pushMostRecent(Entry* entry);
   void unlinkFromHash(Entry* entry);

   NetConnection* mParent;
   bool mTranslating = false;
   Entry mEntries[EntryCount];
   Entry* mHashTable[EntryCount] = {};
   Entry* mLeastRecent = nullptr;
   Entry* mMostRecent = nullptr;
   TaggedStringRef mPeerStrings[EntryCount];
};
