// Binning a draw's triangles into tiles and drawing the tiles on several threads.
#include "d3d9/softTileWorkers.h"

#include <algorithm>

namespace
{
constexpr S32 tileWidth = 64, tileHeight = 32;
// Below this many pixels of bounds a draw is not worth waking the workers for.
constexpr S64 parallelPixels = 32 * 1024;
constexpr U32 mostThreads = 16;
} // namespace

SoftTileWorkers::~SoftTileWorkers()
{
   {
      std::lock_guard<std::mutex> lock(mMutex);
      mStopping = true;
   }
   mWake.notify_all();
   for (std::thread& thread : mThreads)
      thread.join();
}

void SoftTileWorkers::startThreads()
{
   mStarted = true;
   const U32 processors = std::min(std::thread::hardware_concurrency(), mostThreads);
   for (U32 i = 1; i < processors; i++)
      mThreads.emplace_back([this] { work(); });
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
      if (++mTilesDone == mTileCount)
         mDone.notify_all();
   }
}

void SoftTileWorkers::drawTile(U32 tile) const
{
   const S32 left = mLeft + S32(tile % mColumns) * tileWidth, top = mTop + S32(tile / mColumns) * tileHeight;
   const S32 right = std::min(left + tileWidth, mRight), bottom = std::min(top + tileHeight, mBottom);
   for (U32 index : mBins[tile])
      drawTriangle(*mShading, (*mTriangles)[index], left, top, right, bottom);
}

void SoftTileWorkers::draw(const PixelShading& shading, const std::vector<RasterTriangle>& triangles, S32 left, S32 top,
                           S32 right, S32 bottom)
{
   if (left >= right || top >= bottom || triangles.empty())
      return;
   S64 pixels = 0;
   for (const RasterTriangle& t : triangles)
      pixels += S64(t.right - t.left + 1) * (t.bottom - t.top + 1);
   if (pixels < parallelPixels || (mStarted && mThreads.empty()))
   {
      for (const RasterTriangle& t : triangles)
         drawTriangle(shading, t, left, top, right, bottom);
      return;
   }
   if (!mStarted)
      startThreads();

   std::unique_lock<std::mutex> lock(mMutex);
   mShading = &shading;
   mTriangles = &triangles;
   mLeft = left;
   mTop = top;
   mRight = right;
   mBottom = bottom;
   mColumns = U32((right - left + tileWidth - 1) / tileWidth);
   const U32 rows = U32((bottom - top + tileHeight - 1) / tileHeight);
   mTileCount = mColumns * rows;
   if (mBins.size() < mTileCount)
      mBins.resize(mTileCount);
   for (U32 tile = 0; tile < mTileCount; tile++)
      mBins[tile].clear();
   for (U32 index = 0; index < triangles.size(); index++)
   {
      const RasterTriangle& t = triangles[index];
      const S32 firstColumn = std::max(0, (t.left - left) / tileWidth);
      const S32 lastColumn = std::min(S32(mColumns) - 1, (t.right - left) / tileWidth);
      const S32 firstRow = std::max(0, (t.top - top) / tileHeight);
      const S32 lastRow = std::min(S32(rows) - 1, (t.bottom - top) / tileHeight);
      for (S32 row = firstRow; row <= lastRow; row++)
         for (S32 column = firstColumn; column <= lastColumn; column++)
            mBins[U32(row) * mColumns + U32(column)].push_back(index);
   }
   mNextTile = 0;
   mTilesDone = 0;
   const U64 generation = ++mGeneration;
   mWake.notify_all();
   drawTiles(lock, generation);
   mDone.wait(lock, [&] { return mTilesDone == mTileCount; });
}
