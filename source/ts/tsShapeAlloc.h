// TSShapeAlloc: the assembly buffer a shape and its meshes are built from. A shape file's buffer
// holds three streams (32-bit words, 16-bit values, bytes); assembly runs twice over them, a
// counting pass that only adds up the bytes the shape's block needs, then a copying pass into
// the block allocated in between. Every read is checked against its stream: a read past the end
// marks the assembly failed and yields zeros, so a malformed count never reaches memory.
// The same object also collects the three streams when a shape or mesh is written out.
#pragma once

#include <cstring>
#include <vector>

#include "platform/types.h"

// One stream of the buffer, read and written in elements of T.
template <class T>
class TSAllocStream
{
public:
   void setRead(const T* base, U32 count)
   {
      mBase = base;
      mCount = count;
      mPosition = 0;
   }
   U32 remaining() const { return mCount - mPosition; }
   const T* current() const { return mBase + mPosition; }
   // True (and the stream advanced) when n elements are left; else the stream is spent.
   bool take(S64 n, const T*& at)
   {
      if (n < 0 || U64(n) > remaining())
      {
         mPosition = mCount;
         at = nullptr;
         return false;
      }
      at = mBase + mPosition;
      mPosition += U32(n);
      return true;
   }

   std::vector<T> mWrite;
   T mGuardWritten = 0;
   T mGuardRead = 0;

private:
   const T* mBase = nullptr;
   U32 mCount = 0;
   U32 mPosition = 0;
};

class TSShapeAlloc
{
public:
   // Write buffers grow by this many elements at a time.
   static constexpr U32 WriteGrowth = 1024;

   // Starts reading the three streams (counts in elements of each width). With clear, the block
   // destination and the running size are reset too (the counting pass).
   void setRead(const S32* words, U32 wordCount, const S16* shorts, U32 shortCount, const S8* bytes,
                U32 byteCount, bool clear);
   // Allocates the block of the counted size (zeroed) and starts the copying pass into it; the
   // caller owns the returned memory (freed with delete[]).
   U8* doAlloc();
   U32 getSize() const { return mSize; }
   bool isCounting() const { return mDest == nullptr; }

   bool failed() const { return mFailed; }
   void fail() { mFailed = true; }
   // The block size first asked for beyond what the streams allow (0 when none was), and that
   // bound: a count larger than the data behind it.
   U64 getRefusedSize() const { return mRefusedSize; }
   U64 getLimit() const { return mLimit; }
   // False (and the assembly failed) when n items of itemSize elements are not left in the
   // 32-bit stream; used before a count drives reserving room in the block.
   bool checkCount32(S32 n, U32 itemSize);

   // A skipped mesh reserves nothing (multiplier 0).
   void setSkip(bool skip) { mMultiplier = skip ? 0 : 1; }

   // 32-bit stream.
   S32 get32();
   bool get32(S32* dest, S32 n);
   const S32* getPointer32(S32 n);
   S32* allocShape32(S32 n) { return reserve<S32>(n); }
   // Copies n words into the block; in the counting pass null, or the words in the stream when
   // returnSomething is set. Null too when the stream does not hold n words.
   S32* copyToShape32(S32 n, bool returnSomething = false);

   S16 get16();
   const S16* getPointer16(S32 n);
   S16* allocShape16(S32 n) { return reserve<S16>(n); }
   S16* copyToShape16(S32 n, bool returnSomething = false);

   S8 get8();
   // The NUL-terminated text at the 8-bit stream's position, the stream advanced past its NUL;
   // null (and the assembly failed) when no NUL is left in the stream.
   const char* getString8(S32& length);
   const S8* getPointer8(S32 n);
   S8* allocShape8(S32 n) { return reserve<S8>(n); }
   S8* copyToShape8(S32 n, bool returnSomething = false);

   // Room for n objects of T in the block, aligned for T.
   template <class T>
   T* reserve(S32 n)
   {
      align(alignof(T) < 4 ? 1 : U32(alignof(T)));
      return static_cast<T*>(reserveBytes(S64(n) * S64(sizeof(T))));
   }
   // Aligns the block to 4 bytes.
   void align32() { align(4); }
   void align(U32 boundary);

   // Reads one value from each stream and compares them with the running counters; a mismatch
   // fails the assembly.
   bool checkGuard();
   // Writes the three running counters and advances them.
   void setGuard();

   // Write buffers.
   void set32(S32 value) { append(m32, &value, 1); }
   void copyToBuffer32(const S32* values, S32 n) { append(m32, values, n); }
   void set16(S16 value) { append(m16, &value, 1); }
   void copyToBuffer16(const S16* values, S32 n) { append(m16, values, n); }
   void set8(S8 value) { append(m8, &value, 1); }
   void copyToBuffer8(const S8* values, S32 n) { append(m8, values, n); }
   // Empties the write buffers and their counters.
   void clearWrite();
   // The three written streams as one buffer of words, the 16- and 8-bit streams padded to whole
   // words, with where they start; the write buffers are then emptied.
   std::vector<S32> takeWritten(U32& start16, U32& start8);
   const std::vector<S32>& written32() const { return m32.mWrite; }
   const std::vector<S16>& written16() const { return m16.mWrite; }
   const std::vector<S8>& written8() const { return m8.mWrite; }

private:
   void* reserveBytes(S64 bytes);
   template <class T>
   T readOne(TSAllocStream<T>& stream);
   template <class T>
   const T* pointer(TSAllocStream<T>& stream, S32 n);
   template <class T>
   T* copyToShape(TSAllocStream<T>& stream, S32 n, bool returnSomething);
   template <class T>
   static void append(TSAllocStream<T>& stream, const T* values, S32 n)
   {
      if (n <= 0)
         return;
      std::vector<T>& buffer = stream.mWrite;
      size_t needed = buffer.size() + size_t(n);
      if (needed > buffer.capacity())
         buffer.reserve((needed / WriteGrowth + 1) * WriteGrowth);
      buffer.insert(buffer.end(), values, values + n);
   }

   TSAllocStream<S32> m32;
   TSAllocStream<S16> m16;
   TSAllocStream<S8> m8;
   U8* mDest = nullptr;
   U32 mSize = 0;
   U32 mCapacity = 0;
   U64 mLimit = 0;
   U64 mRefusedSize = 0;
   U32 mMultiplier = 1;
   bool mFailed = false;
};
