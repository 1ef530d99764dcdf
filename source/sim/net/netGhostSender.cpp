// The sending side of ghosting: the ghost records and their partitions, scoping, the ghost
// section of a data packet and the delivery notices of the ghosts it carried.
#include "sim/net/netGhostSender.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/bitStream.h"
#include "core/piecePool.h"
#include "sim/net/netClassId.h"
#include "sim/net/netConnection.h"
#include "sim/net/rankSort.h"

static_assert(NetGhostSender::MaxGhostCount < 0x10000, "ghost indices and positions are 16-bit, and one value means none");

namespace
{
// Bits kept free behind the ghosts for the section's end flag.
constexpr S32 TailReserveBits = 8;
constexpr U32 AllBits = 0xFFFFFFFF;

// Never destroyed: a connection still alive when the program exits holds entries in it, and
// they must stay readable (and their events reachable) after static destructors have run.
PiecePool& refPool()
{
   static PiecePool* pool = new PiecePool(sizeof(GhostRef));
   return *pool;
}

// Every sender, for the changes and removals of objects that reach each connection's record.
// Never destroyed, for the same reason as the pool.
std::vector<NetGhostSender*>& liveSenders()
{
   static std::vector<NetGhostSender*>* senders = new std::vector<NetGhostSender*>;
   return *senders;
}

// Ghost slots: an object takes one when its first record is made and gives it back when its
// last one goes, so that the slots in use stay about as many as the objects ghosted, and every
// connection's table of records by slot stays small.
struct GhostSlots
{
   std::vector<U32> free;
   U32 count = 0; // slots ever handed out: no table needs to be longer
};

GhostSlots& ghostSlots()
{
   static GhostSlots* slots = new GhostSlots;
   return *slots;
}

// Room for every record of one sender while they are put in a new order: one for all senders,
// so that it stays in the caches from one connection's section to the next.
GhostInfo* reorderBuffer()
{
   static GhostInfo* records = new GhostInfo[NetGhostSender::MaxGhostCount];
   return records;
}

// The entries of the update partition for the priority sort, filled anew by every ghost section:
// an integer key of the same order as a record's priority in the high half and its position in
// the low half, or, in the narrow kind, its rank (see NetGhostSender::KillRank) in the high
// half. A section uses them from its priority pass to its sort and no section begins inside
// another, so one pair of arrays serves all senders, like the reorder buffer, and stays in the
// caches from one connection's section to the next. The narrow kind's has room around it for
// its sort.
struct SortEntryBuffers
{
   U64 wide[NetGhostSender::MaxGhostCount] = {};
   U32 narrow[RankSort::Margin + NetGhostSender::MaxGhostCount + RankSort::Margin] = {};
};

SortEntryBuffers& sortEntryBuffers()
{
   static SortEntryBuffers* buffers = new SortEntryBuffers;
   return *buffers;
}

// An integer of the same order as the priority, for every priority that is a number: the sort
// compares integers faster than floats. Both zeros are one priority, so they are one key; the
// bits of a negative priority grow as it falls, so they are turned round.
U32 priorityKey(F32 priority)
{
   if (priority == 0)
      priority = 0;
   U32 bits;
   std::memcpy(&bits, &priority, sizeof(bits));
   return (bits & 0x80000000) ? ~bits : bits | 0x80000000;
}

// The rank of no priority of the narrow kind.
constexpr U32 NoRank = 0xFFFFFFFF;

// The rank of a record of the update partition that stays in it, or NoRank when its priority
// has none (see NetGhostSender::KillRank).
U32 rankOf(U32 flags, U32 skips)
{
   if (flags & (GhostInfo::Ghosting | GhostInfo::KillingGhost))
      return 0;
   if (flags & GhostInfo::KillGhost)
      return NetGhostSender::KillRank;
   // The object need not be fetched.
   return (flags & GhostInfo::DefaultPriority) && skips < NetGhostSender::KillRank ? skips : NoRank;
}

// Sorts the entries of the update partition by their keys (the high half), and puts the
// records in the order of their entries: a record's position lies in the low bits of either
// kind of entry. The narrow kind's sort orders them exactly as std::sort does.
void sortEntries(U64* entries, U32 count)
{
   std::sort(entries, entries + count, [](U64 a, U64 b) { return a >> 32 < b >> 32; });
}

void sortEntries(U32* entries, U32 count)
{
   RankSort::sort(entries, count);
}

template <class Entry> void sortRecords(Entry* entries, U32 count, GhostInfo* records, U16* positionOf)
{
   sortEntries(entries, count);
   GhostInfo* sorted = reorderBuffer();
   for (U32 i = 0; i < count; i++)
   {
      sorted[i] = records[U16(entries[i])];
      positionOf[sorted[i].ghostIndex] = U16(i);
   }
   std::copy(sorted, sorted + count, records);
}
} // namespace

GhostRef* NetGhostSender::allocRef()
{
   return static_cast<GhostRef*>(refPool().take());
}

void NetGhostSender::freeRef(GhostRef* ref)
{
   refPool().give(ref);
}

U32 NetGhostSender::getLiveRefCount()
{
   return refPool().getLiveCount();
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
   : mConnection(connection), mRecords(new GhostInfo[MaxGhostCount]), mObjects(new NetObject*[MaxGhostCount]),
     mUpdateMasks(new U32[MaxGhostCount]()),
     mPositionOf(new U16[MaxGhostCount]),
     mUpdateChains(new GhostRef*[MaxGhostCount])
{
   for (U32 i = 0; i < MaxGhostCount; i++)
   {
      mRecords[i] = {};
      mRecords[i].ghostIndex = U16(i);
      mObjects[i] = nullptr;
      mPositionOf[i] = U16(i);
      mUpdateChains[i] = nullptr;
   }
   liveSenders().push_back(this);
}

NetGhostSender::~NetGhostSender()
{
   // Records still in use give their objects' slots back.
   for (U32 i = 0; i < MaxGhostCount; i++)
      unlinkFromObject(i);
   std::vector<NetGhostSender*>& senders = liveSenders();
   senders.erase(std::find(senders.begin(), senders.end(), this));
   delete[] mRecords;
   delete[] mObjects;
   delete[] mUpdateMasks;
   delete[] mPositionOf;
   delete[] mUpdateChains;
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
   std::swap(mRecords[a], mRecords[b]);
   mPositionOf[mRecords[a].ghostIndex] = U16(a);
   mPositionOf[mRecords[b].ghostIndex] = U16(b);
}

// A record's skip count is kept as a count outside the update partition and as the section at
// which it was zero inside it (see GhostInfo::updateSkipCount): moving across turns one into the
// other, and it is the same turn both ways.
U32 NetGhostSender::pushNonZero(U32 position)
{
   const U32 to = mGhostZeroUpdateIndex++;
   swapPositions(position, to);
   mRecords[to].updateSkipCount = mSectionCount - mRecords[to].updateSkipCount;
   return to;
}

U32 NetGhostSender::pushToZero(U32 position)
{
   const U32 to = --mGhostZeroUpdateIndex;
   swapPositions(position, to);
   mRecords[to].updateSkipCount = mSectionCount - mRecords[to].updateSkipCount;
   return to;
}

void NetGhostSender::clearSkipCount(U32 position)
{
   mRecords[position].updateSkipCount = position < mGhostZeroUpdateIndex ? mSectionCount : 0;
}

void NetGhostSender::pushZeroToFree(U32 position)
{
   swapPositions(position, --mGhostFreeIndex);
}

U32 NetGhostSender::pushFreeToZero(U32 position)
{
   const U32 to = mGhostFreeIndex++;
   swapPositions(position, to);
   return to;
}

U32 NetGhostSender::addUpdateBits(U32 index, U32 bits)
{
   U32 position = mPositionOf[index];
   if (bits && mUpdateMasks[index] == 0)
      position = pushNonZero(position);
   mUpdateMasks[index] |= bits;
   return position;
}

// Connection after connection, so that each one's table and records stay at hand while it
// takes every object's bits. The masks and records of one connection lie in no order the
// processor can foresee, and they have left the caches since its last packet, so all of them
// are fetched before the first is changed.
void NetGhostSender::addDirtyBits(const DirtyObject* objects, U32 count)
{
   for (NetGhostSender* sender : liveSenders())
   {
      for (U32 i = 0; i < count; i++)
         if (const U32 index = sender->recordIndexOfSlot(objects[i].slot); index != NoRecord)
         {
            __builtin_prefetch(&sender->mUpdateMasks[index], 1);
            __builtin_prefetch(&sender->mRecords[sender->mPositionOf[index]], 1);
         }
      for (U32 i = 0; i < count; i++)
         if (const U32 index = sender->recordIndexOfSlot(objects[i].slot); index != NoRecord)
            sender->addUpdateBits(index, objects[i].mask);
   }
}

void NetGhostSender::detachEverywhere(NetObject* object)
{
   for (NetGhostSender* sender : liveSenders())
   {
      if (!object->mGhostRecordCount)
         return;
      if (const U32 index = sender->recordIndexOf(object); index != NoRecord)
         sender->detachGhostRecord(sender->mPositionOf[index]);
   }
}

// ---- Records -------------------------------------------------------------------------------------

GhostInfo* NetGhostSender::findRecord(NetObject* object) const
{
   const U32 index = recordIndexOf(object);
   return index == NoRecord ? nullptr : &mRecords[mPositionOf[index]];
}

// The table and the marks are held in locals, so that the marks (bytes, which may be anything
// to the compiler) do not make it read them anew for every object.
void NetGhostSender::objectsInScope(NetObject* const* objects, U32 count)
{
   if (!mScoping)
      return;
   markInScope(objects, count);
   mStampSource.kind = StampSource::Other;
}

void NetGhostSender::listInScope(NetObject* const* objects, U32 count, U32 listGeneration)
{
   if (!mScoping)
      return;
   const bool local = mConnection->isLocalConnection();
   const StampSource& last = mLastStampSource;
   // The last section's marks are still there when its stamp is the one below the current one:
   // they were not cleared for a new round of stamps.
   if (mStampSource.kind == StampSource::Nothing && last.kind == StampSource::ListAlone &&
       last.stamp == U8(mScopeStamp - 1) && last.listGeneration == listGeneration &&
       last.recordLinks == mRecordLinks && last.localConnection == local)
   {
      mScopeStamp = last.stamp;
      mStampSource = last;
      return;
   }
   // Marks made by another call since the section began may be among those of the stamp.
   const bool firstOfSection = mStampSource.kind == StampSource::Nothing;
   const bool recordsFound = markInScope(objects, count);
   if (firstOfSection && recordsFound)
      mStampSource = {StampSource::ListAlone, local, mScopeStamp, listGeneration, mRecordLinks};
   else
      mStampSource.kind = StampSource::Other;
}

bool NetGhostSender::markInScope(NetObject* const* objects, U32 count)
{
   bool recordsFound = true;
   const U16* table = mRecordOfSlot.data();
   U32 tableSize = U32(mRecordOfSlot.size());
   U8* marks = mInScope;
   const U8 stamp = mScopeStamp;
   for (U32 i = 0; i < count; i++)
   {
      NetObject* object = objects[i];
      if (object->isGhost() || (object->isScopeLocal() && !mConnection->isLocalConnection()))
         continue;
      const U32 slot = object->mGhostSlot;
      if (slot < tableSize && table[slot] != NoRecord)
         marks[table[slot]] = stamp;
      else
      {
         recordsFound = false;
         addRecord(object);
         table = mRecordOfSlot.data();
         tableSize = U32(mRecordOfSlot.size());
      }
   }
   return recordsFound;
}

void NetGhostSender::addRecord(NetObject* object)
{
   // A class the peer cannot create from its id is never ghosted.
   if (mGhostFreeIndex == MaxGhostCount || object->getClassRep()->getClassId(mConnection->getNetClassGroup()) < 0)
      return;

   const U32 position = pushNonZero(pushFreeToZero(mGhostFreeIndex));
   GhostInfo& info = mRecords[position];
   mUpdateMasks[info.ghostIndex] = AllBits;
   info.flags = GhostInfo::NotYetGhosted;
   if (object->isScopeAlways())
      info.flags |= GhostInfo::ScopeAlways;
   if (NetObject::hasDefaultPriority(object))
      info.flags |= GhostInfo::DefaultPriority;
   mUpdateChains[info.ghostIndex] = nullptr;
   mInScope[info.ghostIndex] = mScopeStamp;
   clearSkipCount(position);
   mObjects[info.ghostIndex] = object;

   if (object->mGhostSlot == NetObject::NoGhostSlot)
   {
      GhostSlots& slots = ghostSlots();
      if (slots.free.empty())
         object->mGhostSlot = slots.count++;
      else
      {
         object->mGhostSlot = slots.free.back();
         slots.free.pop_back();
      }
   }
   object->mGhostRecordCount++;
   if (object->mGhostSlot >= mRecordOfSlot.size())
      mRecordOfSlot.resize(ghostSlots().count, NoRecord);
   mRecordOfSlot[object->mGhostSlot] = info.ghostIndex;
   mRecordLinks++;
}

U32 NetGhostSender::detachGhostRecord(U32 position)
{
   mRecords[position].flags |= GhostInfo::KillGhost;
   if (U32& mask = mUpdateMasks[mRecords[position].ghostIndex]; mask == 0)
   {
      mask = AllBits;
      position = pushNonZero(position);
   }
   unlinkFromObject(position);
   return position;
}

void NetGhostSender::unlinkFromObject(U32 position)
{
   NetObject*& object = mObjects[mRecords[position].ghostIndex];
   if (!object)
      return;
   mRecordOfSlot[object->mGhostSlot] = NoRecord;
   mRecordLinks++;
   if (--object->mGhostRecordCount == 0)
   {
      ghostSlots().free.push_back(object->mGhostSlot);
      object->mGhostSlot = NetObject::NoGhostSlot;
   }
   object = nullptr;
}

void NetGhostSender::freeGhostRecord(U32 position)
{
   const U32 index = mRecords[position].ghostIndex;
   if (position < mGhostZeroUpdateIndex)
   {
      mUpdateMasks[index] = 0;
      position = pushToZero(position);
   }
   pushZeroToFree(position);
   mRecords[mGhostFreeIndex].flags = 0;
   mUpdateChains[index] = nullptr;
}

S32 NetGhostSender::getGhostIndex(NetObject* object) const
{
   const GhostInfo* info = findRecord(object);
   constexpr U32 notOnPeer =
      GhostInfo::KillGhost | GhostInfo::KillingGhost | GhostInfo::NotYetGhosted | GhostInfo::Ghosting;
   return info && !(info->flags & notOnPeer) ? S32(info->ghostIndex) : -1;
}

NetObject* NetGhostSender::resolveObjectFromGhostIndex(S32 index) const
{
   if (index < 0 || U32(index) >= MaxGhostCount)
      return nullptr;
   return mObjects[index];
}

void NetGhostSender::clearGhostRecords()
{
   while (mGhostFreeIndex)
   {
      U32 position = mGhostFreeIndex - 1;
      if (objectOf(mRecords[position]))
         position = detachGhostRecord(position);
      freeGhostRecord(position);
   }
}

void NetGhostSender::beginGhosting(U32 ghostAlwaysCount)
{
   // Position i takes ghost index MaxGhostCount - n + i for the first n, i - n after them.
   const U32 n = std::min(ghostAlwaysCount, MaxGhostCount);
   GhostInfo* byIndex = reorderBuffer();
   for (U32 index = 0; index < MaxGhostCount; index++)
      byIndex[index] = mRecords[mPositionOf[index]];
   for (U32 i = 0; i < MaxGhostCount; i++)
   {
      const U32 index = i < n ? MaxGhostCount - n + i : i - n;
      mRecords[i] = byIndex[index];
      mPositionOf[index] = U16(i);
   }
   mGhostZeroUpdateIndex = mGhostFreeIndex = 0;
}

void NetGhostSender::markSentAsEvent(U32 position)
{
   if (U32& mask = mUpdateMasks[mRecords[position].ghostIndex]; mask)
   {
      mask = 0;
      position = pushToZero(position);
   }
   mRecords[position].flags = (mRecords[position].flags & ~GhostInfo::NotYetGhosted) | GhostInfo::SentAsEvent;
}

void NetGhostSender::startSendingUpdates()
{
   mGhosting = true;
   for (U32 i = 0; i < mGhostFreeIndex; i++)
      mRecords[i].flags &= ~(GhostInfo::SentAsEvent | GhostInfo::Ghosting);
}

// ---- The ghost section ---------------------------------------------------------------------------

bool NetGhostSender::writeGhost(BitStream& stream, U32 position, GhostRef** packetRefs)
{
   GhostInfo& info = mRecords[position];
   NetObject* object = objectOf(info);
   const S32 start = stream.getCurPos();
   const U32 group = mConnection->getNetClassGroup();
   const bool kill = (info.flags & GhostInfo::KillGhost) != 0;
   const bool create = !kill && (info.flags & GhostInfo::NotYetGhosted);
   U32& updateMask = mUpdateMasks[info.ghostIndex];
   U32 remaining = 0;

   // The entry's flag, its index and its kill flag, in one write of the same bits.
   stream.writeInt(S32(1u | U32(info.ghostIndex) << 1 | U32(kill) << (mIndexWidth + 1)), S32(mIndexWidth + 2));
   if (!kill)
   {
      if (create)
         writeClassId(stream, U32(object->getClassRep()->getClassId(group)), AbstractClassRep::NetClassTypeObject,
                      group);
      remaining = object->writeUpdate(mConnection, updateMask, &stream);
   }
   if (!stream.isValid() || stream.getCurPos() > S32(BitStream::MaxPacketDataSize * 8) - TailReserveBits)
   {
      stream.clearError();
      stream.setCurPos(start);
      return false;
   }

   GhostRef* ref = allocRef();
   ref->ghost = info.ghostIndex;
   ref->mask = updateMask;
   ref->flags = 0;
   ref->nextRef = *packetRefs;
   *packetRefs = ref;
   ref->updateChain = mUpdateChains[info.ghostIndex];
   mUpdateChains[info.ghostIndex] = ref;

   // The record may move from here on: info is not used after a move.
   if (kill)
   {
      info.flags = (info.flags & ~GhostInfo::KillGhost) | GhostInfo::KillingGhost;
      updateMask = 0;
      position = pushToZero(position);
      ref->flags = GhostRef::KilledGhost;
   }
   else
   {
      if (create)
      {
         info.flags = (info.flags & ~GhostInfo::NotYetGhosted) | GhostInfo::Ghosting;
         ref->flags = GhostRef::CreatedGhost;
      }
      ref->mask = updateMask & ~remaining;
      updateMask = remaining;
      if (!remaining)
         position = pushToZero(position);
   }
   clearSkipCount(position);
   return true;
}

void NetGhostSender::writeGhosts(BitStream& stream, U32 packetBits, GhostRef** packetRefs)
{
   *packetRefs = nullptr;
   if (!stream.writeFlag(mGhosting))
      return;

   // A new section: every record with updates has skipped one more packet (which follows from
   // the section count, so no record is visited for it), and only what the scope query puts in
   // scope (or keeps there always) is in scope.
   mSectionCount++;
   if (++mScopeStamp == 0)
   {
      std::fill(std::begin(mInScope), std::end(mInScope), 0);
      mScopeStamp = 1;
   }
   // What the last section's marks came from stays known to the query, which may take them again.
   mLastStampSource = mStampSource;
   mStampSource.kind = StampSource::Nothing;

   // The priority pass reads the marks by ghost index, in no order the processor can foresee:
   // those of the indices the last section had are fetched now, all at once, and so are the
   // records of the update partition, which have left the caches since this connection's last
   // section.
   for (U32 mark = 0; mark < (1u << mIndexWidth); mark += 64)
      __builtin_prefetch(&mInScope[mark]);
   // The same for the positions by ghost index, which the reorder after the sort writes.
   for (U32 index = 0; index < (1u << mIndexWidth); index += 64 / sizeof(*mPositionOf))
      __builtin_prefetch(&mPositionOf[index], 1);
   // From the top down, as the pass reads them.
   for (S32 byte = S32(mGhostZeroUpdateIndex * sizeof(GhostInfo)) - 1; byte >= 0; byte -= 64)
      __builtin_prefetch(reinterpret_cast<const char*>(mRecords) + byte);

   CameraScopeQuery query;
   if (NetObject* scopeObject = mScopeObject)
      scopeObject->onCameraScopeQuery(mConnection, &query);

   // One pass from the top down: records the query left out of scope are detached (which
   // moves none of them: a record with updates keeps its place), kills of ghosts never sent
   // are freed (which swaps in a record already passed), and the rest get their priorities.
   // Entries are of the narrow kind until the first priority without a rank; then those made so
   // far are widened, and the rest are wide.
   SortEntryBuffers& buffers = sortEntryBuffers();
   U64* sortEntries = buffers.wide;
   U32* rankEntries = buffers.narrow + RankSort::Margin;
   U32 highestIndex = 0;
   bool ranked = true;
   const U32 sectionCount = mSectionCount;
   for (S32 i = S32(mGhostZeroUpdateIndex) - 1; i >= 0; i--)
   {
      const GhostInfo& info = mRecords[i];
      // Most records stay in scope, are not being killed and have a rank: an entry is all they
      // take, and they take the shortest way to it.
      if (ranked && !(info.flags & GhostInfo::KillGhost) && isInScope(info))
         if (const U32 rank = rankOf(info.flags, sectionCount - info.updateSkipCount); rank != NoRank)
         {
            highestIndex = std::max(highestIndex, U32(info.ghostIndex));
            rankEntries[i] = rank << 16 | U32(i);
            continue;
         }
      if (!isInScope(info))
         detachGhostRecord(U32(i));
      if ((info.flags & GhostInfo::KillGhost) && (info.flags & GhostInfo::NotYetGhosted))
      {
         // The last record of the partition took this place: its entry follows it.
         freeGhostRecord(U32(i));
         if (U32(i) < mGhostZeroUpdateIndex && ranked)
            rankEntries[i] = (rankEntries[mGhostZeroUpdateIndex] & ~0xFFFFu) | U32(i);
         else if (U32(i) < mGhostZeroUpdateIndex)
            sortEntries[i] = (sortEntries[mGhostZeroUpdateIndex] & ~U64(0xFFFFFFFF)) | U32(i);
         continue;
      }
      highestIndex = std::max(highestIndex, U32(info.ghostIndex));
      // The skip count of a record of the update partition.
      const U32 skips = sectionCount - info.updateSkipCount;
      const U32 rank = rankOf(info.flags, skips);
      if (ranked && rank != NoRank)
      {
         rankEntries[i] = rank << 16 | U32(i);
         continue;
      }
      if (ranked)
      {
         ranked = false;
         for (U32 j = U32(i) + 1; j < mGhostZeroUpdateIndex; j++)
            sortEntries[j] = U64(priorityKey(priorityOfRank(rankEntries[j] >> 16))) << 32 | j;
      }
      F32 priority;
      if (rank != NoRank)
         priority = priorityOfRank(rank);
      else if (info.flags & GhostInfo::DefaultPriority)
         priority = NetObject::defaultUpdatePriority(skips);
      else
         priority = objectOf(info)->updatePriority(&query, updateMaskOf(info), skips);
      sortEntries[i] = U64(priorityKey(priority)) << 32 | U32(i);
   }

   // The sort sees the priorities side by side, each with the position its record had, and
   // compares and moves them exactly as it would the records by their priorities (the keys
   // compare as the priorities do), so records of equal priority end in the same order as well.
   // The records then take the order of their entries.
   if (ranked)
      sortRecords(rankEntries, mGhostZeroUpdateIndex, mRecords, mPositionOf);
   else
      sortRecords(sortEntries, mGhostZeroUpdateIndex, mRecords, mPositionOf);

   mIndexWidth = indexWidthFor(highestIndex);
   stream.writeInt(S32(mIndexWidth - MinIndexWidth), IndexWidthBits);

   // What the writing reads by ghost index is fetched some records ahead, and the objects (which
   // the other connections' sections have pushed out of the nearer caches) half as far ahead,
   // once their pointers are at hand: a record written moves only to a position the loop has
   // passed, so those below stay where they are. A record being killed has no object: fetching
   // from a null pointer does nothing.
   constexpr S32 indicesAhead = 16, objectsAhead = 8;
   for (S32 i = S32(mGhostZeroUpdateIndex) - 1; i >= 0 && stream.getCurPos() < S32(packetBits); i--)
   {
      if (i >= indicesAhead)
      {
         const U32 ahead = mRecords[i - indicesAhead].ghostIndex;
         __builtin_prefetch(&mObjects[ahead]);
         __builtin_prefetch(&mUpdateMasks[ahead], 1);
         __builtin_prefetch(&mUpdateChains[ahead], 1);
      }
      if (i >= objectsAhead)
         __builtin_prefetch(mObjects[mRecords[i - objectsAhead].ghostIndex]);
      if (mRecords[i].flags & (GhostInfo::Ghosting | GhostInfo::KillingGhost))
         continue;
      if (!writeGhost(stream, U32(i), packetRefs))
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
      // This ref and every older one leave the ghost's chain.
      for (GhostRef** walk = &mUpdateChains[ref->ghost]; *walk; walk = &(*walk)->updateChain)
         if (*walk == ref)
         {
            *walk = nullptr;
            break;
         }
      const U32 position = mPositionOf[ref->ghost];
      if (ref->flags & GhostRef::CreatedGhost)
         mRecords[position].flags &= ~GhostInfo::Ghosting;
      if (ref->flags & GhostRef::KilledGhost)
         freeGhostRecord(position);
      freeRef(ref);
   }
}

void NetGhostSender::ghostPacketLost(GhostRef* packetRefs)
{
   while (GhostRef* ref = packetRefs)
   {
      packetRefs = ref->nextRef;
      // Bits that newer packets carry need not be sent again.
      U32 newerBits = 0;
      for (GhostRef** walk = &mUpdateChains[ref->ghost]; *walk; walk = &(*walk)->updateChain)
      {
         if (*walk == ref)
         {
            *walk = nullptr;
            break;
         }
         newerBits |= (*walk)->mask;
      }
      GhostInfo& info = mRecords[addUpdateBits(ref->ghost, ref->mask & ~newerBits)];
      if (ref->flags & GhostRef::CreatedGhost)
         info.flags = (info.flags & ~GhostInfo::Ghosting) | GhostInfo::NotYetGhosted;
      if (ref->flags & GhostRef::KilledGhost)
         info.flags = (info.flags & ~GhostInfo::KillingGhost) | GhostInfo::KillGhost;
      freeRef(ref);
   }
}
