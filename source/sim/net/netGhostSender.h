// NetGhostSender: the sending (ghost-to) side of a connection's ghosting. It keeps one record
// per ghost index, preallocated, in one array split into three partitions: ghosts with updates
// pending, ghosts with nothing to send, and free records. Moving a record between partitions
// swaps it with the record at the boundary, so scoping and sorting touch only the records with
// updates. Every data packet carries, by priority, as many new ghosts, updates and kills as fit,
// and remembers per ghost which state bits it carried, so that a lost packet re-sends only the
// bits no newer packet carried.
#pragma once

#include "platform/types.h"
#include "sim/net/netObject.h"

class BitStream;
class NetConnection;
struct GhostRef;

// One ghost of one object on one connection. Every ghost section reads and writes the first
// 32 bytes of each record with updates (the scope query, the priorities and the sort), so they
// come first. A record is one cache line, aligned to it: the scope query, the priorities and
// the dirty list (which also follows the object's links) each fetch one line per record. Its
// ghost index is its place in the connection's records (NetGhostSender::indexOf), so it is not
// kept in it.
//
// Neither the count of packets a ghost with updates skipped nor whether the scope query of the
// current section put it in scope is written per record at the start of each section: both are
// kept relative to the sender's count of ghost sections (NetGhostSender::getSkipCount and
// isInScope read them).
struct alignas(64) GhostInfo
{
   enum Flags : U16
   {
      InScope = 2,
      ScopeAlways = 4,
      NotYetGhosted = 8,
      Ghosting = 0x10,        // creation in flight
      KillGhost = 0x20,
      KillingGhost = 0x40,    // kill in flight
      SentAsEvent = 0x80,     // sent as a ghost-always event
      ScopeLocalAlways = 0x100, // forced into scope on this connection
   };

   NetObject* obj;
   U32 updateMask;
   // Packets since the last update: the count itself while the record is outside the update
   // partition, and the section count at which it was zero while inside.
   U32 updateSkipCount;
   U32 scopeSection; // the section whose scope query last put the record in scope
   U16 flags;
   U16 arrayIndex; // position in the ghost array
   GhostRef* updateChain; // newest packet's ref of this ghost
   GhostInfo* nextObjectRef;
   GhostInfo* prevObjectRef;
   NetConnection* connection;
   GhostInfo* nextLookupInfo;
};
static_assert(sizeof(GhostInfo) == 64, "a ghost record is one cache line");

// One ghost's part of one sent packet.
struct GhostRef
{
   enum Flags : U32
   {
      CreatedGhost = 0x10,
      KilledGhost = 0x40,
   };
   U32 mask;
   U32 flags;
   GhostInfo* ghost;
   GhostRef* nextRef;    // next ref of the same packet
   GhostRef* updateChain; // next older ref of the same ghost
};

class NetGhostSender
{
public:
   static constexpr U32 MaxGhostCount = 4096;
   static constexpr U32 GhostIndexBitSize = 12;
   static constexpr U32 GhostLookupTableSize = 4096;
   // Bits of the index-width field, and the narrowest width.
   static constexpr U32 IndexWidthBits = 4;
   static constexpr U32 MinIndexWidth = 3;
   // The priority that sends kills before every update.
   static constexpr F32 KillPriority = 10000.0f;

   explicit NetGhostSender(NetConnection* connection);
   ~NetGhostSender();
   NetGhostSender(const NetGhostSender&) = delete;
   NetGhostSender& operator=(const NetGhostSender&) = delete;

   // Gives the object a record on this connection, or puts its record back in scope.
   void objectInScope(NetObject* object);
   // The ghost section of a data packet; the refs written go to *packetRefs.
   void writeGhosts(BitStream& stream, U32 packetBits, GhostRef** packetRefs);
   void ghostPacketAcknowledged(GhostRef* packetRefs);
   void ghostPacketLost(GhostRef* packetRefs);
   // The object went away (or out of scope): its ghost is to be killed.
   void detachGhostRecord(GhostInfo* info);
   void freeGhostRecord(GhostInfo* info);
   // Detaches and frees every record in use (the packets' refs must be settled first).
   void clearGhostRecords();
   // Splits the array for a new round: the n ghost-always objects take the top indices.
   void beginGhosting(U32 ghostAlwaysCount);
   // The record's object goes to the peer as a ghost-always event instead of a new ghost.
   void markSentAsEvent(GhostInfo* info);
   // Ghost updates flow from the next packet; records sent as events become plain ones.
   void startSendingUpdates();

   // Adds bits to a record's mask, moving it into the update partition when it had none.
   void addUpdateBits(GhostInfo* info, U32 bits);
   // Releases the refs of a packet list without looking at their records.
   static void discardRefs(GhostRef* packetRefs);
   // Refs of sent packets not yet settled, over every connection.
   static U32 getLiveRefCount();

   // The index of the object's record when its ghost exists on the peer, else -1.
   S32 getGhostIndex(NetObject* object) const;
   GhostInfo* findRecord(NetObject* object) const;
   // Starts fetching the first record of the lookup bucket of the object of that id: the scope
   // query's look-ups of existing records go to records in no order the processor can foresee.
   void prefetchRecord(SimObjectId id) const
   {
      if (const GhostInfo* first = mGhostLookupTable[id % GhostLookupTableSize])
         __builtin_prefetch(first, 1);
   }
   // The object behind the record of that index; none when free or out of range.
   NetObject* resolveObjectFromGhostIndex(S32 index) const;
   // The record at a position of the ghost array.
   GhostInfo* getRecordAt(U32 arrayIndex) const { return mGhostArray[arrayIndex]; }
   GhostInfo* getRecord(U32 index) const { return &mGhostRefs[index]; }
   // The ghost index of a record of this connection: record i has index i.
   U32 indexOf(const GhostInfo* info) const { return U32(info - mGhostRefs); }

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
   // Takes the record off its object's list and the lookup table, and forgets the object.
   void unlinkFromObject(GhostInfo* info);
   void swapPositions(U32 a, U32 b);
   // Moves between partitions: zero <-> update, zero <-> free.
   void pushNonZero(GhostInfo* info);
   void pushToZero(GhostInfo* info);
   void pushZeroToFree(GhostInfo* info);
   void pushFreeToZero(GhostInfo* info);
   // The packets the record skipped since its last update, and the count set back to zero.
   U32 getSkipCount(const GhostInfo* info) const;
   void clearSkipCount(GhostInfo* info);
   // In scope for this section: kept there always, or put there by this section's scope query.
   bool isInScope(const GhostInfo* info) const;
   // Writes one record's entry; false (and nothing written) when it does not fit the packet.
   bool writeGhost(BitStream& stream, GhostInfo* info, GhostRef** packetRefs);
   static GhostRef* allocRef();
   static void freeRef(GhostRef* ref);

   // A record of the update partition (by its index) with its priority, for the priority sort.
   struct SortEntry
   {
      F32 priority;
      U32 index;
   };

   NetConnection* mConnection;
   GhostInfo** mGhostArray;
   GhostInfo* mGhostRefs;
   GhostInfo** mGhostLookupTable;
   SortEntry* mSortEntries; // one per record, filled anew by every ghost section
   U32 mGhostZeroUpdateIndex = 0;
   U32 mGhostFreeIndex = 0;
   bool mScoping = false;
   bool mGhosting = false;
   U32 mIndexWidth = MinIndexWidth;
   U32 mSectionCount = 0; // ghost sections written
   U32 mGhostingSequence = 0;
   SimObjectPtr<NetObject> mScopeObject;
};
