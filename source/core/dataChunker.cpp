// DataChunker: bump allocation inside fixed-size blocks, each piece aligned to 8 bytes.
#include "core/dataChunker.h"

#include "platform/platformAssert.h"

DataChunker::DataChunker(U32 chunkSize) : mChunkSize(chunkSize)
{
   AssertFatal(chunkSize >= Alignment, "DataChunker - chunk size too small");
   mCurBlock = newBlock(mChunkSize, nullptr);
}

DataChunker::~DataChunker()
{
   freeBlocks();
}

DataChunker::DataBlock* DataChunker::newBlock(U32 size, DataBlock* next)
{
   DataBlock* block = new DataBlock;
   block->next = next;
   block->data = new U8[size];
   block->curIndex = 0;
   return block;
}

void* DataChunker::alloc(U32 size)
{
   // Pieces advance the used count by their size raised to the alignment, so every piece
   // starts aligned (block data from new[] is aligned for any type).
   U64 taken = (U64(size) + (Alignment - 1)) & ~U64(Alignment - 1);
   if (taken > mChunkSize)
   {
      // Too big for any block: a block of its own, kept behind the current one so that the
      // current block goes on serving small pieces.
      DataBlock* big = newBlock(size, mCurBlock ? mCurBlock->next : nullptr);
      big->curIndex = size;
      if (mCurBlock)
         mCurBlock->next = big;
      else
         mCurBlock = big;
      return big->data;
   }
   if (!mCurBlock || mCurBlock->curIndex + taken > mChunkSize)
      mCurBlock = newBlock(mChunkSize, mCurBlock);
   void* piece = mCurBlock->data + mCurBlock->curIndex;
   mCurBlock->curIndex += U32(taken);
   return piece;
}

void DataChunker::freeBlocks()
{
   while (mCurBlock)
   {
      DataBlock* next = mCurBlock->next;
      delete[] mCurBlock->data;
      delete mCurBlock;
      mCurBlock = next;
   }
}

U32 DataChunker::getBlockCount() const
{
   U32 count = 0;
   for (DataBlock* block = mCurBlock; block; block = block->next)
      count++;
   return count;
}
