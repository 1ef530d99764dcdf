// DataChunker: a block allocator that hands out pieces of large fixed-size blocks with no
// per-allocation header. Pieces are never freed one by one, only all blocks together.
#pragma once

#include "platform/types.h"

class DataChunker
{
public:
   // Block size of the string table and the resource dictionary.
   static constexpr U32 ChunkSize = 16376;
   // Every piece starts on this boundary, enough for pointers and doubles.
   static constexpr U32 Alignment = 8;
   static constexpr U32 MostAlignment = 64;

   explicit DataChunker(U32 chunkSize = ChunkSize);
   ~DataChunker();
   DataChunker(const DataChunker&) = delete;
   DataChunker& operator=(const DataChunker&) = delete;

   // Returns size bytes from the current block, starting a new block when the rest of the
   // current one is too small. A request larger than the chunk size gets a block of its own.
   // A piece starts on the boundary given (a power of two, at most 64), else on Alignment.
   void* alloc(U32 size, U32 alignment = Alignment);
   // Frees every block; the next allocation starts a new one.
   void freeBlocks();

   U32 getChunkSize() const { return mChunkSize; }
   U32 getBlockCount() const;

private:
   struct DataBlock
   {
      DataBlock* next; // older block
      U8* data;
      U32 curIndex; // bytes used
   };

   DataBlock* newBlock(U64 size, DataBlock* next);

   DataBlock* mCurBlock = nullptr;
   U32 mChunkSize;
};
