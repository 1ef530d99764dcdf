// FrameAllocator: the process-wide bump allocator for per-call scratch memory, and FrameTemp,
// a scoped buffer taken from it. Buffers are released by restoring the water mark, so they
// must be released in reverse order of their creation (scoped use guarantees it).
#pragma once

#include <type_traits>

#include "platform/platformAssert.h"
#include "platform/types.h"

class FrameAllocator
{
public:
   // Size library initialisation gives the buffer: 3 MB.
   static constexpr U32 DefaultSize = 3 * 1024 * 1024;
   // Every allocation starts on this boundary, enough for pointers and doubles.
   static constexpr U32 Alignment = 8;

   // Takes a buffer of size bytes; the water mark starts at 0.
   static void init(U32 size);
   // Frees the buffer; water mark and size become 0.
   static void destroy();
   // Raises the water mark to a multiple of Alignment, returns the buffer at that mark and
   // advances the mark by size. Asking for more than the free space is a fatal error.
   static void* alloc(U32 size);

   static U32 getWaterMark() { return smWaterMark; }
   static void setWaterMark(U32 waterMark);
   static U32 getSize() { return smSize; }
   // Bytes left above the water mark; callers that may need more use the heap instead.
   static U32 getFreeSpace() { return smSize - smWaterMark; }
   static bool isInitialized() { return smBuffer != nullptr; }

private:
   static U8* smBuffer;
   static U32 smWaterMark;
   static U32 smSize;
};

// A scratch array of count elements from the frame allocator, released at the end of its
// scope by restoring the water mark it found.
template <class T>
class FrameTemp
{
   static_assert(std::is_trivially_copyable_v<T>, "FrameTemp elements are plain memory, never constructed");

public:
   explicit FrameTemp(U32 count = 1) : mWaterMark(FrameAllocator::getWaterMark())
   {
      AssertFatal(count <= U32_MAX / sizeof(T), "FrameTemp - element count overflows");
      mMemory = static_cast<T*>(FrameAllocator::alloc(U32(count * sizeof(T))));
      mCount = count;
   }
   ~FrameTemp()
   {
      AssertFatal(FrameAllocator::getWaterMark() >= mWaterMark,
                  "FrameTemp - buffers released out of order");
      FrameAllocator::setWaterMark(mWaterMark);
   }
   FrameTemp(const FrameTemp&) = delete;
   FrameTemp& operator=(const FrameTemp&) = delete;

   U32 size() const { return mCount; }
   T* address() { return mMemory; }
   const T* address() const { return mMemory; }
   operator T*() { return mMemory; }
   operator const T*() const { return mMemory; }
   T& operator[](U32 index)
   {
      AssertFatal(index < mCount, "FrameTemp - index out of range");
      return mMemory[index];
   }

private:
   U32 mWaterMark;
   U32 mCount;
   T* mMemory;
};
