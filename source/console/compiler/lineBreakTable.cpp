/*
 * Packs (line, ip) pairs into one byte stream and decodes them by index, by ip or in sequence.
 * Each pair is stored as a step from the pair before, so append keeps the last ip and line as its
 * encoding state, and a Cursor carries the same two values while decoding. Decoding can therefore
 * start only at a checkpoint, which append records just before the first bytes of its stretch. The
 * opcode bytes start as 0 and setOpcodes fills them in place, so no offset changes.
 */
#include "console/compiler/lineBreakTable.h"

#include "core/doubledCapacity.h"
#include "core/memory.h"

namespace
{
// A difference of two 32-bit words as a signed step, zigzagged so that small steps either
// way have small codes.
U32 zigzag(U32 value, U32 previous)
{
   U32 step = value - previous;
   // The sign moves to bit 0: from 12 to 14 gives 4, from 12 to 10 gives 3. Unsigned wraparound
   // keeps every difference reversible.
   return (step << 1) ^ (0u - (step >> 31));
}

U32 unzigzag(U32 code, U32 previous)
{
   return previous + ((code >> 1) ^ (0u - (code & 1)));
}

U8* writeVarint(U8* at, U32 value)
{
   // Seven bits a byte, lowest first, with the high bit set on all but the last: 300 becomes AC
   // 02.
   while (value >= 0x80)
   {
      *at++ = U8(value | 0x80);
      value >>= 7;
   }
   *at++ = U8(value);
   return at;
}

template <typename Byte>
U32 readVarint(Byte*& at)
{
   U32 value = 0;
   for (U32 shift = 0;; shift += 7)
   {
      U8 byte = *at++;
      value |= U32(byte & 0x7f) << shift;
      if (byte < 0x80)
         return value;
   }
}
} // namespace

LineBreakTable::Cursor::Cursor(const LineBreakTable& table, U32 checkpoint)
{
   const Checkpoint& start = table.mCheckpoints[checkpoint];
   mAt = table.mBytes + start.offset;
   mIp = start.ipBefore;
   mLine = start.lineBefore;
}

LineBreakTable::Pair LineBreakTable::Cursor::next()
{
   U32 opcode = *mAt++;
   mIp = unzigzag(readVarint(mAt), mIp);
   mLine = unzigzag(readVarint(mAt), mLine);
   return {mLine, mIp, opcode};
}

void LineBreakTable::takeFrom(LineBreakTable& other)
{
   // Without this test, clear would free the very storage about to be taken.
   if (&other == this)
      return;
   clear();
   mBytes = other.mBytes;
   mByteCount = other.mByteCount;
   mByteCapacity = other.mByteCapacity;
   mCheckpoints = other.mCheckpoints;
   mCheckpointCapacity = other.mCheckpointCapacity;
   mCount = other.mCount;
   mLastIp = other.mLastIp;
   mLastLine = other.mLastLine;
   other.mBytes = nullptr;
   other.mCheckpoints = nullptr;
   other.mByteCount = other.mByteCapacity = other.mCheckpointCapacity = other.mCount = 0;
   other.mLastIp = other.mLastLine = 0;
}

void LineBreakTable::clear()
{
   Memory::free(mBytes);
   Memory::free(mCheckpoints);
   mBytes = nullptr;
   mCheckpoints = nullptr;
   mByteCount = mByteCapacity = mCheckpointCapacity = mCount = 0;
   mLastIp = mLastLine = 0;
}

void LineBreakTable::reserveBytes(U32 bytes)
{
   if (bytes <= mByteCapacity)
      return;
   mBytes = static_cast<U8*>(Memory::realloc(mBytes, bytes));
   mByteCapacity = bytes;
}

void LineBreakTable::growBytes(U32 needed)
{
   if (needed <= mByteCapacity)
      return;
   // A large block is remapped rather than copied.
   reserveBytes(doubledCapacity(mByteCapacity, needed, 64));
}

void LineBreakTable::append(U32 line, U32 ip)
{
   if (mCount % CheckpointStride == 0)
   {
      U32 checkpoint = mCount / CheckpointStride;
      if (checkpoint >= mCheckpointCapacity)
      {
         mCheckpointCapacity = mCheckpointCapacity ? mCheckpointCapacity * 2 : 16;
         mCheckpoints =
            static_cast<Checkpoint*>(Memory::realloc(mCheckpoints, U64(mCheckpointCapacity) * sizeof(Checkpoint)));
      }
      // Must precede the updates of mLastIp and mLastLine below, as the checkpoint needs the
      // values its first pair's steps are counted from.
      mCheckpoints[checkpoint] = {mByteCount, mLastIp, mLastLine, ip};
   }
   // Room for the longest pair is made first, so the writes below need no bounds checks.
   growBytes(mByteCount + MaxPairBytes);
   U8* at = mBytes + mByteCount;
   *at++ = 0;
   at = writeVarint(at, zigzag(ip, mLastIp));
   at = writeVarint(at, zigzag(line, mLastLine));
   mByteCount = U32(at - mBytes);
   mLastIp = ip;
   mLastLine = line;
   mCount++;
}

void LineBreakTable::shrinkToFit()
{
   if (!mCount)
   {
      clear();
      return;
   }
   mBytes = static_cast<U8*>(Memory::realloc(mBytes, mByteCount));
   mByteCapacity = mByteCount;
   mCheckpointCapacity = (mCount + CheckpointStride - 1) / CheckpointStride;
   mCheckpoints =
      static_cast<Checkpoint*>(Memory::realloc(mCheckpoints, U64(mCheckpointCapacity) * sizeof(Checkpoint)));
}

LineBreakTable::Pair LineBreakTable::at(U32 index) const
{
   // Index 70 starts at checkpoint 2, whose first pair is 64, and decodes six more.
   Cursor cursor(*this, index / CheckpointStride);
   Pair pair = cursor.next();
   for (U32 i = index % CheckpointStride; i; i--)
      pair = cursor.next();
   return pair;
}

bool LineBreakTable::findByIp(U32 ip, Pair& pair) const
{
   if (!mCount || ip < mCheckpoints[0].ip || ip > mLastIp)
      return false;
   // The last checkpoint whose first pair's ip is not above ip, then the last pair of its
   // stretch (or the next's first) that is not above it.
   U32 low = 0;
   U32 high = (mCount + CheckpointStride - 1) / CheckpointStride;
   // Checkpoint low is never above ip; high is above it or one past the last.
   while (high - low > 1)
   {
      U32 middle = (low + high) / 2;
      if (mCheckpoints[middle].ip <= ip)
         low = middle;
      else
         high = middle;
   }
   Cursor cursor(*this, low);
   pair = cursor.next();
   // Among pairs of equal ip the last one wins. The bound on i keeps the cursor from reading past
   // the final pair.
   for (U32 i = low * CheckpointStride + 1; i < mCount; i++)
   {
      Pair following = cursor.next();
      if (following.ip > ip)
         break;
      pair = following;
   }
   return true;
}

void LineBreakTable::setOpcodes(const U32* code)
{
   U8* at = mBytes;
   U32 ip = 0;
   for (U32 i = 0; i < mCount; i++)
   {
      U8* opcode = at++;
      ip = unzigzag(readVarint(at), ip);
      // The line is decoded only to step over its bytes to the next pair.
      readVarint(at);
      *opcode = U8(code[ip]);
   }
}
