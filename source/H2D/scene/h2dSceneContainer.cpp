// The scene container: a wrapping grid of bins holding record indices, and its area, line and
// swept-movement queries.
#include "H2D/scene/h2dSceneContainer.h"

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "platform/profiler.h"

#include <algorithm>
#include <cmath>

namespace
{
// Grows the list as appending to it would, on a path of its own.
[[gnu::noinline, gnu::cold]] void growForOneMore(Vector<U32>& list)
{
   list.reserve(vectorGrowthCount(list.capacity(), list.size() + 1));
}

// Appends to the list; the growing is a call taken only when the list is full, so that a walk
// that appends at every step calls nothing for the usual one.
void append(Vector<U32>& list, U32 value)
{
   if (list.size() == list.capacity())
      growForOneMore(list);
   list.pushWithinCapacity(value);
}

// A query's rectangle by its edges, worked out once for the whole walk.
struct AreaEdges
{
   explicit AreaEdges(const RectF& area)
      : left(area.point.x), top(area.point.y), right(area.point.x + area.extent.x),
        bottom(area.point.y + area.extent.y)
   {
   }
   F32 left, top, right, bottom;
};

// Positive overlap in both axes of an (x, y, width, height) rectangle and an area; touching is
// not enough.
bool overlaps(const F32* a, const AreaEdges& b)
{
   return a[0] < b.right && b.left < a[0] + a[2] && a[1] < b.bottom && b.top < a[1] + a[3];
}

// Whether the segment meets the rectangle, by clipping its parameter against both slabs.
bool segmentMeetsRect(const h2dVector& start, const h2dVector& end, const F32* rect)
{
   F32 enter = 0.0f, leave = 1.0f;
   const F32 from[2] = {start.x, start.y};
   const F32 delta[2] = {end.x - start.x, end.y - start.y};
   for (U32 axis = 0; axis < 2; ++axis)
   {
      const F32 low = rect[axis], high = rect[axis] + rect[axis + 2];
      if (delta[axis] == 0.0f)
      {
         if (from[axis] < low || from[axis] > high)
            return false;
         continue;
      }
      F32 t0 = (low - from[axis]) / delta[axis];
      F32 t1 = (high - from[axis]) / delta[axis];
      if (t0 > t1)
      {
         const F32 held = t0;
         t0 = t1;
         t1 = held;
      }
      enter = t0 > enter ? t0 : enter;
      leave = t1 < leave ? t1 : leave;
      if (enter > leave)
         return false;
   }
   return true;
}
} // namespace

h2dSceneContainer::~h2dSceneContainer()
{
   releaseStorage();
}

void h2dSceneContainer::releaseStorage()
{
   delete[] mBins;
   mBins = nullptr;
   mOverflowBin.clear();
   mAlwaysInScope.clear();
   mRecords.clear();
   mEnterStamps.clear();
   for (Vector<U32>& band : mLargeBands)
      band.clear();
   mLargeCount = 0;
   mLargeChanges++;
   mFreeRecords.clear();
}

bool h2dSceneContainer::isValidLayout(F32 binSize, U32 binCount)
{
   // Bins far larger than any world would make the grid's span overflow to infinity.
   return std::isfinite(binSize) && binSize > 0.0f && std::isfinite(binSize * F32(binCount)) && binCount >= 1 &&
          binCount <= MaxBinCount;
}

bool h2dSceneContainer::initialise(h2dSceneGraph* owner, F32 binSize, U32 binCount)
{
   if (!isValidLayout(binSize, binCount))
   {
      Con::warnf("h2dSceneContainer::initialise() - Invalid bin size '%g' or bin count '%u' (1-%u)!", binSize,
                 binCount, MaxBinCount);
      return false;
   }
   releaseStorage();
   mOwner = owner;
   mBinSize = binSize;
   mBinCount = binCount;
   mTotalSize = binSize * F32(binCount);
   mBins = new Bin[binCount * binCount];
   return true;
}

void h2dSceneContainer::destroy()
{
   releaseStorage();
   mBinCount = 0;
}

// ---- Bin ranges ------------------------------------------------------------------------------

F64 h2dSceneContainer::wrap(F32 coordinate) const
{
   F64 wrapped = std::fmod(F64(coordinate), F64(mTotalSize));
   // Coordinates that are not numbers land in the first bin rather than at an undefined index.
   if (!std::isfinite(wrapped))
      return 0.0;
   if (wrapped < 0.0)
   {
      wrapped += mTotalSize;
      if (wrapped == F64(mTotalSize))
         wrapped = F64(mTotalSize) - F64(0.01f);
   }
   return wrapped;
}

h2dSceneContainer::AxisRange h2dSceneContainer::axisRange(F32 low, F32 high) const
{
   const F64 wrappedLow = wrap(low);
   const U32 first = U32(wrappedLow / mBinSize);
   // A span of the whole grid or more touches every bin of the axis (one exactly as wide as the
   // grid would otherwise wrap onto its own first bin).
   if (F64(high) - F64(low) >= F64(mTotalSize))
      return {first, first + mBinCount - 1};
   const F64 wrappedHigh = wrap(high);
   U32 last = U32(wrappedHigh / mBinSize);
   if (low != high && wrappedHigh < wrappedLow)
      last += mBinCount;
   if (last < first)
      last = first;
   return {first, last};
}

template <class Visit>
void h2dSceneContainer::forEachBinIn(const AxisRange& columns, const AxisRange& rows, Visit visit)
{
   for (U32 row = rows.first; row <= rows.last; ++row)
      for (U32 column = columns.first; column <= columns.last; ++column)
         visit(column, row);
}

namespace
{
// Whether the column or row `index`, in any repetition of the grid, is one of first..last.
bool inRange(U32 index, U32 first, U32 last, U32 count)
{
   return (index % count + count - first % count) % count <= last - first;
}
} // namespace

// The large objects a query meets, each at the first bin of the walk under it: a large object is
// reported there or never (every later bin would find it seen already), so after that bin the
// query does not look at it again. A walk of a block of bins row by row knows where that bin is
// in the walk and takes each object when the walk reaches it; another walk (a line's, column by
// column) looks for the objects not yet met in each bin it visits. When a large object enters,
// leaves or has its record changed during the query, or a report runs a query of its own (which
// may let the seen be seen again), the objects are gathered afresh from the bin the walk is at.
class h2dSceneContainer::LargeObjects
{
public:
   LargeObjects(const h2dSceneContainer& container, const AxisRange& columns, const AxisRange& rows, bool rowByRow)
      : mContainer(container), mColumns(columns), mRows(rows), mRowByRow(rowByRow)
   {
      gather(0);
   }

   // Those the walk meets at the bin at the column and row (as the walk numbers them), the
   // last entered first.
   const std::vector<LargeEntry>& over(U32 column, U32 row)
   {
      mHere.clear();
      const U64 at = offsetOf(column, row);
      if (mChanges != mContainer.mLargeChanges || mKey != mContainer.mSequenceKey)
         gather(at);
      if (mRowByRow)
      {
         while (mNext < mDue.size() && mDue[mNext].offset <= at)
            mHere.push_back(mDue[mNext++].entry);
         return mHere;
      }
      const U32 count = mContainer.mBinCount;
      size_t kept = 0;
      for (const LargeEntry& entry : mLeft)
      {
         if (inRange(column, entry.range[0], entry.range[2], count) && inRange(row, entry.range[1], entry.range[3], count))
            mHere.push_back(entry);
         else
            mLeft[kept++] = entry;
      }
      mLeft.resize(kept);
      return mHere;
   }

private:
   struct Due
   {
      U64 offset;
      LargeEntry entry;
   };
   static constexpr U64 Never = ~U64(0);

   U64 offsetOf(U32 column, U32 row) const
   {
      return mRowByRow ? U64(row - mRows.first) * width() + (column - mColumns.first) : 0;
   }
   U32 width() const { return mColumns.last - mColumns.first + 1; }

   // The first step from `from` on of the walk along an axis whose bins are (first + step) that
   // lies in low..high; Never when none does.
   U64 firstStepIn(const AxisRange& walk, U32 from, U32 low, U32 high) const
   {
      const U32 count = mContainer.mBinCount;
      const U32 steps = walk.last - walk.first + 1;
      if (from >= steps)
         return Never;
      const U32 ahead = ((walk.first + from) % count + count - low % count) % count;
      const U64 step = ahead <= high - low ? from : U64(from) + (count - ahead);
      return step < steps ? step : Never;
   }

   // Where the row-by-row walk first meets the object at or after the offset.
   U64 firstMeeting(const LargeEntry& entry, U64 from) const
   {
      const U32 row = U32(from / width()), column = U32(from % width());
      if (firstStepIn(mRows, row, entry.range[1], entry.range[3]) == row)
      {
         const U64 step = firstStepIn(mColumns, column, entry.range[0], entry.range[2]);
         if (step != Never)
            return U64(row) * width() + step;
      }
      const U64 nextRow = firstStepIn(mRows, row + 1, entry.range[1], entry.range[3]);
      const U64 step = firstStepIn(mColumns, 0, entry.range[0], entry.range[2]);
      return nextRow == Never || step == Never ? Never : nextRow * width() + step;
   }

   void gather(U64 from)
   {
      mChanges = mContainer.mLargeChanges;
      mKey = mContainer.mSequenceKey;
      mDue.clear();
      mLeft.clear();
      mNext = 0;
      if (mContainer.mLargeCount == 0)
         return;
      // The large objects over the walk's rows, once each, the last entered first. A line's walk
      // column by column may step a little past its rows where it meets a bin's edge: it takes
      // them all.
      std::vector<U32> records;
      mContainer.forEachBandIn(mRowByRow ? mRows : AxisRange{0, mContainer.mBinCount - 1}, [&](U32 band) {
         const Vector<U32>& held = mContainer.mLargeBands[band];
         records.insert(records.end(), held.begin(), held.end());
      });
      std::sort(records.begin(), records.end());
      records.erase(std::unique(records.begin(), records.end()), records.end());
      for (U32 record : records)
      {
         const U32* range = mContainer.mRecords[record].mObject->getContainerEntry().mBinRange;
         mLeft.push_back({record, mContainer.mEnterStamps[record], {range[0], range[1], range[2], range[3]}});
      }
      std::sort(mLeft.begin(), mLeft.end(), [](const LargeEntry& a, const LargeEntry& b) { return a.stamp > b.stamp; });
      if (!mRowByRow)
         return;
      for (const LargeEntry& entry : mLeft)
         if (const U64 offset = firstMeeting(entry, from); offset != Never)
            mDue.push_back({offset, entry});
      mLeft.clear();
      // By offset, and at one offset the last entered first, as gathered.
      std::stable_sort(mDue.begin(), mDue.end(), [](const Due& a, const Due& b) { return a.offset < b.offset; });
   }

   const h2dSceneContainer& mContainer;
   AxisRange mColumns, mRows;
   bool mRowByRow;
   U32 mChanges = 0;
   U32 mKey = 0;
   std::vector<Due> mDue;
   size_t mNext = 0;
   std::vector<LargeEntry> mLeft, mHere;
};

template <h2dSceneContainer::Reports kind, class Visit>
void h2dSceneContainer::forEachRecordIn(const Bin& bin, Visit visit)
{
   // The records a few entries on are fetched while this one is looked at. A visit that may
   // change the scene may add objects (their entries go after the walk's place, unseen, as
   // entering after the query; the records may move) or remove some (the entries after them
   // move down one place, onto ones already seen), so the bin and the records are then read
   // afresh at each step; a visit that only reads lets the walk keep them at hand.
   constexpr U32 FetchAhead = 8;
   const U32* entries = bin.address();
   h2dSceneRecord* records = mRecords.data();
   for (U32 i = bin.size(); i-- > 0;)
   {
      if constexpr (kind == Reports::MayChangeScene)
      {
         if (i >= bin.size())
            continue;
         entries = bin.address();
         records = mRecords.data();
      }
      if (i >= FetchAhead)
         __builtin_prefetch(&records[entries[i - FetchAhead]]);
      visit(records[entries[i]]);
   }
}

template <h2dSceneContainer::Reports kind, class Visit>
void h2dSceneContainer::forEachRecordAt(U32 column, U32 row, LargeObjects& large, Visit visit)
{
   Bin& bin = binAt(column, row);
   const std::vector<LargeEntry>& over = large.over(column, row);
   if (over.empty())
   {
      forEachRecordIn<kind>(bin, visit);
      return;
   }
   // The bin's entries and the large objects over it merged by when they entered, the last
   // first: the order the bin would hold them in. A visit's changes are followed as in
   // forEachRecordIn; a large object that left or entered again since it was gathered is not met
   // here, as the bin would not meet one that entered after the walk began.
   U32 next = bin.size(); // the entries below it are still to be visited
   for (size_t j = 0;;)
   {
      if constexpr (kind == Reports::MayChangeScene)
         next = next < bin.size() ? next : bin.size();
      const bool binLeft = next > 0, largeLeft = j < over.size();
      if (!binLeft && !largeLeft)
         return;
      if (largeLeft && (!binLeft || over[j].stamp > mEnterStamps[bin[next - 1]]))
      {
         const LargeEntry& entry = over[j++];
         if (mEnterStamps[entry.record] == entry.stamp)
            visit(mRecords[entry.record]);
      }
      else
         visit(mRecords[bin[--next]]);
   }
}

// ---- Records -------------------------------------------------------------------------------------

bool h2dSceneContainer::holdsRecord(const h2dSceneObject* object)
{
   const U32 index = const_cast<h2dSceneObject*>(object)->getContainerEntry().mRecord;
   return index < mRecords.size() && mRecords[index].mObject == object;
}

U32 h2dSceneContainer::recordFor(h2dSceneObject* object)
{
   h2dContainerEntry& entry = object->getContainerEntry();
   if (holdsRecord(object))
      return entry.mRecord;
   if (mFreeRecords.empty())
   {
      entry.mRecord = U32(mRecords.size());
      mRecords.push_back(h2dSceneRecord());
      mEnterStamps.push_back(0);
   }
   else
   {
      entry.mRecord = mFreeRecords.last();
      mFreeRecords.pop_back();
      mRecords[entry.mRecord] = h2dSceneRecord();
   }
   mRecords[entry.mRecord].mObject = object;
   refreshRecord(object);
   return entry.mRecord;
}

void h2dSceneContainer::refreshRecord(const h2dSceneObject* object)
{
   if (!holdsRecord(object))
      return;
   // A query meets a large object once: one whose record changes may have to be met again.
   if (const_cast<h2dSceneObject*>(object)->getContainerEntry().mPlace == h2dContainerEntry::InLargeList)
      mLargeChanges++;
   h2dSceneRecord& record = mRecords[const_cast<h2dSceneObject*>(object)->getContainerEntry().mRecord];
   record.mLayerMask = object->getLayerMask();
   record.mGroupMask = object->getGraphGroupMask();
   record.mSerialSortKey = object->getSerialSortKey();
   for (U32 i = 0; i < 4; ++i)
   {
      record.mWorldBounds[i] = object->getWorldBounds()[i];
      record.mCollisionBounds[i] = object->getCollisionBounds()[i];
   }
   record.mLayer = U8(object->getLayer());
   const auto flag = [](bool on, h2dSceneRecord::Flag which) { return on ? U8(which) : U8(0); };
   record.mFlags = flag(object->isEnabled(), h2dSceneRecord::Enabled) |
                   flag(object->getPendingDeletion(), h2dSceneRecord::PendingDeletion) |
                   flag(object->getPickable(), h2dSceneRecord::Pickable) |
                   flag(object->getVisible(), h2dSceneRecord::Visible) |
                   flag(object->getIntegratedOnce(), h2dSceneRecord::IntegratedOnce) |
                   flag(object->getDrawWithoutViewTest(), h2dSceneRecord::DrawWithoutViewTest);
}

// ---- Entering and removing -----------------------------------------------------------------------

void h2dSceneContainer::enter(h2dSceneObject* object, const U32 range[4])
{
   h2dContainerEntry& entry = object->getContainerEntry();
   const U32 record = recordFor(object);
   mEnterStamps[record] = ++mEnterCount;
   if (object->getAlwaysInScope())
   {
      mAlwaysInScope.push_back(record);
      entry.mPlace = h2dContainerEntry::InAlwaysInScope;
      return;
   }
   for (U32 i = 0; i < 4; ++i)
      entry.mBinRange[i] = range[i];
   if (range[2] - range[0] + 1 >= mBinCount && range[3] - range[1] + 1 >= mBinCount)
   {
      mOverflowBin.push_back(record);
      entry.mPlace = h2dContainerEntry::InOverflowBin;
      return;
   }
   if (U64(range[2] - range[0] + 1) * U64(range[3] - range[1] + 1) > MaxBinsPerObject)
   {
      enterLarge(record, range);
      entry.mPlace = h2dContainerEntry::InLargeList;
      return;
   }
   forEachBinIn({range[0], range[2]}, {range[1], range[3]},
                [&](U32 column, U32 row) { binAt(column, row).push_back(record); });
   entry.mPlace = h2dContainerEntry::InBins;
}

template <class Visit>
void h2dSceneContainer::forEachBandIn(const AxisRange& rows, Visit visit) const
{
   // The rows as at most two runs within the grid, each a run of bands.
   const U32 count = mBinCount;
   const auto bandOf = [count](U32 row) { return U32(U64(row) * LargeBands / count); };
   const auto visitRun = [&](U32 low, U32 high) {
      for (U32 band = bandOf(low); band <= bandOf(high); ++band)
         visit(band);
   };
   if (rows.last - rows.first + 1 >= count)
      visitRun(0, count - 1);
   else if (rows.first % count <= rows.last % count)
      visitRun(rows.first % count, rows.last % count);
   else
   {
      visitRun(0, rows.last % count);
      visitRun(rows.first % count, count - 1);
   }
}

void h2dSceneContainer::enterLarge(U32 record, const U32 range[4])
{
   forEachBandIn({range[1], range[3]}, [&](U32 band) { mLargeBands[band].push_back(record); });
   mLargeCount++;
   mLargeChanges++;
}

void h2dSceneContainer::leaveLarge(U32 record, const U32 range[4])
{
   // An object the container forgot (laid out afresh since) is in no band.
   bool found = false;
   forEachBandIn({range[1], range[3]}, [&](U32 band) {
      Vector<U32>& list = mLargeBands[band];
      for (U32 i = 0; i < list.size(); ++i)
         if (list[i] == record)
         {
            list.eraseUnordered(i);
            found = true;
            return;
         }
   });
   mLargeCount -= found ? 1 : 0;
   mLargeChanges++;
}

void h2dSceneContainer::addSceneObject(h2dSceneObject* object)
{
   if (!mBins)
      return;
   const F32* bounds = object->getCollisionBounds();
   const AxisRange columns = axisRange(bounds[0], bounds[0] + bounds[2]);
   const AxisRange rows = axisRange(bounds[1], bounds[1] + bounds[3]);
   const U32 range[4] = {columns.first, rows.first, columns.last, rows.last};
   enter(object, range);
}

void h2dSceneContainer::checkSceneObjectBins(h2dSceneObject* object)
{
   if (!object->isEnabled() || !mBins)
      return;
   h2dContainerEntry& entry = object->getContainerEntry();
   if (entry.mPlace == h2dContainerEntry::Outside)
   {
      addSceneObject(object);
      return;
   }
   if (object->getAlwaysInScope())
      return;
   const F32* bounds = object->getCollisionBounds();
   const AxisRange columns = axisRange(bounds[0], bounds[0] + bounds[2]);
   const AxisRange rows = axisRange(bounds[1], bounds[1] + bounds[3]);
   const U32 range[4] = {columns.first, rows.first, columns.last, rows.last};
   if (range[0] == entry.mBinRange[0] && range[1] == entry.mBinRange[1] && range[2] == entry.mBinRange[2] &&
       range[3] == entry.mBinRange[3])
      return;
   PROFILE_SCOPE(h2dSceneContainer_BinRelocation);
   leaveBins(object);
   enter(object, range);
   if (mOwner)
      mOwner->getCurrentStats().objectBinRelocations++;
}

void h2dSceneContainer::removeSceneObject(h2dSceneObject* object)
{
   leaveBins(object);
   if (!holdsRecord(object))
      return;
   h2dContainerEntry& entry = object->getContainerEntry();
   // A free record admits nothing.
   mRecords[entry.mRecord] = h2dSceneRecord();
   mEnterStamps[entry.mRecord] = 0;
   mFreeRecords.push_back(entry.mRecord);
   entry.mRecord = h2dContainerEntry::NoRecord;
}

void h2dSceneContainer::leaveBin(Bin& bin, U32 record)
{
   for (U32 i = bin.size(); i-- > 0;)
      if (bin[i] == record)
      {
         bin.erase(i);
         return;
      }
}

void h2dSceneContainer::leaveBins(h2dSceneObject* object)
{
   h2dContainerEntry& entry = object->getContainerEntry();
   if (object->getAlwaysInScope())
   {
      for (U32 i = 0; i < mAlwaysInScope.size(); ++i)
      {
         if (!holdsRecord(object) || mAlwaysInScope[i] != entry.mRecord)
            continue;
         mAlwaysInScope[i] = mAlwaysInScope.last();
         mAlwaysInScope.pop_back();
         entry.mPlace = h2dContainerEntry::Outside;
         return;
      }
      Con::warnf("h2dSceneContainer::removeSceneObject() - Object 'Always Scope' but not in Scope-List! (%u)",
                 object->getId());
      return;
   }
   const U32 record = entry.mRecord;
   if (entry.mPlace == h2dContainerEntry::InOverflowBin)
      leaveBin(mOverflowBin, record);
   else if (entry.mPlace == h2dContainerEntry::InLargeList)
      leaveLarge(record, entry.mBinRange);
   else if (entry.mPlace == h2dContainerEntry::InBins)
      forEachBinIn({entry.mBinRange[0], entry.mBinRange[2]}, {entry.mBinRange[1], entry.mBinRange[3]},
                   [&](U32 column, U32 row) { leaveBin(binAt(column, row), record); });
   entry.mPlace = h2dContainerEntry::Outside;
}

// ---- Queries -------------------------------------------------------------------------------------

U32 h2dSceneContainer::nextKey()
{
   const U32 key = mSequenceKey++;
   if (mSequenceKey != 0)
      return key;
   // The keys wrapped: forget every record's last key, so an old one can never equal a new one.
   for (h2dSceneRecord& record : mRecords)
      record.mQueryKey = 0;
   mSequenceKey = 1;
   return key;
}

bool h2dSceneContainer::firstLook(h2dSceneRecord& record, U32 key)
{
   if (record.mQueryKey == key)
      return false;
   record.mQueryKey = key;
   return true;
}

void h2dSceneContainer::countSearches(U32 count)
{
   if (mOwner)
      mOwner->getCurrentStats().objectBinSearches += count;
}

void h2dSceneContainer::countCollisionSteps(U32 count)
{
   if (mOwner)
      mOwner->getCurrentStats().objectBinCollisions += count;
}

struct h2dSceneContainer::QueryFilter
{
   QueryFilter(U32 layers, U32 groups, bool includeInvisible, bool pickOnly, const h2dSceneObject* excludedObject)
      : layerMask(layers), groupMask(groups), excluded(excludedObject)
   {
      // An admitted record is enabled, not pending deletion, pickable when only those count and
      // visible unless the invisible count too: one masked compare of its flags.
      wantedFlags = h2dSceneRecord::Enabled | (pickOnly ? h2dSceneRecord::Pickable : 0) |
                    (includeInvisible ? 0 : h2dSceneRecord::Visible);
      testedFlags = wantedFlags | h2dSceneRecord::PendingDeletion;
   }

   U32 layerMask;
   U32 groupMask;
   const h2dSceneObject* excluded;
   U8 wantedFlags;
   U8 testedFlags;

   bool admits(const h2dSceneRecord& record) const
   {
      return (record.mFlags & testedFlags) == wantedFlags && record.mObject != excluded;
   }
   bool masksMeet(const h2dSceneRecord& record) const
   {
      return (record.mLayerMask & layerMask) && (record.mGroupMask & groupMask);
   }
};

namespace
{
// The area queries' region: one block for every kind of report.
ProfilerBlock* areaQueryRegion()
{
   static ProfilerBlock block("h2dSceneContainer_findObjects");
   return &block;
}
} // namespace

template <h2dSceneContainer::Reports kind, class Report>
U32 h2dSceneContainer::queryArea(const RectF& area, const QueryFilter& filter, bool useWorldBounds, Report report)
{
   const ScopedProfiler region(areaQueryRegion());
   if (!mBins)
      return 0;
   const AxisRange columns = axisRange(area.point.x, area.point.x + area.extent.x);
   const AxisRange rows = axisRange(area.point.y, area.point.y + area.extent.y);
   const U32 key = nextKey();
   U32 reported = 0, searches = 0;
   const AreaEdges edges(area);
   const auto consider = [&](h2dSceneRecord& record, bool testRect) {
      if (!filter.admits(record) || !firstLook(record, key) || !filter.masksMeet(record))
         return;
      if (testRect && !overlaps(useWorldBounds ? record.mWorldBounds : record.mCollisionBounds, edges))
         return;
      // The report may add objects, moving the records: the index stays.
      report(U32(&record - mRecords.data()));
      reported++;
   };
   LargeObjects large(*this, columns, rows, true);
   forEachBinIn(columns, rows, [&](U32 column, U32 row) {
      searches++;
      forEachRecordAt<kind>(column, row, large, [&](h2dSceneRecord& record) { consider(record, true); });
   });
   forEachRecordIn<kind>(mOverflowBin, [&](h2dSceneRecord& record) {
      searches++;
      consider(record, true);
   });
   for (U32 i = 0; i < mAlwaysInScope.size(); ++i)
   {
      searches++;
      consider(mRecords[mAlwaysInScope[i]], false);
   }
   countSearches(searches);
   return reported;
}

U32 h2dSceneContainer::findObjects(const RectF& area, U32 layerMask, U32 groupMask, bool includeInvisible,
                                   bool pickOnly, h2dContainerCallback callback, void* user,
                                   const h2dSceneObject* excluded, bool useWorldBounds)
{
   const QueryFilter filter(layerMask, groupMask, includeInvisible, pickOnly, excluded);
   return queryArea<Reports::MayChangeScene>(area, filter, useWorldBounds,
                                             [&](U32 record) { callback(mRecords[record].mObject, user); });
}

U32 h2dSceneContainer::findRecords(const RectF& area, U32 layerMask, U32 groupMask, bool includeInvisible,
                                   bool pickOnly, h2dRecordCallback callback, void* user,
                                   const h2dSceneObject* excluded, bool useWorldBounds)
{
   const QueryFilter filter(layerMask, groupMask, includeInvisible, pickOnly, excluded);
   return queryArea<Reports::MayChangeScene>(area, filter, useWorldBounds,
                                             [&](U32 record) { callback(record, user); });
}

U32 h2dSceneContainer::findRecordsByLayer(const RectF& area, U32 layerMask, U32 groupMask, Vector<U32>* layerLists)
{
   const QueryFilter filter(layerMask, groupMask, false, false, nullptr);
   return queryArea<Reports::OnlyRead>(area, filter, true,
                                       [&](U32 record) { append(layerLists[mRecords[record].mLayer], record); });
}

U32 h2dSceneContainer::findPickObjectsAtPoint(const h2dVector& point, U32 layerMask, U32 groupMask,
                                              bool includeInvisible, h2dContainerCallback callback, void* user,
                                              const h2dSceneObject* excluded, bool useWorldBounds)
{
   return findObjects(RectF(point.x, point.y, 1.0f, 1.0f), layerMask, groupMask, includeInvisible, true, callback,
                      user, excluded, useWorldBounds);
}

U32 h2dSceneContainer::findPickObjectsInArea(const RectF& area, U32 layerMask, U32 groupMask, bool includeInvisible,
                                             h2dContainerCallback callback, void* user,
                                             const h2dSceneObject* excluded, bool useWorldBounds)
{
   return findObjects(area, layerMask, groupMask, includeInvisible, true, callback, user, excluded, useWorldBounds);
}

bool h2dSceneContainer::findLineObjects(const h2dVector& start, const h2dVector& end, U32 layerMask, U32 groupMask,
                                        bool includeInvisible, h2dContainerCallback callback, void* user,
                                        const h2dSceneObject* excluded)
{
   if (!mBins)
      return false;
   const QueryFilter filter(layerMask, groupMask, includeInvisible, true, excluded);
   const U32 key = nextKey();
   U32 reported = 0, searches = 0;
   const auto consider = [&](h2dSceneRecord& record, bool testBounds) {
      searches++;
      if (!filter.admits(record) || !firstLook(record, key) || !filter.masksMeet(record))
         return;
      if (testBounds && !segmentMeetsRect(start, end, record.mCollisionBounds))
         return;
      h2dSceneObject* object = record.mObject;
      h2dContainerEntry& entry = object->getContainerEntry();
      if (!object->getPhysics().castLine(start, end, entry.mPickNormal, entry.mPickTime))
         return;
      callback(object, user);
      reported++;
   };
   forEachRecordIn(mOverflowBin, [&](h2dSceneRecord& record) { consider(record, false); });

   const bool leftToRight = start.x <= end.x;
   const h2dVector& a = leftToRight ? start : end;
   const h2dVector& b = leftToRight ? end : start;
   const AxisRange columns = axisRange(a.x, b.x);
   const AxisRange rows = axisRange(mMinF(a.y, b.y), mMaxF(a.y, b.y));
   const bool wholeBox =
      columns.first == columns.last || rows.first == rows.last || F64(b.x) - F64(a.x) >= F64(mTotalSize);
   LargeObjects large(*this, columns, rows, wholeBox);
   const auto visitBin = [&](U32 column, U32 row) {
      forEachRecordAt(column, row, large, [&](h2dSceneRecord& record) { consider(record, true); });
   };
   if (wholeBox)
   {
      // One column, one row, or a line across the whole grid: every bin under its box.
      forEachBinIn(columns, rows, visitBin);
   }
   else
   {
      // Column by column, the rows the line crosses within each column.
      const F64 slope = (F64(b.y) - F64(a.y)) / (F64(b.x) - F64(a.x));
      F64 columnStart = a.x;
      while (columnStart < F64(b.x))
      {
         F64 columnEnd = std::floor(columnStart / mBinSize) * mBinSize + mBinSize;
         if (columnEnd <= columnStart)
            columnEnd = columnStart + mBinSize;
         if (columnEnd > F64(b.x))
            columnEnd = b.x;
         const F32 y0 = F32(F64(a.y) + (columnStart - F64(a.x)) * slope);
         const F32 y1 = F32(F64(a.y) + (columnEnd - F64(a.x)) * slope);
         const AxisRange column = axisRange(F32(columnStart), F32(columnStart));
         forEachBinIn(column, axisRange(mMinF(y0, y1), mMaxF(y0, y1)), visitBin);
         columnStart = columnEnd;
      }
   }
   countSearches(searches);
   return reported > 0;
}

U32 h2dSceneContainer::findPotentialCollisions(h2dSceneObject* object, F32 elapsed, h2dContainerCallback callback,
                                               void* user, RectF& sweptArea)
{
   PROFILE_SCOPE(h2dSceneContainer_findPotentialCollisions);
   if (!mBins || !object->getSendsCollisions() || !object->isEnabled())
      return 0;
   const F32* bounds = object->getCollisionBounds();
   sweptArea = RectF(bounds[0], bounds[1], bounds[2], bounds[3]);
   const h2dPhysics& body = object->getPhysics();
   h2dVector displacement = body.getLinearVelocity() * elapsed;
   if (body.getForwardOnly())
      displacement = h2dVector(0.0f, -body.getLinearVelocity().len() * elapsed).transform(body.getRotationMatrix());
   F32* origin[2] = {&sweptArea.point.x, &sweptArea.point.y};
   F32* extent[2] = {&sweptArea.extent.x, &sweptArea.extent.y};
   const F32 move[2] = {displacement.x, displacement.y};
   for (U32 axis = 0; axis < 2; ++axis)
   {
      if (move[axis] < 0.0f)
      {
         *origin[axis] += move[axis];
         *extent[axis] -= move[axis];
      }
      else
         *extent[axis] += move[axis];
   }

   const AxisRange columns = axisRange(sweptArea.point.x, sweptArea.point.x + sweptArea.extent.x);
   const AxisRange rows = axisRange(sweptArea.point.y, sweptArea.point.y + sweptArea.extent.y);
   const U32 key = nextKey();
   U32 candidates = 0, steps = 0;
   const U32 collisionLayers = object->getCollisionLayers();
   const U32 collisionGroups = object->getCollisionGroups();
   const AreaEdges edges(sweptArea);
   const auto consider = [&](h2dSceneRecord& other) {
      if (other.mObject == object || !other.has(h2dSceneRecord::Enabled) ||
          other.has(h2dSceneRecord::PendingDeletion) || !firstLook(other, key))
         return;
      if (!(other.mLayerMask & collisionLayers) || !(other.mGroupMask & collisionGroups) ||
          !overlaps(other.mCollisionBounds, edges))
         return;
      callback(other.mObject, user);
      candidates++;
   };
   LargeObjects large(*this, columns, rows, true);
   forEachBinIn(columns, rows, [&](U32 column, U32 row) {
      steps++;
      forEachRecordAt(column, row, large, consider);
   });
   forEachRecordIn(mOverflowBin, [&](h2dSceneRecord& other) {
      steps++;
      consider(other);
   });
   countCollisionSteps(steps);
   return candidates;
}
