// Internal layout of the engine's memory manager, shared by its source files.
//
// Blocks keep a 16-byte header and payloads in multiples of 16 on a 64-bit machine by storing
// every link as a 32-bit reference: the distance from the start of one reserved address range
// (the arena) in 16-byte units. All pages live in that range, so a reference reaches up to
// 64 GB, a free block's links (two list neighbours and its tree node) fit in the smallest
// 16-byte payload, and a tree node fits in 32 bytes. The arena's first 32 bytes hold the nil
// node of the free tree, so reference 0 is both "no block" and the nil node.
#pragma once

#include <cstddef>

#include "platform/types.h"

class Mutex;

namespace MemoryHeap
{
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

inline void* at(Ref ref)
{
   return gArenaBase + U64(ref) * Unit;
}
inline Ref refOf(const void* address)
{
   return Ref((static_cast<const U8*>(address) - gArenaBase) / Unit);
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

// Arena and pages (memoryManagerArena.cpp).
// Takes a page with dataSize bytes of data from the arena and puts it at the head of the page
// list; ends the process through outOfMemory when the arena cannot supply it.
Page* takePage(U64 dataSize);
// The newest page, for walking the page list.
Page* pageList();
// True when p could be a payload handed out by the arena.
bool isArenaPayload(const void* p);
// Shows the out-of-memory message, releases every page and ends the process with -1.
[[noreturn]] void outOfMemory();

// The free tree (memoryManagerTree.cpp); callers hold the heap lock.
void insertFree(BlockHeader* b);
void removeFree(BlockHeader* b);
// The head block of the smallest free size that is at least size, or null.
BlockHeader* findBestFit(U32 size);
Ref treeRoot();
Ref nodeFreeList();

// The allocator's recursive lock (memoryManager.cpp), held for a scope.
class HeapLock
{
public:
   HeapLock();
   ~HeapLock();
   HeapLock(const HeapLock&) = delete;
   HeapLock& operator=(const HeapLock&) = delete;

private:
   Mutex* mMutex;
};

// Allocation and release of payloads (memoryManager.cpp), as operator new and delete use them.
void* allocate(std::size_t n, std::size_t alignment, U32 flags);
void release(void* p);
} // namespace MemoryHeap
