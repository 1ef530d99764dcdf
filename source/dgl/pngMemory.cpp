// libpng's memory and error callbacks.
#include "dgl/pngMemory.h"

#include "console/console.h"
#include "core/frameAllocator.h"
#include "core/memory.h"
#include "dgl/imageReadErrors.h"

namespace
{
// Each block starts with a header that tells where it came from; 16 bytes keep the heap's
// alignment for what follows.
constexpr png_alloc_size_t HeaderSize = 16;
constexpr U8 FromFrame = 0;
constexpr U8 FromHeap = 1;
} // namespace

// Takes the block from the frame allocator or the heap and hands libpng the address 16 bytes in,
// so release can step back the same distance and read the origin byte.
png_voidp PngMemory::allocate(png_structp, png_alloc_size_t size)
{
   png_alloc_size_t total = size + HeaderSize;
   // An unsigned sum that wraps comes out smaller than size; without this test a huge request
   // would get a tiny block.
   if (total < size)
      return nullptr;
   U8* block;
   // The extra Alignment leaves room for the frame allocator to round the block.
   if (FrameAllocator::isInitialized() && total + FrameAllocator::Alignment <= FrameAllocator::getFreeSpace())
   {
      block = static_cast<U8*>(FrameAllocator::alloc(U32(total)));
      block[0] = FromFrame;
   }
   else
   {
      block = static_cast<U8*>(Memory::alloc(total));
      block[0] = FromHeap;
   }
   return block + HeaderSize;
}

// A frame block is left alone here: its space comes back when the enclosing Scope restores the
// water mark.
void PngMemory::release(png_structp, png_voidp pointer)
{
   if (!pointer)
      return;
   U8* block = static_cast<U8*>(pointer) - HeaderSize;
   if (block[0] == FromHeap)
      Memory::free(block);
}

PngMemory::Scope::Scope() : mWaterMark(FrameAllocator::isInitialized() ? FrameAllocator::getWaterMark() : 0) {}

PngMemory::Scope::~Scope()
{
   if (FrameAllocator::isInitialized())
      FrameAllocator::setWaterMark(mWaterMark);
}

// A reading context reports through ImageRead::error whatever its quiet flag says, and a null
// context prints nothing.
void pngErrorHandler(png_structp png, png_const_charp message)
{
   const PngErrorContext* context = static_cast<const PngErrorContext*>(png_get_error_ptr(png));
   if (context && context->reading)
      ImageRead::error(context->who, "%s", message);
   else if (context && !context->quiet)
      Con::errorf("%s - %s", context->who, message);
   // libpng requires that an error handler does not return. The jump skips the frames between here
   // and the setjmp, so an object there that needs its destructor run would not be cleaned up.
   png_longjmp(png, 1);
}

void pngWarningHandler(png_structp, png_const_charp) {}
