// The sending side of ghosting: the ghost records and their partitions, scoping, the ghost
// section of a data packet and the delivery notices of the ghosts it carried.
#include "sim/net/netGhostSender.h"

#include <algorithm>

#include "core/bitStream.h"
#include "core/dataChunker.h"
#include "sim/net/netClassId.h"
#include "sim/net/netConnection.h"

static_assert(NetGhostSender::MaxGhostCount <= 0x10000, "a record's array position is 16-bit");

namespace
{
// Bits kept free behind the ghosts for the section's end flag.
constexpr S32 TailReserveBits = 8;
constexpr U32 AllBits = 0xFFFFFFFF;

struct RefPool
{
   DataChunker chunker{DataChunker::ChunkSize};
   GhostRef* freeList = nullptr;
   U32 live = 0;
};

// Never destroyed: a connection still alive when the program exits holds entries in it, and
// they must stay readable (and their events reachable) after static destructors have run.
RefPool& refPool()
{
   static RefPool* pool = new RefPool;
   return *pool;
}
} // namespace

GhostRef* NetGhostSender::allocRef()
{
   RefPool& pool = refPool();
   GhostRef* ref = pool.freeList;
   if (ref)
      pool.freeList = ref->nextRef;
   else
      ref = static_cast<GhostRef*>(pool.chunker.alloc(sizeof(GhostRef)));
   pool.live++;
   return ref;
}

void NetGhostSender::freeRef(GhostRef* ref)
{
   RefPool& pool = refPool();
   ref->nextRef = pool.freeList;
   pool.freeList = ref;
   pool.live--;
}

U32 NetGhostSender::getLiveRefCount()
{
   return refPool().live;
}

void NetGhostSender::discardRefs(GhostRef* packetRefs)
{
   while (packetRefs)
   {
      GhostRef* next = packetRefs->nextRef;
      freeRef(packetRefs);
      packetRefs = next;
   }
}

NetGhostSender::NetGhostSender(NetConnection* connection)
   : mConnection(connection), mGhostArray(new GhostInfo*[MaxGhostCount]), mGhostRefs(new GhostInfo[MaxGhostCount]),
     mGhostLookupTable(new GhostInfo*[GhostLookupTableSize]), mSortEntries(new SortEntry[MaxGhostCount])
{
   for (U32 i = 0; i < MaxGhostCount; i++)
   {
      mGhostRefs[i] = {};
      mGhostRefs[i].arrayIndex = i;
      mGhostArray[i] = &mGhostRefs[i];
   }
   std::fill(mGhostLookupTable, mGhostLookupTable + GhostLookupTableSize, nullptr);
}

NetGhostSender::~NetGhostSender()
{
   // Records still in use leave their objects' lists.
   for (U32 i = 0; i < MaxGhostCount; i++)
      unlinkFromObject(&mGhostRefs[i]);
   delete[] mGhostArray;
   delete[] mGhostRefs;
   delete[] mGhostLookupTable;
   delete[] mSortEntries;
}

U32 NetGhostSender::indexWidthFor(U32 highestIndex)
{
   U32 width = 0;
   while (highestIndex >> width)
      width++;
   return std::max(width, MinIndexWidth);
}

// ---- Partitions ----------------------------------------------------------------------------------

void NetGhostSender::swapPositions(U32 a, U32 b)
{
   std::swap(mGhostArray[a], mGhostArray[b]);
   mGhostArray[a]->arrayIndex = a;
   mGhostArray[b]->arrayIndex = b;
}

// A record's skip count is kept as a count outside the update partition and as the section at
// which it was zero inside it (see GhostInfo::updateSkipCount): moving across turns one into the
// other, and it is the same turn both ways.
void NetGhostSender::pushNonZero(GhostInfo* info)
{
   swapPositions(info->arrayIndex, mGhostZeroUpdateIndex);
   mGhostZeroUpdateIndex++;
   info->updateSkipCount = mSectionCount - info->updateSkipCount;
}

void NetGhostSender::pushToZero(GhostInfo* info)
{
   mGhostZeroUpdateIndex--;
   swapPositions(info->arrayIndex, mGhostZeroUpdateIndex);
   info->updateSkipCount = mSectionCount - info->updateSkipCount;
}

U32 NetGhostSender::getSkipCount(const GhostInfo* info) const
{
   return info->arrayIndex < mGhostZeroUpdateIndex ? mSectionCount - info->updateSkipCount : info->updateSkipCount;
}

void NetGhostSender::clearSkipCount(GhostInfo* info)
{
   info->updateSkipCount = info->arrayIndex < mGhostZeroUpdateIndex ? mSectionCount : 0;
}

bool NetGhostSender::isInScope(const GhostInfo* info) const
{
   constexpr U32 always = GhostInfo::ScopeAlways | GhostInfo::ScopeLocalAlways;
   return (info->flags & GhostInfo::InScope) && ((info->flags & always) || info->scopeSection == mSectionCount);
}

void NetGhostSender::pushZeroToFree(GhostInfo* info)
{
   mGhostFreeIndex--;
   swapPositions(info->arrayIndex, mGhostFreeIndex);
}

void NetGhostSender::pushFreeToZero(GhostInfo* info)
{
   swapPositions(info->arrayIndex, mGhostFreeIndex);
   mGhostFreeIndex++;
}

void NetGhostSender::addUpdateBits(GhostInfo* info, U32 bits)
{
   if (!bits)
      return;
   if (info->updateMask == 0)
      pushNonZero(info);
   info->updateMask |= bits;
}

// ---- Records -------------------------------------------------------------------------------------

GhostInfo* NetGhostSender::findRecord(NetObject* object) const
{
   for (GhostInfo* walk = mGhostLookupTable[object->getId() % GhostLookupTableSize]; walk; walk = walk->nextLookupInfo)
      if (walk->obj == object)
         return walk;
   return nullptr;
}

void NetGhostSender::objectInScope(NetObject* object)
{
   if (!mScoping || object->isGhost() || (object->isScopeLocal() && !mConnection->isLocalConnection()))
      return;
   if (GhostInfo* existing = findRecord(object))
   {
      existing->flags |= GhostInfo::InScope;
      existing->scopeSection = mSectionCount;
      return;
   }
   // A class the peer cannot create from its id is never ghosted.
   if (mGhostFreeIndex == MaxGhostCount || object->getClassRep()->getClassId(mConnection->getNetClassGroup()) < 0)
      return;

   GhostInfo* info = mGhostArray[mGhostFreeIndex];
   pushFreeToZero(info);
   pushNonZero(info);
   info->updateMask = AllBits;
   info->flags = GhostInfo::InScope | GhostInfo::NotYetGhosted;
   if (object->isScopeAlways())
      info->flags |= GhostInfo::ScopeAlways;
   info->updateChain = nullptr;
   info->scopeSection = mSectionCount;
   clearSkipCount(info);
   info->obj = object;
   info->connection = mConnection;

   info->prevObjectRef = nullptr;
   info->nextObjectRef = object->getFirstObjectRef();
   if (info->nextObjectRef)
      info->nextObjectRef->prevObjectRef = info;
   object->setFirstObjectRef(info);

   GhostInfo*& bucket = mGhostLookupTable[object->getId() % GhostLookupTableSize];
   info->nextLookupInfo = bucket;
   bucket = info;
}

void NetGhostSender::detachGhostRecord(GhostInfo* info)
{
   info->flags |= GhostInfo::KillGhost;
   if (info->updateMask == 0)
   {
      info->updateMask = AllBits;
      pushNonZero(info);
   }
   unlinkFromObject(info);
}

void NetGhostSender::unlinkFromObject(GhostInfo* info)
{
   NetObject* object = info->obj;
   if (!object)
      return;
   if (info->prevObjectRef)
      info->prevObjectRef->nextObjectRef = info->nextObjectRef;
   else
      object->setFirstObjectRef(info->nextObjectRef);
   if (info->nextObjectRef)
      info->nextObjectRef->prevObjectRef = info->prevObjectRef;
   info->prevObjectRef = info->nextObjectRef = nullptr;

   for (GhostInfo** walk = &mGhostLookupTable[object->getId() % GhostLookupTableSize]; *walk;
        walk = &(*walk)->nextLookupInfo)
      if (*walk == info)
      {
         *walk = info->nextLookupInfo;
         break;
      }
   info->nextLookupInfo = nullptr;
   info->obj = nullptr;
}

void NetGhostSender::freeGhostRecord(GhostInfo* info)
{
   if (info->arrayIndex < mGhostZeroUpdateIndex)
   {
      info->updateMask = 0;
      pushToZero(info);
   }
   pushZeroToFree(info);
   info->flags = 0;
   info->updateChain = nullptr;
}

S32 NetGhostSender::getGhostIndex(NetObject* object) const
{
   const GhostInfo* info = findRecord(object);
   constexpr U32 notOnPeer =
      GhostInfo::KillGhost | GhostInfo::KillingGhost | GhostInfo::NotYetGhosted | GhostInfo::Ghosting;
   return info && !(info->flags & notOnPeer) ? S32(indexOf(info)) : -1;
}

NetObject* NetGhostSender::resolveObjectFromGhostIndex(S32 index) const
{
   if (index < 0 || U32(index) >= MaxGhostCount)
      return nullptr;
   return mGhostRefs[index].obj;
}

void NetGhostSender::clearGhostRecords()
{
   while (mGhostFreeIndex)
   {
      GhostInfo* info = mGhostArray[mGhostFreeIndex - 1];
      if (info->obj)
         detachGhostRecord(info);
      freeGhostRecord(info);
   }
}

void NetGhostSender::beginGhosting(U32 ghostAlwaysCount)
{
   const U32 n = std::min(ghostAlwaysCount, MaxGhostCount);
   for (U32 i = 0; i < n; i++)
      mGhostArray[i] = &mGhostRefs[MaxGhostCount - n + i];
   for (U32 i = n; i < MaxGhostCount; i++)
      mGhostArray[i] = &mGhostRefs[i - n];
   for (U32 i = 0; i < MaxGhostCount; i++)
      mGhostArray[i]->arrayIndex = i;
   mGhostZeroUpdateIndex = mGhostFreeIndex = 0;
}

void NetGhostSender::markSentAsEvent(GhostInfo* info)
{
   if (info->updateMask)
   {
      info->updateMask = 0;
      pushToZero(info);
   }
   info->flags = (info->flags & ~GhostInfo::NotYetGhosted) | GhostInfo::SentAsEvent;
}

void NetGhostSender::startSendingUpdates()
{
   mGhosting = true;
   for (U32 i = 0; i < mGhostFreeIndex; i++)
      mGhostArray[i]->flags &= ~(GhostInfo::SentAsEvent | GhostInfo::Ghosting);
}

// ---- The ghost section ---------------------------------------------------------------------------

bool NetGhostSender::writeGhost(BitStream& stream, GhostInfo* info, GhostRef** packetRefs)
{
   const S32 start = stream.getCurPos();
   const U32 group = mConnection->getNetClassGroup();
   const bool kill = (info->flags & GhostInfo::KillGhost) != 0;
   const bool create = !kill && (info->flags & GhostInfo::NotYetGhosted);
   U32 remaining = 0;

   stream.writeFlag(true);
   stream.writeInt(S32(indexOf(info)), S32(mIndexWidth));
   if (!stream.writeFlag(kill))
   {
      if (create)
         writeClassId(stream, U32(info->obj->getClassRep()->getClassId(group)), AbstractClassRep::NetClassTypeObject,
                      group);
      remaining = info->obj->writeUpdate(mConnection, info->updateMask, &stream);
   }
   if (!stream.isValid() || stream.getCurPos() > S32(BitStream::MaxPacketDataSize * 8) - TailReserveBits)
   {
      stream.clearError();
      stream.setCurPos(start);
      return false;
   }

   GhostRef* ref = allocRef();
   ref->ghost = info;
   ref->mask = info->updateMask;
   ref->flags = 0;
   ref->nextRef = *packetRefs;
   *packetRefs = ref;
   ref->updateChain = info->updateChain;
   info->updateChain = ref;

   if (kill)
   {
      info->flags = (info->flags & ~GhostInfo::KillGhost) | GhostInfo::KillingGhost;
      info->updateMask = 0;
      pushToZero(info);
      ref->flags = GhostRef::KilledGhost;
   }
   else
   {
      if (create)
      {
         info->flags = (info->flags & ~GhostInfo::NotYetGhosted) | GhostInfo::Ghosting;
         ref->flags = GhostRef::CreatedGhost;
      }
      ref->mask = info->updateMask & ~remaining;
      info->updateMask = remaining;
      if (!remaining)
         pushToZero(info);
   }
   clearSkipCount(info);
   return true;
}

void NetGhostSender::writeGhosts(BitStream& stream, U32 packetBits, GhostRef** packetRefs)
{
   *packetRefs = nullptr;
   if (!stream.writeFlag(mGhosting))
      return;

   // A new section: every record with updates has skipped one more packet, and only what the
   // scope query puts in scope (or keeps there always) is in scope. Both follow from the section
   // count, so no record is visited for them.
   mSectionCount++;

   CameraScopeQuery query;
   if (NetObject* scopeObject = mScopeObject)
      scopeObject->onCameraScopeQuery(mConnection, &query);

   // One pass from the top down: records the query left out of scope are detached (which
   // moves none of them: a record with updates keeps its place), kills of ghosts never sent
   // are freed (which swaps in a record already passed), and the rest get their priorities.
   U32 highestIndex = 0;
   for (S32 i = S32(mGhostZeroUpdateIndex) - 1; i >= 0; i--)
   {
      GhostInfo* info = mGhostArray[i];
      if (!isInScope(info))
         detachGhostRecord(info);
      if ((info->flags & GhostInfo::KillGhost) && (info->flags & GhostInfo::NotYetGhosted))
      {
         // The last record of the partition took this place: its entry follows it.
         freeGhostRecord(info);
         if (U32(i) < mGhostZeroUpdateIndex)
            mSortEntries[i] = mSortEntries[mGhostZeroUpdateIndex];
         continue;
      }
      const U32 index = indexOf(info);
      highestIndex = std::max(highestIndex, index);
      F32 priority;
      if (info->flags & (GhostInfo::Ghosting | GhostInfo::KillingGhost))
         priority = 0;
      else if (info->flags & GhostInfo::KillGhost)
         priority = KillPriority;
      else
         priority = info->obj->updatePriority(&query, info->updateMask, getSkipCount(info));
      mSortEntries[i] = {priority, index};
   }

   // The sort sees the priorities side by side, with the records' indices, instead of through
   // the records. It compares and moves the entries exactly as it would the record pointers, so
   // records of equal priority end in the same order as well.
   const U32 updateCount = mGhostZeroUpdateIndex;
   std::sort(mSortEntries, mSortEntries + updateCount,
             [](const SortEntry& a, const SortEntry& b) { return a.priority < b.priority; });
   for (U32 i = 0; i < updateCount; i++)
   {
      mGhostArray[i] = &mGhostRefs[mSortEntries[i].index];
      mGhostArray[i]->arrayIndex = i;
   }

   mIndexWidth = indexWidthFor(highestIndex);
   stream.writeInt(S32(mIndexWidth - MinIndexWidth), IndexWidthBits);

   for (S32 i = S32(mGhostZeroUpdateIndex) - 1; i >= 0 && stream.getCurPos() < S32(packetBits); i--)
   {
      GhostInfo* info = mGhostArray[i];
      if (info->flags & (GhostInfo::Ghosting | GhostInfo::KillingGhost))
         continue;
      if (!writeGhost(stream, info, packetRefs))
         break;
   }
   stream.writeFlag(false);
}

// ---- Delivery notices ----------------------------------------------------------------------------

void NetGhostSender::ghostPacketAcknowledged(GhostRef* packetRefs)
{
   while (GhostRef* ref = packetRefs)
   {
      packetRefs = ref->nextRef;
      GhostInfo* info = ref->ghost;
      // This ref and every older one leave the ghost's chain.
      for (GhostRef** walk = &info->updateChain; *walk; walk = &(*walk)->updateChain)
         if (*walk == ref)
         {
            *walk = nullptr;
            break;
         }
      if (ref->flags & GhostRef::CreatedGhost)
         info->flags &= ~GhostInfo::Ghosting;
      if (ref->flags & GhostRef::KilledGhost)
         freeGhostRecord(info);
      freeRef(ref);
   }
}

void NetGhostSender::ghostPacketLost(GhostRef* packetRefs)
{
   while (GhostRef* ref = packetRefs)
   {
      packetRefs = ref->nextRef;
      GhostInfo* info = ref->ghost;
      // Bits that newer packets carry need not be sent again.
      U32 newerBits = 0;
      for (GhostRef** walk = &info->updateChain; *walk; walk = &(*walk)->updateChain)
      {
         if (*walk == ref)
         {
            *walk = nullptr;
            break;
         }
         newerBits |= (*walk)->mask;
      }
      addUpdateBits(info, ref->mask & ~newerBits);
      if (ref->flags & GhostRef::CreatedGhost)
         info->flags = (info->flags & ~GhostInfo::Ghosting) | GhostInfo::NotYetGhosted;
      if (ref->flags & GhostRef::KilledGhost)
         info->flags = (info->flags & ~GhostInfo::KillingGhost) | GhostInfo::KillGhost;
      freeRef(ref);
   }
}
