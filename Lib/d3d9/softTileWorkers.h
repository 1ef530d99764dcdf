// The threads that draw the software device's triangles. Draws queue their triangles with the
// shading their states made; a flush (before anything reads or changes what the triangles draw
// into or sample) cuts the target into tiles, bins each queued triangle into the tiles its
// bounds touch, and draws the tiles at once on the workers and the calling thread. A tile draws
// its triangles in the order they were queued and every pixel belongs to one tile, so the frame
// is the one a single thread draws.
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

   // Queues one draw's triangles, which shading shades; a long queue is drawn at once.
   void queue(const PixelShading& shading, const std::vector<RasterTriangle>& triangles);
   // Draws every queued triangle and returns when all are drawn. A queue covering few pixels
   // is drawn on the calling thread alone.
   void flush();

private:
   void startThreads();
   void work();
   // Draws tiles of the job `generation` names until none is left to take; the lock is held
   // between tiles.
   void drawTiles(std::unique_lock<std::mutex>& lock, U64 generation);
   void drawTile(U32 tile) const;
   void drawInOrder(const std::vector<U32>& triangles, S32 left, S32 top, S32 right, S32 bottom) const;

   // The queue: the draws' shadings and their triangles, each with the index of its shading.
   std::vector<PixelShading> mShadings;
   std::vector<RasterTriangle> mTriangles;
   std::vector<U32> mShadingOf;
   S64 mQueuedPixels = 0;

   std::vector<std::thread> mThreads;
   bool mStarted = false;
   std::mutex mMutex;
   std::condition_variable mWake, mDone;
   bool mStopping = false;
   U64 mGeneration = 0;

   // The tiles of a flush: read by the workers while it runs, set by the caller under the mutex.
   S32 mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
   U32 mColumns = 0, mTileCount = 0, mNextTile = 0, mTilesDone = 0;
   std::vector<std::vector<U32>> mBins;   // per tile, the triangles touching it
};
