// Internal layout of the engine's memory manager, shared by its source files.
//
// The address range is split into HeapCount equal parts, one per heap (memoryManagerHeaps.h):
// each heap has its own free tree, pages and lock, and every block lives in the part of the
// heap it came from, so its address names the heap it goes back to.
//
// Blocks keep a 16-byte header and payloads in multiples of 16 on a 64-bit machine by storing
// every link as a 32-bit reference: the distance from the start of one reserved address range
// (the arena) in 16-byte units. All block and node pages live in that range (a block too
// large for a block page has a mapping of its own and no neighbours to link), so a reference
// reaches up to 64 GB, a free block's links (two list neighbours and its tree node) fit in the
// smallest 16-byte payload, and a tree node fits in 32 bytes. The arena's first 32 bytes hold the nil
// node that ends every heap's free tree, so reference 0 is both "no block" and the nil node.
#pragma once

#include <cstddef>

#include "platform/types.h"

class Mutex;

namespace MemoryHeap
{
struct Heap;

typedef U32 Ref;

constexpr U32 Unit = 16;
constexpr U32 BlockHeaderSize = 16;
constexpr U32 PageHeaderSize = 32;
// A free remainder is split off only when it can hold a header and one 16-byte unit.
constexpr U32 MinSplitRemainder = BlockHeaderSize + Unit;
constexpr U32 MinBlockPageSize = 8 * 1024 * 1024;
constexpr U32 NodePageDataSize = 64 * 1024;
// The largest payload whose page size (header and block header included) fits in 32 bits.
constexpr U64 MaxPayload = (U64(U32_MAX) - PageHeaderSize - BlockHeaderSize) & ~U64(Unit - 1);

enum BlockFlags : U32
{
   FlagFree = 0,
   FlagInUse = 1,
   FlagArray = 3,
   // Free, but held in a thread's cache rather than the free tree: not in use, so freeing it
   // again is caught, and not free to the tree, so no neighbour merges with it.
   FlagCached = 4,
   FlagMoved = 8,
};

enum NodeColour : U32
{
   Red = 0,
   Black = 1,
};

// Immediately in front of every payload.
struct __attribute__((may_alias)) BlockHeader
{
   Ref next;  // the block that follows in the same page; 0 at the page's end
   Ref prev;  // the block in front in the same page; 0 at the page's start
   U32 size;  // payload bytes, a multiple of 16
   U32 flags; // BlockFlags
};

// The first words of a free block's payload.
struct __attribute__((may_alias)) FreeLinks
{
   Ref nextFree; // list of free blocks of the same size, oldest first
   Ref prevFree;
   Ref node;     // the tree node of that size
};

// One node of the free tree per distinct free size.
struct __attribute__((may_alias)) TreeNode
{
   U32 size;
   Ref parent; // also links spare nodes on the node free list
   Ref left;
   Ref right;
   U32 colour;
   Ref head;   // free blocks of this size: allocation takes the head, freeing joins the tail
   Ref tail;
   U32 unused;
};

// Start of every page; the page's data follows the 32-byte header.
struct Page
{
   U32 totalSize;           // header included
   Page* next;              // page list, newest first
   BlockHeader* firstBlock; // null on node pages
   U8* data;
};

static_assert(sizeof(BlockHeader) == BlockHeaderSize && sizeof(FreeLinks) <= Unit);
static_assert(sizeof(TreeNode) == 32 && sizeof(Page) == PageHeaderSize);
constexpr U32 NodesPerPage = NodePageDataSize / sizeof(TreeNode);

extern U8* gArenaBase;
extern U8* gArenaEnd;

inline void* at(Ref ref)
{
   return gArenaBase + U64(ref) * Unit;
}
inline Ref refOf(const void* address)
{
   // Unsigned, so that the division is a shift: an arena address is never below its base.
   return Ref(U64(static_cast<const U8*>(address) - gArenaBase) / Unit);
}
inline BlockHeader* block(Ref ref)
{
   return static_cast<BlockHeader*>(at(ref));
}
inline TreeNode* node(Ref ref)
{
   return static_cast<TreeNode*>(at(ref));
}
inline FreeLinks* freeLinks(BlockHeader* b)
{
   return reinterpret_cast<FreeLinks*>(b + 1);
}
inline void* payloadOf(BlockHeader* b)
{
   return b + 1;
}
inline BlockHeader* headerOf(const void* payload)
{
   return const_cast<BlockHeader*>(static_cast<const BlockHeader*>(payload) - 1);
}

// A block's flags change without a lock when its thread moves it in or out of its cache,
// while another thread under the heap's lock may read them as a neighbour's. Every access of a
// block's flags that can meet one from another thread goes through these (plain moves on this
// machine, but atomic for the compiler and the checkers).
inline U32 loadFlags(const BlockHeader* b)
{
   return __atomic_load_n(&b->flags, __ATOMIC_RELAXED);
}
inline void storeFlags(BlockHeader* b, U32 flags)
{
   __atomic_store_n(&b->flags, flags, __ATOMIC_RELAXED);
}
// A block's previous link changes without a lock when its previous neighbour, held in a
// thread's cache, is split there; a thread under the heap's lock may read it meanwhile as it
// frees the block. The link is published after the new neighbour's header is complete.
inline Ref loadPrev(const BlockHeader* b)
{
   return __atomic_load_n(&b->prev, __ATOMIC_ACQUIRE);
}
inline void storePrev(BlockHeader* b, Ref ref)
{
   __atomic_store_n(&b->prev, ref, __ATOMIC_RELEASE);
}
inline bool isFreeInTree(const BlockHeader* b)
{
   return loadFlags(b) == FlagFree;
}

// Arena and pages (memoryManagerArena.cpp).
// Takes a page with dataSize bytes of data from the heap's part of the arena and puts it at the
// head of the heap's page list; null when that part cannot supply it. The heap's lock is held.
Page* takePage(Heap& heap, U64 dataSize);
// Shows the out-of-memory message, releases every page and ends the process with -1.
[[noreturn]] void outOfMemory();

// The free tree of a heap (memoryManagerTree.cpp); callers hold the heap's lock.
void insertFree(Heap& heap, BlockHeader* b);
void removeFree(Heap& heap, BlockHeader* b);
// The head block of the smallest free size that is at least size, or null.
BlockHeader* findBestFit(Heap& heap, U32 size);

// Block pages and splitting (memoryManager.cpp); callers hold the heap's lock.
// Whether takeBlock may add a block page to the heap when its tree has no fit.
enum class PageUse
{
   Allowed,
   Refused,
};
// A block of at least size bytes, out of the heap's free tree and not yet split: the best fit,
// or (when pageUse allows) the only block of a new block page; null when the tree has no fit and
// no page may be, or can be, added.
BlockHeader* takeBlock(Heap& heap, U32 size, PageUse pageUse = PageUse::Allowed);
// Cuts b down to size bytes when the rest can form a free block; the rest joins the tree.
void split(Heap& heap, BlockHeader* b, U32 size);
// Cuts b down to size bytes and returns the rest as a block of its own with restFlags, outside
// the tree; b must hold at least size + MinSplitRemainder bytes. Runs without the lock on a
// block in the calling thread's cache.
BlockHeader* cutFront(BlockHeader* b, U32 size, U32 restFlags);
// Frees b into its heap's tree, merging it with free neighbours.
void releaseLocked(Heap& heap, BlockHeader* b);

// The allocation counter (memoryManager.cpp): every heap counts the allocations made under its
// lock, and the registry those of mapped blocks and of ended threads' caches. countedAllocations
// adds them up with the live caches' counts (the registry lock held); countAllocation counts
// one allocation (two steps) in counter and stops at the allocation break.
extern U32 gRegistryAllocations;
U32 countedAllocations();
void countAllocation(U32& counter);

// Blocks too large for a block page (memoryManagerLarge.cpp): each has a mapping of its own
// that goes back to the system when the block is freed, so memory in use follows what is live.
// True when a block of size bytes at this alignment gets a mapping of its own.
bool needsOwnMapping(U32 size, std::size_t alignment);
void* allocateMapped(U32 size, std::size_t alignment, U32 flags);
// True when p is the payload of a live mapped block; takes the registry lock.
bool isMappedPayload(const void* p);
// Frees a mapped block; false when p is not the payload of one.
bool releaseMapped(void* p);
// Resizes a mapped block of alignment 16 to another size that needs its own mapping, keeping
// its contents; null when p cannot be remapped (then the caller moves it).
void* remapMapped(void* p, U32 size);
// Null when every mapped block's header and page hold, else a description; registry lock held.
const char* checkMapped();
// Gives every mapping back to the system (the out-of-memory path).
void releaseAllMapped();

// The allocator's recursive Mutex (memoryManager.cpp), held for a scope. It guards what all
// threads share beyond the heaps: the list of threads' caches, the mapped blocks and the
// registry's counter. A thread that holds it takes no heap's lock.
class RegistryLock
{
public:
   RegistryLock();
   ~RegistryLock();
   RegistryLock(const RegistryLock&) = delete;
   RegistryLock& operator=(const RegistryLock&) = delete;

private:
   Mutex* mMutex;
};

// Allocation and release of payloads (memoryManager.cpp), as operator new and delete use them.
void* allocate(std::size_t n, std::size_t alignment, U32 flags);
void release(void* p);
} // namespace MemoryHeap
