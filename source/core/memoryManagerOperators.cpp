// The global operator new and delete, every form, served by the engine's memory manager.
// Nothing ever comes back null: a heap that cannot grow ends the program, so the throwing and
// the nothrow forms behave the same.
#include <new>

#include "core/memoryManagerHeap.h"

using MemoryHeap::allocate;
using MemoryHeap::FlagArray;
using MemoryHeap::FlagInUse;
using MemoryHeap::release;
using MemoryHeap::Unit;

void* operator new(std::size_t n)
{
   return allocate(n, Unit, FlagInUse);
}

void* operator new[](std::size_t n)
{
   return allocate(n, Unit, FlagArray);
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
   return allocate(n, Unit, FlagInUse);
}

void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
   return allocate(n, Unit, FlagArray);
}

void* operator new(std::size_t n, std::align_val_t alignment)
{
   return allocate(n, std::size_t(alignment), FlagInUse);
}

void* operator new[](std::size_t n, std::align_val_t alignment)
{
   return allocate(n, std::size_t(alignment), FlagArray);
}

void* operator new(std::size_t n, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
   return allocate(n, std::size_t(alignment), FlagInUse);
}

void* operator new[](std::size_t n, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
   return allocate(n, std::size_t(alignment), FlagArray);
}

// Every delete form frees the same way: the block's header knows its size and position.
void operator delete(void* p) noexcept
{
   release(p);
}

void operator delete[](void* p) noexcept
{
   release(p);
}

void operator delete(void* p, std::size_t) noexcept
{
   release(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
   release(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
   release(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
   release(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
   release(p);
}

void operator delete[](void* p, std::align_val_t) noexcept
{
   release(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
   release(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
   release(p);
}

void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
   release(p);
}

void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
   release(p);
}
