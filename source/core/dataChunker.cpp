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

DataChunker::DataBlock* DataChunker::newBlock(U64 size, DataBlock* next)
{
   DataBlock* block = new DataBlock;
   block->next = next;
   block->data = new U8[size];
   block->curIndex = 0;
   return block;
}

namespace
{
// The bytes from place to the next boundary of the alignment.
U32 paddingTo(const U8* place, U32 alignment)
{
   return U32(-reinterpret_cast<uintptr_t>(place) & (alignment - 1));
}
} // namespace

void* DataChunker::alloc(U32 size, U32 alignment)
{
   AssertFatal(alignment >= Alignment && alignment <= MostAlignment && !(alignment & (alignment - 1)),
               "DataChunker - alignment out of range");
   // Pieces advance the used count by their size raised to the alignment, so every piece
   // starts aligned (block data from new[] is aligned for any type); a wider boundary than
   // that is reached by skipping bytes before the piece.
   U64 taken = (U64(size) + (Alignment - 1)) & ~U64(Alignment - 1);
   const U32 mostPadding = alignment > Alignment ? alignment - 1 : 0;
   if (taken + mostPadding > mChunkSize)
   {
      // Too big for any block: a block of its own, kept behind the current one so that the
      // current block goes on serving small pieces.
      DataBlock* big = newBlock(U64(size) + mostPadding, mCurBlock ? mCurBlock->next : nullptr);
      big->curIndex = size;
      if (mCurBlock)
         mCurBlock->next = big;
      else
         mCurBlock = big;
      return big->data + paddingTo(big->data, alignment);
   }
   U32 padding = mCurBlock ? paddingTo(mCurBlock->data + mCurBlock->curIndex, alignment) : 0;
   if (!mCurBlock || mCurBlock->curIndex + padding + taken > mChunkSize)
   {
      mCurBlock = newBlock(mChunkSize, mCurBlock);
      padding = paddingTo(mCurBlock->data, alignment);
   }
   void* piece = mCurBlock->data + mCurBlock->curIndex + padding;
   mCurBlock->curIndex += padding + U32(taken);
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
