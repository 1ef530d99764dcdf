// NetGhostSender: the sending (ghost-to) side of a connection's ghosting. It keeps one record
// per ghost index, preallocated, in one array split into three partitions: ghosts with updates
// pending, ghosts with nothing to send, and free records. Moving a record between partitions
// swaps it with the record at the boundary, so scoping and sorting touch only the records with
// updates. Every data packet carries, by priority, as many new ghosts, updates and kills as fit,
// and remembers per ghost which state bits it carried, so that a lost packet re-sends only the
// bits no newer packet carried.
//
// Every ghost section visits each object in scope and each record with updates, on every
// connection, and between two sections of one connection the others' push its data out of the
// caches. So what the passes read lies in small arrays that they stream through: the records
// themselves lie in the array in the order of their partitions (a move swaps the records, not
// pointers to them) and hold only what the priorities and the sort read (the objects and the
// state bits waiting to be sent, which the writing reads for the few records it writes, lie
// beside them by ghost index); the record of an object is found through the object's ghost
// slot, an index into a table that every connection keeps by slot; the scope query's marks are
// one byte per ghost index.
#pragma once

#include <vector>

#include "platform/types.h"
#include "sim/net/netObject.h"

class BitStream;
class NetConnection;
struct GhostRef;

// One ghost of one object on one connection. A record lies at its position in the ghost array,
// which changes as it moves between partitions; its ghost index does not.
//
// The count of packets a ghost with updates skipped is not written per record at the start of
// each section: it is kept relative to the sender's count of ghost sections. The state bits
// waiting to be sent lie apart, by ghost index (see NetGhostSender::updateMaskOf): the priority
// pass and the reorder after the sort, which visit every record with updates in every section,
// do not read them, and the records they stream through stay eight bytes each.
struct GhostInfo
{
   enum Flags : U16
   {
      ScopeAlways = 4,
      NotYetGhosted = 8,
      Ghosting = 0x10,        // creation in flight
      KillGhost = 0x20,
      KillingGhost = 0x40,    // kill in flight
      SentAsEvent = 0x80,     // sent as a ghost-always event
      ScopeLocalAlways = 0x100, // forced into scope on this connection
      DefaultPriority = 0x200,  // the object has NetObject's own updatePriority
   };

   // Packets since the last update: the count itself while the record is outside the update
   // partition, and the section count at which it was zero while inside.
   U32 updateSkipCount;
   U16 flags;
   U16 ghostIndex;
};

// One ghost's part of one sent packet.
struct GhostRef
{
   enum Flags : U16
   {
      CreatedGhost = 0x10,
      KilledGhost = 0x40,
   };
   U32 mask;
   U16 flags;
   U16 ghost;             // the ghost index
   GhostRef* nextRef;     // next ref of the same packet
   GhostRef* updateChain; // next older ref of the same ghost
};

class NetGhostSender
{
public:
   static constexpr U32 MaxGhostCount = 4096;
   static constexpr U32 GhostIndexBitSize = 12;
   // Bits of the index-width field, and the narrowest width.
   static constexpr U32 IndexWidthBits = 4;
   static constexpr U32 MinIndexWidth = 3;
   // The priority that sends kills before every update.
   static constexpr F32 KillPriority = 10000.0f;
   // A ghost section whose priorities are all of three kinds sorts narrower entries, each with a
   // rank of the same order as its priority: 0 for ghosts in flight (priority 0), the packets
   // skipped for the default priority when they are fewer than KillRank, and KillRank for
   // kills. The default priorities of those skip counts rise with them and stay below the kill
   // priority (a test checks every one), so the ranks compare as the priorities do.
   static constexpr U32 KillRank = 0xFFFF;
   static F32 priorityOfRank(U32 rank)
   {
      return rank == KillRank ? KillPriority : NetObject::defaultUpdatePriority(rank);
   }

   // An object's changed bits on their way to every connection's record of it.
   struct DirtyObject
   {
      U32 slot; // the object's ghost slot
      U32 mask;
   };

   explicit NetGhostSender(NetConnection* connection);
   ~NetGhostSender();
   NetGhostSender(const NetGhostSender&) = delete;
   NetGhostSender& operator=(const NetGhostSender&) = delete;

   // Gives the object a record on this connection, or puts its record back in scope.
   void objectInScope(NetObject* object) { objectsInScope(&object, 1); }
   // The same for each of those objects in turn.
   void objectsInScope(NetObject* const* objects, U32 count);
   // The same for the default scope query's list of objects, which stays the same from one
   // section to the next until its generation changes. When the last section's marks came from
   // this list alone, of the same generation, and no record has been made or unlinked since,
   // marking it again would set exactly the marks of the last section: the section takes the
   // last section's stamp instead.
   void listInScope(NetObject* const* objects, U32 count, U32 listGeneration);
   // The ghost section of a data packet; the refs written go to *packetRefs.
   void writeGhosts(BitStream& stream, U32 packetBits, GhostRef** packetRefs);
   void ghostPacketAcknowledged(GhostRef* packetRefs);
   void ghostPacketLost(GhostRef* packetRefs);
   // Detaches and frees every record in use (the packets' refs must be settled first).
   void clearGhostRecords();
   // Splits the array for a new round: the n ghost-always objects take the top indices.
   void beginGhosting(U32 ghostAlwaysCount);
   // The object of the record at that position goes to the peer as a ghost-always event
   // instead of a new ghost (which may move the record).
   void markSentAsEvent(U32 position);
   // Ghost updates flow from the next packet; records sent as events become plain ones.
   void startSendingUpdates();

   // Hands changed bits to the records of those objects on every connection. Each connection
   // takes them in the order given, so that records without updates enter its update partition
   // in that order.
   static void addDirtyBits(const DirtyObject* objects, U32 count);
   // The object went away: its record on every connection that has one is detached (its ghost
   // is to be killed).
   static void detachEverywhere(NetObject* object);
   // Releases the refs of a packet list without looking at their records.
   static void discardRefs(GhostRef* packetRefs);
   // Refs of sent packets not yet settled, over every connection.
   static U32 getLiveRefCount();

   // The index of the object's record when its ghost exists on the peer, else -1.
   S32 getGhostIndex(NetObject* object) const;
   // The object's record, until the next move of a record; none when it has none here.
   GhostInfo* findRecord(NetObject* object) const;
   // The object behind the record of that index; none when free or out of range.
   NetObject* resolveObjectFromGhostIndex(S32 index) const;
   // The object behind a record; none when free.
   NetObject* objectOf(const GhostInfo& info) const { return mObjects[info.ghostIndex]; }
   // The state bits the record's ghost has waiting to be sent: none exactly outside the update
   // partition.
   U32 updateMaskOf(const GhostInfo& info) const { return mUpdateMasks[info.ghostIndex]; }
   // The record at a position of the ghost array.
   GhostInfo* getRecordAt(U32 position) const { return &mRecords[position]; }

   // The index width of a ghost section whose highest index is that.
   static U32 indexWidthFor(U32 highestIndex);

   bool isScoping() const { return mScoping; }
   void setScoping(bool scoping) { mScoping = scoping; }
   bool isGhosting() const { return mGhosting; }
   void setGhosting(bool ghosting) { mGhosting = ghosting; }
   U32 getGhostingSequence() const { return mGhostingSequence; }
   void nextGhostingSequence() { mGhostingSequence++; }
   U32 getZeroUpdateIndex() const { return mGhostZeroUpdateIndex; }
   U32 getFreeIndex() const { return mGhostFreeIndex; }
   void setScopeObject(NetObject* object) { mScopeObject = object; }
   NetObject* getScopeObject() const { return mScopeObject; }

private:
   // The ghost index of no record, in the table of records by ghost slot.
   static constexpr U16 NoRecord = 0xFFFF;

   // The index of the record of the object (of that ghost slot) on this connection, or NoRecord.
   U32 recordIndexOfSlot(U32 slot) const { return slot < mRecordOfSlot.size() ? mRecordOfSlot[slot] : NoRecord; }
   U32 recordIndexOf(const NetObject* object) const { return recordIndexOfSlot(object->mGhostSlot); }
   // What set the marks of the current stamp, and from what.
   struct StampSource
   {
      enum Kind : U8
      {
         Nothing,
         ListAlone, // one listInScope call that made no record
         Other,
      };
      Kind kind = Nothing;
      bool localConnection = false;
      U8 stamp = 0;
      U32 listGeneration = 0;
      U32 recordLinks = 0; // mRecordLinks when the list marked
   };

   // In scope for this section: kept there always, or put there by this section's scope query.
   bool isInScope(const GhostInfo& info) const
   {
      constexpr U32 always = GhostInfo::ScopeAlways | GhostInfo::ScopeLocalAlways;
      return (info.flags & always) || mInScope[info.ghostIndex] == mScopeStamp;
   }
   // A new record for an object in scope that has none here.
   // Marks the objects in scope; false when one of them had no record (a record was made for it,
   // or could not be).
   bool markInScope(NetObject* const* objects, U32 count);
   void addRecord(NetObject* object);

   // The operations on records below take a record's position; those that may move it return
   // its new one.
   // Marks the ghost to be killed and forgets the object.
   U32 detachGhostRecord(U32 position);
   void freeGhostRecord(U32 position);
   // Adds bits to the mask of the record of that ghost index, moving it into the update
   // partition when it had none; returns the record's position.
   U32 addUpdateBits(U32 index, U32 bits);
   // Takes the record out of the table by ghost slot and forgets the object.
   void unlinkFromObject(U32 position);
   void swapPositions(U32 a, U32 b);
   // Moves between partitions: zero <-> update, zero <-> free.
   U32 pushNonZero(U32 position);
   U32 pushToZero(U32 position);
   void pushZeroToFree(U32 position);
   U32 pushFreeToZero(U32 position);
   // Sets the packets the record skipped since its last update back to zero.
   void clearSkipCount(U32 position);
   // Writes one record's entry; false (and nothing written) when it does not fit the packet.
   bool writeGhost(BitStream& stream, U32 position, GhostRef** packetRefs);
   static GhostRef* allocRef();
   static void freeRef(GhostRef* ref);

   NetConnection* mConnection;
   GhostInfo* mRecords;        // by position: the three partitions
   NetObject** mObjects;       // by ghost index, the object of the record or none
   U32* mUpdateMasks;          // by ghost index, the record's state bits waiting to be sent
   U16* mPositionOf;           // by ghost index, the record's position
   GhostRef** mUpdateChains;   // by ghost index, the newest packet's ref of the ghost
   // By ghost index: put in scope by this section's query when it holds the section's stamp,
   // which every section moves on, so that the marks are cleared only when the stamp comes round
   // again. A byte each, so that the marks of one object after the other are plain stores that
   // need not wait for each other.
   U8 mInScope[MaxGhostCount] = {};
   U8 mScopeStamp = 1;
   StampSource mStampSource;     // of the current stamp
   StampSource mLastStampSource; // of the last section's, once a new section has begun
   // Changes of mRecordOfSlot: records made and unlinked.
   U32 mRecordLinks = 0;
   std::vector<U16> mRecordOfSlot; // by ghost slot, the index of the object's record or NoRecord
   U32 mGhostZeroUpdateIndex = 0;
   U32 mGhostFreeIndex = 0;
   bool mScoping = false;
   bool mGhosting = false;
   U32 mIndexWidth = MinIndexWidth;
   U32 mSectionCount = 0; // ghost sections written
   U32 mGhostingSequence = 0;
   SimObjectPtr<NetObject> mScopeObject;
};
