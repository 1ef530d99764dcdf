// Blocks of whole pages mapped for themselves. A large text that is read once from its front
// (a script while it compiles) gives its leading pages back to the system as it is consumed,
// so that the memory it takes shrinks with what is left of it to read.
#pragma once

#include "platform/types.h"

namespace Platform
{
// A zeroed block of at least bytes bytes (a whole number of pages); null when the system has
// no room for it.
char* allocatePageBuffer(U64 bytes);
// A block of bytes bytes of address space (a whole number of pages) whose pages take memory
// only once written, none being set aside for them before; null when the system refuses it.
// Freed with freePageBuffer.
char* reservePageBuffer(U64 bytes);
// Gives back the whole pages among the first bytes bytes of the block; they read as zero
// afterwards and the block keeps its size.
void releasePageBufferFront(char* block, U64 bytes);
// Gives back the whole pages of a block of bytes bytes that lie past its first keptBytes
// bytes, which stay mapped as they were: the block's size is keptBytes from then on.
void shrinkPageBuffer(char* block, U64 bytes, U64 keptBytes);
// Frees a block of that size from allocatePageBuffer; null is ignored.
void freePageBuffer(char* block, U64 bytes);
} // namespace Platform
