// The engine's allocation interface. Growable storage (vectors, string-table buckets, bit
// streams) resizes through Memory::realloc; everything else allocates with new and delete,
// which the engine's own memory manager replaces unless the build uses the system allocator.
#pragma once

#include <cstddef>

namespace Memory
{
// Allocates n bytes (as operator new does); 0 bytes gives a unique valid pointer.
void* alloc(std::size_t n);
// Frees memory from alloc, realloc or operator new; null is ignored.
void free(void* p);
// Resizes a block: null allocates, 0 frees and returns null, otherwise the block keeps its
// contents up to the smaller of the two sizes and may move.
void* realloc(void* p, std::size_t n);
} // namespace Memory
