// The process-wide frame allocator: one buffer taken at library initialisation, handed out
// by raising a water mark.
#include "core/frameAllocator.h"

// Hands out scratch memory from one static buffer by moving smWaterMark upward. No block is freed
// singly: putting back an earlier mark releases everything allocated since, so init has to come
// before the first alloc.
U8* FrameAllocator::smBuffer = nullptr;
U32 FrameAllocator::smWaterMark = 0;
U32 FrameAllocator::smSize = 0;

void FrameAllocator::init(U32 size)
{
   AssertFatal(smBuffer == nullptr, "FrameAllocator::init - already initialised");
   smBuffer = new U8[size];
   smWaterMark = 0;
   smSize = size;
}

void FrameAllocator::destroy()
{
   delete[] smBuffer;
   smBuffer = nullptr;
   smWaterMark = 0;
   smSize = 0;
}

void* FrameAllocator::alloc(U32 size)
{
   AssertFatal(smBuffer != nullptr, "FrameAllocator::alloc - allocator not initialised");
   // Computed in 64 bits so that neither the rounding nor start + size can wrap. With the mark at
   // 13, a request for 10 bytes starts at 16 and leaves the mark at 26.
   U64 start = (U64(smWaterMark) + (Alignment - 1)) & ~U64(Alignment - 1);
   AssertFatal(start + size <= smSize,
               formatToScratch("FrameAllocator::alloc - out of frame memory: %u bytes asked, %u of %u free",
                               size, smSize - smWaterMark, smSize));
   smWaterMark = U32(start + size);
   return smBuffer + start;
}

void FrameAllocator::setWaterMark(U32 waterMark)
{
   AssertFatal(waterMark <= smSize, "FrameAllocator::setWaterMark - mark beyond the buffer");
   smWaterMark = waterMark;
}
