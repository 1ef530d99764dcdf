// Queueing triangles, binning them into tiles and drawing the tiles on several threads.
#include "d3d9/softTileWorkers.h"

#include <algorithm>
#include <system_error>

namespace
{
// Triangles gather in a queue until flush() draws them, either whole on the calling thread or cut
// into tiles of 64 by 32 pixels shared with the workers. A flush sets up the grid and bins under
// mMutex, then raises mGeneration to wake the workers, and each thread takes tile numbers from
// mNextTile until none remain. mTilesDone tells the flushing thread when the queue may be emptied.
// The threads start at the first flush large enough and stay until the destructor.
constexpr S32 tileWidth = 64, tileHeight = 32;
// Below this many pixels of bounds a flush is not worth waking the workers for.
constexpr S64 parallelPixels = 32 * 1024;
// A queue this long is drawn without waiting for the flush, to bound its memory.
constexpr size_t longestQueue = 1 << 16;
constexpr U32 mostThreads = 16;
} // namespace

SoftTileWorkers::~SoftTileWorkers()
{
   {
      // Setting the flag under the mutex keeps a worker from testing its wait condition just
      // before the change and then sleeping through the notify.
      std::lock_guard<std::mutex> lock(mMutex);
      mStopping = true;
   }
   mWake.notify_all();
   for (std::thread& thread : mThreads)
      thread.join();
}

void SoftTileWorkers::queue(const PixelShading& shading, const std::vector<RasterTriangle>& triangles)
{
   if (triangles.empty())
      return;
   const U32 index = U32(mShadings.size());
   mShadings.push_back(shading);
   for (const RasterTriangle& t : triangles)
   {
      mTriangles.push_back(t);
      mShadingOf.push_back(index);
      // Right and bottom are inclusive: columns 10 to 13 make 4 pixels. Overlapping triangles
      // count repeatedly, so this measures work rather than area.
      mQueuedPixels += S64(t.right - t.left + 1) * (t.bottom - t.top + 1);
   }
   if (mTriangles.size() >= longestQueue)
      flush();
}

void SoftTileWorkers::drawInOrder(const std::vector<U32>& triangles, S32 left, S32 top, S32 right, S32 bottom) const
{
   for (U32 index : triangles)
      drawTriangle(mShadings[mShadingOf[index]], mTriangles[index], left, top, right, bottom);
}

void SoftTileWorkers::flush()
{
   if (mTriangles.empty())
      return;
   // The tiles cover the bounds of every queued triangle.
   S32 left = mTriangles[0].left, top = mTriangles[0].top, right = mTriangles[0].right, bottom = mTriangles[0].bottom;
   for (const RasterTriangle& t : mTriangles)
   {
      left = std::min(left, t.left);
      top = std::min(top, t.top);
      right = std::max(right, t.right);
      bottom = std::max(bottom, t.bottom);
   }
   // From here right and bottom are exclusive, as the tile arithmetic expects.
   right++;
   bottom++;
   if (!mStarted && mQueuedPixels >= parallelPixels)
      startThreads();

   std::unique_lock<std::mutex> lock(mMutex);
   const bool parallel = mQueuedPixels >= parallelPixels && !mThreads.empty();
   mLeft = left;
   mTop = top;
   mRight = right;
   mBottom = bottom;
   // Rounded up, so 130 pixels need (130 + 63) / 64 = 3 columns.
   mColumns = parallel ? U32((right - left + tileWidth - 1) / tileWidth) : 1;
   const U32 rows = parallel ? U32((bottom - top + tileHeight - 1) / tileHeight) : 1;
   mTileCount = mColumns * rows;
   if (mBins.size() < mTileCount)
      mBins.resize(mTileCount);
   for (U32 tile = 0; tile < mTileCount; tile++)
      mBins[tile].clear();
   // Ascending indices leave each bin in queue order, which later triangles need to land on top of
   // earlier ones.
   for (U32 index = 0; index < mTriangles.size(); index++)
   {
      const RasterTriangle& t = mTriangles[index];
      if (!parallel)
      {
         mBins[0].push_back(index);
         continue;
      }
      // With left at 0, a triangle over columns 60 to 70 enters tile columns 0 and 1.
      const S32 firstColumn = (t.left - left) / tileWidth, lastColumn = (t.right - left) / tileWidth;
      const S32 firstRow = (t.top - top) / tileHeight, lastRow = (t.bottom - top) / tileHeight;
      for (S32 row = firstRow; row <= lastRow; row++)
         for (S32 column = firstColumn; column <= lastColumn; column++)
            mBins[U32(row) * mColumns + U32(column)].push_back(index);
   }
   if (parallel)
   {
      mNextTile = 0;
      mTilesDone = 0;
      const U64 generation = ++mGeneration;
      mWake.notify_all();
      drawTiles(lock, generation);
      // Tiles taken by workers may still be in progress; waiting releases the mutex so they can
      // report them.
      mDone.wait(lock, [&] { return mTilesDone == mTileCount; });
   }
   else
      drawInOrder(mBins[0], left, top, right, bottom);
   lock.unlock();
   mShadings.clear();
   mTriangles.clear();
   mShadingOf.clear();
   mQueuedPixels = 0;
}

void SoftTileWorkers::startThreads()
{
   // Set before any thread is made, so a failed start is not tried again at each flush.
   mStarted = true;
   const S32 asked = softHost().rasterThreads;
   // hardware_concurrency() may return 0, which starts no workers. With 8, seven start and the
   // caller is the eighth.
   const U32 processors = std::min(asked > 0 ? U32(asked) : std::thread::hardware_concurrency(), mostThreads);
   // A process that may make no more threads draws with those it has (none: on the caller).
   try
   {
      for (U32 i = 1; i < processors; i++)
         mThreads.emplace_back([this] { work(); });
   }
   catch (const std::system_error&)
   {
   }
}

void SoftTileWorkers::work()
{
   std::unique_lock<std::mutex> lock(mMutex);
   U64 seen = mGeneration;
   for (;;)
   {
      mWake.wait(lock, [&] { return mStopping || mGeneration != seen; });
      if (mStopping)
         return;
      seen = mGeneration;
      drawTiles(lock, seen);
   }
}

void SoftTileWorkers::drawTiles(std::unique_lock<std::mutex>& lock, U64 generation)
{
   while (mGeneration == generation && mNextTile < mTileCount)
   {
      const U32 tile = mNextTile++;
      lock.unlock();
      drawTile(tile);
      lock.lock();
      // Counted only after drawing, so flush() cannot change the grid or bins while drawTile()
      // reads them unlocked.
      if (++mTilesDone == mTileCount)
         mDone.notify_all();
   }
}

void SoftTileWorkers::drawTile(U32 tile) const
{
   // With 3 columns, tile 4 is column 1, row 1: 64 pixels right of mLeft and 32 below mTop.
   const S32 left = mLeft + S32(tile % mColumns) * tileWidth, top = mTop + S32(tile / mColumns) * tileHeight;
   drawInOrder(mBins[tile], left, top, std::min(left + tileWidth, mRight), std::min(top + tileHeight, mBottom));
}
