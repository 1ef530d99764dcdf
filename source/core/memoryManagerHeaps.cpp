// The memory manager's heaps and their locks.
#include "core/memoryManagerHeaps.h"

namespace MemoryHeap
{
Heap gHeaps[HeapCount];
U32 gHeapShift = 0;
} // namespace MemoryHeap

using namespace MemoryHeap;

namespace
{
constexpr U32 SpinAttempts = 100;

// Tree work is short, so a waiter spins briefly before it sleeps: handing the lock over
// through the kernel costs more than the work itself.
void lockHeap(Heap& heap)
{
   if (pthread_mutex_trylock(&heap.mutex) == 0)
      return;
   for (U32 spin = 0; spin < SpinAttempts; spin++)
   {
      __builtin_ia32_pause();
      if (pthread_mutex_trylock(&heap.mutex) == 0)
         return;
   }
   pthread_mutex_lock(&heap.mutex);
}
} // namespace

MemoryHeap::HeapLock::HeapLock(Heap& heap) : mHeap(heap)
{
   lockHeap(heap);
}

MemoryHeap::HeapLock::~HeapLock()
{
   pthread_mutex_unlock(&mHeap.mutex);
}

MemoryHeap::EveryHeapLock::AllHeaps::AllHeaps()
{
   for (Heap& heap : gHeaps)
      lockHeap(heap);
}

MemoryHeap::EveryHeapLock::AllHeaps::~AllHeaps()
{
   for (U32 i = HeapCount; i-- > 0;)
      pthread_mutex_unlock(&gHeaps[i].mutex);
}
