// The threads that draw the software device's triangles: the drawable rectangle is cut into
// tiles, each triangle of a draw is binned into the tiles its bounds touch, and the tiles are
// drawn at once by the workers and the calling thread. A tile draws its triangles in the draw's
// order and every pixel belongs to one tile, so the frame is the one a single thread draws.
#pragma once

#include "d3d9/softRaster.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class SoftTileWorkers
{
public:
   SoftTileWorkers() = default;
   ~SoftTileWorkers();
   SoftTileWorkers(const SoftTileWorkers&) = delete;
   SoftTileWorkers& operator=(const SoftTileWorkers&) = delete;

   // Draws the triangles, in order, within [left, right) x [top, bottom), and returns once all
   // are drawn. Triangles covering few pixels are drawn on the calling thread alone.
   void draw(const PixelShading& shading, const std::vector<RasterTriangle>& triangles, S32 left, S32 top, S32 right,
             S32 bottom);

private:
   void startThreads();
   void work();
   // Draws tiles of the job `generation` names until none is left to take; the lock is held
   // between tiles.
   void drawTiles(std::unique_lock<std::mutex>& lock, U64 generation);
   void drawTile(U32 tile) const;

   std::vector<std::thread> mThreads;
   bool mStarted = false;
   std::mutex mMutex;
   std::condition_variable mWake, mDone;
   bool mStopping = false;
   U64 mGeneration = 0;

   // The job: read by the workers while it runs, set by the caller under the mutex.
   const PixelShading* mShading = nullptr;
   const std::vector<RasterTriangle>* mTriangles = nullptr;
   S32 mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
   U32 mColumns = 0, mTileCount = 0, mNextTile = 0, mTilesDone = 0;
   std::vector<std::vector<U32>> mBins;   // per tile, the triangles touching it
};
