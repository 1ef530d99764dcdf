// LineBreakTable: a code block's line-break pairs, (line, ip) in ip order, each with the
// opcode its ip held when the block was readied to run (a breakpoint written over it runs it).
//
// The pairs are packed as bytes: each is its opcode byte, then its ip and its line as the
// differences from the pair before (zigzag varints, so a line that steps back costs no more
// than one that steps on). A statement's pair takes about three bytes where two words took
// eight. Every CheckpointStride-th pair starts a checkpoint that holds where its bytes begin,
// the ip and line of the pair before it and its own ip, so a look-up by ip searches the
// checkpoints and then decodes at most CheckpointStride pairs.
#pragma once

#include "platform/types.h"

class LineBreakTable
{
public:
   struct Pair
   {
      U32 line;
      U32 ip;
      U32 opcode;
   };

   LineBreakTable() = default;
   ~LineBreakTable() { clear(); }
   LineBreakTable(const LineBreakTable&) = delete;
   LineBreakTable& operator=(const LineBreakTable&) = delete;
   // Takes the other's pairs, leaving it empty.
   void takeFrom(LineBreakTable& other);

   // Frees the pairs.
   void clear();
   // Room for at least bytes bytes of packed pairs without growing (pages not yet written
   // take no memory).
   void reserveBytes(U32 bytes);
   // Adds a pair after the others, with opcode 0.
   void append(U32 line, U32 ip);
   // Cuts the storage to what the pairs use.
   void shrinkToFit();

   U32 size() const { return mCount; }
   // The pair at index (below size()).
   Pair at(U32 index) const;
   // The last pair whose ip is not above ip, assuming the pairs ascend by ip; false when ip
   // lies before the first pair's ip or after the last pair's.
   bool findByIp(U32 ip, Pair& pair) const;
   // Sets each pair's opcode to the low byte of the code word at its ip (every ip below the
   // code's size).
   void setOpcodes(const U32* code);

   // Calls visit(const Pair&) for each pair in order while it returns true.
   template <typename Visit>
   void forEach(Visit&& visit) const
   {
      if (!mCount)
         return;
      Cursor cursor(*this, 0);
      for (U32 i = 0; i < mCount; i++)
         if (!visit(cursor.next()))
            return;
   }

private:
   static constexpr U32 CheckpointStride = 32;
   // Longest packed pair: the opcode byte and two five-byte varints.
   static constexpr U32 MaxPairBytes = 11;

   struct Checkpoint
   {
      U32 offset; // of the first pair's bytes
      U32 ipBefore; // of the pair before it (0 for the first)
      U32 lineBefore;
      U32 ip; // of its first pair
   };

   // Decodes pairs one after another from a checkpoint.
   class Cursor
   {
   public:
      Cursor(const LineBreakTable& table, U32 checkpoint);
      Pair next();

   private:
      const U8* mAt;
      U32 mIp;
      U32 mLine;
   };

   void growBytes(U32 needed);

   U8* mBytes = nullptr; // Memory::alloc
   U32 mByteCount = 0;
   U32 mByteCapacity = 0;
   Checkpoint* mCheckpoints = nullptr; // Memory::alloc
   U32 mCheckpointCapacity = 0;
   U32 mCount = 0;
   U32 mLastIp = 0;
   U32 mLastLine = 0;
};
