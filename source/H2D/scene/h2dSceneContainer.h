// h2dSceneContainer: the spatial index of one scene graph. A square grid of bins that repeats
// without end in both axes holds every object in each bin its collision bounds touch; area, line
// and swept-movement queries walk only the bins under them and report each matching object once
// per query through a sequence key. A bin is an array of record indices, so a query reads it in
// order instead of following links, and fetches the records a few entries ahead of their use.
// An object over more bins than MaxBinsPerObject is a large object, kept once in each of a few
// bands of rows, and a query meets it in each bin under it as though the bin held it: what a
// scene's objects take is then bounded by their count, whatever their sizes.
#pragma once

#include <vector>

#include "H2D/base/h2dVector.h"
#include "core/vector.h"
#include "math/mRect.h"

class h2dSceneGraph;
class h2dSceneObject;

// What the queries and the scene's drawing read of an object in the container, side by side in
// one small record per object: the bins list records, so a query walks these instead of the large
// objects. The object writes its record afresh whenever one of these values changes. A record
// fills one cache line of its own.
struct alignas(64) h2dSceneRecord
{
   enum Flag : U8
   {
      Enabled = 1 << 0,
      PendingDeletion = 1 << 1,
      Pickable = 1 << 2,
      Visible = 1 << 3,
      IntegratedOnce = 1 << 4,
      DrawWithoutViewTest = 1 << 5,
   };

   h2dSceneObject* mObject = nullptr; // null while the record is free
   U32 mQueryKey = 0;                 // the key of the last query that examined the object
   U32 mLayerMask = 0;
   U32 mGroupMask = 0;
   S32 mSerialSortKey = 0;
   F32 mWorldBounds[4] = {};
   F32 mCollisionBounds[4] = {};
   U8 mLayer = 0;
   U8 mFlags = 0;

   bool has(Flag flag) const { return (mFlags & flag) != 0; }
};

// What the container keeps in each scene object.
struct h2dContainerEntry
{
   static constexpr U32 NoRecord = ~0u;
   // Where the container holds the object.
   enum Place : U8
   {
      Outside,
      InBins,         // in every bin of mBinRange
      InOverflowBin,  // wider than the grid both ways
      InAlwaysInScope, // in the always-in-scope list
      InLargeList     // in the bands of large objects: over more than MaxBinsPerObject bins of mBinRange
   };
   Place mPlace = Outside;
   U32 mRecord = NoRecord;    // the object's record while it is in the container
   U32 mBinRange[4] = {};     // first column, first row, last column, last row
   F32 mPickTime = 0.0f;      // where the last line query met the object, as a fraction
   h2dVector mPickNormal;     // and the surface normal there
};

// Receives each reported object with the caller's data.
using h2dContainerCallback = void (*)(h2dSceneObject* object, void* user);
// Receives the index of each reported object's record with the caller's data.
using h2dRecordCallback = void (*)(U32 record, void* user);

class h2dSceneContainer
{
public:
   static constexpr F32 DefaultBinSize = 20.0f;
   static constexpr U32 DefaultBinCount = 256;
   // The grid's largest side: its bins then take 32 MB.
   static constexpr U32 MaxBinCount = 1024;
   // The most bins an object is entered in; one over more is a large object. Objects far larger
   // than the view are few in any scene, and a scene's 65,536 objects then hold at most 64 MB
   // of bin entries (one over the whole grid would take 4 MB alone).
   static constexpr U32 MaxBinsPerObject = 256;

   h2dSceneContainer() = default;
   virtual ~h2dSceneContainer();
   h2dSceneContainer(const h2dSceneContainer&) = delete;
   h2dSceneContainer& operator=(const h2dSceneContainer&) = delete;

   // Lays out an empty grid. A bin size that is not a positive finite number, or a bin count
   // outside 1 to MaxBinCount, is refused with a warning and the old layout kept. Objects must
   // have been removed first.
   bool initialise(h2dSceneGraph* owner, F32 binSize, U32 binCount);
   // Whether initialise would take the bin size and count.
   static bool isValidLayout(F32 binSize, U32 binCount);
   // Frees the bins.
   void destroy();

   void addSceneObject(h2dSceneObject* object);
   // Re-bins the object when its bounds moved into other bins (enters it when it is in none).
   void checkSceneObjectBins(h2dSceneObject* object);
   void removeSceneObject(h2dSceneObject* object);
   // Copies the object's queried values into its record, when it has one.
   void refreshRecord(const h2dSceneObject* object);
   const h2dSceneRecord& getRecord(U32 index) const { return mRecords[index]; }

   // Objects whose bounds (world bounds when useWorldBounds, else collision bounds) overlap area
   // and pass the filters; the count reported.
   U32 findObjects(const RectF& area, U32 layerMask, U32 groupMask, bool includeInvisible, bool pickOnly,
                   h2dContainerCallback callback, void* user, const h2dSceneObject* excluded = nullptr,
                   bool useWorldBounds = false);
   // findObjects reporting the objects' record indices, in the same order.
   U32 findRecords(const RectF& area, U32 layerMask, U32 groupMask, bool includeInvisible, bool pickOnly,
                   h2dRecordCallback callback, void* user, const h2dSceneObject* excluded = nullptr,
                   bool useWorldBounds = false);
   // The visible objects whose world bounds overlap area and meet the masks, as findRecords
   // reports them, each record's index appended to layerLists[its layer] (32 lists, one per
   // layer); the count reported.
   U32 findRecordsByLayer(const RectF& area, U32 layerMask, U32 groupMask, Vector<U32>* layerLists);
   // Pickable objects over the one-unit square whose top-left corner is point.
   U32 findPickObjectsAtPoint(const h2dVector& point, U32 layerMask, U32 groupMask, bool includeInvisible,
                              h2dContainerCallback callback, void* user, const h2dSceneObject* excluded = nullptr,
                              bool useWorldBounds = false);
   U32 findPickObjectsInArea(const RectF& area, U32 layerMask, U32 groupMask, bool includeInvisible,
                             h2dContainerCallback callback, void* user, const h2dSceneObject* excluded = nullptr,
                             bool useWorldBounds = false);
   // Pickable objects whose bodies the line from start to end meets; each gets its pick time and
   // normal. True when any was reported.
   bool findLineObjects(const h2dVector& start, const h2dVector& end, U32 layerMask, U32 groupMask,
                        bool includeInvisible, h2dContainerCallback callback, void* user,
                        const h2dSceneObject* excluded = nullptr);
   // The collision candidates of a moving object over elapsed seconds; sweptArea receives the
   // rectangle searched.
   U32 findPotentialCollisions(h2dSceneObject* object, F32 elapsed, h2dContainerCallback callback, void* user,
                               RectF& sweptArea);

   F32 getBinSize() const { return mBinSize; }
   U32 getBinCount() const { return mBinCount; }
   F32 getTotalSize() const { return mTotalSize; }
   // The key the next query takes after this one.
   U32 getSequenceKey() const { return mSequenceKey; }
   // Continues the key sequence from key, as after that many queries.
   void setSequenceKey(U32 key) { mSequenceKey = key; }

private:
   // The records of the objects in a bin in the order they entered it, the last entered
   // reported first; leaving keeps the order of the others.
   using Bin = Vector<U32>;
   struct AxisRange
   {
      U32 first, last;
   };
   // The filters shared by area and line queries, before the sequence key.
   struct QueryFilter;
   // A large object as a query meets it: its record, the entering that put it there and the bins
   // under it.
   struct LargeEntry
   {
      U32 record;
      U64 stamp;
      U32 range[4];
   };
   // The large objects one query may meet (LargeObjects in the source file).
   class LargeObjects;

   F64 wrap(F32 coordinate) const;
   AxisRange axisRange(F32 low, F32 high) const;
   Bin& binAt(U32 column, U32 row) { return mBins[(row % mBinCount) * mBinCount + column % mBinCount]; }
   void enter(h2dSceneObject* object, const U32 range[4]);
   // Takes the object out of its bins (or the always-in-scope list), keeping its record.
   void leaveBins(h2dSceneObject* object);
   // Takes one entry of the record out of the bin, the others keeping their order.
   static void leaveBin(Bin& bin, U32 record);
   // The object's record index, taking a free record when it has none.
   U32 recordFor(h2dSceneObject* object);
   // Whether the object holds a record of this container's.
   bool holdsRecord(const h2dSceneObject* object);
   void releaseStorage();
   // The next query's key; on wrapping every object's key is cleared so none is skipped.
   U32 nextKey();
   // Whether the query with key may look at the record: true the first time per query.
   static bool firstLook(h2dSceneRecord& record, U32 key);
   void countSearches(U32 count);
   void countCollisionSteps(U32 count);
   // Whether a query's reports may add or remove objects (the callers' callbacks may), or only
   // read (the scene's view query filing records under their layers).
   enum class Reports
   {
      MayChangeScene,
      OnlyRead,
   };
   // The area query: report receives every record that passes the filter and the sequence key
   // and whose bounds overlap area (always-in-scope records unbounded), in bin order.
   template <Reports kind, class Report>
   U32 queryArea(const RectF& area, const QueryFilter& filter, bool useWorldBounds, Report report);
   template <class Visit>
   void forEachBinIn(const AxisRange& columns, const AxisRange& rows, Visit visit);
   // Visits the record of every object in the bin, the last entered first.
   template <Reports kind = Reports::MayChangeScene, class Visit>
   void forEachRecordIn(const Bin& bin, Visit visit);
   // Visits the records of the bin at the column and row and of the large objects over it, the
   // last entered first, as though the bin held them all.
   template <Reports kind = Reports::MayChangeScene, class Visit>
   void forEachRecordAt(U32 column, U32 row, LargeObjects& large, Visit visit);
   void enterLarge(U32 record, const U32 range[4]);
   void leaveLarge(U32 record, const U32 range[4]);
   // Visits the index of each band of large objects over the rows (a band holds each large
   // object over any of its rows).
   template <class Visit>
   void forEachBandIn(const AxisRange& rows, Visit visit) const;

   h2dSceneGraph* mOwner = nullptr;
   F32 mBinSize = 0.0f;
   U32 mBinCount = 0;
   F32 mTotalSize = 0.0f;
   Bin* mBins = nullptr;
   Bin mOverflowBin;
   Vector<U32> mAlwaysInScope; // record indices
   // Kept in a standard vector, which honours the records' alignment.
   std::vector<h2dSceneRecord> mRecords;
   // For each record, the count of enterings when its object last entered: a bin's entries stand
   // in rising order of it, which places a large object among them. 0 for a free record.
   std::vector<U64> mEnterStamps;
   U64 mEnterCount = 0;
   // The large objects by the rows they lie over: the grid's rows in LargeBands runs, each
   // holding the records of the large objects over any of its rows, so that a query gathers only
   // those near it. An object over every row is in every band: at most 64 entries, where the
   // bins would take a million.
   static constexpr U32 LargeBands = 64;
   Vector<U32> mLargeBands[LargeBands];
   U32 mLargeCount = 0;
   // Counts the changes of the large objects, so a query sees one entering, leaving or changing.
   U32 mLargeChanges = 0;
   Vector<U32> mFreeRecords;
   U32 mSequenceKey = 1;
};
