// PiecePool: pieces of one size cut from chunked blocks and, once given back, kept on a free
// list for the next taker, so that records made and dropped by the thousand a second (an
// object's notification records and field entries, a connection's ghost and event records)
// cost a few instructions each and no heap call. Nothing goes back to the heap while the pool
// lives. A piece given back keeps its contents but its first pointer's worth of bytes, which
// hold the free list's link until the piece is taken again.
#pragma once

#include "core/dataChunker.h"
#include "platform/types.h"

class PiecePool
{
public:
   // Pieces start on the boundary given (see DataChunker::alloc): a piece of one cache line
   // aligned to the line is read with one miss.
   explicit PiecePool(U32 pieceSize, U32 chunkSize = DataChunker::ChunkSize, U32 alignment = DataChunker::Alignment)
      : mChunker(chunkSize), mPieceSize(pieceSize < sizeof(FreePiece) ? U32(sizeof(FreePiece)) : pieceSize),
        mAlignment(alignment)
   {
   }
   PiecePool(const PiecePool&) = delete;
   PiecePool& operator=(const PiecePool&) = delete;

   // A piece of the pool's size on the pool's boundary: the last one given back when there
   // is one.
   void* take()
   {
      mLive++;
      FreePiece* piece = mFree;
      if (!piece)
         return mChunker.alloc(mPieceSize, mAlignment);
      mFree = piece->next;
      // The next take reads the next free piece's link.
      __builtin_prefetch(mFree);
      return piece;
   }
   void give(void* piece)
   {
      mLive--;
      FreePiece* freed = static_cast<FreePiece*>(piece);
      freed->next = mFree;
      mFree = freed;
   }
   // Pieces taken and not given back.
   U32 getLiveCount() const { return mLive; }

private:
   struct FreePiece
   {
      FreePiece* next;
   };

   DataChunker mChunker;
   FreePiece* mFree = nullptr;
   U32 mPieceSize;
   U32 mAlignment;
   U32 mLive = 0;
};
